// Python entry points for P-256 key pairs, sealed secrets and DSSE
// signatures.
#include "envelope/envelope.hpp"
#include "py/args.hpp"
#include "py/registry.hpp"

namespace vn::py {
namespace {

// Packs two strings into a 2-tuple of str, such as the pair returned by envelope::sign. Each str
// is held by a Ref until PyTuple_Pack takes its own reference.
PyObject* pair_of_texts(const std::pair<std::string, std::string>& p) {
  Ref first(new_text(p.first));
  Ref second(new_text(p.second));
  return check(PyTuple_Pack(2, first.get(), second.get()));
}

// Registered with method_noargs, so it takes no arguments. The private part of the new pair is
// read through view() and copied into a Python str alongside the public text.
PyObject* envelope_keypair(PyObject*, PyObject*) noexcept {
  return guarded([&] {
    const auto [priv, pub] = envelope::keypair();
    Ref first(new_text(priv.view()));
    Ref second(new_text(pub));
    return check(PyTuple_Pack(2, first.get(), second.get()));
  });
}

PyObject* envelope_public_of(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("envelope_public_of", {"private"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    return new_text(envelope::public_of(text(a[0], "private")));
  });
}

// The payload is taken as raw bytes here. envelope_verify takes it back as base64 text, along with
// the signature.
PyObject* envelope_sign(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("envelope_sign", {"private", "payload_type", "payload"}, 3);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto priv = text(a[0], "private");
    const auto payload_type = text(a[1], "payload_type");
    const auto payload = bytes(a[2], "payload");
    return pair_of_texts(envelope::sign(priv, payload_type, payload));
  });
}

// All four arguments are texts. The verified payload comes back as a new bytes object.
PyObject* envelope_verify(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("envelope_verify", {"public", "payload_type", "payload_b64", "sig_b64"}, 4);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto pub = text(a[0], "public");
    const auto payload_type = text(a[1], "payload_type");
    const auto payload_b64 = text(a[2], "payload_b64");
    const auto sig_b64 = text(a[3], "sig_b64");
    return new_bytes(envelope::verify(pub, payload_type, payload_b64, sig_b64));
  });
}

// plaintext and aad are both read as bytes. envelope_open must be given the same aad for the
// sealed bytes it returns.
PyObject* envelope_seal(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("envelope_seal", {"receiver", "plaintext", "aad"}, 3);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto receiver = text(a[0], "receiver");
    const auto plaintext = bytes(a[1], "plaintext");
    const auto aad = bytes(a[2], "aad");
    return new_bytes(envelope::seal(receiver, plaintext, aad));
  });
}

PyObject* envelope_open(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("envelope_open", {"private", "sealed", "aad"}, 3);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto priv = text(a[0], "private");
    const auto sealed = bytes(a[1], "sealed");
    const auto aad = bytes(a[2], "aad");
    // The opened plaintext stays in a Secret while this lambda runs. new_bytes produces a separate
    // Python bytes object from its view, and that copy is not held by a Secret.
    const Secret plain = envelope::open(priv, sealed, aad);
    return new_bytes(plain.view());
  });
}

// The && chain stops at the first add_function that returns false, so each later entry point is
// registered only if all earlier ones were.
const bool registered =
    add_function(Slot::envelope_keypair,
                 method_noargs("envelope_keypair", envelope_keypair,
                               "envelope_keypair()\n--\n\nA new P-256 key pair: (private, public), base64url.")) &&
    add_function(Slot::envelope_public_of,
                 method("envelope_public_of", envelope_public_of, "envelope_public_of(private)\n--\n\n")) &&
    add_function(Slot::envelope_sign,
                 method("envelope_sign", envelope_sign,
                        "envelope_sign(private, payload_type, payload)\n--\n\n"
                        "DSSE signature: (payload, sig), standard base64.")) &&
    add_function(Slot::envelope_verify,
                 method("envelope_verify", envelope_verify,
                        "envelope_verify(public, payload_type, payload_b64, sig_b64)\n--\n\n"
                        "Verify a DSSE signature; the payload's bytes, or ValueError.")) &&
    add_function(Slot::envelope_seal, method("envelope_seal", envelope_seal,
                                             "envelope_seal(receiver, plaintext, aad)\n--\n\n"
                                             "Seal to a public key, bound to `aad`.")) &&
    add_function(Slot::envelope_open,
                 method("envelope_open", envelope_open, "envelope_open(private, sealed, aad)\n--\n\n"));

}  // namespace
}  // namespace vn::py
