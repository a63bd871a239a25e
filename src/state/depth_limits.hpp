// The deepest stop any schedule or procedure is computed for, m. Stop depths
// are printed at most four digits wide, the depth fields of the state file
// hold less, and no dive the tables and procedures are made for comes near
// it; deeper, a stop list would run to millions of stops and depths would no
// longer fit the integers they are counted in. A schedule or procedure that
// would need a deeper stop (or storage depth) says so and computes nothing.
#pragma once

namespace kelp {

inline constexpr int kDeepestStop = 9999;

}  // namespace kelp
