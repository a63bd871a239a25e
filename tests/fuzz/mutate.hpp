// Damage done to valid files for the file modes of the fuzzer: JSON-aware
// changes (a value of another JSON type, extreme numbers, keys taken away,
// array elements copied many times, deep nesting), XML-aware ones (values
// that are no numbers or absurd ones, elements and attributes taken away,
// copied many times, moved, renamed, nested deep), CSV rows and fields, and
// bytes (flips, NULs, a byte-order mark, CR LF, truncation). Every change is
// drawn from the generator given, so a seed names the same damage everywhere.
// Also the shrinking of a file that makes a failure: ddmin over the elements
// of the tree, then over lines, then over bytes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/rng.hpp"

namespace kelp::fuzz {

struct MutationOptions {
  // The most copies of one element or row a change makes (the readers are
  // meant to be linear, so large counts are a time check).
  int max_copies = 100000;
  // Leave out the damage behind the classes of fault known today: a wrong
  // JSON type in the fields read with a default, NaN, infinities and absurd
  // magnitudes in recorded dives, a byte-order mark before a CSV.
  bool tame = false;
};

std::string mutate_json(Rng& r, const std::string& text, const MutationOptions& opt);
std::string mutate_xml(Rng& r, const std::string& text, const MutationOptions& opt);
std::string mutate_csv(Rng& r, const std::string& text, const MutationOptions& opt);
// One to a few byte-level changes.
std::string mutate_bytes(Rng& r, std::string text, bool bom_allowed = true);

// Delta debugging over `n` units: the smallest set of unit indices (in
// order) for which `keeps_failing` holds, the full set assumed to fail. Stops
// early once `spent` (when given) says the tries are used up.
std::vector<std::size_t> ddmin(std::size_t n, const std::function<bool(const std::vector<std::size_t>&)>& keeps_failing,
                               const std::function<bool()>& spent = {});

// The file made smaller while `still_fails` holds, in at most `max_tries`
// calls of it: elements of the JSON or XML tree when the text parses as one,
// then lines, then (for short texts) bytes.
std::string shrink_file(const std::string& text, const std::function<bool(const std::string&)>& still_fails, int max_tries);

// `s` with every `from` replaced by `to`.
std::string replace_all(std::string s, const std::string& from, const std::string& to);

// The deepest nesting of brackets (JSON) or elements (XML) in a text, read
// without building a tree: the fuzzer's own recursive walks stop short of
// what a mutation may nest.
std::size_t nesting_depth(const std::string& text);

}  // namespace kelp::fuzz
