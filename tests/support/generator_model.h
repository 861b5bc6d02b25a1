#pragma once
// A second, deliberately plain rendering of the patch generators, written for the tests
// from the documented behaviour only: the GF1 header, the sample stream, the basic-shape
// and overtone dialogues and generators and the white noise. It shares no code with the
// program. Each model sample carries a flag saying whether its unrounded value lay at a
// half, where two correct evaluations may round to neighbours.

#include <cstdint>
#include <string>
#include <vector>

namespace sonoflet::model {

using Real = long double;

struct Sample {
  int32_t value = 0;     // as handed to the sample stream, before the 16-bit wrap
  bool at_half = false;  // the rounding that produced it was at (or within noise of) .5
};

// ---- the patch file -------------------------------------------------------------------

struct HeaderInputs {
  std::string name = "sonoflet";
  Real frequency = 440;
  Real length = 1;
  std::vector<unsigned> parameters = {0,   0,   0,   0,   0,   0, 63, 31, 199, 60,
                                      160, 254, 246, 244, 246, 9, 8,  9,  7};
};

// The 335 header bytes of a generated patch.
std::vector<uint8_t> Header(const HeaderInputs& in);

// The 16-bit file form of a streamed value.
inline uint16_t Wrapped(int32_t value) {
  if (value < 0) value += 65536;
  if (value >= 65536) value -= 65536;
  return static_cast<uint16_t>(value);
}

// ---- basic shapes ---------------------------------------------------------------------

struct BasicShapes {
  Real asymmetry1 = 50, asymmetry2 = 50;
  int offset1 = 1, offset2 = 1;
  Real power1 = 1, power2 = 1;
  std::string marks1, marks2;
};

// The two typed lines (each at most 40 characters) as the dialogue reads them.
BasicShapes EnterBasicShapes(std::string s, std::string power_line);

std::vector<Sample> GenerateBasicShapes(const BasicShapes& in, Real length);

// ---- overtones ------------------------------------------------------------------------

struct Overtone {
  Real number = 0, weight = 0, power1 = 1, power2 = 1, phase_offset = 0;
};

struct OvertoneRow {
  std::string overtone, factor, offset, power;
};

// The typed rows as the dialogue stores them (at most 22; each field cut to 20).
std::vector<Overtone> EnterOvertones(const std::vector<OvertoneRow>& rows);

// Overtone samples, clipped to 16 bits; an empty list or a zero peak is silence.
std::vector<Sample> SynthesizeOvertones(const std::vector<Overtone>& table, Real length);

// ---- white noise ----------------------------------------------------------------------

std::vector<Sample> GenerateWhiteNoise(int hour, int minute, int second, int hundredths,
                                       Real length);

// ---- the live plot --------------------------------------------------------------------

// The height of a signed sample on a screen whose highest row is `max_y`.
int PlotY(int value, int max_y);

}  // namespace sonoflet::model
