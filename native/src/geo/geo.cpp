// Haversine distances, a local plane for short distances to segments, and
// the area-by-asset exposure pass.
#include "geo/geo.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/error.hpp"

namespace vn::geo {
namespace {

// Mean earth radius in metres; great_circle's factor 12742017.6 is twice this.
constexpr double kEarthRadius = 6371008.8;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Vec {
  double x, y;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }

// The flat projection around an origin point.
struct Plane {
  Point origin;
  double lon_scale;
  // A degree of longitude shrinks by cos(latitude) of the origin, so at latitude 60 it spans about
  // 55.6 km against 111.2 km for a degree of latitude; distances hold only near the origin.
  explicit Plane(Point o) : origin(o), lon_scale(std::cos(o.lat * kDegToRad)) {}
  Vec operator()(Point p) const {
    return {(p.lon - origin.lon) * kDegToRad * lon_scale * kEarthRadius, (p.lat - origin.lat) * kDegToRad * kEarthRadius};
  }
};

double point_to_segment(Vec p, Vec a, Vec b) {
  const Vec ab = b - a;
  const double len2 = dot(ab, ab);
  // A zero-length segment measures to a; otherwise t is p projected onto ab, clamped to the
  // segment, so a = (0,0), b = (10,0), p = (15,5) gives t = 1 and a distance of 7.07.
  double t = len2 == 0 ? 0 : dot(p - a, ab) / len2;
  t = std::clamp(t, 0.0, 1.0);
  const double dx = p.x - (a.x + t * ab.x), dy = p.y - (a.y + t * ab.y);
  return std::sqrt(dx * dx + dy * dy);
}

bool strictly_apart(Vec a, Vec b, Vec p, Vec q) {
  // p and q on strictly different sides of the line through a and b.
  const double s1 = cross(b - a, p - a), s2 = cross(b - a, q - a);
  // Zero cross products count as not apart, so touching or collinear segments are left to the
  // endpoint distances, which then give 0.
  return (s1 > 0 && s2 < 0) || (s1 < 0 && s2 > 0);
}

double great_circle(Point a, Point b) {
  const double phi1 = a.lat * kDegToRad, phi2 = b.lat * kDegToRad;
  const double dphi = phi2 - phi1, dlambda = b.lon * kDegToRad - a.lon * kDegToRad;
  const double s1 = std::sin(dphi / 2), s2 = std::sin(dlambda / 2);
  const double h = s1 * s1 + std::cos(phi1) * std::cos(phi2) * s2 * s2;
  // Haversine; the min keeps rounding from pushing sqrt(h) above 1, where asin would give NaN.
  return std::asin(std::min(1.0, std::sqrt(h))) * 12742017.6;
}

bool inside(const std::vector<Point>& poly, Point p) {
  bool in = false;
  // Ray casting in raw degrees: each edge straddling p's latitude with its crossing east of p
  // flips the state; the division runs only for straddling edges, so its divisor is never zero.
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point& vi = poly[i];
    const Point& vj = poly[j];
    if ((vi.lat > p.lat) != (vj.lat > p.lat) &&
        p.lon < (vj.lon - vi.lon) * (p.lat - vi.lat) / (vj.lat - vi.lat) + vi.lon) {
      in = !in;
    }
  }
  return in;
}

// Edges from vertex k-1 to vertex k for k = 1..n, the last closing the ring.
template <class Visit>
void for_each_edge(const std::vector<Point>& poly, Visit&& visit) {
  const std::size_t n = poly.size();
  for (std::size_t k = 1; k <= n; ++k) {
    // k % n closes the ring with the edge from the last vertex to the first; a visit returning
    // true ends the walk early.
    if (visit(poly[k - 1], poly[k % n])) return;
  }
}

double boundary_to_site(const std::vector<Point>& poly, Point p) {
  const Plane plane(p);
  // The plane is centred on p, so p itself is the origin.
  const Vec origin{0, 0};
  double best = kInf;
  for_each_edge(poly, [&](Point a, Point b) {
    const double d = point_to_segment(origin, plane(a), plane(b));
    if (d < best) best = d;
    return false;
  });
  return best;
}

double boundary_to_link(const std::vector<Point>& poly, Point p, Point q) {
  const Plane plane(p);
  const Vec vp = plane(p), vq = plane(q);
  double best = kInf;
  for_each_edge(poly, [&](Point a_point, Point b_point) {
    const Vec a = plane(a_point), b = plane(b_point);
    // A proper crossing means distance 0 and stops the walk; otherwise the least of the four
    // endpoint-to-segment distances is the distance between the two segments.
    if (strictly_apart(a, b, vp, vq) && strictly_apart(vp, vq, a, b)) {
      best = 0;
      return true;
    }
    const double d = std::min({point_to_segment(vp, a, b), point_to_segment(vq, a, b),
                               point_to_segment(a, vp, vq), point_to_segment(b, vp, vq)});
    if (d < best) best = d;
    return false;
  });
  return best;
}

double at_least_zero(double d) { return d < 0 ? 0 : d; }

double distance_to(const Area& area, const Asset& asset) {
  const Point p = asset.points[0];
  const bool link = asset.points.size() == 2;
  if (area.is_circle) {
    // A negative radius counts as 0, and the subtraction is clamped at 0, so any point or link
    // within the circle reports 0.
    const double r = at_least_zero(area.radius_m);
    if (!link) return at_least_zero(great_circle(area.centre, p) - r);
    const Plane plane(area.centre);
    return at_least_zero(point_to_segment({0, 0}, plane(p), plane(asset.points[1])) - r);
  }
  const auto& poly = area.vertices;
  // Only rings of three or more vertices have an inside; one or two vertices are measured as
  // degenerate edges, a single vertex as a point.
  if (poly.size() >= 3) {
    if (inside(poly, p)) return 0;
    if (link && inside(poly, asset.points[1])) return 0;
  }
  return link ? boundary_to_link(poly, p, asset.points[1]) : boundary_to_site(poly, p);
}

}  // namespace

std::string number_text(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  // The shortest round-trip digits in scientific form, then written out
  // positionally: d.ddddde±x.
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string sci(buf, result.ptr);
  const std::size_t e = sci.find('e');
  std::string sign, digits;
  // Example: 123456.789 writes as 1.23456789e+05, giving digits 123456789 and a point after 6 of
  // them, so 123456.789; 1e-07 gives point -6 and 0.0000001.
  for (std::size_t i = 0; i < e; ++i) {
    if (sci[i] == '-') sign = "-";
    else if (sci[i] != '.') digits += sci[i];
  }
  const long exponent = std::stol(sci.substr(e + 1));
  const long point = exponent + 1;  // digits before the decimal point
  std::string out;
  if (point <= 0) {
    out = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    out = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out = digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
  }
  return sign + out;
}

void check_point(Point p) {
  // Written as a negated test so that NaN, which fails every comparison, is refused too.
  if (!(std::fabs(p.lat) <= 90 && std::fabs(p.lon) <= 180)) {
    throw ValueError("(" + number_text(p.lat) + ", " + number_text(p.lon) + ") is not a latitude, longitude");
  }
}

void refuse_shapeless(const std::string& area_id) {
  throw ValueError("area " + area_id + " needs a circle or a polygon");
}

double distance_m(Point a, Point b) {
  check_point(a);
  check_point(b);
  return great_circle(a, b);
}

std::vector<Exposure> exposure(const std::vector<Area>& areas, const std::vector<Asset>& assets) {
  // All assets are checked before any area is looked at, so a bad asset throws before output is
  // built, and points[0] in distance_to is always in range.
  for (const auto& asset : assets) {
    if (asset.points.empty() || asset.points.size() > 2) {
      throw ValueError("asset " + asset.id + " needs one or two points");
    }
    for (const Point& p : asset.points) check_point(p);
  }
  std::vector<Exposure> out;
  for (const auto& area : areas) {
    // A polygon without vertices has no place on the map: it matches
    // nothing, even under an infinite buffer.
    if (!area.is_circle && area.vertices.empty()) continue;
    const double buffer = at_least_zero(area.buffer_m);
    for (const auto& asset : assets) {
      const double d = distance_to(area, asset);
      // The test is inclusive, so with a zero or negative buffer only assets at distance 0 match.
      if (d <= buffer) out.push_back({area.id, asset.id, d});
    }
  }
  return out;
}

}  // namespace vn::geo
