// Status: what a kernel says when it refuses a request (a plan it cannot
// make, a mix it cannot read, a schedule that has no end): a code a program
// can act on and a one-line text a person can read. Ok by default.
#pragma once

#include <string>
#include <utility>

namespace kelp {

enum class StatusCode {
  Ok,
  InvalidInput,    // the request itself is wrong: a value out of range, a missing gas, an unreadable mix
  OutOfRange,      // the diver or the tissues are where no schedule reaches (too deep, tensions not real)
  NoAscent,        // the model finds no way up: a stop that never ends, a gradient that cannot clear
};

struct Status {
  StatusCode code = StatusCode::Ok;
  std::string text;  // one line, no leading blank; empty when ok

  bool ok() const { return code == StatusCode::Ok; }
  static Status error(StatusCode c, std::string why) { return {c, std::move(why)}; }
};

}  // namespace kelp
