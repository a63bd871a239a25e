# Run at every build: writes OUT, the one source file that holds the build tag
# "<project version>-<git description>", and rewrites it only when the tag
# changed, so that nothing else recompiles.
#   cmake -DSOURCE_DIR=... -DOUT=... -DVERSION=... -P build_info.cmake
execute_process(COMMAND git describe --always --dirty
                WORKING_DIRECTORY ${SOURCE_DIR}
                OUTPUT_VARIABLE tag OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
if(NOT tag)
  set(tag "local")
endif()
set(content "// Generated at build time from the project version and the git description.\n#include \"app/build_info.hpp\"\n\nconst char* kelp::build_tag() { return \"${VERSION}-${tag}\"; }\n")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUT}" "${content}")
endif()
