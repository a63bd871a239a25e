// Saturation excursion limits of the U.S. Navy (2018 procedures): the
// shallowest upward and the deepest downward excursion depth from a
// storage depth, in feet of sea water, one entry per 10-ft band of storage
// depth. Data only; the lookup with its bounds lives in saturation.cpp.
#pragma once

#include <array>

namespace kelp::procedures {

// Upward excursions: entry k holds the shallowest excursion depth for storage
// depths from 30 + 10 k to 39 + 10 k ft (30 ft to 999 ft).
inline constexpr double kUpwardFirstBand = 30;  // ft
inline constexpr std::array<int, 97> kUpwardExcursion{
    8,   15,  23,  30,  38,  46,  53,  61,  69,  77,  85,  94,  102, 110, 118, 127, 135, 143, 152, 160,
    169, 177, 186, 194, 203, 211, 220, 229, 237, 246, 255, 263, 272, 281, 290, 298, 307, 316, 325, 334,
    343, 351, 360, 369, 378, 387, 396, 405, 414, 423, 432, 440, 449, 458, 467, 476, 485, 494, 503, 512,
    521, 531, 540, 549, 558, 567, 576, 585, 594, 603, 612, 621, 630, 639, 649, 658, 667, 676, 685, 694,
    703, 713, 722, 731, 740, 749, 758, 768, 777, 786, 795, 804, 814, 823, 832, 841, 850};

// Downward excursions: entry k holds the deepest excursion depth for storage
// depths from 20 + 10 k to 29 + 10 k ft (20 ft to 859 ft). The band 840 to
// 849 ft is published as 969, less than the band before it; it is kept as
// published.
inline constexpr double kDownwardFirstBand = 20;  // ft
inline constexpr std::array<int, 84> kDownwardExcursion{
    57,  70,  83,  96,  108, 121, 133, 146, 158, 170, 182, 194, 206, 218, 230, 242, 253, 265, 277, 288,
    300, 312, 323, 335, 346, 358, 369, 380, 392, 403, 415, 426, 437, 448, 460, 471, 482, 493, 505, 516,
    527, 538, 549, 561, 572, 583, 594, 605, 616, 627, 638, 649, 660, 672, 683, 694, 705, 716, 727, 738,
    749, 760, 771, 782, 793, 803, 814, 825, 836, 847, 858, 869, 880, 891, 902, 913, 924, 934, 945, 956,
    967, 978, 969, 1000};

// Width of one storage-depth band of both tables, ft.
inline constexpr double kExcursionBand = 10;

}  // namespace kelp::procedures
