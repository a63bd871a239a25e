// The compartment protocol: PROTOCOL.TXT in <home>/PROT/, appended run after
// run (a header per run, one fixed-column record per profile step). This
// module opens and appends the file and formats its lines; the accounts a
// record shows are advanced by oxtox/exposure.hpp before it is written.
#pragma once

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "state/profile_state.hpp"

namespace kelp {

// The open protocol file. Appends, flushes after every line. A write that
// fails (a full disk) is remembered, so that it can be reported once.
class ProtocolFile {
 public:
  ProtocolFile() = default;
  ProtocolFile(const ProtocolFile&) = delete;
  ProtocolFile& operator=(const ProtocolFile&) = delete;
  ~ProtocolFile() { close(); }

  // Opens for appending, creating the file; true when open (also when it
  // already was).
  bool open(const std::filesystem::path& path);
  bool is_open() const { return f_ != nullptr; }
  // Appends the line and flushes it; false when it did not reach the file.
  bool append(const std::string& line);
  // Closes the file; false when the last bytes did not reach the file.
  bool close();
  // Why the first failed write failed (the system's words), handed out once:
  // empty before a write failed and after it was taken.
  std::string take_failure();

 private:
  void failed(int err);

  std::FILE* f_ = nullptr;
  std::string failure_;
  bool failure_taken_ = false;
};

// The record line of one step, fixed columns: the operation code, depth,
// times, mix, the rounded CNS and OTU, the K values and the gas volume.
std::string protocol_record(const ProfileState& st, char code, double gas);

// The three header lines of a run.
std::string protocol_date_line(const std::tm& local);
std::string protocol_comment_line(const std::string& comment);
extern const char* const kProtocolColumnHeader;

}  // namespace kelp
