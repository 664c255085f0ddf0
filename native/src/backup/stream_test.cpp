// The backup stream's 32-bit chunk counter: the chunk that would use the
// value 2^32 - 1 is refused by both sides, and the refusal sticks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "backup/stream.hpp"
#include "common/error.hpp"

namespace vn::backup {

// As a friend of both classes, this sets the private counter_ so the tests reach the limit without
// sealing 2^32 chunks.
struct StreamTestAccess {
  static void set_counter(Encryptor& e, uint32_t c) { e.counter_ = c; }
  static void set_counter(Decryptor& d, uint32_t c) { d.counter_ = c; }
};

namespace {

const std::string kKey(32, 'k');
constexpr const char* kChanged = "the backup was changed, or the key is wrong";

// Sized by update_size so the buffer matches exactly what update writes.
std::string update(Encryptor& e, const std::string& data) {
  std::string out(e.update_size(data.size()), '\0');
  e.update(data, reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

std::string finish(Encryptor& e) {
  std::string out(e.finish_size(), '\0');
  e.finish(reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

// Sized by update_size, then cut to the length update reports as written.
std::string update(Decryptor& d, const std::string& data) {
  std::string out(d.update_size(data), '\0');
  std::size_t written = 0;
  d.update(data, reinterpret_cast<unsigned char*>(out.data()), written);
  out.resize(written);
  return out;
}

// Passes only on a ValueError with exactly this message; no throw records a failure, and any other
// exception type escapes and fails the test.
void expect_refusal(const std::function<void()>& call, const char* message) {
  try {
    call();
    ADD_FAILURE() << "not refused";
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), message);
  }
}

TEST(BackupCounter, LastUsableValueWorksOnBothSides) {
  Encryptor e(kKey);
  // Starting at 2^32 - 3, the update of kChunk + 5 bytes emits one full chunk and keeps 5 bytes,
  // which finish seals with 2^32 - 2, the highest usable value.
  StreamTestAccess::set_counter(e, kCounterLimit - 2);
  const std::string plain(kChunk + 5, 'p');
  std::string stream = update(e, plain);  // chunk 2^32-3
  stream += finish(e);                    // chunk 2^32-2, the last

  Decryptor d(kKey);
  // Set before any data, since reading the header leaves counter_ untouched.
  StreamTestAccess::set_counter(d, kCounterLimit - 2);
  EXPECT_EQ(update(d, stream), plain);
  EXPECT_NO_THROW(d.finish());
}

TEST(BackupCounter, EncryptorRefusesTheChunkAtTheLimitAndStaysRefused) {
  Encryptor e(kKey);
  StreamTestAccess::set_counter(e, kCounterLimit - 1);
  update(e, std::string(kChunk + 1, 'p'));  // uses 2^32-2
  // counter_ now equals kCounterLimit, so finish is refused, and finish_size and update_size then
  // fail with the same message through usable().
  expect_refusal([&] { finish(e); }, kChanged);
  expect_refusal([&] { e.finish_size(); }, kChanged);
  expect_refusal([&] { e.update_size(1); }, kChanged);
}

TEST(BackupCounter, DecryptorRefusesTheChunkAtTheLimit) {
  Encryptor e(kKey);
  // An empty backup: the header plus one empty last chunk sealed with counter 0.
  const std::string stream = finish(e);
  Decryptor d(kKey);
  // The header goes in alone so the cipher exists before the counter is set; the chunk is then
  // refused at the counter check before open is tried.
  update(d, stream.substr(0, kHeader));
  StreamTestAccess::set_counter(d, kCounterLimit);
  expect_refusal([&] { update(d, stream.substr(kHeader)); }, kChanged);
  expect_refusal([&] { d.finish(); }, kChanged);
}

}  // namespace
}  // namespace vn::backup
