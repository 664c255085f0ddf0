// Encoding text into PDF literal strings, one character at a time.
#include "pdf/strings.hpp"

#include "common/utf8.hpp"

namespace vn::pdf {
namespace {

// PDFDocEncoding's codes for the same extras; it differs from WinAnsi in
// the range 0x80 to 0xA0.
unsigned char pdf_doc_byte(char32_t c) noexcept {
  switch (c) {
    case 0x2022: return 0x80;
    case 0x2026: return 0x83;
    case 0x2014: return 0x84;
    case 0x2013: return 0x85;
    case 0x201C: return 0x8D;
    case 0x201D: return 0x8E;
    case 0x2018: return 0x8F;
    case 0x2019: return 0x90;
    case 0x20AC: return 0xA0;
    default: return 0;
  }
}

void append_octal(std::string& out, unsigned code) {
  out.push_back('\\');
  out.push_back(static_cast<char>('0' + ((code >> 6) & 7)));
  out.push_back(static_cast<char>('0' + ((code >> 3) & 7)));
  out.push_back(static_cast<char>('0' + (code & 7)));
}

// Printable ASCII, escaped where PDF needs it; false for anything else.
bool append_ascii(std::string& out, char32_t c) {
  if (c < 0x20 || c > 0x7E) return false;
  if (c == '(' || c == ')' || c == '\\') out.push_back('\\');
  out.push_back(static_cast<char>(c));
  return true;
}

}  // namespace

unsigned char win_ansi_byte(char32_t c) noexcept {
  switch (c) {
    case 0x2013: return 150;
    case 0x2014: return 151;
    case 0x2018: return 145;
    case 0x2019: return 146;
    case 0x201C: return 147;
    case 0x201D: return 148;
    case 0x2022: return 149;
    case 0x2026: return 133;
    case 0x20AC: return 128;
    default: return 0;
  }
}

namespace {

// How a character beyond printable ASCII is written: as a byte of the
// string's encoding (an octal escape), or as a stand-in character.
struct Written {
  unsigned code;
  bool escaped;
};

Written in_win_ansi(char32_t c) {
  if (c >= 0xA0 && c <= 0xFF) return {c, true};
  if (const unsigned char b = win_ansi_byte(c)) return {b, true};
  return {c == 0x2192 ? unsigned{'>'} : unsigned{'?'}, false};
}

Written in_pdf_doc(char32_t c) {
  if (c == 0xA0) return {' ', false};  // PDFDocEncoding has no no-break space (A0 is the euro there)
  if (c == 0xAD) return {'-', false};  // nor a soft hyphen
  if (c >= 0xA1 && c <= 0xFF) return {c, true};
  if (const unsigned char b = pdf_doc_byte(c)) return {b, true};
  return {c == 0x2192 ? unsigned{'>'} : unsigned{'?'}, false};
}

void append_literal(std::string& out, std::string_view text, Written (*encode)(char32_t)) {
  out.push_back('(');
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = utf8::next(text, pos);
    if (append_ascii(out, c)) continue;
    const Written w = encode(c);
    if (w.escaped) {
      append_octal(out, w.code);
    } else {
      out.push_back(static_cast<char>(w.code));
    }
  }
  out.push_back(')');
}

}  // namespace

void append_page_string(std::string& out, std::string_view text) { append_literal(out, text, in_win_ansi); }

std::string page_string(std::string_view text) {
  std::string out;
  append_page_string(out, text);
  return out;
}

std::string info_string(std::string_view text) {
  std::string out;
  append_literal(out, text, in_pdf_doc);
  return out;
}

}  // namespace vn::pdf
