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

// Opens the file, asks for the comment and writes the three header lines.
void run_header(Session& s) {
  if (!s.protocol.open(s.protocol_path())) {
    s.warn("kelp: cannot open the protocol file " + s.protocol_path().string() + "; running without a protocol");
    return;
  }
  s.con.prompt("   Comment:  ");
  std::string comment;
  bool ended = false;
  try {
    comment = s.con.read_line();
  } catch (const EndOfInput&) {
    ended = true;  // the header is still written; the run then ends
  }
  s.protocol.append(protocol_date_line(s.local_time()));
  s.protocol.append(protocol_comment_line(comment));
  s.protocol.append(kProtocolColumnHeader);
  if (ended) throw EndOfInput{};
}

}  // namespace

void protocol_notify(Session& s, char code) {
  s.protocol_code = code;
  if (code == 'S') {
    run_header(s);
    return;
  }
  const double gas = oxtox::account_step(s.st, step_kind(code));
  if (s.protocol.open(s.protocol_path())) s.protocol.append(protocol_record(s.st, code, gas));
}

}  // namespace kelp
