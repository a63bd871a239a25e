#include "fuzz/mutate.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

namespace kelp::fuzz {

namespace {

using Json = nlohmann::ordered_json;
using Pointer = Json::json_pointer;

// The fuzzer walks trees it built from valid files; a mutated tree may hold a
// very long array, so the walks stop after this many nodes.
constexpr std::size_t kMaxNodes = 20000;

// What the copies of one element may add to a file, bytes: enough for the
// long files of a time check, little enough for a fuzzer that makes many.
constexpr std::size_t kMaxCopiedBytes = std::size_t{16} << 20;

// Copies of one element of about `size` bytes: mostly a few, now and then
// very many.
int copy_count(Rng& r, const MutationOptions& o, std::size_t size) {
  const std::size_t roll = r.below(100);
  const int n = roll < 30 ? r.range(1, 3) : roll < 60 ? 10 : roll < 80 ? 100 : roll < 92 ? 1000 : roll < 98 ? 10000 : 100000;
  const int fit = static_cast<int>(std::min<std::size_t>(kMaxCopiedBytes / std::max<std::size_t>(size, 1), 100000));
  return std::max(1, std::min({n, o.max_copies, fit}));
}

// Levels of nesting put around a value.
int nesting(Rng& r) {
  const std::size_t roll = r.below(100);
  return roll < 40 ? r.range(2, 10) : roll < 70 ? 100 : roll < 88 ? 1000 : roll < 96 ? 10000 : 100000;
}

std::string long_text(Rng& r) { return std::string(r.chance(50) ? 1000 : 100000, static_cast<char>('a' + r.below(26))); }

// ---------------------------------------------------------------------------
// JSON.

// Texts a JSON value cannot hold (numbers beyond a double, NaN, a duplicated
// key): stand-in strings in the tree, swapped for the raw text after dumping.
class RawTexts {
 public:
  std::string hold(const std::string& raw) {
    raw_.push_back(raw);
    return "@@RAW" + std::to_string(raw_.size() - 1) + "@@";
  }
  // `quoted`: the stand-ins stand as JSON strings; else as bare text (XML).
  std::string apply(std::string dumped, bool quoted = true) const {
    const std::string q = quoted ? "\"" : "";
    for (std::size_t i = raw_.size(); i-- > 0;) dumped = replace_all(dumped, q + "@@RAW" + std::to_string(i) + "@@" + q, raw_[i]);
    return dumped;
  }

 private:
  std::vector<std::string> raw_;
};

const std::vector<std::string>& extreme_json_numbers() {
  static const std::vector<std::string> v = {
      "0", "-0", "-1", "1", "0.5", "1e308", "-1e308", "1.7976931348623157e308", "1e-308", "5e-324", "1e400", "-1e400",
      "18446744073709551615", "18446744073709551616", "9223372036854775807", "-9223372036854775808",
      "-9223372036854775809", "123456789012345678901234567890", "2147483648", "4294967296", "65536", "1e6", "300",
      "300.0001", "1440", "1441", "99999", "0.0001", "1e-9", "3.0000000000000004", "-300", "1e30"};
  return v;
}

// Numbers written as text, and texts no JSON reader takes for a number.
const std::vector<std::string>& odd_json_tokens() {
  static const std::vector<std::string> v = {"\"nan\"", "\"NaN\"", "\"inf\"", "\"-inf\"", "\"Infinity\"", "\"1e308\"",
                                             "\"30\"",  "\"\"",    "\" 30\"", "NaN",    "Infinity", "-Infinity",
                                             "nan",     "0x10",    "01",      "+1",     ".5",       "1.",
                                             "1e",      "--1",     "1_000",   "true1",  "nul"};
  return v;
}

enum class JsonType { Null, Bool, Number, String, Array, Object };

JsonType type_of(const Json& j) {
  if (j.is_null()) return JsonType::Null;
  if (j.is_boolean()) return JsonType::Bool;
  if (j.is_number()) return JsonType::Number;
  if (j.is_string()) return JsonType::String;
  if (j.is_array()) return JsonType::Array;
  return JsonType::Object;
}

// A value of the type asked for.
Json value_of_type(Rng& r, JsonType t, const Json& was) {
  switch (t) {
    case JsonType::Null: return nullptr;
    case JsonType::Bool: return r.chance(50);
    case JsonType::Number: {
      static const std::vector<double> v = {0, 1, -1, 42, 3.5, 0.21};
      return r.pick(v);
    }
    case JsonType::String: {
      static const std::vector<std::string> v = {"", "30", "abc", "true", "null", "21/35", "vpmb", "metric", "bottom",
                                                 "\x01\x1b\x7f", "\xc3\xbc", "1e308"};
      return r.chance(8) ? Json(long_text(r)) : Json(r.pick(v));
    }
    case JsonType::Array:
      if (r.chance(40)) return Json::array();
      if (r.chance(50)) return Json::array({was});
      return Json::array({1, 2, 3});
    case JsonType::Object:
      if (r.chance(50)) return Json::object();
      return Json{{"value", was}};
  }
  return nullptr;
}

// Factors a number is nudged by: most keep it plausible (a deeper dive, a
// longer one), some do not; tame runs leave out the absurd magnitudes.
const std::vector<double>& nudges(bool tame = false) {
  static const std::vector<double> wild = {0.5, 0.9, 1.1, 1.5, 2, 3, 10, -1, 1e6, 1.0000001, 0, 0.001};
  static const std::vector<double> mild = {0.5, 0.9, 1.1, 1.5, 2, 3, 10, -1, 1.0000001, 0, 0.001};
  return tame ? mild : wild;
}

// The pointers to every node below `root` (the root first), breadth first so
// that a long array does not hide what follows it.
std::vector<Pointer> json_nodes(const Json& doc, const Pointer& root) {
  std::vector<Pointer> out{root};
  for (std::size_t i = 0; i < out.size() && out.size() < kMaxNodes; ++i) {
    const Json& j = doc.at(out[i]);
    if (j.is_object())
      for (auto it = j.begin(); it != j.end() && out.size() < kMaxNodes; ++it) out.push_back(out[i] / it.key());
    else if (j.is_array())
      for (std::size_t k = 0; k < j.size() && out.size() < kMaxNodes; ++k) out.push_back(out[i] / k);
  }
  return out;
}

// The fields item by item that the plan reads with a default: a wrong type
// there is a known fault today (tame runs leave them alone).
bool read_with_default(const Pointer& p) {
  if (p.empty()) return false;
  const std::string& key = p.back();
  return key == "switch_depth_given" || key == "bailout_thirds" || key == "setpoint_switch_m" || key == "given";
}

// Run times grow along the copies of a level, so that long plans pass the
// checks of order and reach the engine.
void advance_times(Json& j, std::size_t i) {
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key().find("runtime") != std::string::npos && it.value().is_number())
      it.value() = it.value().get<double>() + static_cast<double>(i);
}

void mutate_json_once(Rng& r, Json& doc, RawTexts& raw, const MutationOptions& opt) {
  const Pointer top = doc.is_object() && doc.contains("settings") && r.chance(85) ? Pointer("/settings") : Pointer();
  std::vector<Pointer> nodes = json_nodes(doc, top);
  if (opt.tame) nodes.erase(std::remove_if(nodes.begin(), nodes.end(), read_with_default), nodes.end());
  if (nodes.empty()) return;
  const Pointer at = r.pick(nodes);
  Json& node = doc[at];
  switch (r.below(14)) {
    case 0:
    case 1:
    case 2: {  // another JSON type
      const JsonType now = type_of(node);
      JsonType t = now;
      while (t == now) t = static_cast<JsonType>(r.below(6));
      node = value_of_type(r, t, node);
      break;
    }
    case 3:
    case 4:  // an extreme number, or a number as text
      node = raw.hold(r.chance(70) ? r.pick(extreme_json_numbers()) : r.pick(odd_json_tokens()));
      break;
    case 5:  // a key or an element taken away
      if (at.empty()) break;
      {
        Json& parent = doc[at.parent_pointer()];
        if (parent.is_object()) parent.erase(at.back());
        else if (parent.is_array()) parent.erase(static_cast<std::size_t>(std::stoul(at.back())));
      }
      break;
    case 6:
    case 7: {  // array elements copied many times
      std::vector<Pointer> arrays;
      for (const Pointer& p : nodes)
        if (doc.at(p).is_array()) arrays.push_back(p);
      if (arrays.empty()) break;
      Json& a = doc[r.pick(arrays)];
      if (a.empty()) a.push_back(value_of_type(r, static_cast<JsonType>(r.below(6)), nullptr));
      const std::size_t from = r.below(a.size());
      const Json element = a[from];
      const bool advance = r.chance(50);
      Json copies = Json::array();
      for (int i = 1, n = copy_count(r, opt, element.dump().size()); i <= n; ++i) {
        copies.push_back(element);
        if (advance) advance_times(copies.back(), static_cast<std::size_t>(i));
      }
      a.insert(a.begin() + static_cast<std::ptrdiff_t>(from + 1), copies.begin(), copies.end());
      break;
    }
    case 8: {  // deep nesting
      const int depth = nesting(r);
      const bool arrays = r.chance(60);
      std::string text;
      text.reserve(static_cast<std::size_t>(depth) * 6 + 2);
      for (int i = 0; i < depth; ++i) text += arrays ? "[" : "{\"a\":";
      text += "1";
      for (int i = 0; i < depth; ++i) text += arrays ? "]" : "}";
      node = raw.hold(text);
      break;
    }
    case 9: {  // a key written twice, the second time with another value
      if (!node.is_object() || node.empty()) break;
      auto it = node.begin();
      std::advance(it, static_cast<std::ptrdiff_t>(r.below(node.size())));
      const std::string key = it.key();
      if (opt.tame && read_with_default(at / key)) break;
      Json second = value_of_type(r, static_cast<JsonType>(r.below(6)), it.value());
      node[raw.hold(Json(key).dump())] = std::move(second);
      break;
    }
    case 10: {  // another node's value here
      const Json other = doc.at(r.pick(nodes));
      doc[at] = other;
      break;
    }
    default:  // a number nudged: a plausible other value, ten times, negative, a millionfold, a hair more
      if (node.is_number()) {
        const double v = node.get<double>();
        node = v * r.pick(nudges(opt.tame));
      } else if (node.is_object()) {
        node["unexpected"] = value_of_type(r, static_cast<JsonType>(r.below(6)), nullptr);
      }
      break;
  }
}

// ---------------------------------------------------------------------------
// XML.

std::vector<pugi::xml_node> xml_elements(const pugi::xml_node& root) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node n = root.first_child(); n && out.size() < kMaxNodes;) {
    if (n.type() == pugi::node_element) out.push_back(n);
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != root && !n.next_sibling()) n = n.parent();
    if (!n || n == root) break;
    n = n.next_sibling();
  }
  return out;
}

std::string save_xml(const pugi::xml_document& doc, bool raw) {
  std::ostringstream out;
  doc.save(out, "  ", (raw ? pugi::format_raw : pugi::format_indent) | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

const std::vector<std::string>& odd_numbers(bool tame) {
  static const std::vector<std::string> wild = {
      "0", "-0", "-1", "1e308", "-1e308", "1e30", "1e-308", "5e-324", "1e400", "nan", "NaN", "-nan", "inf", "-inf",
      "Infinity", "18446744073709551616", "2147483648", "99999999", "0x10", "1,5", "+5", ".", "-", "1e", "30.5.1",
      "1e6", "300", "0.0001", "1E2", " 12 "};
  static const std::vector<std::string> mild = {"0",  "-0", "-1", "1,5", "+5", ".", "-", "1e", "30.5.1", "0x10",
                                                "99", "300", "0.0001", "1000", "12.5", "1E2", " 12 "};
  return tame ? mild : wild;
}

const std::vector<std::string>& odd_texts() {
  static const std::vector<std::string> v = {"", " ", "abc", "30 m", "30 ft", "30 m m", "m", "true", "\t30\n",
                                             "\xc3\xbc", "30%", "12:00", "air", "-"};
  return v;
}

const std::vector<std::string>& odd_times(bool tame) {
  static const std::vector<std::string> wild = {
      "-1:00 min", "1:99 min", "99999999:00 min", "1:00", "1:00 sec", "1::00 min", ":30 min", "0:-30 min",
      "1e308:00 min", "nan:00 min", "25:00:00 min", "0:00:05 min", "3 min", "1:5 min", "1:00 min min", "", "0:00 min",
      "1:00.5 min"};
  static const std::vector<std::string> mild = {"-1:00 min", "1:99 min", "1:00", "1:00 sec", "1::00 min", ":30 min",
                                                "0:-30 min", "25:00:00 min", "0:00:05 min", "3 min", "1:5 min",
                                                "1:00 min min", "", "0:00 min", "1:00.5 min"};
  return tame ? mild : wild;
}

const std::vector<std::string>& odd_units() {
  static const std::vector<std::string> v = {"ft", "bar", "psi", "%", "mm", "", "m m", "kg/l", "min", "M", "g/l"};
  return v;
}

// A value as a file would hold it, made odd while keeping its shape: "15.2 m"
// stays a number and a unit, "25:00 min" a time.
std::string odd_value(Rng& r, const std::string& was, bool tame) {
  if (r.chance(25)) {  // plausible: the number nudged, its unit and the rest kept
    char* end = nullptr;
    const double v = std::strtod(was.c_str(), &end);
    if (end != was.c_str() && std::isfinite(v)) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.6g", v * r.pick(nudges(tame)));
      return buf + std::string(end);
    }
  }
  if (r.chance(25)) return r.pick(odd_texts());
  if (was.find(':') != std::string::npos && was.find("min") != std::string::npos) return r.pick(odd_times(tame));
  const std::size_t sp = was.find_first_of(" %");
  if (sp != std::string::npos && sp > 0) {
    const std::string number = was.substr(0, sp), unit = was.substr(sp);
    if (r.chance(30)) return number + " " + r.pick(odd_units());
    return r.pick(odd_numbers(tame)) + unit;
  }
  return r.pick(odd_numbers(tame));
}

// A time read from a damaged file as whole seconds; 0 when it is none or too
// large to count on from.
long whole_seconds(double v) { return std::isfinite(v) && std::fabs(v) < 1e12 ? static_cast<long>(v) : 0; }

// "m:ss min" moved on by `seconds`.
std::string later_time(const std::string& t, long seconds) {
  char* colon = nullptr;
  const long m = std::strtol(t.c_str(), &colon, 10);
  if (colon == t.c_str() || *colon != ':' || std::labs(m) > 1000000) return t;
  const long s = std::strtol(colon + 1, nullptr, 10);
  if (std::labs(s) > 1000000) return t;
  const long total = m * 60 + s + seconds;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%ld:%02ld min", total / 60, total % 60);
  return buf;
}

// The time of a copied sample moved on, so that long dives pass the check
// of order and reach the replay.
void advance_sample(pugi::xml_node n, long seconds) {
  if (pugi::xml_attribute t = n.attribute("time")) t.set_value(later_time(t.value(), seconds).c_str());
  if (pugi::xml_node d = n.child("divetime")) {
    const double v = std::strtod(d.child_value(), nullptr);
    d.text().set(std::to_string(whole_seconds(v) + seconds).c_str());
  }
}

const std::vector<std::string>& raw_xml_bits() {
  static const std::vector<std::string> v = {
      "&#0;", "&#x1F;", "&undefined;", "&amp;", "&#xD800;", "<![CDATA[30]]>", "]]>", "&lt;", "<!-- 12 -->",
      "<?pi 30?>", "&#x110000;", "&#65;", "<![CDATA[", "<x", "</x>"};
  return v;
}

// Deeper than this, a file is written without indentation (which would grow
// with the square of the depth).
constexpr int kIndentedDepth = 50;

void mutate_xml_once(Rng& r, pugi::xml_document& doc, RawTexts& raw, const MutationOptions& opt, bool& deep) {
  std::vector<pugi::xml_node> els = xml_elements(doc);
  if (els.empty()) return;
  const pugi::xml_node root = doc.document_element();
  pugi::xml_node el = r.pick(els);
  const std::size_t roll = r.below(100);
  if (roll < 35) {  // a value made odd: an attribute or an element's text
    if (el.first_attribute() && (r.chance(60) || !el.text())) {
      std::vector<pugi::xml_attribute> attrs;
      for (pugi::xml_attribute a : el.attributes()) attrs.push_back(a);
      pugi::xml_attribute a = r.pick(attrs);
      a.set_value(odd_value(r, a.value(), opt.tame).c_str());
    } else {
      el.text().set(odd_value(r, el.child_value(), opt.tame).c_str());
    }
  } else if (roll < 47) {  // an element or an attribute taken away
    if (el.first_attribute() && r.chance(40)) el.remove_attribute(el.first_attribute());
    else if (el != root) el.parent().remove_child(el);
  } else if (roll < 62) {  // copies, mostly of samples, with their times moved on
    std::vector<pugi::xml_node> samples;
    for (const pugi::xml_node& n : els)
      if (std::string(n.name()) == "sample" || std::string(n.name()) == "waypoint" || std::string(n.name()) == "dive")
        samples.push_back(n);
    if (!samples.empty() && r.chance(70)) el = r.pick(samples);
    if (el == root) return;
    const bool advance = r.chance(60);
    const long step = r.range(1, 60);
    pugi::xml_node after = el;
    std::ostringstream one;  // without indentation, which grows with the square of a deep element's depth
    el.print(one, "", pugi::format_raw);
    for (int i = 1, n = copy_count(r, opt, one.str().size()); i <= n; ++i) {
      after = el.parent().insert_copy_after(el, after);
      if (advance) advance_sample(after, step * i);
    }
  } else if (roll < 67) {  // moved into another element
    pugi::xml_node to = r.pick(els);
    if (el == root || to == el) return;
    bool inside = false;  // an element cannot move below itself
    for (pugi::xml_node p = to; p; p = p.parent()) inside = inside || p == el;
    if (!inside) to.append_move(el);
  } else if (roll < 73) {  // renamed
    static const std::vector<std::string> names = {"x", "sample", "waypoint", "dive", "divecomputer", "samples",
                                                   "mix", "cylinder", "depth", "divetime", "DIVE", "uddf"};
    el.set_name(r.chance(50) ? r.pick(names).c_str() : (std::string(el.name()) + "s").c_str());
  } else if (roll < 78) {  // nested deep
    if (el == root) return;
    pugi::xml_node outer = el.parent().insert_child_before("n", el);
    pugi::xml_node inner = outer;
    const int n = nesting(r);
    for (int i = 1; i < n; ++i) inner = inner.append_child("n");
    inner.append_move(el);
    deep = deep || n > kIndentedDepth;
  } else if (roll < 85) {  // entities, CDATA, comments and broken bits where a value was
    el.text().set(raw.hold(r.pick(raw_xml_bits())).c_str());
  } else if (roll < 88) {  // another root
    static const std::vector<std::string> roots = {"uddf", "divelog", "dives", "UDDF", "x", "trip"};
    doc.document_element().set_name(r.pick(roots).c_str());
  } else if (roll < 92) {  // an attribute written twice
    if (pugi::xml_attribute a = el.first_attribute())
      el.append_attribute(a.name()).set_value(odd_value(r, a.value(), opt.tame).c_str());
  } else if (roll < 96) {  // something the reader does not know
    if (r.chance(50)) el.append_attribute(r.chance(50) ? "depth" : "unknown").set_value(odd_value(r, "12.5 m", opt.tame).c_str());
    else el.append_child(r.chance(50) ? "depth" : "unknown").text().set(r.pick(odd_numbers(opt.tame)).c_str());
  } else {  // a value that becomes an element, or an element's text taken away
    if (el.text()) el.text().set("");
    else el.append_child("value").text().set("1");
  }
}

// ---------------------------------------------------------------------------
// CSV.

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t at = s.find(sep); at != std::string::npos; at = s.find(sep, from)) {
    out.push_back(s.substr(from, at - from));
    from = at + 1;
  }
  out.push_back(s.substr(from));
  return out;
}

std::string join(const std::vector<std::string>& v, const std::string& sep) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) out += (i ? sep : "") + v[i];
  return out;
}

bool is_data_row(const std::string& row) {
  return !row.empty() && (std::isdigit(static_cast<unsigned char>(row[0])) || row[0] == '-' || row[0] == '.');
}

void mutate_csv_once(Rng& r, std::vector<std::string>& rows, const MutationOptions& opt) {
  std::vector<std::size_t> data;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (is_data_row(rows[i])) data.push_back(i);
  if (data.empty()) data.push_back(rows.empty() ? 0 : rows.size() - 1);
  if (rows.empty()) rows.emplace_back();
  const std::size_t at = r.pick(data);
  std::vector<std::string> fields = split(rows[at], ',');
  switch (r.below(12)) {
    case 0:
    case 1:
    case 2:  // a field made odd
      fields[r.below(fields.size())] = r.chance(80) ? r.pick(odd_numbers(opt.tame)) : r.pick(odd_texts());
      rows[at] = join(fields, ",");
      break;
    case 3:  // a field too few or too many
      if (r.chance(50) && fields.size() > 1) fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(r.below(fields.size())));
      else
        for (int i = 0, n = r.range(1, 4); i < n; ++i) fields.push_back(r.chance(50) ? "" : r.pick(odd_numbers(opt.tame)));
      rows[at] = join(fields, ",");
      break;
    case 4:
    case 5: {  // a row copied many times, mostly with its time moved on
      const bool advance = r.chance(60);
      const long step = r.range(1, 60);
      std::vector<std::string> copies;
      const double t = std::strtod(fields[0].c_str(), nullptr);
      for (int i = 1, n = copy_count(r, opt, rows[at].size() + 1); i <= n; ++i) {
        std::vector<std::string> f = fields;
        if (advance) f[0] = std::to_string(whole_seconds(t) + step * i);
        copies.push_back(join(f, ","));
      }
      rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at + 1), copies.begin(), copies.end());
      break;
    }
    case 6:  // a row taken away, or two rows swapped (the time goes backwards)
      if (r.chance(50)) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at));
      else std::swap(rows[at], rows[r.pick(data)]);
      break;
    case 7: {  // another heading
      static const std::vector<std::string> heads = {"time_s,depth_m", "time,depth", "depth,time", "", "#",
                                                     "Time_S,DEPTH_M,O2,HE", "time_s;depth_m", "time_s,depth_m,o2,he,x",
                                                     "\"time_s\",\"depth_m\""};
      if (!rows.empty() && !is_data_row(rows[0])) rows[0] = r.pick(heads);
      else rows.insert(rows.begin(), r.pick(heads));
      break;
    }
    case 8: {  // another separator
      static const std::vector<std::string> seps = {";", "\t", ", ", " , ", " ", ",,"};
      const std::string sep = r.pick(seps);
      for (std::string& row : rows) row = replace_all(row, ",", sep);
      break;
    }
    case 9:  // quotes and blanks around a field
      fields[r.below(fields.size())] = r.chance(50) ? "\"" + fields[0] + "\"" : "  " + fields[0] + " ";
      rows[at] = join(fields, ",");
      break;
    case 10:  // a very long row, an empty one, a comment
      rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), r.chance(40) ? long_text(r) : r.chance(50) ? "" : "# note");
      break;
    default: {  // a mix: fractions out of range or not adding up
      static const std::vector<std::string> mixes = {"1.5,0", "-0.1,0", "0.5,0.6", "0.21", "0,0", "0.21,0.35,0.1",
                                                     "21,35", "nan,0", "0.18,0.45"};
      const std::string mix = r.pick(mixes);
      if (opt.tame && mix.find("nan") != std::string::npos) break;
      fields.resize(2);
      rows[at] = join(fields, ",") + "," + mix;
      break;
    }
  }
}

std::string bom() { return "\xef\xbb\xbf"; }

}  // namespace

std::string mutate_json(Rng& r, const std::string& text, const MutationOptions& opt) {
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) return mutate_bytes(r, text);
  RawTexts raw;
  const std::size_t roll = r.below(100);
  const int n = roll < 60 ? 1 : roll < 85 ? 2 : r.range(3, 5);
  for (int i = 0; i < n; ++i) mutate_json_once(r, doc, raw, opt);
  const std::size_t style = r.below(10);
  std::string out = raw.apply(style < 7 ? doc.dump(2) : style < 9 ? doc.dump() : doc.dump(1, '\t'));
  if (r.chance(20)) out = mutate_bytes(r, out);
  return out;
}

std::string mutate_xml(Rng& r, const std::string& text, const MutationOptions& opt) {
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration | pugi::parse_comments))
    return mutate_bytes(r, text);
  RawTexts raw;
  const std::size_t roll = r.below(100);
  const int n = roll < 60 ? 1 : roll < 85 ? 2 : r.range(3, 5);
  bool deep = false;
  for (int i = 0; i < n; ++i) mutate_xml_once(r, doc, raw, opt, deep);
  std::string out = raw.apply(save_xml(doc, r.chance(30) || deep), false);
  if (r.chance(20)) out = mutate_bytes(r, out);
  return out;
}

std::string mutate_csv(Rng& r, const std::string& text, const MutationOptions& opt) {
  std::vector<std::string> rows = split(text, '\n');
  if (!rows.empty() && rows.back().empty()) rows.pop_back();
  const std::size_t roll = r.below(100);
  const int n = roll < 60 ? 1 : roll < 85 ? 2 : r.range(3, 5);
  for (int i = 0; i < n; ++i) mutate_csv_once(r, rows, opt);
  std::string out = join(rows, r.chance(15) ? "\r\n" : "\n");
  if (r.chance(90)) out += "\n";
  if (r.chance(20)) out = mutate_bytes(r, out, !opt.tame);
  return out;
}

std::string mutate_bytes(Rng& r, std::string t, bool bom_allowed) {
  for (int k = 0, n = r.range(1, 3); k < n; ++k) {
    const std::size_t at = r.below(t.size() + 1);
    const std::size_t len = std::min<std::size_t>(t.size() - at, 1 + r.below(64));
    switch (r.below(12)) {
      case 0:  // one bit flipped
        if (at < t.size()) t[at] = static_cast<char>(t[at] ^ (1 << r.below(8)));
        break;
      case 1:  // one byte replaced
        if (at < t.size()) t[at] = static_cast<char>(r.below(256));
        break;
      case 2: {  // bytes put in: NULs, bytes that are no UTF-8, control bytes
        static const std::vector<std::string> bits = {std::string(1, '\0'), std::string(8, '\0'), "\xff\xfe", "\x80",
                                                      "\x0c", "\x1b[2J", "\r", "\xc3", "\xef\xbf\xbf"};
        t.insert(at, r.pick(bits));
        break;
      }
      case 3: t.erase(at, len); break;
      case 4: t.insert(at, t.substr(at, len)); break;
      case 5:
      case 6: t.resize(at); break;  // truncated
      case 7:
        if (bom_allowed) t = bom() + t;
        break;
      case 8: t = replace_all(t, "\n", "\r\n"); break;
      case 9: t = replace_all(t, "\n", "\r"); break;
      case 10: t += std::string(1 + r.below(16), static_cast<char>(r.below(256))); break;
      default: t.insert(at, "\xff\xfe\x00\x00", 4); break;
    }
  }
  return t;
}

// ---------------------------------------------------------------------------
// Shrinking.

std::vector<std::size_t> ddmin(std::size_t n, const std::function<bool(const std::vector<std::size_t>&)>& keeps_failing,
                               const std::function<bool()>& spent) {
  auto over = [&spent] { return spent && spent(); };
  std::vector<std::size_t> best(n);
  for (std::size_t i = 0; i < n; ++i) best[i] = i;
  std::size_t parts = 2;
  while (best.size() >= 2 && !over()) {
    const std::size_t size = best.size();
    parts = std::min(parts, size);
    const std::size_t chunk = (size + parts - 1) / parts;
    bool reduced = false;
    for (std::size_t start = 0; start < size && !reduced && !over(); start += chunk) {
      std::vector<std::size_t> t(best.begin(), best.begin() + static_cast<std::ptrdiff_t>(start));
      t.insert(t.end(), best.begin() + static_cast<std::ptrdiff_t>(std::min(size, start + chunk)), best.end());
      if (keeps_failing(t)) {
        best = t;
        parts = std::max<std::size_t>(parts - 1, 2);
        reduced = true;
      }
    }
    if (!reduced) {
      if (parts >= size) break;
      parts = std::min(size, parts * 2);
    }
  }
  if (best.size() == 1 && !over() && keeps_failing({})) best.clear();
  return best;
}

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  if (from.empty() || s.find(from) == std::string::npos) return s;
  // Built anew: replacing in place moves the rest of a long file at every match.
  std::string out;
  out.reserve(s.size());
  std::size_t from_at = 0;
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, from_at)) {
    out.append(s, from_at, at - from_at);
    out += to;
    from_at = at + from.size();
  }
  out.append(s, from_at, std::string::npos);
  return out;
}

std::size_t nesting_depth(const std::string& text) {
  std::size_t json = 0, json_max = 0, xml = 0, xml_max = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (in_string) {
      if (ch == '\\') ++i;
      else if (ch == '"') in_string = false;
      continue;
    }
    if (ch == '"') in_string = true;
    if (ch == '[' || ch == '{') json_max = std::max(json_max, ++json);
    if ((ch == ']' || ch == '}') && json > 0) --json;
    if (ch == '<' && i + 1 < text.size()) {
      if (std::isalpha(static_cast<unsigned char>(text[i + 1]))) xml_max = std::max(xml_max, ++xml);
      else if (text[i + 1] == '/' && xml > 0) --xml;
    }
    if (ch == '/' && i + 1 < text.size() && text[i + 1] == '>' && xml > 0) --xml;
  }
  return std::max(json_max, xml_max);
}

namespace {

// The fuzzer's own walks and dumps recurse: trees nested deeper are shrunk
// as text only.
constexpr std::size_t kMaxTreeDepth = 200;

// `still_fails` with its count of tries.
class Trial {
 public:
  Trial(const std::function<bool(const std::string&)>& still_fails, int tries) : still_fails_(still_fails), left_(tries) {}
  bool operator()(const std::string& t) {
    if (left_ <= 0) return false;
    --left_;
    return still_fails_(t);
  }
  bool spent() const { return left_ <= 0; }

 private:
  const std::function<bool(const std::string&)>& still_fails_;
  int left_;
};

// The units of a text for ddmin: its lines (each with its line end) or its bytes.
std::vector<std::string> lines_of(const std::string& t) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from < t.size()) {
    std::size_t e = t.find('\n', from);
    e = e == std::string::npos ? t.size() : e + 1;
    out.push_back(t.substr(from, e - from));
    from = e;
  }
  return out;
}

std::string shrink_units(const std::vector<std::string>& units, Trial& still_fails) {
  auto text_of = [&units](const std::vector<std::size_t>& keep) {
    std::string t;
    for (std::size_t i : keep) t += units[i];
    return t;
  };
  return text_of(ddmin(
      units.size(), [&](const std::vector<std::size_t>& keep) { return still_fails(text_of(keep)); },
      [&still_fails] { return still_fails.spent(); }));
}

std::string shrink_json(const std::string& text, Trial& still_fails) {
  Json best = Json::parse(text, nullptr, false);
  if (best.is_discarded() || !still_fails(best.dump(2))) return text;
  // Containers in breadth-first order; children are taken away from the
  // first one on, so those before the one being shrunk stay where they are.
  for (std::size_t k = 0; !still_fails.spent(); ++k) {
    const std::vector<Pointer> nodes = json_nodes(best, Pointer());
    std::vector<Pointer> containers;
    for (const Pointer& p : nodes)
      if (best.at(p).is_structured() && !best.at(p).empty()) containers.push_back(p);
    if (k >= containers.size()) break;
    const Pointer at = containers[k];
    const Json& c = best.at(at);
    std::vector<std::string> keys;
    if (c.is_object())
      for (auto it = c.begin(); it != c.end(); ++it) keys.push_back(it.key());
    const std::size_t n = c.size();
    auto with = [&](const std::vector<std::size_t>& keep) {
      Json t = best;
      Json& cont = t[at];
      Json kept = cont.is_object() ? Json::object() : Json::array();
      for (std::size_t i : keep) {
        if (cont.is_object()) kept[keys[i]] = cont[keys[i]];
        else kept.push_back(cont[i]);
      }
      cont = std::move(kept);
      return t;
    };
    const std::vector<std::size_t> keep = ddmin(
        n, [&](const std::vector<std::size_t>& keep) { return still_fails(with(keep).dump(2)); },
        [&still_fails] { return still_fails.spent(); });
    if (keep.size() < n) best = with(keep);
  }
  return best.dump(2);
}

std::string shrink_xml(const std::string& text, Trial& still_fails) {
  constexpr unsigned kParse = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size(), kParse) || !doc.document_element()) return text;
  std::string best = save_xml(doc, false);
  if (!still_fails(best)) return text;
  // The elements of `best`, read again only when it changed.
  pugi::xml_document d;
  std::vector<pugi::xml_node> els;
  auto load = [&] {
    d.load_buffer(best.data(), best.size(), kParse);
    els = xml_elements(d);
  };
  load();
  for (std::size_t k = 0; k < els.size() && !still_fails.spent(); ++k) {
    // The units of element k: its attributes, then its children.
    std::size_t attrs = 0, children = 0;
    for (pugi::xml_attribute a = els[k].first_attribute(); a; a = a.next_attribute()) ++attrs;
    for (pugi::xml_node c = els[k].first_child(); c; c = c.next_sibling()) ++children;
    if (attrs + children == 0) continue;
    auto with = [&](const std::vector<std::size_t>& keep) {
      pugi::xml_document t;
      t.reset(d);
      pugi::xml_node el = xml_elements(t)[k];
      std::vector<bool> kept(attrs + children, false);
      for (std::size_t i : keep) kept[i] = true;
      std::size_t i = 0;
      for (pugi::xml_attribute a = el.first_attribute(); a;) {
        const pugi::xml_attribute next = a.next_attribute();
        if (!kept[i++]) el.remove_attribute(a);
        a = next;
      }
      for (pugi::xml_node c = el.first_child(); c;) {
        const pugi::xml_node next = c.next_sibling();
        if (!kept[i++]) el.remove_child(c);
        c = next;
      }
      return save_xml(t, false);
    };
    const std::vector<std::size_t> keep = ddmin(
        attrs + children, [&](const std::vector<std::size_t>& keep) { return still_fails(with(keep)); },
        [&still_fails] { return still_fails.spent(); });
    if (keep.size() < attrs + children) {
      best = with(keep);
      load();
    }
  }
  return best;
}

}  // namespace

std::string shrink_file(const std::string& text, const std::function<bool(const std::string&)>& fails, int max_tries) {
  Trial still_fails(fails, max_tries);
  std::string best = text;
  if (nesting_depth(best) <= kMaxTreeDepth) {
    const std::size_t first = best.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && (best[first] == '{' || best[first] == '[')) best = shrink_json(best, still_fails);
    else if (first != std::string::npos && best[first] == '<') best = shrink_xml(best, still_fails);
  }
  best = shrink_units(lines_of(best), still_fails);
  constexpr std::size_t kBytewise = 2048;
  if (best.size() <= kBytewise) {
    std::vector<std::string> bytes;
    for (char ch : best) bytes.emplace_back(1, ch);
    best = shrink_units(bytes, still_fails);
  }
  return best;
}

}  // namespace kelp::fuzz
