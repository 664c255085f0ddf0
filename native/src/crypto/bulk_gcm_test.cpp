// BulkGcm's two engines give the same bytes for messages split into pieces
// anywhere (partial blocks carried across pieces), and each refuses what the
// other sealed once a bit changes, leaving nothing of the plaintext behind.
#include <gtest/gtest.h>

#include <string>

#include "crypto/bulk_gcm.hpp"

namespace vn::crypto {
namespace {

struct Case {
  std::size_t size, split, aad;
};

// Sizes around the block (16), the 4-block and 16-block strides of the fast
// code, and the backup chunk; splits off block boundaries on purpose.
const Case kCases[] = {
    {0, 0, 0},         {0, 0, 31},        {1, 0, 31},        {1, 1, 0},        {15, 7, 31},
    {16, 16, 31},      {17, 1, 13},       {63, 33, 31},      {64, 48, 31},     {65, 64, 0},
    {255, 100, 31},    {256, 255, 31},    {257, 3, 64},      {1023, 511, 31},  {4096, 4095, 31},
    {65536, 65531, 31}, {65536, 0, 31},   {65536, 32768, 31}, {65552, 17, 200}, {200000, 99999, 31},
};

std::string bytes(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
  return s;
}

unsigned char* u(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }
const unsigned char* u(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

struct Sealed {
  std::string text, tag;
};

Sealed seal(BulkGcm& gcm, const std::string& nonce, const std::string& aad, const std::string& msg, std::size_t split) {
  Sealed out{std::string(msg.size(), '\0'), std::string(kGcmTag, '\0')};
  const std::string_view m(msg);
  EXPECT_TRUE(gcm.seal(u(nonce), aad, {m.substr(0, split), m.substr(split)}, u(out.text), u(out.tag)));
  return out;
}

class Engines : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!IpsecGcm::available()) GTEST_SKIP() << "this CPU lacks AVX-512 with VAES and VPCLMULQDQ";
  }
  const Secret key_{bytes(32, 1)};
  BulkGcm fast_{key_};
  BulkGcm portable_{key_, BulkGcm::Engine::openssl};
};

TEST_P(Engines, SealAlike) {
  const Case c = GetParam();
  const std::string msg = bytes(c.size, 2), aad = bytes(c.aad, 3), nonce = bytes(kGcmNonce, 4);
  ASSERT_TRUE(fast_.accelerated());
  ASSERT_FALSE(portable_.accelerated());
  const Sealed a = seal(fast_, nonce, aad, msg, c.split);
  const Sealed b = seal(portable_, nonce, aad, msg, c.size - c.split);
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.tag, b.tag);
}

TEST_P(Engines, EachOpensTheOthersAndRefusesAChange) {
  const Case c = GetParam();
  const std::string msg = bytes(c.size, 5), aad = bytes(c.aad, 6), nonce = bytes(kGcmNonce, 7);
  for (const bool fast_seals : {true, false}) {
    SCOPED_TRACE(fast_seals ? "ipsec-mb seals" : "OpenSSL seals");
    BulkGcm& sealer = fast_seals ? fast_ : portable_;
    BulkGcm& opener = fast_seals ? portable_ : fast_;
    Sealed s = seal(sealer, nonce, aad, msg, c.split);
    std::string plain(c.size, '\0');
    const std::string_view t(s.text);
    ASSERT_TRUE(opener.open(u(nonce), aad, {t.substr(0, c.split), t.substr(c.split)}, u(plain), u(s.tag)));
    EXPECT_EQ(plain, msg);

    // One changed bit in the text, else in the tag.
    std::string& changed = c.size ? s.text : s.tag;
    changed[changed.size() / 2] ^= 0x10;
    std::string refused(c.size, 'x');
    const std::string_view ct(s.text);
    EXPECT_FALSE(opener.open(u(nonce), aad, {ct.substr(0, c.split), ct.substr(c.split)}, u(refused), u(s.tag)));
    EXPECT_EQ(refused, std::string(c.size, '\0'));  // wiped
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Engines, ::testing::ValuesIn(kCases), [](const auto& info) {
  const Case& c = info.param;
  return "size" + std::to_string(c.size) + "_split" + std::to_string(c.split) + "_aad" + std::to_string(c.aad);
});

TEST(BulkGcm, OpenSslEngineOnRequest) {
  const Secret key(bytes(32, 8));
  EXPECT_FALSE(BulkGcm(key, BulkGcm::Engine::openssl).accelerated());
  EXPECT_EQ(BulkGcm(key).accelerated(), IpsecGcm::available());
}

}  // namespace
}  // namespace vn::crypto
