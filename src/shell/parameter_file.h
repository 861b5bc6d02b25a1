#pragma once
// The command line and the parameter file (a name + ".def": 20 little-endian 16-bit
// words, the rounded length and the 19 patch parameters).

#include <string>

#include "state/patch_settings.h"

namespace sonoflet {

// Reads the program arguments into the length and parameters, or reads the parameter
// file that the first argument names with "(".
void ReadCommandLine(CommandLine& command_line, PatchSettings& patch);

// `marked_name` begins with "("; reads name + ".def" into the length and parameters
// when it exists.
void ReadParameterFile(PatchSettings& patch, const std::string& marked_name);

// Writes the length and parameters to the parameter file: with an empty text the one
// the command line asks for, else the one a ")" + name text names (sonoflet.def for
// anything else).
void WriteParameterFile(const CommandLine& command_line, const PatchSettings& patch,
                        const std::string& text);

// The name (without ".def") that WriteParameterFile writes for a text.
std::string ParameterFileNameForWriting(const CommandLine& command_line, const std::string& text);

}  // namespace sonoflet
