// Opening the file with qpdf (cross-reference recovery, object streams,
// encryption with an empty user password, stream filters) and running each
// page's content. Every failure becomes one ValueError with a detail.
#include "pdf/text/extract.hpp"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <new>

#include "common/error.hpp"
#include "pdf/text/content.hpp"
#include "pdf/text/page_tree.hpp"
#include "pdf/text/streams.hpp"

namespace vn::pdf::text {
namespace {

constexpr std::string_view kPrefix = "this PDF could not be read: ";

std::string page_content(QPDFPageObjectHelper& page, std::size_t& budget) {
  std::string content;
  QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
  if (contents.isStream()) {
    append_stream_data(contents, budget, content);
  } else if (contents.isArray()) {
    const int n = contents.getArrayNItems();
    for (int i = 0; i < n; ++i) {
      append_stream_data(contents.getArrayItem(i), budget, content);
      content += '\n';  // streams of one page may split anywhere between tokens
    }
  }
  return content;
}

std::vector<std::string> extract(std::string_view pdf) {
  QPDF qpdf;
  qpdf.setSuppressWarnings(true);
  qpdf.setAttemptRecovery(true);
  qpdf.processMemoryFile("PDF", pdf.data(), pdf.size(), "");
  check_page_tree(qpdf);
  std::size_t budget = kDecodeBudget;
  FontCache fonts;
  std::vector<std::string> pages;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
    const std::string content = page_content(page, budget);
    std::vector<Glyph> glyphs;
    run_content(content, page.getAttribute("/Resources", false), fonts, budget, glyphs);
    pages.push_back(page_text(glyphs));
  }
  return pages;
}

}  // namespace

std::vector<std::string> extract_pages(std::string_view pdf) {
  try {
    return extract(pdf);
  } catch (const ValueError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const QPDFExc& e) {
    throw ValueError(std::string(kPrefix) + e.getMessageDetail());
  } catch (const std::exception& e) {
    throw ValueError(std::string(kPrefix) + e.what());
  }
}

}  // namespace vn::pdf::text
