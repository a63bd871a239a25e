// The slate: a plan and its contingencies laid out for wet notes on A6 pages
// (105 x 148 mm), in large black type on white (output/slate_page.hpp). The
// layout is pure: it measures text in character widths of a monospaced face,
// and the painter in the plot module narrows a run that would not fit.
#pragma once

#include <string>
#include <vector>

#include "output/plan_settings.hpp"
#include "output/slate_page.hpp"
#include "plan/contingency.hpp"

namespace kelp {

// Everything a page shows as text, in reading order: for tests and for the
// reader who wants the words without the picture.
std::vector<std::string> slate_words(const SlatePage& page);

// The size a run is painted at, pt: its own, or smaller where the painter
// narrows it to its room.
double slate_type_size(const SlateText& t);

// The slate of a plan and its variants (none: the plan alone). The first
// page starts with the plan's header lines; each plan is one block (its name
// and change, its levels and stops with minutes, run time and gas, its run
// time, TTS, CNS, OTU and gas per mix). The blocks flow down one or two
// columns, each into the column that ends highest, in type as large as the
// fewest pages allow (9 pt at least; a block longer than a page is cut).
// Under the last block, the most gas any plan needs per mix and the warnings
// of the gas cover. Lines break between words, a number with its unit.
SlateDocument slate_document(const plan::PlanResult& plan, const std::vector<plan::Variant>& variants,
                             const plan::ContingencyOptions& opts, const PlanSource& source);

}  // namespace kelp
