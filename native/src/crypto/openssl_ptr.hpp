// Owning pointers for the OpenSSL objects the crypto helpers use, each
// released (and where it holds secrets, cleared) by OpenSSL's own free call.
#pragma once
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>

#include <memory>

namespace vn::crypto {

template <auto Free>
struct Freer {
  template <class T>
  void operator()(T* p) const noexcept {
    Free(p);
  }
};

using BnPtr = std::unique_ptr<BIGNUM, Freer<BN_clear_free>>;  // may hold secrets
using BnCtxPtr = std::unique_ptr<BN_CTX, Freer<BN_CTX_free>>;
using PointPtr = std::unique_ptr<EC_POINT, Freer<EC_POINT_clear_free>>;
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, Freer<EVP_CIPHER_CTX_free>>;
using MacCtxPtr = std::unique_ptr<EVP_MAC_CTX, Freer<EVP_MAC_CTX_free>>;
using KdfCtxPtr = std::unique_ptr<EVP_KDF_CTX, Freer<EVP_KDF_CTX_free>>;

}  // namespace vn::crypto
