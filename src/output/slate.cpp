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

// Margins and the gap between the two columns of blocks, pt.
constexpr double kMargin = 12.0;
constexpr double kColumnGap = 8.0;
// Type: the blocks as large as two 20-character columns allow on A6, the
// header and the gas notes smaller, pt; lines are 1.2 sizes apart.
constexpr double kBlockSize = 11.0;
constexpr double kSmallestBlockSize = 5.0;
constexpr double kHeaderSize = 7.0;
constexpr double kFooterSize = 6.0;
constexpr double kLeading = 1.2;
// Characters in a block's line: depth, minutes, run time, gas.
constexpr int kBlockChars = 20;
// Space between block rows and below the header, pt.
constexpr double kBlockGap = 8.0;

// Words of a line, broken to lines of at most `width` characters.
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
  std::vector<std::string> out;
  // A line that fits keeps its columns.
  if (const std::size_t first = text.find_first_not_of(' '); first != std::string::npos && text.size() - first <= width)
    return {text.substr(first)};
  std::string line;
  std::size_t i = text.find_first_not_of(' ');
  while (i != std::string::npos && i < text.size()) {
    std::size_t end = text.find(' ', i);
    const std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out.push_back(line);
      line = "  ";  // a continued line is indented
    }
    line += (line.empty() || line == "  " ? "" : " ") + word;
    i = end == std::string::npos ? end : text.find_first_not_of(' ', end);
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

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
    out.push_back({A(short_number(s.depth, 1), 4) + A(minutes, 4) + A(whole(s.runtime), 5) + X(1) + (name != gas ? name : "")});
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
  const auto chars = static_cast<std::size_t>(width / (kMonoAdvanceEm * size));
  std::vector<std::string> out;
  for (const std::string& l : lines)
    for (std::string& w : wrapped(l, chars)) out.push_back(std::move(w));
  return out;
}

// Puts the pages together: header, blocks in rows of two, the gas notes.
class Composer {
 public:
  Composer(SlateDocument& doc, double size) : doc_(doc), size_(size) {}

  double inner_width() const { return doc_.width - 2 * kMargin; }
  double column_width() const { return (inner_width() - kColumnGap) / 2; }
  double bottom() const { return doc_.height - kMargin - kFooterSize * kLeading; }
  double block_height(const Block& b) const { return title_height() + static_cast<double>(b.lines.size()) * line(); }

  void new_page(const std::vector<std::string>& head, double head_size) {
    doc_.pages.emplace_back();
    y_ = kMargin;
    small(head, head_size);
    y_ += kBlockGap / 2;
  }
  // Small lines across the page.
  void small(const std::vector<std::string>& lines, double size) {
    for (const std::string& l : lines) {
      y_ += size * kLeading;
      page().texts.push_back({kMargin, y_, size, false, false, inner_width(), l});
    }
  }
  double room() const { return bottom() - y_; }
  // A row of one or two blocks at the present height.
  void block_row(const Block* left, const Block* right) {
    double h = 0;
    int col = 0;
    for (const Block* b : {left, right}) {
      if (b == nullptr) continue;
      const double x = kMargin + col++ * (column_width() + kColumnGap);
      draw_block(*b, x);
      h = std::max(h, block_height(*b));
    }
    y_ += h + kBlockGap;
  }
  void footers(const std::string& program) {
    const std::size_t n = doc_.pages.size();
    for (std::size_t i = 0; i < n; ++i) {
      const std::string text = "page " + std::to_string(i + 1) + "/" + std::to_string(n) + (program.empty() ? "" : "  " + program);
      doc_.pages[i].texts.push_back({kMargin, doc_.height - kMargin, kFooterSize, false, false, inner_width(), text});
    }
  }

 private:
  double line() const { return size_ * kLeading; }
  double title_height() const { return size_ * 1.5; }
  SlatePage& page() { return doc_.pages.back(); }

  void draw_block(const Block& b, double x) {
    const double w = column_width();
    page().boxes.push_back({x, y_, w, title_height(), true});
    page().texts.push_back({x + size_ * 0.3, y_ + size_ * 1.15, size_, true, true, w - size_ * 0.6, b.title});
    double y = y_ + title_height();
    for (std::size_t i = 0; i < b.lines.size(); ++i) {
      y += line();
      // Headings smaller; the rest bold for reading under water.
      const BlockLine& l = b.lines[i];
      page().texts.push_back({x + size_ * 0.2, y - size_ * 0.25, l.heading ? size_ * 0.8 : size_, !l.heading, false, w - size_ * 0.4, l.text});
    }
    page().boxes.push_back({x, y_, w, block_height(b), false});
  }

  SlateDocument& doc_;
  double size_;
  double y_ = 0;
};

}  // namespace

std::vector<std::string> slate_words(const SlatePage& page) {
  std::vector<std::string> out;
  for (const SlateText& t : page.texts) out.push_back(t.text);
  return out;
}

SlateDocument slate_document(const PlanResult& plan, const std::vector<Variant>& variants, const plan::ContingencyOptions& opts,
                             const PlanSource& source) {
  SlateDocument doc;
  doc.title = "KELP plan and contingencies";
  const double inner = doc.width - 2 * kMargin;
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
  const std::vector<std::string> first_head = small_lines(header, kHeaderSize, inner);
  const std::vector<std::string> later_head =
      small_lines({plan_model_text(plan.settings) + "; " + plan_gases_text(plan.settings, plan.gases)}, kHeaderSize, inner);
  std::vector<std::string> notes;
  for (std::size_t n = 0; plan.ok() && n < plan.dives.size(); ++n)
    for (const std::string& l : contingency_cover_lines(plan, variants, n)) notes.push_back(l);
  notes = small_lines(notes, kHeaderSize, inner);

  const std::vector<Block> bl = blocks(plan, variants, opts);
  // The type as large as the columns allow, smaller when the tallest block
  // would not fit a page under the later pages' head.
  double size = std::min(kBlockSize, (inner - kColumnGap) / 2 / (kBlockChars * kMonoAdvanceEm));
  {
    SlateDocument probe;
    Composer c(probe, 1.0);
    probe.pages.emplace_back();
    const double room = c.bottom() - kMargin - static_cast<double>(later_head.size()) * kHeaderSize * kLeading - kBlockGap;
    double tallest = 0;
    for (const Block& b : bl) tallest = std::max(tallest, c.block_height(b));
    if (tallest * size > room) size = std::max(kSmallestBlockSize, room / tallest);
  }
  Composer c(doc, size);
  c.new_page(first_head, kHeaderSize);
  for (std::size_t i = 0; i < bl.size(); i += 2) {
    const Block* left = &bl[i];
    const Block* right = i + 1 < bl.size() ? &bl[i + 1] : nullptr;
    const double h = std::max(c.block_height(*left), right ? c.block_height(*right) : 0.0);
    if (h > c.room()) c.new_page(later_head, kHeaderSize);
    c.block_row(left, right);
  }
  // The gas notes under the blocks, continued on a new page where the page ends.
  for (const std::string& l : notes) {
    if (kHeaderSize * kLeading > c.room()) c.new_page(later_head, kHeaderSize);
    c.small({l}, kHeaderSize);
  }
  c.footers(source.program);
  return doc;
}

}  // namespace kelp
