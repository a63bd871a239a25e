#include "output/slate.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "base/fixed_format.hpp"
#include "output/contingency_table.hpp"
#include "output/plan_export.hpp"
#include "output/plan_profile.hpp"
#include "output/text_fields.hpp"

namespace kelp {

namespace {

using plan::PlanResult;
using plan::Variant;
using plan::VariantKind;

// Margins, the gap between columns of blocks and between blocks, pt.
constexpr double kMargin = 12.0;
constexpr double kColumnGap = 8.0;
constexpr double kBlockGap = 8.0;
// Type, pt. The blocks as large as the page allows, never below
// kSmallestBlockSize; the header and the gas notes; the page footer. No run
// is set below kSmallestType, narrowed ones included. Lines are 1.2 sizes
// apart; the sizes tried step by a quarter point.
constexpr double kSmallestBlockSize = 9.0;
constexpr double kHeaderSize = 8.0;
constexpr double kFooterSize = 7.0;
constexpr double kSmallestType = 7.0;
constexpr double kLeading = 1.2;
constexpr double kSizeStep = 0.25;
// Characters in a block's line: depth, minutes, run time, gas; the space
// inside the frame on either side of a line, in sizes.
constexpr int kBlockChars = 20;
constexpr double kBlockPadding = 0.2;
// The title bar of a block: its height in sizes, and the title's baseline.
constexpr double kTitleBar = 1.5;
constexpr double kTitleBaseline = 1.15;
// Headings (the column names of a block) are set smaller, in sizes.
constexpr double kHeadingScale = 0.8;

// Units that stay on the line of the number before them ("3712 L",
// "25 L/min", "45 cu ft"): a line is broken between words only.
bool is_unit(std::string_view w) {
  while (!w.empty() && (w.back() == ',' || w.back() == ';' || w.back() == ':' || w.back() == ')' || w.back() == '.'))
    w.remove_suffix(1);
  static constexpr std::string_view kUnits[] = {"m", "min", "L", "L/min", "m/min", "bar", "kg/m3", "g/L", "%",
                                                "ft", "ft/min", "cu", "psi", "s", "h"};
  return std::find(std::begin(kUnits), std::end(kUnits), w) != std::end(kUnits);
}

bool is_number(std::string_view w) {
  if (!w.empty() && (w.front() == '+' || w.front() == '-')) w.remove_prefix(1);
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; });
}

// The words of a text, a number and its unit counted as one.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> out;
  std::string last;  // the last word on its own
  for (std::size_t i = text.find_first_not_of(' '); i != std::string::npos && i < text.size();) {
    const std::size_t end = text.find(' ', i);
    const std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
    if (!out.empty() && is_unit(word) && (is_number(last) || last == "cu")) out.back() += " " + word;
    else out.push_back(word);
    last = word;
    i = end == std::string::npos ? end : text.find_first_not_of(' ', end);
  }
  return out;
}

// A text broken into lines of at most `width` characters between words;
// a continued line is indented. A line that fits keeps its columns, and a
// single word longer than the line stands alone (it is set narrower).
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
  if (const std::size_t first = text.find_first_not_of(' '); first != std::string::npos && text.size() - first <= width)
    return {text.substr(first)};
  std::vector<std::string> out;
  std::string line;
  for (const std::string& word : words_of(text)) {
    if (!line.empty() && line != "  " && line.size() + 1 + word.size() > width) {
      out.push_back(line);
      line = "  ";
    }
    line += (line.empty() || line == "  " ? "" : " ") + word;
  }
  if (!line.empty() && line != "  ") out.push_back(line);
  return out;
}

// Width of a run of monospaced type, pt.
double run_width(std::size_t chars, double size) { return static_cast<double>(chars) * kMonoAdvanceEm * size; }

// A line of a block; a heading is set smaller and not bold.
struct BlockLine {
  std::string text;
  bool heading = false;
};
// A block: its title (white on black) and its lines.
struct Block {
  std::string title;
  std::vector<BlockLine> lines;
};

std::string whole(double v) { return short_number(std::round(v), 0); }

// "DEEPER +3 m", "LOST EAN50", ...
std::string block_title(const std::string& kind, const std::string& change) {
  std::string t;
  for (const char c : kind) t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return change.empty() ? t : t + " " + change;
}

// The lines of one dive of a plan: levels and stops (depth, minutes, run
// time, the gas where it changes), then the totals.
void dive_lines(const plan::DivePlan& d, const std::vector<std::string>& short_mixes, std::vector<BlockLine>& out) {
  out.push_back({A("m", 4) + A("min", 4) + A("run", 5) + "  gas", true});
  const std::vector<std::optional<double>> shown = slate_minutes(d);
  std::string gas;
  for (std::size_t i = 0; i < d.segments.size(); ++i) {
    const plan::Segment& s = d.segments[i];
    const bool level = s.kind == plan::SegmentKind::Level;
    if (!shown[i] || (!level && s.kind != plan::SegmentKind::Stop)) continue;
    const std::string name = s.gas.name();
    const std::string minutes = level ? "-" : whole(whole_stop_minutes(*shown[i]));
    // A level deeper than 99.9 m keeps its tenth (the line is set narrower).
    const std::string depth = short_number(s.depth, 1);
    out.push_back({A(depth, std::max(4, static_cast<int>(depth.size()))) + A(minutes, 4) + A(whole(s.runtime), 5) + X(1) +
                   (name != gas ? name : "")});
    gas = name;
  }
  const plan::Totals& t = d.totals;
  out.push_back({"RT " + whole(t.runtime) + "  TTS " + whole(t.tts)});
  out.push_back({"CNS " + whole(t.cns) + "%  OTU " + whole(t.otu)});
  for (const plan::GasUse& g : t.gas) {
    const bool short_of = std::find(short_mixes.begin(), short_mixes.end(), g.mix.name()) != short_mixes.end();
    out.push_back({pad(g.mix.name(), 6) + I(std::lround(g.litres), 6) + " L" + (short_of ? " SHORT" : "")});
  }
}

std::vector<Block> blocks(const PlanResult& plan, const std::vector<Variant>& variants, const plan::ContingencyOptions& opts) {
  struct Named {
    std::string title;
    const PlanResult* result;
  };
  std::vector<Named> named{{"PLAN", &plan}};
  for (const Variant& v : variants) {
    std::string change;
    switch (v.kind) {
      case VariantKind::Deeper: change = "+" + short_number(opts.deeper, 1) + " m"; break;
      case VariantKind::Longer: change = "+" + short_number(opts.longer, 1) + " min"; break;
      case VariantKind::DeeperLonger: change = "+" + short_number(opts.deeper, 1) + " m +" + short_number(opts.longer, 1) + " min"; break;
      case VariantKind::LostGas: change = v.lost_gas ? v.lost_gas->name() : ""; break;
      case VariantKind::Bailout:
        // The bailout of the deeper and longer dive says so.
        if (v.bailout_of == VariantKind::DeeperLonger)
          change = "+" + short_number(opts.deeper, 1) + " m +" + short_number(opts.longer, 1) + " min";
        break;
      case VariantKind::Plan: break;
    }
    named.push_back({block_title(v.kind == VariantKind::LostGas ? "lost" : plan::variant_kind_name(v.kind), change), &v.result});
  }
  std::vector<const PlanResult*> results;
  for (const Named& n : named) results.push_back(n.result);
  std::vector<Block> out;
  for (std::size_t p = 0; p < named.size(); ++p) {
    Block b{named[p].title, {}};
    const PlanResult& r = *named[p].result;
    if (!r.ok()) {
      b.lines.push_back({"not planned:"});
      // The reason in lines of the block's width.
      for (std::string& l : wrapped(r.status.text, kBlockChars)) b.lines.push_back({std::move(l), true});
    }
    for (std::size_t n = 0; r.ok() && n < r.dives.size(); ++n) {
      if (r.dives.size() > 1)
        b.lines.push_back({"dive " + std::to_string(n + 1) + (n > 0 ? ", SI " + whole(r.dives[n].surface_before) : "")});
      std::vector<std::string> short_mixes;
      for (const plan::Shortfall& s : plan::gas_cover(results, n, plan.settings.cylinders).shortfalls)
        if (s.plan == p) short_mixes.push_back(s.mix.name());
      dive_lines(r.dives[n], short_mixes, b.lines);
    }
    out.push_back(std::move(b));
  }
  return out;
}

// Lines of small type across the page, wrapped to its width.
std::vector<std::string> small_lines(const std::vector<std::string>& lines, double size, double width) {
  const auto chars = static_cast<std::size_t>(width / run_width(1, size));
  std::vector<std::string> out;
  for (const std::string& l : lines)
    for (std::string& w : wrapped(l, chars)) out.push_back(std::move(w));
  return out;
}

// How the blocks are set: in one or two columns, at one size.
struct Setting {
  int columns = 2;
  double size = kSmallestBlockSize;
};

// What the slate holds, whatever the setting.
struct SlateParts {
  std::vector<std::string> first_head, later_head, notes;
  std::vector<Block> blocks;
  std::string program;
};

// Puts the pages together for one setting: the head, the blocks flowing
// down the columns (each into the column that ends highest), the gas notes
// across the page under the blocks, the footers. A block that does not fit
// the room left goes whole to the next page when it fits there and this page
// already holds a block; else it is cut where the column ends and goes on in
// the next column or page under its title with " cont." and its heading.
class Composer {
 public:
  Composer(SlateDocument& doc, const Setting& setting) : doc_(doc), set_(setting) {}

  double inner_width() const { return doc_.width - 2 * kMargin; }
  double column_width() const { return (inner_width() - (set_.columns - 1) * kColumnGap) / set_.columns; }
  double bottom() const { return doc_.height - kMargin - kFooterSize * kLeading; }
  // The largest block size whose lines fit the columns' width.
  static double widest_size(double column_width) { return column_width / (run_width(kBlockChars, 1) + 2 * kBlockPadding); }

  void compose(const SlateParts& t) {
    later_head_ = &t.later_head;
    new_page(t.first_head);
    for (const Block& b : t.blocks) place(b);
    // The gas notes under the lowest block, continued on a new page where the page ends.
    y_ = lowest() + (page().boxes.empty() ? 0 : kBlockGap / 2);
    for (const std::string& l : t.notes) {
      if (kHeaderSize * kLeading > bottom() - y_) new_page(t.later_head);
      small(l, kHeaderSize);
    }
    footers(t.program);
  }

 private:
  double line() const { return set_.size * kLeading; }
  double pad() const { return kBlockPadding * set_.size; }
  // The title in the bar: one line, set narrower where it is long, or
  // broken between words where that would go below the smallest type.
  std::vector<std::string> title_lines(const Block& b) const {
    const double room = column_width() - 3 * pad();
    if (run_width(b.title.size(), kSmallestType) <= room) return {b.title};
    return wrapped(b.title, static_cast<std::size_t>(room / run_width(1, set_.size)));
  }
  double title_height(const Block& b) const {
    return kTitleBar * set_.size + static_cast<double>(title_lines(b).size() - 1) * line();
  }
  double height(const Block& b) const { return title_height(b) + static_cast<double>(b.lines.size()) * line(); }
  // The room for blocks on an empty later page.
  double later_room() const {
    return bottom() - (kMargin + static_cast<double>(later_head_->size()) * kHeaderSize * kLeading + kBlockGap / 2);
  }
  SlatePage& page() { return doc_.pages.back(); }
  double lowest() const { return *std::max_element(column_end_.begin(), column_end_.end()); }

  void new_page(const std::vector<std::string>& head) {
    doc_.pages.emplace_back();
    y_ = kMargin;
    for (const std::string& l : head) small(l, kHeaderSize);
    y_ += kBlockGap / 2;
    column_end_.assign(static_cast<std::size_t>(set_.columns), y_);
  }
  void small(const std::string& l, double size) {
    y_ += size * kLeading;
    page().texts.push_back({kMargin, y_, size, false, false, inner_width(), l});
  }

  void place(Block b) {
    for (;;) {
      const auto column = std::min_element(column_end_.begin(), column_end_.end());
      const double room = bottom() - *column;
      if (height(b) <= room) {
        draw(b, column);
        return;
      }
      const bool holds_block = !page().boxes.empty();
      if (holds_block && height(b) <= later_room()) {
        new_page(*later_head_);
        continue;
      }
      // Cut: what fits here (two lines at least, else the next page).
      const double lines_room = room - title_height(b);
      const auto n = static_cast<std::size_t>(std::max(0.0, std::floor(lines_room / line())));
      if (n < 2 && holds_block) {
        new_page(*later_head_);
        continue;
      }
      const std::size_t take = std::min(std::max<std::size_t>(n, 2), b.lines.size());
      if (take == b.lines.size()) {
        draw(b, column);  // a page holds no less
        return;
      }
      Block here{b.title, {b.lines.begin(), b.lines.begin() + static_cast<std::ptrdiff_t>(take)}};
      Block rest{b.title + (b.title.ends_with(" cont.") ? "" : " cont."), {}};
      if (!b.lines.empty() && b.lines.front().heading) rest.lines.push_back(b.lines.front());
      rest.lines.insert(rest.lines.end(), b.lines.begin() + static_cast<std::ptrdiff_t>(here.lines.size()), b.lines.end());
      draw(here, column);
      *column = bottom();  // this column is full
      b = std::move(rest);
      if (std::all_of(column_end_.begin(), column_end_.end(), [this](double e) { return e >= bottom(); })) new_page(*later_head_);
    }
  }

  void draw(const Block& b, std::vector<double>::iterator column) {
    const double w = column_width(), size = set_.size, y0 = *column;
    const double x = kMargin + static_cast<double>(column - column_end_.begin()) * (w + kColumnGap);
    page().boxes.push_back({x, y0, w, title_height(b), true});
    double y = y0;
    for (const std::string& t : title_lines(b)) {
      page().texts.push_back({x + 1.5 * pad(), y + kTitleBaseline * size, size, true, true, w - 3 * pad(), t});
      y += line();
    }
    y = y0 + title_height(b);
    for (const BlockLine& l : b.lines) {
      y += line();
      // Headings smaller; the rest bold for reading under water.
      page().texts.push_back({x + pad(), y - size * 0.25, l.heading ? size * kHeadingScale : size, !l.heading, false, w - 2 * pad(), l.text});
    }
    page().boxes.push_back({x, y0, w, height(b), false});
    *column += height(b) + kBlockGap;
  }

  void footers(const std::string& program) {
    const std::size_t n = doc_.pages.size();
    for (std::size_t i = 0; i < n; ++i) {
      const std::string text = "page " + std::to_string(i + 1) + "/" + std::to_string(n) + (program.empty() ? "" : "  " + program);
      doc_.pages[i].texts.push_back({kMargin, doc_.height - kMargin, kFooterSize, false, false, inner_width(), text});
    }
  }

  SlateDocument& doc_;
  Setting set_;
  const std::vector<std::string>* later_head_ = nullptr;
  double y_ = 0;
  std::vector<double> column_end_;  // where each column's blocks end on this page, pt from the top
};

SlateDocument composed(const SlateDocument& blank, const SlateParts& t, const Setting& s) {
  SlateDocument doc = blank;
  Composer(doc, s).compose(t);
  return doc;
}

}  // namespace

std::vector<std::string> slate_words(const SlatePage& page) {
  std::vector<std::string> out;
  for (const SlateText& t : page.texts) out.push_back(t.text);
  return out;
}

double slate_type_size(const SlateText& t) {
  if (t.max_width <= 0 || t.text.empty()) return t.size;
  return std::min(t.size, t.max_width / run_width(t.text.size(), 1));
}

SlateDocument slate_document(const PlanResult& plan, const std::vector<Variant>& variants, const plan::ContingencyOptions& opts,
                             const PlanSource& source) {
  SlateDocument blank;
  blank.title = "KELP plan and contingencies";
  const double inner = blank.width - 2 * kMargin;
  std::vector<std::string> header = plan_header_lines(plan, source);
  // The levels as given: "levels: 45 m to 25 min; dive 2: 18 m to 40 min".
  std::string levels;
  for (std::size_t n = 0; n < source.dives.size(); ++n) {
    levels += n == 0 ? " levels:" : "; dive " + std::to_string(n + 1) + ":";
    for (std::size_t k = 0; k < source.dives[n].levels.size(); ++k)
      levels += std::string(k == 0 ? " " : ", ") + short_number(source.dives[n].levels[k].depth, 1) + " m to " +
                short_number(source.dives[n].levels[k].runtime, 1) + " min";
  }
  if (!levels.empty()) header.push_back(levels);
  SlateParts t;
  t.first_head = small_lines(header, kHeaderSize, inner);
  t.later_head =
      small_lines({plan_model_text(plan.settings) + "; " + plan_gases_text(plan.settings, plan.gases)}, kHeaderSize, inner);
  std::vector<std::string> notes;
  for (std::size_t n = 0; plan.ok() && n < plan.dives.size(); ++n)
    for (const std::string& l : contingency_cover_lines(plan, variants, n)) notes.push_back(l);
  t.notes = small_lines(notes, kHeaderSize, inner);
  t.blocks = blocks(plan, variants, opts);
  t.program = source.program;

  // The fewest pages the blocks take in one or two columns at the smallest
  // block size; then, of the settings that keep to that many pages, the one
  // with the largest type.
  std::size_t fewest = composed(blank, t, {2, kSmallestBlockSize}).pages.size();
  Setting best{2, kSmallestBlockSize};
  if (const std::size_t n = composed(blank, t, {1, kSmallestBlockSize}).pages.size(); n < fewest) {
    fewest = n;
    best = {1, kSmallestBlockSize};
  }
  for (const int columns : {1, 2}) {
    const double width = (inner - (columns - 1) * kColumnGap) / columns;
    for (double size = std::floor(Composer::widest_size(width) / kSizeStep) * kSizeStep; size > best.size; size -= kSizeStep) {
      if (composed(blank, t, {columns, size}).pages.size() <= fewest) {
        best = {columns, size};
        break;
      }
    }
  }
  return composed(blank, t, best);
}

}  // namespace kelp
