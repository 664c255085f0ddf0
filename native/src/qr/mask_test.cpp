// The fast mask choice against the library's own, for every version and
// level, from symbols drawn with each other mask.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "qr/mask.hpp"

namespace vn::qr {
namespace {

using qrcodegen::QrCode;
using qrcodegen::QrSegment;

QrCode draw(const std::vector<QrSegment>& segs, QrCode::Ecc level, int version, int mask) {
  return QrCode::encodeSegments(segs, level, version, version, mask, false);
}

TEST(BestMask, AgreesWithTheLibraryOnEveryVersionAndLevel) {
  std::mt19937 rng(18004);
  const QrCode::Ecc levels[] = {QrCode::Ecc::LOW, QrCode::Ecc::MEDIUM, QrCode::Ecc::QUARTILE, QrCode::Ecc::HIGH};
  int picks[8] = {};
  for (int version = 1; version <= 40; ++version) {
    for (int sample = 0; sample < 8; ++sample) {
      const QrCode::Ecc level = levels[sample % 4];
      // Random bytes of a length the version holds at level H, so all fit.
      std::vector<std::uint8_t> bytes(rng() % (version * 7));
      for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
      const std::vector<QrSegment> segs{QrSegment::makeBytes(bytes)};
      const QrCode chosen = draw(segs, level, version, -1);
      ++picks[chosen.getMask()];
      // Reading the data modules back must undo whichever mask was drawn.
      const int drawn_mask = static_cast<int>(rng() % 8);
      EXPECT_EQ(best_mask(draw(segs, level, version, drawn_mask)), chosen.getMask())
          << "version " << version << ", drawn with mask " << drawn_mask;
    }
  }
  // The cases reach many different choices, not one mask everywhere.
  int reached = 0;
  for (const int p : picks) reached += p > 0 ? 1 : 0;
  EXPECT_GE(reached, 6);
}

TEST(BestMask, AgreesOnTextModesAndTinyContent) {
  const std::vector<std::vector<QrSegment>> contents{
      {},
      {QrSegment::makeNumeric("0123456789012345678901234567890")},
      {QrSegment::makeAlphanumeric("HELLO WORLD $%*+-./:")},
      {QrSegment::makeBytes({0})},
  };
  for (const auto& segs : contents)
    for (const int version : {1, 2, 7, 14, 40}) {
      const QrCode chosen = draw(segs, QrCode::Ecc::MEDIUM, version, -1);
      EXPECT_EQ(best_mask(draw(segs, QrCode::Ecc::MEDIUM, version, 0)), chosen.getMask()) << "version " << version;
    }
}

}  // namespace
}  // namespace vn::qr
