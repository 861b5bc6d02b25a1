#pragma once
// `info`: every field of a patch in words and units, as text for people or as JSON for
// scripts (one object per file, the same fields).

#include <string>

#include "patchfile/patch_file.h"

namespace sonoflet::pat {

std::string PatchInfoText(const std::string& file_name, const PatchFile& patch);
std::string PatchInfoJson(const std::string& file_name, const PatchFile& patch);

// A file `info` could not read, as its JSON object.
std::string UnreadableJson(const std::string& file_name, const std::string& why);

// A JSON string: printable ASCII as it is, every other byte as its \u00XX escape.
std::string JsonString(const std::string& text);

}  // namespace sonoflet::pat
