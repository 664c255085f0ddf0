// Geographic exposure: great-circle distances, and which sites and links
// lie in or near which areas (circles and polygons), in metres.
#pragma once
#include <string>
#include <vector>

namespace vn::geo {

struct Point {
  double lat = 0, lon = 0;
};

struct Area {
  std::string id;
  bool is_circle = false;
  Point centre;
  double radius_m = 0;
  std::vector<Point> vertices;  // polygon, implicitly closed
  double buffer_m = 0;
};

struct Asset {
  std::string id;
  std::vector<Point> points;  // one for a site, two for a link (checked)
};

struct Exposure {
  std::string area_id, asset_id;
  double distance_m = 0;
};

// Throws ValueError "(lat, lon) is not a latitude, longitude" unless
// |lat| <= 90 and |lon| <= 180.
void check_point(Point p);

// Throws ValueError "area {id} needs a circle or a polygon".
[[noreturn]] void refuse_shapeless(const std::string& area_id);

// Haversine distance; checks both points.
double distance_m(Point a, Point b);

// Checks each asset (number of points, then each point), then pairs every
// area with every asset within its buffer, areas first, both in order.
std::vector<Exposure> exposure(const std::vector<Area>& areas, const std::vector<Asset>& assets);

// Shortest decimal text that reads back as `v`, without an exponent or a
// trailing ".0"; "NaN", "inf", "-inf".
std::string number_text(double v);

}  // namespace vn::geo
