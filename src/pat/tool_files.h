#pragma once
// The tool's files, named as given on its command line (passed to the system as they
// are). A file is written whole to a temporary file beside it and renamed over the
// target, so a failed run leaves no partial file; a replaced file keeps its mode, and a
// symbolic link is replaced where it points.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace sonoflet::pat {

// A regular file's bytes, or why they cannot be read (also when there are more than
// `limit`).
std::variant<std::vector<uint8_t>, std::string> ReadWholeFile(const std::string& path,
                                                              uint64_t limit);

// Why the file cannot be written; nothing when it was.
std::optional<std::string> WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes);

// The folder a path names a file in ("" for the current one, else ending in '/').
std::string FolderOf(const std::string& path);

}  // namespace sonoflet::pat
