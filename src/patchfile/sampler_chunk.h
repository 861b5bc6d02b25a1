#pragma once
// The sampler chunk ("smpl") of a WAV file: the MIDI note at which the recording sounds
// at its own sample rate, with the fraction of a semitone above it, and the loops. It is
// what samplers and trackers read a recording's tuning and loop from. The functions
// work on the chunk's data, the bytes after its 8-byte chunk header.

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace sonoflet {

enum class SamplerLoopType : uint32_t { kForward = 0, kAlternating = 1, kBackward = 2 };

struct SamplerLoop {
  uint32_t type = 0;  // a SamplerLoopType, or another value some writer chose
  uint32_t start_sample = 0;
  uint32_t last_sample = 0;  // the loop's last sample: it plays too
};

struct SamplerChunk {
  uint32_t sample_period_ns = 0;  // 10^9 / the sample rate
  uint32_t unity_note = 60;       // MIDI note 0..127
  uint32_t pitch_fraction = 0;    // of a semitone above the note, in units of 2^-32
  std::vector<SamplerLoop> loops;
};

struct SamplerChunkError {
  std::string message;
};

std::variant<SamplerChunk, SamplerChunkError> ParseSamplerChunk(std::span<const uint8_t> data);
std::vector<uint8_t> SamplerChunkBytes(const SamplerChunk& chunk);

// A pitch as a MIDI note and the fraction of a semitone above it.
struct MidiPitch {
  uint32_t note = 0;
  uint32_t fraction = 0;  // units of 2^-32 semitone
};

// The pitch of a frequency (A4 = note 69 = 440 Hz, twelve equal semitones an octave),
// held to the notes 0..127: `held` tells when the frequency lay outside them.
struct MidiPitchResult {
  MidiPitch pitch;
  bool held = false;
};
MidiPitchResult MidiPitchOfFrequency(double frequency_hz);
double FrequencyOfMidiPitch(const MidiPitch& pitch);

}  // namespace sonoflet
