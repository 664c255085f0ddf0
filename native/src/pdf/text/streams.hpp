// Decoded stream data within a byte budget, so that a small file cannot
// expand into unbounded memory (a compression bomb).
#pragma once
#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <string>

namespace vn::pdf::text {

// What one document may decode in all, for its pages, forms and fonts.
inline constexpr std::size_t kDecodeBudgetMiB = 256;
inline constexpr std::size_t kDecodeBudget = kDecodeBudgetMiB << 20;

// The stream's data with its filters undone, appended to `out`. A filter
// that qpdf cannot undo gives nothing; a filter that fails midway gives what
// was decoded up to there. Throws ValueError once `budget` bytes are used up.
void append_stream_data(QPDFObjectHandle stream, std::size_t& budget, std::string& out);

}  // namespace vn::pdf::text
