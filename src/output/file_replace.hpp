// Writing a file whole or not at all: the text goes to a temporary file in
// the same directory, is flushed to the disk and renamed over the old one.
// A link at the path is replaced, never followed; on a full disk or any other
// failure the old file stays as it was and the temporary is removed.
#pragma once

#include <filesystem>
#include <string>

namespace kelp {

// 0 when the file now holds the text, else the errno of the failure.
int replace_file(const std::filesystem::path& path, const std::string& text);

}  // namespace kelp
