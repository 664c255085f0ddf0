// The content interpreter keeps only what placing text needs: the current
// transformation, the text state and the text matrices. Paths, colours and
// images are read past. qpdf's tokenizer splits the stream.
#include "pdf/text/content.hpp"

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <charconv>
#include <cmath>
#include <set>

#include "common/error.hpp"
#include "pdf/text/streams.hpp"

namespace vn::pdf::text {
namespace {

// Checked in show against the whole glyph vector the caller passes, so glyphs drawn inside forms
// count too; reaching the limit throws instead of truncating the page.
constexpr std::size_t kMaxGlyphs = 1'000'000;   // per page; a dense real page has a few thousand
// When the pending operands grow past this without an operator, they are all dropped; operators
// only read the last few operands anyway.
constexpr std::size_t kMaxOperands = 4096;      // no operator takes more than a handful
// Items past this count in one array are dropped silently by push.
constexpr std::size_t kMaxArrayItems = 1'000'000;
// A q beyond this many saved states saves nothing, while the Q that follows it still pops whatever
// is on the stack.
constexpr std::size_t kMaxSavedStates = 1024;
// draw_form skips a form once depth reaches this; page content runs at depth 0 and each nested
// form adds one.
constexpr int kMaxFormDepth = 12;

// Kind other stands for booleans, nulls and closed dictionaries: they keep a place in the operand
// list, so counting back from the end still lines up, but they pass no operator's checks.
struct Operand {
  enum Kind { number, string, name, array, other } kind = other;
  double value = 0;
  std::string bytes;           // string bytes, or a name without its slash
  // Only items of a top-level array land here; arrays nested inside it and their items are
  // dropped.
  std::vector<Operand> items;  // array items (numbers and strings)
};

// Size 0 until Tf gives glyphs no advance but spacing; a null font makes show fall back to the
// default font.
struct TextState {
  double char_spacing = 0, word_spacing = 0, scale = 1, leading = 0, size = 0, rise = 0;
  std::shared_ptr<const Font> font;
};

// What q and Q save and restore; the text and line matrices live outside it, so Q does not undo Td
// or Tm.
struct GraphicsState {
  Matrix ctm;
  TextState text;
};

// from_chars rejects a leading '+', so it is stripped first; text that fails to parse, overflows,
// or reads as inf or nan becomes 0, and only the leading number of the token is read.
double parse_number(const std::string& s) {
  std::string_view v = s;
  if (!v.empty() && v[0] == '+') v.remove_prefix(1);
  double out = 0;
  const auto res = std::from_chars(v.data(), v.data() + v.size(), out);
  if (res.ec != std::errc() || !std::isfinite(out)) return 0;
  return out;
}

std::string strip_slash(const std::string& name) { return !name.empty() && name[0] == '/' ? name.substr(1) : name; }

// Missing resources, a missing category or a missing name all give null, so callers only test the
// type of the result.
QPDFObjectHandle resource(QPDFObjectHandle resources, const char* category, const std::string& name) {
  if (!resources.isDictionary()) return QPDFObjectHandle::newNull();
  QPDFObjectHandle group = resources.getKey(category);
  if (!group.isDictionary()) return QPDFObjectHandle::newNull();
  return group.getKey("/" + name);
}

// One instance serves a single run_content call; forms recurse into run on the same instance, so
// state, saved states and the form guard are shared down the nesting.
class Interpreter {
 public:
  Interpreter(FontCache& fonts, std::size_t& budget, std::vector<Glyph>& glyphs)
      : fonts_(fonts), budget_(budget), glyphs_(glyphs) {
    std::size_t no_budget = 0;
    // An empty dictionary reads no streams, so a local zero budget will do and the shared budget
    // is left untouched; the result is a simple font with the standard encoding and Helvetica
    // widths.
    default_font_ = std::make_shared<const Font>(Font::read(QPDFObjectHandle::newNull(), no_budget));
  }

  void run(const std::string& content, QPDFObjectHandle resources, int depth) {
    Buffer buffer(reinterpret_cast<unsigned char*>(const_cast<char*>(content.data())), content.size());
    auto input = std::make_shared<BufferInputSource>("content", &buffer, false);
    QPDFTokenizer tokenizer;
    // End of input then comes back as tt_eof, which ends the loop.
    tokenizer.allowEOF();
    std::vector<Operand> operands;
    int array_depth = 0;
    int dict_depth = 0;
    bool in_inline_image = false;
    while (true) {
      const QPDFTokenizer::Token t = tokenizer.readToken(input, "content", true, 0);
      const auto type = t.getType();
      if (type == QPDFTokenizer::tt_eof) break;
      // Between BI and ID the image's key-value pairs are discarded; at ID, one byte is skipped
      // and expectInlineImage makes the next token the raw image data, so binary bytes are never
      // tokenized as operators.
      if (in_inline_image) {
        if (type == QPDFTokenizer::tt_word && t.getValue() == "ID") {
          char ch = 0;
          input->read(&ch, 1);  // the one white-space byte after ID
          tokenizer.expectInlineImage(input);
          tokenizer.readToken(input, "inline image", true, 0);
        } else if (type == QPDFTokenizer::tt_word && t.getValue() == "EI") {
          in_inline_image = false;
        }
        continue;
      }
      switch (type) {
        case QPDFTokenizer::tt_integer:
        case QPDFTokenizer::tt_real:
          push(operands, array_depth, dict_depth, {Operand::number, parse_number(t.getValue()), {}, {}});
          break;
        case QPDFTokenizer::tt_string:
          push(operands, array_depth, dict_depth, {Operand::string, 0, t.getValue(), {}});
          break;
        case QPDFTokenizer::tt_name:
          push(operands, array_depth, dict_depth, {Operand::name, 0, strip_slash(t.getValue()), {}});
          break;
        case QPDFTokenizer::tt_array_open:
          // Only an outermost array becomes an operand; nested opens just raise the depth.
          if (dict_depth == 0 && array_depth == 0) operands.push_back({Operand::array, 0, {}, {}});
          ++array_depth;
          break;
        case QPDFTokenizer::tt_array_close:
          if (array_depth > 0) --array_depth;
          break;
        case QPDFTokenizer::tt_dict_open:
          ++dict_depth;
          break;
        case QPDFTokenizer::tt_dict_close:
          // Closing an outermost dictionary outside arrays pushes a placeholder operand; the
          // dictionary's contents were never kept.
          if (dict_depth > 0 && --dict_depth == 0 && array_depth == 0) operands.push_back({});
          break;
        case QPDFTokenizer::tt_word:
          if (array_depth > 0 || dict_depth > 0) {
            // An operator inside an unclosed array or dictionary: the
            // stream is broken here; start afresh.
            array_depth = dict_depth = 0;
          }
          // BI takes no operands and switches to skipping until EI.
          if (t.getValue() == "BI") {
            in_inline_image = true;
          } else {
            execute(t.getValue(), operands, resources, depth);
          }
          // Operands are cleared after every operator, whether or not it used them, so leftovers
          // never reach the next operator.
          operands.clear();
          break;
        case QPDFTokenizer::tt_bool:
        case QPDFTokenizer::tt_null:
          push(operands, array_depth, dict_depth, {});
          break;
        default:  // bad tokens, braces
          break;
      }
      // Guards against long runs of operands with no operator between them.
      if (operands.size() > kMaxOperands) operands.clear();
    }
  }

 private:
  // Dictionary contents are never kept; at array depth 1 the item joins the open array, deeper
  // items are dropped.
  static void push(std::vector<Operand>& operands, int array_depth, int dict_depth, Operand o) {
    if (dict_depth > 0) return;
    if (array_depth == 0) {
      operands.push_back(std::move(o));
    } else if (array_depth == 1 && !operands.empty() && operands.back().kind == Operand::array &&
               operands.back().items.size() < kMaxArrayItems) {
      operands.back().items.push_back(std::move(o));
    }
  }

  // The last `n` operands are numbers; they fill `out`.
  static bool numbers(const std::vector<Operand>& ops, std::size_t n, double* out) {
    if (ops.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
      const Operand& o = ops[ops.size() - n + i];
      if (o.kind != Operand::number) return false;
      out[i] = o.value;
    }
    return true;
  }

  // The translation is applied before the line matrix, so it is measured in text space: with a
  // line matrix scaled by 2, Td 10 0 moves e by 20.
  void move_line(double tx, double ty) {
    line_matrix_ = Matrix{1, 0, 0, 1, tx, ty}.then(line_matrix_);
    text_matrix_ = line_matrix_;
  }

  // ET and every unknown operator match no branch and do nothing.
  void execute(const std::string& op, const std::vector<Operand>& ops, QPDFObjectHandle resources, int depth) {
    double n[6];
    TextState& ts = state_.text;
    if (op == "q") {
      if (saved_.size() < kMaxSavedStates) saved_.push_back(state_);
    } else if (op == "Q") {
      if (!saved_.empty()) {
        state_ = saved_.back();
        saved_.pop_back();
      }
    } else if (op == "cm") {
      // cm concatenates before the current transformation, so the new matrix acts in the current
      // user space.
      if (numbers(ops, 6, n)) state_.ctm = Matrix{n[0], n[1], n[2], n[3], n[4], n[5]}.then(state_.ctm);
    } else if (op == "BT") {
      // BT resets both matrices to identity.
      text_matrix_ = line_matrix_ = Matrix{};
    } else if (op == "Tc") {
      if (numbers(ops, 1, n)) ts.char_spacing = n[0];
    } else if (op == "Tw") {
      if (numbers(ops, 1, n)) ts.word_spacing = n[0];
    } else if (op == "Tz") {
      // Tz is given in percent: 50 becomes a factor of 0.5.
      if (numbers(ops, 1, n)) ts.scale = n[0] / 100;
    } else if (op == "TL") {
      if (numbers(ops, 1, n)) ts.leading = n[0];
    } else if (op == "Ts") {
      if (numbers(ops, 1, n)) ts.rise = n[0];
    } else if (op == "Tf") {
      // The font name is the operand before the size; a name missing from the resources yields the
      // default font.
      if (ops.size() >= 2 && ops[ops.size() - 2].kind == Operand::name && numbers(ops, 1, n)) {
        ts.font = font(resources, ops[ops.size() - 2].bytes);
        ts.size = n[0];
      }
    } else if (op == "Td") {
      if (numbers(ops, 2, n)) move_line(n[0], n[1]);
    } else if (op == "TD") {
      if (numbers(ops, 2, n)) {
        // TD also sets the leading to -ty: "0 -14 TD" leaves a leading of 14 for later T* and
        // quote operators.
        ts.leading = -n[1];
        move_line(n[0], n[1]);
      }
    } else if (op == "Tm") {
      // Tm replaces both matrices outright; it does not concatenate.
      if (numbers(ops, 6, n)) text_matrix_ = line_matrix_ = Matrix{n[0], n[1], n[2], n[3], n[4], n[5]};
    } else if (op == "T*") {
      move_line(0, -ts.leading);
    } else if (op == "Tj") {
      if (!ops.empty() && ops.back().kind == Operand::string) show(ops.back().bytes);
    } else if (op == "'") {
      move_line(0, -ts.leading);
      if (!ops.empty() && ops.back().kind == Operand::string) show(ops.back().bytes);
    } else if (op == "\"") {
      // The operands are word spacing, character spacing, string; the temporary vector holds just
      // the two numbers before the string.
      if (ops.size() >= 3 && ops.back().kind == Operand::string && numbers({ops.end() - 3, ops.end() - 1}, 2, n)) {
        ts.word_spacing = n[0];
        ts.char_spacing = n[1];
        move_line(0, -ts.leading);
        show(ops.back().bytes);
      }
    } else if (op == "TJ") {
      if (!ops.empty() && ops.back().kind == Operand::array) {
        for (const Operand& item : ops.back().items) {
          if (item.kind == Operand::string) {
            show(item.bytes);
          } else if (item.kind == Operand::number) {
            // Numbers in TJ are thousandths of text space, subtracted: -250 at size 10 and scale 1
            // advances 2.5; character and word spacing do not apply to them.
            advance(-item.value / 1000 * ts.size * ts.scale);
          }
        }
      }
    } else if (op == "Do") {
      if (!ops.empty() && ops.back().kind == Operand::name) draw_form(resources, ops.back().bytes, depth);
    }
  }

  // Indirect fonts are read once and cached by object for the whole document; direct dictionaries
  // are read again each time. Reading a font spends the shared budget on its streams.
  std::shared_ptr<const Font> font(QPDFObjectHandle resources, const std::string& name) {
    QPDFObjectHandle dict = resource(resources, "/Font", name);
    if (!dict.isDictionary()) return default_font_;
    if (!dict.isIndirect()) return std::make_shared<const Font>(Font::read(dict, budget_));
    auto& slot = fonts_[dict.getObjGen()];
    if (!slot) slot = std::make_shared<const Font>(Font::read(dict, budget_));
    return slot;
  }

  // Moves along the text matrix's own x axis, the same as translating by (tx, 0) before it; the
  // line matrix stays put.
  void advance(double tx) {
    text_matrix_.e += tx * text_matrix_.a;
    text_matrix_.f += tx * text_matrix_.b;
  }

  // The advance follows (width × size + char spacing + word spacing for code 32) × scale: width
  // 0.5, size 12, no spacing, scale 1 gives 6. Every code advances, but only codes with text
  // become glyphs.
  void show(const std::string& bytes) {
    const TextState& ts = state_.text;
    const Font& f = ts.font ? *ts.font : *default_font_;
    chars_.clear();
    f.decode(bytes, chars_);
    for (const ShownChar& ch : chars_) {
      const double tx = (ch.width * ts.size + ts.char_spacing + (ch.is_space_code ? ts.word_spacing : 0)) * ts.scale;
      if (!ch.text.empty()) {
        // Text space to device space; along is the length of its x axis, and the direction falls
        // back to +x when that axis has collapsed to zero.
        const Matrix m = text_matrix_.then(state_.ctm);
        const double along = std::hypot(m.a, m.b);
        Glyph g;
        // The origin sits at the rise above the baseline.
        g.x = ts.rise * m.c + m.e;
        g.y = ts.rise * m.d + m.f;
        g.dir_x = along > 0 ? m.a / along : 1;
        g.dir_y = along > 0 ? m.b / along : 0;
        g.advance = tx * along;
        // The square root of the determinant is the mean scale of m: a matrix scaling both axes by
        // 2 has determinant 4, so size 12 becomes 24.
        g.size = ts.size * f.height_scale() * std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
        g.text = ch.text;
        // Checked before the push so the vector never exceeds the limit; the throw abandons the
        // whole run.
        if (glyphs_.size() >= kMaxGlyphs) {
          throw ValueError("this PDF could not be read: a page shows more than a million characters");
        }
        glyphs_.push_back(std::move(g));
      }
      advance(tx);
    }
  }

  void draw_form(QPDFObjectHandle resources, const std::string& name, int depth) {
    QPDFObjectHandle form = resource(resources, "/XObject", name);
    if (!form.isStream() || depth >= kMaxFormDepth) return;
    QPDFObjectHandle dict = form.getDict();
    if (!dict.getKey("/Subtype").isName() || dict.getKey("/Subtype").getName() != "/Form") return;
    const QPDFObjGen id = form.getObjGen();
    // The ids of forms being drawn are tracked, so a form that reaches itself through nested Do
    // calls stops there.
    if (forms_in_progress_.count(id)) return;  // a form that draws itself

    // Stays identity unless /Matrix has exactly six finite numbers.
    Matrix matrix;
    QPDFObjectHandle m = dict.getKey("/Matrix");
    if (m.isArray() && m.getArrayNItems() == 6) {
      double v[6];
      bool ok = true;
      for (int i = 0; i < 6 && ok; ++i) {
        QPDFObjectHandle item = m.getArrayItem(i);
        ok = item.isNumber() && std::isfinite(item.getNumericValue());
        v[i] = ok ? item.getNumericValue() : 0;
      }
      if (ok) matrix = {v[0], v[1], v[2], v[3], v[4], v[5]};
    }
    // Without its own /Resources, the form uses the resources of the content that drew it.
    QPDFObjectHandle own = dict.getKey("/Resources");
    std::string content;
    // The stream is decoded before the form is entered, charged to the shared budget.
    append_stream_data(form, budget_, content);

    forms_in_progress_.insert(id);
    // Everything the form changes is restored afterwards, so text state, matrices and unbalanced q
    // operators inside it never leak into the outer content.
    const GraphicsState outer = state_;
    const std::size_t saved_depth = saved_.size();
    const Matrix outer_text = text_matrix_, outer_line = line_matrix_;
    state_.ctm = matrix.then(state_.ctm);
    run(content, own.isDictionary() ? own : resources, depth + 1);
    // Drops states the form pushed and left unpopped; the min keeps resize from ever growing the
    // stack.
    saved_.resize(std::min(saved_.size(), saved_depth));
    state_ = outer;
    text_matrix_ = outer_text;
    line_matrix_ = outer_line;
    forms_in_progress_.erase(id);
  }

  // Shared with every page of the document by reference.
  FontCache& fonts_;
  std::size_t& budget_;
  std::vector<Glyph>& glyphs_;
  std::shared_ptr<const Font> default_font_;
  GraphicsState state_;
  std::vector<GraphicsState> saved_;
  Matrix text_matrix_, line_matrix_;
  // A scratch buffer that show clears and refills for each string.
  std::vector<ShownChar> chars_;
  std::set<QPDFObjGen> forms_in_progress_;
};

}  // namespace

void run_content(const std::string& content, QPDFObjectHandle resources, FontCache& fonts, std::size_t& budget,
                 std::vector<Glyph>& glyphs) {
  // A fresh interpreter per call starts from the default graphics state, while fonts and budget
  // carry over through the references.
  Interpreter(fonts, budget, glyphs).run(content, resources, 0);
}

}  // namespace vn::pdf::text
