// The PDF file itself: page furniture, the objects in their fixed order,
// the cross-reference table and the trailer, written byte for byte.
#include <cstdio>
#include <string>
#include <vector>

#include "pdf/blocks.hpp"
#include "pdf/layout.hpp"
#include "pdf/page_builder.hpp"
#include "pdf/strings.hpp"

namespace vn::pdf {
namespace {

constexpr std::string_view kFooter = "Vostrelane: built from recorded evidence";

// The header in bold at 807.89 above a rule, with the footer and the page number on baseline 32.
std::string furniture(const std::string& header, std::size_t number, std::size_t total) {
  std::string out;
  append_text(out, kGrey, Font::bold, 8, kLeft, 807.89, header);
  append_rule(out, 0.82, 801.89);
  const std::string page_no = "Page " + std::to_string(number) + " of " + std::to_string(total);
  // Right alignment subtracts the width from the margin: "Page 1 of 2" is 5115 units, 40.92 points
  // at size 8, so it starts at x 504.36.
  append_text(out, kGrey, Font::regular, 8, kRight - text_width(page_no, Font::regular, 8), 32, page_no);
  append_text(out, kGrey, Font::regular, 8, kLeft, 32, kFooter);
  return out;
}

class FileWriter {
 public:
  FileWriter() { out_.append("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"); }

  // Objects are numbered from 1 in write order, and each one's byte offset is kept for the
  // cross-reference table, so offsets_[n - 1] belongs to object n.
  void object(std::string_view body) {
    offsets_.push_back(out_.size());
    out_ += std::to_string(offsets_.size());
    out_ += " 0 obj\n";
    out_ += body;
    out_ += "\nendobj\n";
  }

  std::string finish() {
    const std::size_t xref = out_.size();
    const std::string count = std::to_string(offsets_.size() + 1);
    // Entry 0 heads the free list, so /Size is one more than the objects written.
    out_ += "xref\n0 " + count + "\n0000000000 65535 f \n";
    char entry[32];
    for (std::size_t offset : offsets_) {
      // Each entry is exactly 20 bytes: a 10-digit offset, generation 0 and "n".
      std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
      out_ += entry;
    }
    out_ += "trailer\n<< /Size " + count + " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" + std::to_string(xref) +
            "\n%%EOF\n";
    // The buffer is moved out, so finish is the last call.
    return std::move(out_);
  }

  std::size_t size() const noexcept { return out_.size(); }
  void reserve(std::size_t n) { out_.reserve(n); }

 private:
  std::string out_;
  std::vector<std::size_t> offsets_;
};

}  // namespace

std::string render(const Document& doc) {
  const std::vector<std::string> bodies = lay_out(doc.blocks);
  const std::size_t pages = bodies.size();

  FileWriter file;
  std::size_t expected = 1024;
  // An estimate only: each page's body plus about 600 bytes for its furniture and objects.
  for (const auto& b : bodies) expected += b.size() + 600;
  file.reserve(expected);

  // Write order fixes the numbers the dictionaries refer to: catalog 1, page tree 2, fonts 3 and
  // 4, information 5, then page k at 6 + 2k with its stream at 7 + 2k, so the second page is 8 and
  // its stream 9.
  file.object("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (std::size_t k = 0; k < pages; ++k) {
    if (k) kids += ' ';
    kids += std::to_string(6 + 2 * k) + " 0 R";
  }
  file.object("<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids + "] >>");
  file.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  file.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
  file.object("<< /Title " + info_string(doc.title) + " /Author " + info_string(doc.author) +
              " /Producer (Vostrelane) /CreationDate " + info_string(doc.created) + " >>");
  for (std::size_t k = 0; k < pages; ++k) {
    file.object(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /Font << /F1 3 0 R /F2 4 0 R "
        ">> >> /Contents " +
        std::to_string(7 + 2 * k) + " 0 R >>");
    std::string content = furniture(doc.header, k + 1, pages);
    content += bodies[k];
    // The length counts the content alone; its last primitive ends in a line feed, so "endstream"
    // starts its own line.
    std::string stream = "<< /Length " + std::to_string(content.size()) + " >>\nstream\n";
    stream += content;
    stream += "endstream";
    file.object(stream);
  }
  return file.finish();
}

}  // namespace vn::pdf
