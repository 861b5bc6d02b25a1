/*
 * Converts the data of a smpl chunk to and from SamplerChunk, and frequencies to and from MIDI
 * pitches. Parsing and writing share one table of offsets, so a change to the layout reaches both
 * directions. Parsing checks the lengths before it reads the fields they cover, and reports a
 * chunk that is too short as an error value.
 */
#include "patchfile/sampler_chunk.h"

#include <cmath>

#include "base/little_endian.h"

namespace sonoflet {
namespace {

// The chunk's fixed part, then one record per loop.
constexpr std::size_t kSamplePeriodOffset = 8;
constexpr std::size_t kUnityNoteOffset = 12;
constexpr std::size_t kPitchFractionOffset = 16;
constexpr std::size_t kLoopCountOffset = 28;
constexpr std::size_t kFixedBytes = 36;
constexpr std::size_t kLoopBytes = 24;
// Within a loop record.
constexpr std::size_t kLoopTypeOffset = 4;
constexpr std::size_t kLoopStartOffset = 8;
constexpr std::size_t kLoopEndOffset = 12;

constexpr double kSemitoneFractionUnits = 4294967296.0;  // 2^32
constexpr uint32_t kHighestNote = 127;

}  // namespace

std::variant<SamplerChunk, SamplerChunkError> ParseSamplerChunk(std::span<const uint8_t> data) {
  if (data.size() < kFixedBytes) {
    return SamplerChunkError{"the smpl chunk holds " + std::to_string(data.size()) +
                             " bytes, fewer than the " + std::to_string(kFixedBytes) +
                             " of its fixed part"};
  }
  SamplerChunk chunk;
  chunk.sample_period_ns = GetLe32(data, kSamplePeriodOffset);
  chunk.unity_note = GetLe32(data, kUnityNoteOffset);
  chunk.pitch_fraction = GetLe32(data, kPitchFractionOffset);
  const uint32_t loop_count = GetLe32(data, kLoopCountOffset);
  // Dividing the bytes present, instead of multiplying the announced count, keeps a huge count
  // from overflowing. With 84 bytes there is room for (84 - 36) / 24 = 2 loops; leftover bytes
  // short of a whole record are ignored.
  const std::size_t room = (data.size() - kFixedBytes) / kLoopBytes;
  if (loop_count > room) {
    return SamplerChunkError{"the smpl chunk announces " + std::to_string(loop_count) +
                             " loops but holds " + std::to_string(room)};
  }
  for (std::size_t k = 0; k < loop_count; ++k) {
    const std::size_t at = kFixedBytes + k * kLoopBytes;
    chunk.loops.push_back({GetLe32(data, at + kLoopTypeOffset),
                           GetLe32(data, at + kLoopStartOffset),
                           GetLe32(data, at + kLoopEndOffset)});
  }
  return chunk;
}

std::vector<uint8_t> SamplerChunkBytes(const SamplerChunk& chunk) {
  // The zero fill supplies the fields that are not set below, so only what SamplerChunk holds
  // needs writing.
  std::vector<uint8_t> data(kFixedBytes + chunk.loops.size() * kLoopBytes, 0);
  PutLe32(data, kSamplePeriodOffset, chunk.sample_period_ns);
  PutLe32(data, kUnityNoteOffset, chunk.unity_note);
  PutLe32(data, kPitchFractionOffset, chunk.pitch_fraction);
  PutLe32(data, kLoopCountOffset, static_cast<uint32_t>(chunk.loops.size()));
  for (std::size_t k = 0; k < chunk.loops.size(); ++k) {
    const std::size_t at = kFixedBytes + k * kLoopBytes;
    PutLe32(data, at, static_cast<uint32_t>(k));  // the loop's cue point
    PutLe32(data, at + kLoopTypeOffset, chunk.loops[k].type);
    PutLe32(data, at + kLoopStartOffset, chunk.loops[k].start_sample);
    PutLe32(data, at + kLoopEndOffset, chunk.loops[k].last_sample);
  }
  return data;
}

MidiPitchResult MidiPitchOfFrequency(double frequency_hz) {
  const double semitones = 69.0 + 12.0 * std::log2(frequency_hz / 440.0);
  // The negated comparison also catches a negative frequency, whose logarithm is not a number; a
  // frequency of 0 gives minus infinity and ends here too.
  if (!(semitones >= 0.0)) return {{0, 0}, true};
  double note = std::floor(semitones);
  double fraction = std::round((semitones - note) * kSemitoneFractionUnits);
  // A fraction just below 1 can round up to 2^32, which does not fit 32 bits, so it carries into
  // the next note. This must come before the range check, because the carry can turn 127 into 128.
  if (fraction >= kSemitoneFractionUnits) {
    note += 1.0;
    fraction = 0.0;
  }
  if (note > kHighestNote) return {{kHighestNote, 0xFFFFFFFFu}, true};
  return {{static_cast<uint32_t>(note), static_cast<uint32_t>(fraction)}, false};
}

// Note 69 with fraction 2^31 is 69.5 semitones, about 452.89 Hz.
double FrequencyOfMidiPitch(const MidiPitch& pitch) {
  const double semitones = static_cast<double>(pitch.note) +
                           static_cast<double>(pitch.fraction) / kSemitoneFractionUnits;
  return 440.0 * std::exp2((semitones - 69.0) / 12.0);
}

}  // namespace sonoflet
