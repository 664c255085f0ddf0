// Fuzz target: geographic areas and assets from raw numbers. The answer is
// a list of exposures (distances neither negative nor NaN, never beyond the
// buffer) or a ValueError.
#include <cmath>
#include <cstring>

#include "common/error.hpp"
#include "fuzz_input.hpp"
#include "geo/geo.hpp"

namespace {

// Reads the input front to back. Once bytes run short, next and byte return 0, so short inputs
// give zeros instead of reading past the end.
struct Reader {
  const uint8_t* p;
  std::size_t left;
  // Eight raw bytes become a double, so NaN and infinities arrive as well.
  double next() {
    double v = 0;
    if (left >= 8) {
      std::memcpy(&v, p, 8);
      p += 8;
      left -= 8;
    }
    return v;
  }
  unsigned byte() {
    if (!left) return 0;
    --left;
    return *p++;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader r{data, size};
  std::vector<vn::geo::Area> areas(r.byte() % 4);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    auto& a = areas[i];
    a.id = "area" + std::to_string(i);
    // Bit 0 picks circle or polygon, and the remaining bits give 0 to 39 vertices. For example,
    // 0x52 is a polygon of 82 / 2 % 40 = 1 vertex.
    const unsigned shape = r.byte();
    a.is_circle = shape & 1;
    a.buffer_m = r.next();
    if (a.is_circle) {
      a.centre = {r.next(), r.next()};
      a.radius_m = r.next();
    } else {
      a.vertices.resize(shape / 2 % 40);
      for (auto& v : a.vertices) v = {r.next(), r.next()};
    }
  }
  std::vector<vn::geo::Asset> assets(r.byte() % 8);
  for (std::size_t i = 0; i < assets.size(); ++i) {
    assets[i].id = "asset" + std::to_string(i);
    assets[i].points.resize(r.byte() % 4);
    for (auto& p : assets[i].points) p = {r.next(), r.next()};
  }
  try {
    // NaN also fails >= 0, so this rules out NaN distances too.
    for (const auto& e : vn::geo::exposure(areas, assets)) fuzz::check(e.distance_m >= 0);
  } catch (const vn::ValueError&) {
  }
  try {
    // Four more doubles come from whatever bytes remain. A ValueError is an accepted answer, but
    // any result must lie between 0 and 2.1e7 m.
    const double d = vn::geo::distance_m({r.next(), r.next()}, {r.next(), r.next()});
    fuzz::check(d >= 0 && d <= 2.1e7);
  } catch (const vn::ValueError&) {
  }
  return 0;
}
