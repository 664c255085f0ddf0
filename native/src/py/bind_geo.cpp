// Python entry points of geographic exposure: converts areas and assets in
// the documented order of work (types first, then shapes and points).
#include "geo/geo.hpp"
#include "py/args.hpp"
#include "py/registry.hpp"

namespace vn::py {
namespace {

// Reads a two-item tuple as a Point, the first item as the first coordinate. Any conversion error
// is reported under `param`.
geo::Point point(PyObject* o, const char* param) {
  const auto pair = tuple_of(o, param, 2);
  return {number(pair[0], param), number(pair[1], param)};
}

// One area after the first pass: id and buffer are already converted, and the shape dict is kept
// by reference until read_shape opens it.
struct AreaArgs {
  std::string id;
  Ref shape;  // the dict, read after every argument is converted
  double buffer;
};

// Converts an (id, shape dict, buffer) tuple. The dict is only checked and referenced here; its
// keys are looked up later, in read_shape.
AreaArgs area_item(PyObject* o, const char* param) {
  const auto t = tuple_of(o, param, 3);
  AreaArgs a{std::string(text(t[0], param)), Ref::borrow(dict(t[1], param)), number(t[2], param)};
  return a;
}

geo::Asset asset_item(PyObject* o, const char* param) {
  const auto t = tuple_of(o, param, 2);
  return {std::string(text(t[0], param)), list_of(t[1], param, point)};
}

// The value under `key`, or null when absent. Held as our own reference:
// converting its items runs the caller's code, which may empty the dict.
Ref lookup(PyObject* dict, const char* key, const char* param) {
  Ref name(check(PyUnicode_FromString(key)));
  PyObject* value = PyDict_GetItemWithError(dict, name.get());
  if (!value && PyErr_Occurred()) refuse(param);
  return Ref::borrow(value);
}

// A "circle" key wins over "polygon": a dict holding both gives a circle, and its polygon is never
// read. A dict with neither key reaches refuse_shapeless with the area's id.
geo::Area read_shape(const AreaArgs& args, const char* param) {
  geo::Area area;
  area.id = args.id;
  area.buffer_m = args.buffer;
  if (const Ref circle = lookup(args.shape.get(), "circle", param)) {
    // The pair's items are the tuple's, which `circle` keeps alive.
    const auto pair = tuple_of(circle.get(), param, 2);
    area.is_circle = true;
    area.centre = point(pair[0], param);
    area.radius_m = number(pair[1], param);
    // Only the centre goes through check_point; the radius is used as converted.
    geo::check_point(area.centre);
    return area;
  }
  if (const Ref polygon = lookup(args.shape.get(), "polygon", param)) {
    // Every vertex is converted before any is checked, so a conversion error is raised ahead of a
    // check_point error.
    area.vertices = list_of(polygon.get(), param, point);
    for (const auto& p : area.vertices) geo::check_point(p);
    return area;
  }
  geo::refuse_shapeless(area.id);
}

// Both lists are fully converted before any shape dict is read. So a bad item in `assets` is
// reported ahead of a bad value inside an area's shape.
PyObject* geo_exposure(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("geo_exposure", {"areas", "assets"}, 2);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto area_args = list_of(a[0], "areas", area_item);
    const auto assets = list_of(a[1], "assets", asset_item);
    std::vector<geo::Area> areas;
    areas.reserve(area_args.size());
    for (const auto& area : area_args) areas.push_back(read_shape(area, "areas"));
    const auto found = geo::exposure(areas, assets);
    // Each found pair becomes an (area_id, asset_id, distance_m) tuple. PyTuple_Pack and
    // PyList_Append take their own references, so each Ref drops its own at the end of the loop
    // body.
    Ref list(check(PyList_New(0)));
    for (const auto& e : found) {
      Ref area_id(new_text(e.area_id));
      Ref asset_id(new_text(e.asset_id));
      Ref distance(new_float(e.distance_m));
      Ref triple(check(PyTuple_Pack(3, area_id.get(), asset_id.get(), distance.get())));
      check(PyList_Append(list.get(), triple.get()));
    }
    // Ownership of the list passes to the caller; if anything throws before this line, its Ref
    // frees it.
    return list.release();
  });
}

// Distance in metres between two point tuples. `a` is converted before `b`, so a bad `a` is the
// one reported.
PyObject* geo_distance_m(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("geo_distance_m", {"a", "b"}, 2);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto from = point(a[0], "a");
    const auto to = point(a[1], "b");
    return new_float(geo::distance_m(from, to));
  });
}

// With &&, the second function is registered only if the first add_function returns true. Both
// calls run while this file's statics are initialised.
const bool registered =
    add_function(Slot::geo_exposure,
                 method("geo_exposure", geo_exposure,
                        "geo_exposure(areas, assets)\n--\n\n"
                        "Which assets lie in or near which areas.\n"
                        "areas: [(id, {\"circle\": ((lat, lon), radius_m)} | {\"polygon\": [(lat, lon), ...]}, "
                        "buffer_m)]\n"
                        "assets: [(id, [(lat, lon)] for a site | [(lat, lon), (lat, lon)] for a link)]\n"
                        "Returns [(area_id, asset_id, distance_m)] for every pair within the area's buffer.")) &&
    add_function(Slot::geo_distance_m, method("geo_distance_m", geo_distance_m, "geo_distance_m(a, b)\n--\n\n"));

}  // namespace
}  // namespace vn::py
