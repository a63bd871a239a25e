#include "app/protocol_writer.hpp"

#include "oxtox/exposure.hpp"
#include "output/protocol.hpp"

namespace kelp {

namespace {

oxtox::StepKind step_kind(char code) {
  switch (code) {
    case 'D': return oxtox::StepKind::Dive;
    case 'E': return oxtox::StepKind::Stop;
    case 'A': return oxtox::StepKind::Ascent;
    default: return oxtox::StepKind::Mark;
  }
}

// Reports the first protocol write that failed, once per run.
void report_failure(Session& s) {
  const std::string why = s.protocol.take_failure();
  if (!why.empty())
    s.warn("kelp: cannot write the protocol file " + s.protocol_path().string() + ": " + why +
           "; later records may be missing");
}

void write_header(Session& s, const std::string& comment) {
  s.protocol.append(protocol_date_line(s.local_time()));
  s.protocol.append(protocol_comment_line(comment));
  s.protocol.append(kProtocolColumnHeader);
  report_failure(s);
}

// Opens the file, asks for the comment and writes the three header lines.
void run_header(Session& s) {
  if (!s.protocol.open(s.protocol_path())) {
    s.warn("kelp: cannot open the protocol file " + s.protocol_path().string() + "; running without a protocol");
    return;
  }
  s.con.prompt("   Comment:  ");
  std::string comment;
  try {
    comment = s.con.read_line();
  } catch (const Cancelled&) {
    // Ctrl-C at the comment: no comment, and the run goes on.
  } catch (...) {
    // The end of input or a signal: the header is still written; the run
    // then ends.
    write_header(s, comment);
    throw;
  }
  write_header(s, comment);
}

}  // namespace

void protocol_notify(Session& s, char code) {
  s.protocol_code = code;
  ++s.protocol_steps;
  if (code == 'S') {
    run_header(s);
    return;
  }
  const double gas = oxtox::account_step(s.st, step_kind(code));
  if (s.protocol.open(s.protocol_path())) s.protocol.append(protocol_record(s.st, code, gas));
  report_failure(s);
}

void protocol_close(Session& s) {
  s.protocol.close();
  report_failure(s);
}

void protocol_record_only(Session& s, char code) {
  s.protocol_code = code;
  if (s.protocol.open(s.protocol_path())) s.protocol.append(protocol_record(s.st, code, 0));
  report_failure(s);
}

}  // namespace kelp
