// Per-thread scratch vectors: memory comes back for the next use, large
// buffers are let go, and buffers in use at once are distinct.
#include <gtest/gtest.h>

#include <cstdint>

#include "common/scratch.hpp"

namespace vn {
namespace {

struct Item {
  std::uint64_t a, b;
};

TEST(Scratch, KeepsMemoryForTheNextUse) {
  const Item* data = nullptr;
  {
    Scratch<Item> s;
    s->resize(1000);
    data = s->data();
  }
  Scratch<Item> again;
  EXPECT_TRUE(again->empty());
  EXPECT_GE(again->capacity(), 1000u);
  EXPECT_EQ(again->data(), data);
}

TEST(Scratch, LetsLargeBuffersGo) {
  { Scratch<Item> s; s->resize((std::size_t{4} << 20) / sizeof(Item)); }
  Scratch<Item> again;
  EXPECT_LT(again->capacity() * sizeof(Item), std::size_t{4} << 20);
}

TEST(Scratch, BuffersInUseAtOnceAreDistinct) {
  { Scratch<Item> s; s->resize(100); }
  Scratch<Item> outer, inner;
  outer->push_back({1, 2});
  inner->push_back({3, 4});
  EXPECT_NE(outer->data(), inner->data());
  EXPECT_EQ((*outer)[0].a, 1u);
}

}  // namespace
}  // namespace vn
