#pragma once
// The wave being loaded and edited, with the header of the first loaded file.

#include <array>
#include <cstdint>
#include <string>

#include "base/checked.h"
#include "base/numbers.h"

namespace sonoflet {

inline constexpr int kSampleBufferFirst = -2;
inline constexpr int kSampleBufferLast = 30022;
inline constexpr int kMaxLoadedSamples = 30002;
inline constexpr int kUndoCopyStart = 15000;
inline constexpr std::size_t kPatchHeaderSize = 335;

// 16-bit words at positions -2..30,022, each a sample in its file form (two's
// complement: 32,768..65,535 are the negative samples). Every index is checked.
class SampleBuffer {
 public:
  uint16_t& operator[](int64_t position) { return words_[Index(position)]; }
  uint16_t operator[](int64_t position) const { return words_[Index(position)]; }
  static bool Contains(int64_t position) {
    return position >= kSampleBufferFirst && position <= kSampleBufferLast;
  }
  void Fill(uint16_t word) { words_.fill(word); }

 private:
  static std::size_t Index(int64_t position) {
    if (!Contains(position)) RaiseRangeError("sample position " + std::to_string(position));
    return static_cast<std::size_t>(position - kSampleBufferFirst);
  }
  std::array<uint16_t, kSampleBufferLast - kSampleBufferFirst + 1> words_{};
};

// A sample word read as a signed 16-bit value, and a signed value as its word.
inline int32_t SignedSample(uint16_t word) {
  return word > 32767 ? word - 65536 : word;
}
inline uint16_t SampleWord(int32_t value) {
  return static_cast<uint16_t>(value < 0 ? value + 65536 : value);
}

struct Wave {
  SampleBuffer samples;             // SampleBuffer
  uint16_t wave_samples = 0;        // WaveLength
  uint16_t loop_start_samples = 0;  // LoopStart: the first sample of the loop
  uint16_t loop_end_samples = 0;    // LoopEnd: the end of the loop, the period
  // Positions 1..335 of the first loaded file's header (index p - 1).
  std::array<uint8_t, kPatchHeaderSize> loaded_header{};
  bool reuse_loaded_header = false;  // ReuseLoadedHeader
};

// How the second input file comes into the first.
enum class CombineMode {
  kMix,             // sample by sample, with the mixing weight
  kAppend,          // "+": behind the first file's loop
  kVolume,          // ">": the second file is the volume of the first
  kAbsoluteVolume,  // "<": the second file's magnitude is
  kLeaveOut,        // a weight of no use: the first file alone
};

struct Combination {
  CombineMode mode = CombineMode::kMix;
  Real mix_weight = 50.0L;  // MixWeight when mixing: the second file's share, -100..100 %
};

// The answer of the user-defined patch's input line.
struct InputNames {
  std::string input_name1;  // InputName1, without extension
  std::string input_name2;  // InputName2, may be empty
  Combination combination;
  uint16_t repeat_count = 1;  // RepeatCount
};

}  // namespace sonoflet
