#pragma once
// The user-defined patch: loading and combining its input files.
//
// Loaded files are never trusted: every byte past the end of a file reads as 0, and
// lengths that announce more than the sample buffer holds are cut to what was loaded,
// so that a short, odd or hostile file loads without touching anything outside the
// buffer or wrapping a 16-bit count. Whatever a file announces, the loaded wave's
// lengths keep loop start < loop end <= wave length (or all three are 0), and the kept
// header announces them, so that a patch saved from it plays.

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "state/wave.h"

namespace sonoflet {

// The file an input name stands for: the name itself when it ends in ".wav", a sound
// file that is imported as `sonoflet-pat import` imports it (with the parameters of
// sonoflet.def in the current directory) and then loaded like a 16-bit patch; the name
// with ".pat" otherwise.
std::string InputFileName(const std::string& input_name);

// Why the sound file that an input name stands for cannot be imported: CP865, led by
// the input name.
struct InputRefusal {
  std::string message;
};

// InputName1's file (which exists), read once for the whole load: the bytes of a patch
// file that the loading reads, or the patch its sound file imports to, or why the sound
// file does not import.
std::variant<std::vector<uint8_t>, InputRefusal> ReadFirstInput(const std::string& input_name1);

// A wave's length and loop in samples.
struct WaveLengths {
  uint32_t wave_samples = 0;
  uint32_t loop_start_samples = 0;
  uint32_t loop_end_samples = 0;
  bool operator==(const WaveLengths&) const = default;
};

// What became of a wave's loop when the wave was brought into the buffer.
enum class LoopFate {
  kKept,     // as the file had it
  kCut,      // it ends at the last sample in the buffer
  kDropped,  // no loop: the wave plays once
};

struct FittedWave {
  WaveLengths lengths;
  LoopFate loop = LoopFate::kKept;
  bool operator==(const FittedWave&) const = default;
};

// The buffer's part of a wave of these lengths: its first kMaxLoadedSamples samples. A
// loop whose end sample is among them (or whose end is the end of the wave itself)
// stays. One that starts among them and ends beyond is cut to end at the last of them,
// since players read the sample at a loop's end (a ping-pong loop turns on it). A loop
// that starts beyond, or would hold no sample (an empty or backwards loop makes the
// players hang or crash), is dropped: the lengths then cover the whole wave, which
// plays once.
FittedWave FitToBuffer(const WaveLengths& announced);

// The kept header announcing the fitted lengths, in bytes of 16-bit data and in the
// full four bytes of each field. A cut loop end loses its fraction; a dropped loop
// takes its looping, ping-pong and backward bits and its fractions with it.
void AnnounceFitted(std::span<uint8_t> header, const FittedWave& fitted);

// What the loading of the first file has to tell the user: how long the file's wave
// is before the cut to the buffer, and how many samples (waves) its patch holds, of
// which only the first is loaded.
struct FirstFileNotes {
  uint32_t wave_samples_in_file = 0;
  uint8_t samples_in_patch = 1;

  bool WaveCut() const { return wave_samples_in_file > static_cast<uint32_t>(kMaxLoadedSamples); }
  bool OtherSamples() const { return samples_in_patch > 1; }
};

// Loads the first file's bytes (those of ReadFirstInput) into the wave and combines the
// second file.
FirstFileNotes LoadInputPatch(const InputNames& input, std::span<const uint8_t> first_file,
                              Wave& wave);

// Brings InputName2's file into the loaded wave RepeatCount times.
void CombineSecondPatch(const InputNames& input, Wave& wave);

// The first file's bytes into the buffer (cleared first), its lengths and LoadedHeader.
// Samples become signed 16-bit words (8-bit ones their high byte, unsigned ones lose
// their offset), and the kept header says so.
FirstFileNotes LoadFirstPatch(Wave& wave, std::span<const uint8_t> file);

// One pass (0 <= pass < repeat_count) of the second file's bytes into the loaded wave; a
// combination that leaves the second file out does nothing. Appending may leave the
// lengths beyond the buffer until FinishCombination.
void CombinePass(Wave& wave, std::span<const uint8_t> second_file, const Combination& combination,
                 uint32_t pass, uint32_t repeat_count);

// After the passes that used the second file: the lengths are fitted to the buffer and
// LoadedHeader announces the combined 16-bit wave.
void FinishCombination(Wave& wave);

}  // namespace sonoflet
