// The mask choice of libqrcodegencpp, made faster. The library scores each
// of the eight masks on its own matrix of bools, which costs most of the
// time of making a symbol; this scores them on one byte grid and gives the
// same answer, so a symbol is drawn twice at most (once to read the data
// modules, once with the chosen mask) instead of eight times.
#pragma once
#include <qrcodegen.hpp>

namespace vn::qr {

// The mask (0 to 7) the library's automatic choice picks for the symbol
// `drawn` carries, whatever mask `drawn` itself was drawn with.
int best_mask(const qrcodegen::QrCode& drawn);

}  // namespace vn::qr
