#pragma once
// What a patch's numbers mean to the players, shared by `info` and `check`: the time an
// envelope rate takes, the loop fractions, the mode bits in words, the root frequency
// as a MIDI note.

#include <cstdint>
#include <string>

#include "patchfile/patch_file.h"

namespace sonoflet::pat {

// The seconds an envelope rate byte takes to sweep the whole volume range: the upper two
// bits choose a range (each eight times slower than the one before), the lower six an
// increment; an increment of 0 does not move (0 seconds).
double EnvelopeSweepSeconds(uint8_t rate);

// The seconds a stage of this rate takes from one offset to another.
double EnvelopeStageSeconds(uint8_t rate, uint8_t from_offset, uint8_t to_offset);

// The mode bits in words ("16-bit, signed, looping, forward, sustain, envelope").
std::string ModeWords(uint8_t modes);

// How many samples a wave of this many bytes holds, and the sample a byte position is.
uint64_t SamplesOfBytes(const PatchWave& wave, uint64_t bytes);

// The loop's length in samples, with the fractions; 0 when the loop is empty.
double LoopLengthSamples(const PatchWave& wave);

// The detune in cents that the loop fractions cause: the loop plays longer (flat) or
// shorter (sharp) than its whole samples.
double LoopFractionsCents(const PatchWave& wave);

// A frequency as the nearest MIDI note and cents ("C4 (60) +0.03 cents").
std::string NoteText(double frequency_hz);

// A number with two decimals and its sign ("+3.24", "-0.10").
std::string SignedText(double value);

// A number with this many decimals ("3.2").
std::string FixedText(double value, int decimals);

}  // namespace sonoflet::pat
