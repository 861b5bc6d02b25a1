#pragma once
// The user-defined patch: loading and combining its input files.
//
// Loaded files are never trusted: every byte past the end of a file reads as 0, and
// lengths that announce more than the sample buffer holds are cut to what was loaded,
// so that a short, odd or hostile file loads without touching anything outside the
// buffer or wrapping a 16-bit count.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "state/wave.h"

namespace sonoflet {

// The file an input name stands for: the name itself when it ends in ".wav", a sound
// file that is imported as `sonoflet-pat import` imports it (with the parameters of
// sonoflet.def in the current directory) and then loaded like a 16-bit patch; the name
// with ".pat" otherwise.
std::string InputFileName(const std::string& input_name);

// Why the sound file that an input name stands for (and that exists) cannot be
// imported, in CP865; nothing for a patch file or a sound file that imports.
std::optional<std::string> SoundImportRefusal(const std::string& input_name);

// Loads InputName1's file (which exists) into the wave and combines the second file.
void LoadInputPatch(const InputNames& input, Wave& wave);

// Brings InputName2's file into the loaded wave RepeatCount times.
void CombineSecondPatch(const InputNames& input, Wave& wave);

// The first file's bytes into the buffer (cleared first), its lengths and LoadedHeader.
void LoadFirstPatch(Wave& wave, std::span<const uint8_t> file);

// One pass (0 <= pass < repeat_count) of the second file's bytes into the loaded wave; a
// combination that leaves the second file out does nothing. Appending may leave the
// lengths beyond the buffer until FinishCombination.
void CombinePass(Wave& wave, std::span<const uint8_t> second_file, const Combination& combination,
                 uint32_t pass, uint32_t repeat_count);

// After the passes that used the second file: the lengths are cut to the buffer and
// LoadedHeader announces the combined 16-bit wave.
void FinishCombination(Wave& wave);

}  // namespace sonoflet
