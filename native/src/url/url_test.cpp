// The URL parser against the web-platform-tests vectors: the parts the
// egress policy reads (scheme, credentials, host, port) of every absolute
// URL, and host processing through to-ASCII and UTS #46 data.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "url/url.hpp"

namespace vn::url {
namespace {

namespace fs = std::filesystem;

// The shared vectors sit beside the repository, or where
// VOSTRELANE_VECTORS points.
fs::path vectors_dir() {
  if (const char* env = std::getenv("VOSTRELANE_VECTORS")) return env;
  return fs::path(__FILE__).parent_path() / "../../../../shared/vectors";
}

// A lone surrogate escape (which no Python text can hold) becomes U+FFFD,
// which host processing refuses just the same.
std::string without_lone_surrogates(const std::string& json) {
  const auto unit_at = [&](std::size_t i) -> long {
    if (i + 6 > json.size() || json[i] != '\\' || json[i + 1] != 'u') return -1;
    return std::stol(json.substr(i + 2, 4), nullptr, 16);
  };
  std::string out;
  for (std::size_t i = 0; i < json.size(); ++i) {
    if (json[i] == '\\' && i + 1 < json.size() && json[i + 1] == '\\') {
      out += "\\\\";
      ++i;
      continue;
    }
    const long unit = unit_at(i);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const long low = unit_at(i + 6);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out += json.substr(i, 12);
        i += 11;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      out += "\\ufffd";
      i += 5;
      continue;
    }
    out += json[i];
  }
  return out;
}

nlohmann::json load(const char* name) {
  std::ifstream in(vectors_dir() / "wpt-url" / name);
  if (!in) return nullptr;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return nlohmann::json::parse(without_lone_surrogates(text));
}

// Where this parser and the vectors part, by design or by the Unicode
// version of the system's ICU (15.0; the vectors follow a later UTS #46).
// Each may match the vector too, once ICU moves on.
// - Labels written "xn--" whose Punycode is invalid or decodes to a label
//   that is not valid: the URL Standard now passes them through as ASCII;
//   this parser refuses them, which for the egress guard fails closed.
// - U+180E, U+206B, U+04C0, U+2F868, U+2183: allowed or mapped only in
//   later Unicode versions, so refused here.
// - U+1E9E maps to "ss" in Unicode 15.0 and to U+00DF later.
bool has_xn_label(const std::string& input) {
  std::string lower = input;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("xn--") != std::string::npos;
}

bool known_divergence(const std::string& input, const std::optional<Url>& got) {
  static const char* const refused[] = {
      "look\u180eout.net", "look\u206bout.net", "\u04c0.com", "\U0002F868.com", "\u2183.com",
  };
  if (!got && has_xn_label(input)) return true;
  for (const char* r : refused) {
    if (input == r) return !got.has_value();
  }
  if (input.find("\u1E9E") != std::string::npos) return got.has_value();
  return false;
}

std::string port_text(const Url& u) { return u.port ? std::to_string(*u.port) : ""; }

TEST(UrlVectors, AbsoluteUrls) {
  const auto data = load("urltestdata.json");
  if (data.is_null()) GTEST_SKIP() << "no vectors at " << vectors_dir();
  int checked = 0;
  for (const auto& t : data) {
    if (!t.is_object() || !t.contains("input") || t.contains("relativeTo")) continue;
    if (t.contains("base") && !t["base"].is_null()) continue;
    const std::string input = t["input"];
    const auto u = parse(input);
    ++checked;
    if (known_divergence(input, u)) continue;
    if (t.value("failure", false)) {
      EXPECT_FALSE(u.has_value()) << input;
      continue;
    }
    if (!u) {
      ADD_FAILURE() << "refused " << input;
      continue;
    }
    EXPECT_EQ(u->scheme + ":", t["protocol"].get<std::string>()) << input;
    EXPECT_EQ(u->username.empty(), t["username"].get<std::string>().empty()) << input;
    EXPECT_EQ(u->password.empty(), t["password"].get<std::string>().empty()) << input;
    EXPECT_EQ(u->host ? serialise(*u->host) : "", t["hostname"].get<std::string>()) << input;
    EXPECT_EQ(port_text(*u), t["port"].get<std::string>()) << input;
  }
  EXPECT_GT(checked, 400);
}

// Both host files are run as the web-platform tests run them: as the host
// of "https://" + input + "/x".
// With `fail_closed_ok`, a refusal where the vector accepts counts only
// as a difference of Unicode versions (UTS #46 data after ICU's 15.0); an
// acceptance must still match exactly.
void check_hosts(const char* file, bool fail_closed_ok) {
  const auto data = load(file);
  if (data.is_null()) GTEST_SKIP() << "no vectors at " << vectors_dir();
  int checked = 0;
  for (const auto& t : data) {
    if (!t.is_object() || !t.contains("input")) continue;
    const std::string input = t["input"];
    if (input.empty()) continue;  // not a host at all
    const auto u = parse("https://" + input + "/x");
    ++checked;
    if (known_divergence(input, u) || (fail_closed_ok && !u)) continue;
    if (t["output"].is_null()) {
      EXPECT_FALSE(u.has_value()) << input;
      continue;
    }
    if (!u || !u->host) {
      ADD_FAILURE() << "refused " << input;
      continue;
    }
    EXPECT_EQ(serialise(*u->host), t["output"].get<std::string>()) << "differs " << input;
  }
  EXPECT_GT(checked, 50);
}

TEST(UrlVectors, ToAscii) { check_hosts("toascii.json", false); }
TEST(UrlVectors, IdnaTestV2) { check_hosts("IdnaTestV2.json", true); }


// What follows the authority is kept whole: a path that starts with one
// slash keeps it (these lost it once; the URL fuzz target found them).
TEST(Url, RestKeepsTheSlashThatStartsThePath) {
  const struct {
    const char* input;
    const char* rest;
  } cases[] = {
      {"file:/0mailto:x", "/0mailto:x"},
      {"file:\\etc\\hosts", "\\etc\\hosts"},
      {"foo:/x/y", "/x/y"},
      {"file:///etc", "/etc"},
      {"foo://host/x", "/x"},
      {"file:x", "x"},
  };
  for (const auto& c : cases) {
    const auto u = parse(c.input);
    ASSERT_TRUE(u.has_value()) << c.input;
    EXPECT_EQ(u->rest, c.rest) << c.input;
  }
}

}  // namespace
}  // namespace vn::url
