// The compartment protocol: PROTOCOL.TXT in <home>/PROT/, appended run after
// run (a header per run, one fixed-column record per profile step), and the
// oxygen and gas accounts of the profile (CNS, OTU, K values, ESOT, PRT,
// highest pO2), which only this module advances.
#pragma once

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/profile_state.hpp"

namespace kelp {

struct Session;

// The open protocol file. Appends, flushes after every line.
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
  void append(const std::string& line);
  void close();

 private:
  std::FILE* f_ = nullptr;
};

// Limit of the NOAA CNS clock for one exposure at pO2 (bar), minutes; the bins
// are in atm (upper bound included), compared at pO2 = atm * 1.01325 bar.
double cns_limit_minutes(double po2_bar);

// Accounting for one step (every code but 'S'): advances the oxygen accounts
// of st for the step held in DEPTH / SEGTIME / MAXDEPTH, applies the surface
// decay of a surface interval, records ASCSTART for an ascent, and returns
// the step's gas volume in litres at the surface.
double protocol_account(ProfileState& st, char code);

// The record line of one step, fixed columns.
std::string protocol_record(const ProfileState& st, char code, double gas);

// The three header lines of a run.
std::string protocol_date_line(const std::tm& local);
std::string protocol_comment_line(const std::string& comment);
extern const char* const kProtocolColumnHeader;

// The protocol writer: 'S' opens the file, asks for the comment and writes the
// run header; every other code runs the accounting and appends a record.
void protocol_notify(Session& s, char code);

}  // namespace kelp
