// The build tag shown on the start screen and by --version: the project
// version and the git description of the sources, e.g. "3.11.0-af0fef9".
// Defined in a source file generated at build time.
#pragma once

namespace kelp {

const char* build_tag();

}  // namespace kelp
