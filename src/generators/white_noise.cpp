/*
 * Reseeds a 32-bit linear congruential generator from the clock for each run, then steps it once
 * per sample, so equal clock readings give equal noise.
 */
#include "generators/white_noise.h"

namespace sonoflet {
namespace {

// Draws cover 0..64,999, so the file holds 0..32,767 and -32,768..-537.
constexpr uint16_t kNoiseBound = 65000;

}  // namespace

uint32_t NoiseSeedFor(const TimeOfDay& time) {
  const auto byte = [](int value) { return static_cast<uint32_t>(value) & 0xFFu; };
  // Seconds fill the top byte, so 12:34:56.78 gives 0x384E0C22.
  return ((byte(time.second) << 8 | byte(time.hundredths)) << 16) |
         (byte(time.hour) << 8 | byte(time.minute));
}

uint16_t NoiseRandom(NoiseSettings& noise, uint16_t bound) {
  noise.noise_seed = noise.noise_seed * 134775813u + 1u;
  // The low bits of such a generator repeat quickly, so they are dropped.
  return static_cast<uint16_t>((noise.noise_seed >> 16) % bound);
}

void GenerateWhiteNoise(NoiseSettings& noise, Clock& clock, uint32_t sample_count,
                        SampleWriter& writer) {
  noise.noise_seed = NoiseSeedFor(clock.Now());
  for (uint32_t k = 0; k < sample_count; ++k) writer.Put(NoiseRandom(noise, kNoiseBound));
}

}  // namespace sonoflet
