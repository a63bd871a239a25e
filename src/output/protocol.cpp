/*
 * Keeps one protocol file open for appending and turns a profile step and a run header into
 * fixed-column text. Calls go open, then append per line, then close. The first write or close
 * error is kept as the system's message until take_failure hands it out once.
 */
#include "output/protocol.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "base/fixed_format.hpp"

namespace kelp {

const char* const kProtocolColumnHeader =
    "    DEPTH   TIME   SUM.TIME  N    O    HE    CNS   OTU    K CNS     K POT     GAS";

bool ProtocolFile::open(const std::filesystem::path& path) {
  // A second open keeps the file already open and ignores the new path.
  if (f_ != nullptr) return true;
  f_ = std::fopen(path.c_str(), "a");
  return f_ != nullptr;
}

bool ProtocolFile::append(const std::string& line) {
  if (f_ == nullptr) return false;
  // errno is cleared so that failed() can tell a system error from a stream failure that set none,
  // which falls back to "write error".
  errno = 0;
  // The && chain stops at the first failing step, and the flush makes each line reach the file as
  // soon as it is appended.
  const bool ok = std::fputs(line.c_str(), f_) >= 0 && std::fputc('\n', f_) != EOF && std::fflush(f_) == 0;
  if (!ok) {
    failed(errno);
    // Resets the stream's error flag so that the next append starts from a clear state.
    std::clearerr(f_);
  }
  return ok;
}

bool ProtocolFile::close() {
  if (f_ == nullptr) return true;
  errno = 0;
  const bool ok = std::fclose(f_) == 0;
  // The handle is dropped even when fclose fails, so a later close or the destructor returns true
  // without touching it.
  f_ = nullptr;
  if (!ok) failed(errno);
  return ok;
}

void ProtocolFile::failed(int err) {
  // Only the first failure is kept; later ones leave the message unchanged.
  if (failure_.empty()) failure_ = err != 0 ? std::strerror(err) : "write error";
}

std::string ProtocolFile::take_failure() {
  if (failure_taken_) return {};
  // The message counts as taken only when there was one, so a failure that comes later can still
  // be handed out.
  if (!failure_.empty()) failure_taken_ = true;
  return failure_;
}

std::string protocol_record(const ProfileState& st, char code, double gas) {
  return " " + std::string(1, code) + " " + F(st.DEPTH, 6, 1) + " " + F(st.SEGTIME, 8, 1) + " " +
         F(st.DIVETIME, 8, 1) + "  " + F(st.FN2, 4, 2) + " " + F(st.FO2, 4, 2) + " " + F(st.FHE, 4, 2) + " " +
         F(std::round(st.CNS), 5, 0) + " " + F(std::round(st.OTU), 6, 0) + " " + F(st.KCNSOT, 8, 0) + " " +
         F(st.KPOT, 7, 0) + " " + F(gas, 9, 1);
}

std::string protocol_date_line(const std::tm& t) {
  // std::tm counts years from 1900 and months from 0, hence the two offsets.
  return "  Yr: " + I(t.tm_year + 1900, 4, 4) + " Mon: " + I(t.tm_mon + 1, 2, 2) + " D: " + I(t.tm_mday, 2, 2) +
         " Hr: " + I(t.tm_hour, 2, 2) + " Min: " + I(t.tm_min, 2, 2) + "  Version: 3_11     , 02/2024 ";
}

std::string protocol_comment_line(const std::string& comment) { return pad(comment, 70); }

}  // namespace kelp
