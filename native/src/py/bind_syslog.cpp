// Python entry point of the syslog parser.
#include <algorithm>
#include <array>
#include <string>

#include "py/args.hpp"
#include "py/registry.hpp"
#include "syslog/syslog.hpp"

namespace vn::py {
namespace {

// The record's keys, in the order the dict carries them.
constexpr std::array<const char*, 12> kKeys{"raw",     "format",  "facility", "severity", "device_time", "hostname",
                                            "app",     "message", "topics",   "procid",   "msgid",
                                            "structured_data"};

// A record with every key set to None, made once per process and only ever
// copied: a copy shares the template's key table, so filling it in neither
// hashes a key nor grows the table. Only this file sees the template.
PyObject* record_template() {
  static PyObject* const made = [] {
    PyObject* d = PyDict_New();
    for (const char* key : kKeys)
      if (d && PyDict_SetItemString(d, key, Py_None) < 0) Py_CLEAR(d);
    return d;
  }();
  if (!made) raise(PyExc_MemoryError, "the syslog record could not be made");
  return made;
}

// The template's keys in order, borrowed from it.
PyObject* const* key_objects() {
  static const std::array<PyObject*, 12> keys = [] {
    std::array<PyObject*, 12> k{};
    Py_ssize_t pos = 0;
    PyObject* value = nullptr;
    for (auto& key : k) PyDict_Next(record_template(), &pos, &key, &value);
    return k;
  }();
  return keys.data();
}

// The line as the caller gave it: parts of an ASCII line are cut from the
// str itself, which spares decoding them again.
struct Source {
  PyObject* str;
  std::string_view utf8;
  bool ascii;

  PyObject* part(std::string_view v) const {
    // A whole line is copied, never shared; an empty part may point anywhere.
    const bool inside = v.data() >= utf8.data() && v.data() + v.size() <= utf8.data() + utf8.size();
    if (!ascii || !inside || v.empty() || v.size() == utf8.size()) return new_text(v);
    const auto start = static_cast<Py_ssize_t>(v.data() - utf8.data());
    return check(PyUnicode_Substring(str, start, start + static_cast<Py_ssize_t>(v.size())));
  }
  PyObject* part(const std::optional<std::string_view>& v) const { return v ? part(*v) : new_none(); }
};

// The format and severity names, a dozen fixed words: made once and shared,
// as the literals of a Python parser would be (str objects are immutable).
PyObject* name_object(std::string_view name) {
  static const std::array<std::string_view, 12> kNames{"rfc5424", "rfc3164", "routeros", "unparsed",
                                                       "emerg",   "alert",   "crit",     "err",
                                                       "warning", "notice",  "info",     "debug"};
  static const std::array<PyObject*, 12> objects = [] {
    std::array<PyObject*, 12> o{};
    for (std::size_t i = 0; i < o.size(); ++i) o[i] = PyUnicode_InternFromString(std::string(kNames[i]).c_str());
    return o;
  }();
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name && objects[i]) return Py_NewRef(objects[i]);
  return new_text(name);
}

PyObject* optional_int(const std::optional<int>& n) { return n ? new_int(*n) : new_none(); }

PyObject* topics_list(const Source& src, const std::optional<std::string_view>& topics) {
  if (!topics) return new_none();
  const std::string_view all = *topics;
  Ref list(check(PyList_New(0)));
  for (std::size_t start = 0;;) {
    const std::size_t comma = std::min(all.find(',', start), all.size());
    Ref topic(src.part(all.substr(start, comma - start)));
    check(PyList_Append(list.get(), topic.get()));
    if (comma == all.size()) return list.release();
    start = comma + 1;
  }
}

// The record's template for one format and PRI, with those three fields
// filled in: made on first use and kept (the GIL guards the table), so a line
// sets only the fields that vary from line to line.
PyObject* filled_template(const syslog::Line& line) {
  static std::array<PyObject*, 4 * 193> made{};  // 192 PRI values, or none
  const int pri = line.facility ? *line.facility * 8 + *line.severity : 192;
  PyObject*& slot = made[static_cast<std::size_t>(line.format) * 193 + static_cast<std::size_t>(pri)];
  if (slot) return slot;
  PyObject* const* keys = key_objects();
  Ref t(check(PyDict_Copy(record_template())));
  Ref format(name_object(syslog::format_name(line.format)));
  Ref facility(optional_int(line.facility));
  Ref severity(line.severity ? name_object(syslog::severity_name(*line.severity)) : new_none());
  check(PyDict_SetItem(t.get(), keys[1], format.get()));
  check(PyDict_SetItem(t.get(), keys[2], facility.get()));
  check(PyDict_SetItem(t.get(), keys[3], severity.get()));
  slot = t.release();
  return slot;
}

PyObject* record(const Source& src, const syslog::Line& line) {
  PyObject* const* keys = key_objects();
  Ref out(check(PyDict_Copy(filled_template(line))));
  // The copy holds None in every other field: only present values are set.
  const auto put = [&](int i, PyObject* value) {
    Ref v(value);
    if (value != Py_None) check(PyDict_SetItem(out.get(), keys[i], v.get()));
  };
  put(0, src.part(line.raw));
  put(4, src.part(line.device_time));
  put(5, src.part(line.hostname));
  Ref topics(topics_list(src, line.topics));
  // The app of a RouterOS line is its first topic: one object serves both.
  const bool app_is_first_topic = line.topics && line.app && line.app->data() == line.topics->data();
  put(6, app_is_first_topic ? Py_NewRef(PyList_GetItem(topics.get(), 0)) : src.part(line.app));
  put(7, src.part(line.message));
  put(8, topics.release());
  put(9, src.part(line.procid));
  put(10, src.part(line.msgid));
  put(11, src.part(line.structured_data));
  return out.release();
}

PyObject* parse_line(PyObject* raw) {
  const Source src{raw, text(raw, "raw"), false};
  const Source line{raw, src.utf8, static_cast<std::size_t>(PyUnicode_GetLength(raw)) == src.utf8.size()};
  return record(line, syslog::parse(line.utf8));
}

// Called once a line, so it takes the vector call: one positional argument
// is read directly, anything else goes through the usual argument parser.
PyObject* syslog_parse(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
  static const Signature sig("syslog_parse", {"raw"}, 1);
  return guarded([&] {
    if (nargs == 1 && kwnames == nullptr) return parse_line(args[0]);
    Ref positional(check(PyTuple_New(nargs)));
    for (Py_ssize_t i = 0; i < nargs; ++i) check(PyTuple_SetItem(positional.get(), i, Py_NewRef(args[i])));
    Ref keywords;
    if (kwnames) {
      keywords = Ref(check(PyDict_New()));
      for (Py_ssize_t i = 0; i < PyTuple_Size(kwnames); ++i)
        check(PyDict_SetItem(keywords.get(), PyTuple_GetItem(kwnames, i), args[nargs + i]));
    }
    Args a(sig, positional.get(), keywords.get());
    return parse_line(a[0]);
  });
}

using FastEntry = PyObject* (*)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*);
const bool registered = add_function(
    Slot::syslog_parse,
    {"syslog_parse", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(static_cast<FastEntry>(syslog_parse))),
     METH_FASTCALL | METH_KEYWORDS,
     "syslog_parse(raw)\n--\n\n"
     "Parse one syslog line. Returns the fields of `app.collector.syslog.SyslogLine`."});

}  // namespace
}  // namespace vn::py
