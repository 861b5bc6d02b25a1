#pragma once
// The command line and the parameter file (a name + ".def": 20 little-endian 16-bit
// words, the rounded length and the 19 patch parameters).

#include <string>

#include "state/program_state.h"

namespace sonoflet {

// Reads the program arguments (in state.command_line) into the length and parameters,
// or reads the parameter file that the first argument names with "(".
void ReadCommandLine(ProgramState& state);

// `marked_name` begins with "("; reads name + ".def" when it exists.
void ReadParameterFile(ProgramState& state, const std::string& marked_name);

// Writes the parameter file: with an empty text the one the command line asks for,
// else the one a ")" + name text names (sonoflet.def for anything else).
void WriteParameterFile(ProgramState& state, const std::string& text);

// The name (without ".def") that WriteParameterFile writes for a text.
std::string ParameterFileNameForWriting(const CommandLine& command_line, const std::string& text);

}  // namespace sonoflet
