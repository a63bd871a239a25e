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

// The slate of a plan and its variants (none: the plan alone). The first
// page starts with the plan's header lines; each plan is one block (its name
// and change, its levels and stops with minutes, run time and gas, its run
// time, TTS, CNS, OTU and gas per mix); blocks stand two side by side and as
// many rows of them on a page as fit. Under the last block, the most gas any
// plan needs per mix and the warnings of the gas cover.
SlateDocument slate_document(const plan::PlanResult& plan, const std::vector<plan::Variant>& variants,
                             const plan::ContingencyOptions& opts, const PlanSource& source);

}  // namespace kelp
