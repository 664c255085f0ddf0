// The crypto helpers against public vectors: Wycheproof ECDH, ECDSA (r‖s),
// AES-GCM (on each engine), HKDF and HMAC files read whole, and RFC 6979's
// P-256/SHA-256 nonces and signatures.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "crypto/aes_gcm.hpp"
#include "crypto/bulk_gcm.hpp"
#include "crypto/hkdf.hpp"
#include "crypto/hmac.hpp"
#include "crypto/p256.hpp"
#include "crypto/rfc6979.hpp"

namespace vn::crypto {
namespace {

using nlohmann::json;

// $VOSTRELANE_VECTORS, else the folder the build found beside the repository.
std::string vectors_dir() {
  // The environment variable, when set, overrides the directory fixed at build time, so the
  // vectors can be read from elsewhere without rebuilding.
  if (const char* env = std::getenv("VOSTRELANE_VECTORS")) return env;
  return VOSTRELANE_VECTORS_DIR;
}

json wycheproof(const std::string& name) {
  // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning void.
  // When the file is missing, json::parse then throws on the empty stream, and the test fails
  // there.
  std::ifstream in(vectors_dir() + "/wycheproof/" + name);
  EXPECT_TRUE(in) << "missing vector file " << name;
  return json::parse(in);
}

std::string unhex(const std::string& hex) {
  std::string out;
  // Each pair of hex digits becomes one byte. An odd trailing digit is dropped because the loop
  // needs both i and i + 1.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// A big-endian number as exactly 32 bytes, or empty when it does not fit.
std::string fixed32(std::string bytes) {
  while (bytes.size() > 32 && bytes.front() == '\0') bytes.erase(0, 1);
  // Leading zero bytes are stripped only while the number is longer than 32 bytes. For example, 33
  // bytes starting with 0x00 become 32, and 31 bytes get one zero byte put in front.
  if (bytes.size() > 32) return {};
  return std::string(32 - bytes.size(), '\0') + bytes;
}

TEST(Wycheproof, EcdhP256UncompressedPoints) {
  int computed = 0;
  const json file = wycheproof("ecdh_secp256r1_ecpoint_test.json");
  for (const auto& group : file["testGroups"]) {
    for (const auto& t : group["tests"]) {
      const std::string result = t["result"];
      const std::string point = unhex(t["public"]);
      const std::string d = fixed32(unhex(t["private"]));
      SCOPED_TRACE(t["tcId"].get<int>());
      // Every private key in the file must fit 32 bytes and lie from 1 to n - 1. The ECDH check
      // below assumes that, so a key outside it stops the test.
      ASSERT_EQ(d.size(), 32u);
      ASSERT_TRUE(p256::scalar_in_range(reinterpret_cast<const unsigned char*>(d.data())));
      // on_curve accepts only the 65-byte uncompressed form. A refused point therefore passes if
      // the vector calls it invalid, or if it is a compressed point (prefix 2 or 3), which the
      // file may mark valid.
      if (!p256::on_curve(point)) {
        // Only uncompressed points are read: everything else must be refused.
        const bool compressed = !point.empty() && (point[0] == 2 || point[0] == 3);
        EXPECT_TRUE(result == "invalid" || compressed) << t["comment"];
        continue;
      }
      // Any point accepted here must be one the vectors do not call invalid, and its shared secret
      // must match the vector's.
      EXPECT_NE(result, "invalid") << t["comment"];
      EXPECT_EQ(p256::ecdh_x(Secret(d), point).view(), unhex(t["shared"]));
      ++computed;
    }
  }
  // The count keeps the test from passing with nothing compared, as would happen if every point
  // were refused.
  EXPECT_GT(computed, 200);
}

TEST(Wycheproof, EcdsaP256Sha256RejectsEveryInvalidSignature) {
  int checked = 0;
  const json file = wycheproof("ecdsa_secp256r1_sha256_p1363_test.json");
  for (const auto& group : file["testGroups"]) {
    const std::string point = unhex(group["publicKey"]["uncompressed"]);
    for (const auto& t : group["tests"]) {
      const std::string result = t["result"];
      // "acceptable" vectors allow either outcome, so they are not checked.
      if (result == "acceptable") continue;
      SCOPED_TRACE(t["tcId"].get<int>());
      EXPECT_EQ(p256::verify(point, unhex(t["msg"]), unhex(t["sig"])), result == "valid") << t["comment"];
      ++checked;
    }
  }
  EXPECT_GT(checked, 200);
}

// Every AES-256-GCM vector with a 96-bit nonce and a 128-bit tag through
// one cipher made by `make(key)`.
template <class Make>
void check_aes_gcm(Make&& make) {
  int checked = 0;
  const json file = wycheproof("aes_gcm_test.json");
  for (const auto& group : file["testGroups"]) {
    // Only 256-bit keys, 96-bit nonces and 128-bit tags are run; other groups are skipped.
    if (group["keySize"] != 256 || group["ivSize"] != 96 || group["tagSize"] != 128) continue;
    for (const auto& t : group["tests"]) {
      SCOPED_TRACE(t["tcId"].get<int>());
      const std::string key = unhex(t["key"]), iv = unhex(t["iv"]), aad = unhex(t["aad"]), msg = unhex(t["msg"]);
      const std::string ct = unhex(t["ct"]), tag = unhex(t["tag"]);
      auto gcm = make(Secret(key));
      const auto* nonce = reinterpret_cast<const unsigned char*>(iv.data());
      std::string plain(ct.size(), '\0');
      // open decrypts into `plain` and checks the tag against the vector's tag.
      const bool opened = gcm->open(nonce, aad, {ct}, reinterpret_cast<unsigned char*>(plain.data()),
                                    reinterpret_cast<const unsigned char*>(tag.data()));
      if (t["result"] == "valid") {
        ASSERT_TRUE(opened);
        EXPECT_EQ(plain, msg);
        // Sealing the same message under the same key and nonce must reproduce the vector's
        // ciphertext and tag exactly.
        std::string sealed(msg.size(), '\0');
        unsigned char made_tag[kGcmTag];
        ASSERT_TRUE(gcm->seal(nonce, aad, {msg}, reinterpret_cast<unsigned char*>(sealed.data()), made_tag));
        EXPECT_EQ(sealed, ct);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(made_tag), kGcmTag), tag);
      } else {
        EXPECT_FALSE(opened) << t["comment"];
        // A refused open must leave the output buffer as it was, all zeros.
        EXPECT_EQ(plain, std::string(ct.size(), '\0'));  // nothing unauthenticated is left behind
      }
      ++checked;
    }
  }
  // Guards against the group filter letting almost nothing through.
  EXPECT_GT(checked, 30);
}

TEST(Wycheproof, AesGcm256With96BitNoncesAnd128BitTags) {
  check_aes_gcm([](const Secret& key) { return std::make_unique<AesGcm>(key); });
}

TEST(Wycheproof, BulkGcmOnOpenSsl) {
  check_aes_gcm([](const Secret& key) { return std::make_unique<BulkGcm>(key, BulkGcm::Engine::openssl); });
}

TEST(Wycheproof, BulkGcmOnIpsecMb) {
  // Skips on CPUs where IpsecGcm reports it is unavailable.
  if (!IpsecGcm::available()) GTEST_SKIP() << "this CPU lacks AVX-512 with VAES and VPCLMULQDQ";
  check_aes_gcm([](const Secret& key) {
    // A BulkGcm built without an engine argument must report accelerated() here, so these vectors
    // exercise the accelerated path.
    auto gcm = std::make_unique<BulkGcm>(key);
    EXPECT_TRUE(gcm->accelerated());
    return gcm;
  });
}

TEST(Wycheproof, HkdfSha256) {
  const json file = wycheproof("hkdf_sha256_test.json");
  for (const auto& group : file["testGroups"]) {
    for (const auto& t : group["tests"]) {
      SCOPED_TRACE(t["tcId"].get<int>());
      // Vectors marked invalid must yield an empty optional rather than key material.
      const auto okm = hkdf_sha256(unhex(t["salt"]), unhex(t["ikm"]), unhex(t["info"]), t["size"].get<std::size_t>());
      if (t["result"] == "valid") {
        ASSERT_TRUE(okm.has_value());
        EXPECT_EQ(okm->view(), unhex(t["okm"]));
      } else {
        EXPECT_FALSE(okm.has_value()) << t["comment"];
      }
    }
  }
}

void check_hmac(const char* name, Digest digest) {
  const json file = wycheproof(name);
  for (const auto& group : file["testGroups"]) {
    // tagSize is given in bits. For example, 128 gives 16 bytes, so only the first 16 of SHA-256's
    // 32 tag bytes are compared below.
    const std::size_t tag_bytes = group["tagSize"].get<std::size_t>() / 8;
    for (const auto& t : group["tests"]) {
      SCOPED_TRACE(t["tcId"].get<int>());
      const Secret tag = hmac(digest, unhex(t["key"]), unhex(t["msg"]));
      // A tag counts as equal only if its truncated prefix matches the vector's tag.
      const bool equal = tag.view().substr(0, tag_bytes) == unhex(t["tag"]);
      EXPECT_EQ(equal, t["result"] == "valid") << t["comment"];
    }
  }
}

TEST(Wycheproof, HmacSha1) { check_hmac("hmac_sha1_test.json", Digest::sha1); }
TEST(Wycheproof, HmacSha256) { check_hmac("hmac_sha256_test.json", Digest::sha256); }

// RFC 6979 appendix A.2.5: P-256 with SHA-256.
struct Rfc6979Case {
  const char* message;
  const char* k;
  const char* r;
  const char* s;
};

class Rfc6979 : public ::testing::TestWithParam<Rfc6979Case> {};

TEST_P(Rfc6979, NonceAndSignature) {
  const auto& c = GetParam();
  // The private scalar of the test key used by every case.
  const Secret x(unhex("C9A33FD42F18C48941B41A0696DA0F935378B36705BD3DBEF819BBB771F86744"));
  unsigned char h1[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(c.message), std::strlen(c.message), h1);
  // The nonce is derived from the message's SHA-256 digest, as sign would do internally.
  EXPECT_EQ(p256::rfc6979_nonce(x, h1).view(), unhex(c.k));
  // Signing is deterministic, so the whole signature (r then s) must match the published one byte
  // for byte.
  EXPECT_EQ(p256::sign(x, c.message), unhex(c.r) + unhex(c.s));
  EXPECT_EQ(p256::public_of(x), unhex("0460FED4BA255A9D31C961EB74C6356D68C049B8923B61FA6CE669622E60F29FB6"
                                      "7903FE1008B8BC99A41AE9E95628BC64F2F1B20C2D7E9F5177A3C294D4462299"));
  // The published signature must also verify under the derived public key.
  EXPECT_TRUE(p256::verify(p256::public_of(x), c.message, unhex(c.r) + unhex(c.s)));
}

INSTANTIATE_TEST_SUITE_P(
    P256Sha256, Rfc6979,
    ::testing::Values(
        Rfc6979Case{"sample", "A6E3C57DD01ABE90086538398355DD4C3B17AA873382B0F24D6129493D8AAD60",
                    "EFD48B2AACB6A8FD1140DD9CD45E81D69D2C877B56AAF991C34D0EA84EAF3716",
                    "F7CB1C942D657C41D436C7A1B6E29F65F3E900DBB9AFF4064DC4AB2F843ACDA8"},
        Rfc6979Case{"test", "D16B6AE827F17175E040871A1C7EC3500192C4C92677336EC2537ACAEE0008E0",
                    "F1ABB023518351CD71D881567B1EA663ED3EFCF6C5132B354F28D3B0B7D38367",
                    "019F4113742A2B14BD25926B49C649155F267E60D3814B4C0CC84250E46F0083"}));

TEST(P256, ScalarRangeAtItsEdges) {
  // Builds the boundary scalars: 0, 1, n - 1, n, and all bytes 0xFF.
  std::string zero(32, '\0'), one = zero, n(reinterpret_cast<const char*>(p256::kOrder), 32), n_minus_1 = n;
  one[31] = 1;
  n_minus_1[31] = static_cast<char>(n_minus_1[31] - 1);
  const std::string all_ones(32, '\xFF');
  const auto in_range = [](const std::string& s) {
    return p256::scalar_in_range(reinterpret_cast<const unsigned char*>(s.data()));
  };
  EXPECT_FALSE(in_range(zero));
  EXPECT_TRUE(in_range(one));
  EXPECT_TRUE(in_range(n_minus_1));
  EXPECT_FALSE(in_range(n));
  EXPECT_FALSE(in_range(all_ones));
}

}  // namespace
}  // namespace vn::crypto
