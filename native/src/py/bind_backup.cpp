// Python classes BackupEncryptor and BackupDecryptor: heap types whose
// instances own one stream object. Output goes straight into the bytes
// object that is returned.
#include <memory>

#include "backup/stream.hpp"
#include "common/error.hpp"
#include "py/args.hpp"
#include "py/registry.hpp"

namespace vn::py {
namespace {

// Shared object layout for both classes. The Python header is followed by the stream, which the
// instance owns as a raw pointer that dealloc deletes, and a reference to kept bytes or null.
template <class Stream>
struct Instance {
  PyObject_HEAD
  Stream* stream;
  PyObject* kept;  // the bytes whose tail the stream holds on to, instead of a copy
};

template <class Stream>
void set_kept(PyObject* self, PyObject* data) noexcept {
  auto* instance = reinterpret_cast<Instance<Stream>*>(self);
  // The new reference is taken before the old one is dropped. Passing the object that is already
  // kept therefore never lets it reach zero references in between. Null is accepted as both the
  // old and the new value.
  Py_XINCREF(data);
  PyObject* old = instance->kept;
  instance->kept = data;
  Py_XDECREF(old);
}

template <class Stream>
Stream& stream_of(PyObject* self) noexcept {
  return *reinterpret_cast<Instance<Stream>*>(self)->stream;
}

template <class Stream>
PyObject* make_instance(PyTypeObject* type, PyObject* args, PyObject* kwargs, const Signature& sig) noexcept {
  return guarded([&]() -> PyObject* {
    Args a(sig, args, kwargs);
    // The stream is built from the key before the instance exists. unique_ptr frees it if the key
    // is refused or the allocation fails, and ownership moves to the instance only after alloc
    // succeeds.
    auto stream = std::make_unique<Stream>(bytes(a[0], "key"));
    auto alloc = reinterpret_cast<allocfunc>(PyType_GetSlot(type, Py_tp_alloc));
    // The allocator comes from the type's own slot and is called with 0 extra items.
    PyObject* self = check(alloc(type, 0));
    reinterpret_cast<Instance<Stream>*>(self)->stream = stream.release();
    // Starting kept at null means the first set_kept, or dealloc's Py_XDECREF, has nothing to
    // release.
    reinterpret_cast<Instance<Stream>*>(self)->kept = nullptr;
    return self;
  });
}

template <class Stream>
void dealloc(PyObject* self) noexcept {
  delete reinterpret_cast<Instance<Stream>*>(self)->stream;  // wipes its keys and buffers
  Py_XDECREF(reinterpret_cast<Instance<Stream>*>(self)->kept);
  // type is read before the memory is freed, because self cannot be used afterwards. The type is
  // decreffed last, since each heap-type instance holds a reference to its type.
  PyTypeObject* type = Py_TYPE(self);
  reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free))(self);
  Py_DECREF(type);
}

// A bytes object of exactly `size` bytes, filled by `fill`.
template <class Fill>
PyObject* bytes_of_size(std::size_t size, Fill&& fill) {
  // Passing nullptr makes an uninitialised bytes object of the exact size, and fill writes
  // straight into it. If fill throws, Ref releases the unfinished object.
  Ref out(check(PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(size))));
  auto* p = reinterpret_cast<unsigned char*>(PyBytes_AsString(out.get()));
  if (!p) throw PythonError{};
  fill(p);
  return out.release();
}

// ---- BackupEncryptor

PyObject* encryptor_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("BackupEncryptor", {"key"}, 1);
  return make_instance<backup::Encryptor>(type, args, kwargs, sig);
}

PyObject* encryptor_update(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("update", {"data"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto data = bytes(a[0], "data");
    auto& enc = stream_of<backup::Encryptor>(self);
    bool kept = false;
    // update_size gives the output length for this many input bytes before update writes. update's
    // result says whether the stream now holds on to part of data.
    PyObject* out = bytes_of_size(enc.update_size(data.size()), [&](unsigned char* o) { kept = enc.update(data, o, true); });
    // bytes never change, so holding the object keeps the encryptor's view valid.
    set_kept<backup::Encryptor>(self, kept ? a[0] : nullptr);
    return out;
  });
}

PyObject* encryptor_finish(PyObject* self, PyObject*) noexcept {
  return guarded([&] {
    auto& enc = stream_of<backup::Encryptor>(self);
    // finish writes exactly finish_size() bytes. The stream no longer needs any earlier input
    // after this, so the kept reference is dropped.
    PyObject* out = bytes_of_size(enc.finish_size(), [&](unsigned char* o) { enc.finish(o); });
    set_kept<backup::Encryptor>(self, nullptr);
    return out;
  });
}

// ---- BackupDecryptor

PyObject* decryptor_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("BackupDecryptor", {"key"}, 1);
  return make_instance<backup::Decryptor>(type, args, kwargs, sig);
}

PyObject* decryptor_update(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("update", {"data"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto data = bytes(a[0], "data");
    auto& dec = stream_of<backup::Decryptor>(self);
    // Unlike the encryptor, the decryptor foresees its output length from the data itself, not
    // only from its size.
    const std::size_t size = dec.update_size(data);
    bool kept = false;
    PyObject* out = bytes_of_size(size, [&](unsigned char* o) {
      std::size_t written = 0;
      kept = dec.update(data, o, written, true);
      // The bytes object is sized before decryption, so the count written must match. For example,
      // a forecast of 100 bytes with 96 written fails the call instead of returning four unwritten
      // bytes, and Ref frees the object.
      if (written != size) throw InternalFault("backup plaintext size foreseen wrongly");
    });
    set_kept<backup::Decryptor>(self, kept ? a[0] : nullptr);
    return out;
  });
}

PyObject* decryptor_finish(PyObject* self, PyObject*) noexcept {
  return guarded([&] {
    // This finish produces no output and returns None. Any failure is left to the stream's finish.
    stream_of<backup::Decryptor>(self).finish();
    return new_none();
  });
}

// ---- types

PyMethodDef encryptor_methods[] = {
    method("update", encryptor_update, "update($self, data)\n--\n\n"),
    method_noargs("finish", encryptor_finish, "finish($self)\n--\n\n"),
    {nullptr, nullptr, 0, nullptr},
};
PyMethodDef decryptor_methods[] = {
    method("update", decryptor_update, "update($self, data)\n--\n\n"),
    method_noargs("finish", decryptor_finish, "finish($self)\n--\n\n"),
    {nullptr, nullptr, 0, nullptr},
};

template <class Stream>
PyObject* make_type(const char* name, const char* doc, PyMethodDef* methods, newfunc make) {
  // slots and definition are function statics, so each Stream instantiation builds its pair once,
  // from the arguments of its first call. Later calls reuse them.
  static PyType_Slot slots[] = {
      {Py_tp_doc, const_cast<char*>(doc)},
      {Py_tp_new, reinterpret_cast<void*>(make)},
      {Py_tp_dealloc, reinterpret_cast<void*>(dealloc<Stream>)},
      {Py_tp_methods, methods},
      {0, nullptr},
  };
  // Instances have the size of Instance<Stream> and no variable part. The immutable-type flag
  // stops Python code from setting attributes on the class.
  static PyType_Spec definition = {name, sizeof(Instance<Stream>), 0,
                             Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE, slots};
  return PyType_FromSpec(&definition);
}

PyObject* make_encryptor_type() {
  return make_type<backup::Encryptor>(
      "vostrelane_native.BackupEncryptor",
      "BackupEncryptor(key)\n--\n\nEncrypts a backup as it is made: `update(bytes) -> bytes`, then `finish() -> bytes`.",
      encryptor_methods, encryptor_new);
}

PyObject* make_decryptor_type() {
  return make_type<backup::Decryptor>(
      "vostrelane_native.BackupDecryptor",
      "BackupDecryptor(key)\n--\n\nDecrypts a backup as it is read; `finish()` refuses one that was cut short.",
      decryptor_methods, decryptor_new);
}

// BackupDecryptor is registered only if add_class for BackupEncryptor returned true.
const bool registered = add_class(Slot::BackupEncryptor, "BackupEncryptor", make_encryptor_type) &&
                        add_class(Slot::BackupDecryptor, "BackupDecryptor", make_decryptor_type);

}  // namespace
}  // namespace vn::py
