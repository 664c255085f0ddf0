// A pipeline that collects into a string and stops at the budget.
#include "pdf/text/streams.hpp"

#include <qpdf/Pipeline.hh>

#include <stdexcept>

#include "common/error.hpp"

namespace vn::pdf::text {
namespace {

class BudgetSink final : public Pipeline {
 public:
  BudgetSink(std::string& out, std::size_t& budget) : Pipeline("text budget", nullptr), out_(out), budget_(budget) {}
  void write(unsigned char const* data, size_t len) override {
    if (len > budget_) {
      exceeded = true;
      throw std::length_error("decode budget");  // qpdf stops the stream; the caller reports it
    }
    budget_ -= len;
    out_.append(reinterpret_cast<const char*>(data), len);
  }
  void finish() override {}

  bool exceeded = false;

 private:
  std::string& out_;
  std::size_t& budget_;
};

}  // namespace

void append_stream_data(QPDFObjectHandle stream, std::size_t& budget, std::string& out) {
  if (!stream.isStream()) return;
  std::string data;
  BudgetSink sink(data, budget);
  bool attempted = false;
  stream.pipeStreamData(&sink, &attempted, 0, qpdf_dl_specialized, true, false);
  if (sink.exceeded) {
    throw ValueError("this PDF could not be read: its content is too large to extract (more than " +
                     std::to_string(kDecodeBudgetMiB) + " MiB decoded)");
  }
  if (!attempted) return;  // still encoded with a filter we cannot undo
  out += data;
}

}  // namespace vn::pdf::text
