/*
 * Converts raw patch numbers into seconds, samples, cents and words, with functions that share no
 * state. Stage times scale the full sweep, and the loop detune compares the loop length with and
 * without its fractions. Input that has no answer, such as an empty loop or a frequency of zero,
 * gives 0 or "no note" before it can reach a division or logarithm.
 */
#include "pat/patch_terms.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "patchfile/gf1_layout.h"

namespace sonoflet::pat {
namespace {

// A full sweep at increment 1 in the fastest range: 4095 volume steps, one every
// 22.4 microseconds.
constexpr double kFastestSweepSeconds = 0.091728;
constexpr int kRangeShift = 6;
constexpr uint8_t kIncrementMask = 0x3F;
constexpr double kRangeFactor = 8.0;
constexpr double kOffsetSpan = 255.0;

}  // namespace

double EnvelopeSweepSeconds(uint8_t rate) {
  // Rate 74 is range 1 with increment 10: 0.091728 * 8 / 10 is about 0.073 seconds.
  const int increment = rate & kIncrementMask;
  if (increment == 0) return 0.0;
  return kFastestSweepSeconds * std::pow(kRangeFactor, rate >> kRangeShift) / increment;
}

// The sweep's share by distance, the same up or down: 0 to 51 takes a fifth of it.
double EnvelopeStageSeconds(uint8_t rate, uint8_t from_offset, uint8_t to_offset) {
  return EnvelopeSweepSeconds(rate) * std::abs(from_offset - to_offset) / kOffsetSpan;
}

// Width, sign and looping are always stated; the other bits appear only when set. 0x65 gives
// "16-bit, signed, looping, sustain, envelope".
std::string ModeWords(uint8_t modes) {
  namespace m = gf1::modes;
  std::string words = (modes & m::kSixteenBit) != 0 ? "16-bit" : "8-bit";
  words += (modes & m::kUnsigned) != 0 ? ", unsigned" : ", signed";
  words += (modes & m::kLooping) != 0 ? ", looping" : ", not looping";
  if ((modes & m::kBidirectional) != 0) words += ", bidirectional";
  if ((modes & m::kBackward) != 0) words += ", backward";
  if ((modes & m::kSustain) != 0) words += ", sustain";
  if ((modes & m::kEnvelope) != 0) words += ", envelope";
  if ((modes & m::kFastRelease) != 0) words += ", fast release";
  return words;
}

// An odd last byte of a 16-bit wave is dropped.
uint64_t SamplesOfBytes(const PatchWave& wave, uint64_t bytes) {
  return wave.Has(gf1::modes::kSixteenBit) ? bytes / 2 : bytes;
}

// For a 16-bit loop from byte 100 to 300 with fractions 0x80, this is 150.5 - 50 = 100.5 samples.
double LoopLengthSamples(const PatchWave& wave) {
  const double start = static_cast<double>(SamplesOfBytes(wave, wave.loop_start_bytes)) +
                       (wave.loop_fractions & 0x0F) / 16.0;
  const double end = static_cast<double>(SamplesOfBytes(wave, wave.loop_end_bytes)) +
                     (wave.loop_fractions >> 4) / 16.0;
  return end > start ? end - start : 0.0;
}

double LoopFractionsCents(const PatchWave& wave) {
  const double whole = static_cast<double>(SamplesOfBytes(wave, wave.loop_end_bytes)) -
                       static_cast<double>(SamplesOfBytes(wave, wave.loop_start_bytes));
  const double with_fractions = LoopLengthSamples(wave);
  if (whole <= 0.0 || with_fractions <= 0.0) return 0.0;
  // The minus makes a longer loop flat: 100.5 samples against 100 is about -8.63 cents.
  return -1200.0 * std::log2(with_fractions / whole);
}

std::string NoteText(double frequency_hz) {
  // Written as a negation so that NaN is turned away too.
  if (!(frequency_hz > 0.0)) return "no note";
  static constexpr std::array<const char*, 12> kNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                         "F#", "G",  "G#", "A",  "A#", "B"};
  const double semitones = 69.0 + 12.0 * std::log2(frequency_hz / 440.0);
  const double note = std::round(semitones);
  const double cents = (semitones - note) * 100.0;
  const auto index = static_cast<long>(note);
  // Division truncates towards zero, so negative notes need the -11 to round down: -1 is B in
  // octave -2, 60 is C4.
  const long octave = (index >= 0 ? index / 12 : (index - 11) / 12) - 1;
  const auto name = static_cast<std::size_t>(((index % 12) + 12) % 12);
  return std::string(kNames[name]) + std::to_string(octave) + " (MIDI " + std::to_string(index) +
         ") " + SignedText(cents) + " cents";
}

std::string FixedText(double value, int decimals) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
  return text.data();
}

std::string SignedText(double value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%+.2f", value);
  return text.data();
}

}  // namespace sonoflet::pat
