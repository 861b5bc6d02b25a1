#pragma once
// The command line and the parameter file (a name + ".def": 20 little-endian 16-bit
// words, the rounded length and the 19 patch parameters).

#include <string>
#include <string_view>

#include "patchfile/parameter_words.h"
#include "state/patch_settings.h"

namespace sonoflet {

// Reads the program arguments into the length and parameters, or reads the parameter
// file that the first argument names with "(". A parameter file that is too short or
// too large ends the program here (read error, 100): nothing has been done yet.
void ReadCommandLine(CommandLine& command_line, PatchSettings& patch);

enum class ParameterFileRead { kRead, kMissing, kTooShort, kTooLarge };

// `marked_name` begins with "("; reads name + ".def" into the length and parameters
// when it exists. A missing file, or one shorter than 40 bytes or larger than the
// settings-file limit, changes nothing.
ParameterFileRead ReadParameterFile(PatchSettings& patch, const std::string& marked_name);

// The file name (with ".def") that ReadParameterFile reads for a marked name.
std::string ParameterFileNameForReading(const std::string& marked_name);

// A parameter file's bytes into the length and parameters (bytes after the 40th are
// not looked at); false, changing nothing, when there are fewer than 40.
bool TakeParameterFileBytes(std::string_view bytes, PatchSettings& patch);

// Writes the length and parameters to the parameter file: with an empty text the one
// the command line asks for, else the one a ")" + name text names (sonoflet.def for
// anything else).
void WriteParameterFile(const CommandLine& command_line, const PatchSettings& patch,
                        const std::string& text);

// The name (without ".def") that WriteParameterFile writes for a text.
std::string ParameterFileNameForWriting(const CommandLine& command_line, const std::string& text);

}  // namespace sonoflet
