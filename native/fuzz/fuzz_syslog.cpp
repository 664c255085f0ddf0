// Fuzz target: syslog lines and the shapes of their messages. The parsed
// fields are views into the trimmed line, and a shape is never longer than
// its limit.
#include "fuzz_input.hpp"
#include "shape/shape.hpp"
#include "syslog/syslog.hpp"

namespace {

bool inside(std::string_view whole, std::string_view part) {
  return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}
template <class T>
bool inside(std::string_view whole, const std::optional<T>& part) {
  return !part || inside(whole, *part);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = fuzz::view(data, size);
  if (!fuzz::text(in)) return 0;
  const vn::syslog::Line line = vn::syslog::parse(in);
  fuzz::check(inside(in, line.raw) && line.raw.data() == in.data());
  fuzz::check(inside(line.raw, line.message) && inside(line.raw, line.hostname) && inside(line.raw, line.app) &&
              inside(line.raw, line.device_time) && inside(line.raw, line.topics) && inside(line.raw, line.procid) &&
              inside(line.raw, line.msgid) && inside(line.raw, line.structured_data));
  fuzz::check(!line.facility || (*line.facility >= 0 && *line.facility <= 23));

  const std::string shaped = vn::shape::shape(line.message);
  fuzz::check(fuzz::text(shaped) && vn::utf8::length(shaped) <= vn::shape::kMaxShapeLength);
  fuzz::check(vn::shape::shape_key(shaped).size() == 16);
  (void)vn::shape::shape(in);
  return 0;
}
