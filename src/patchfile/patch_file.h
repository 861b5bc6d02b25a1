#pragma once
// A whole GF1 patch file read into its records: the file header, the instrument record,
// the layer record and every wave record, each with the range of its samples in the
// file. Reading judges nothing: a patch that the players would refuse still reads as
// long as its records are there, and what the file lacks (records, samples) is told in
// the result. Only a file too short for the records before the first wave is refused.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sonoflet {

// The texts the players take as a patch's magic and identifier (each with its zero).
inline constexpr std::string_view kPatchMagic{"GF1PATCH110\0", 12};
inline constexpr std::string_view kOlderPatchMagic{"GF1PATCH100\0", 12};
inline constexpr std::string_view kPatchIdentifier{"ID#000002\0", 10};

struct PatchWave {
  std::size_t record_offset = 0;  // where the wave record begins in the file
  std::string name;               // the wave name up to its first zero byte
  uint8_t loop_fractions = 0;     // sixteenths of a sample: start low nibble, end high
  uint32_t wave_bytes = 0;        // the samples' size as announced
  uint32_t loop_start_bytes = 0;
  uint32_t loop_end_bytes = 0;
  uint16_t sample_rate_hz = 0;
  uint32_t low_frequency_millihertz = 0;
  uint32_t high_frequency_millihertz = 0;
  uint32_t root_frequency_millihertz = 0;
  uint16_t tune = 0;
  uint8_t balance = 0;
  std::array<uint8_t, 6> envelope_rates{};
  std::array<uint8_t, 6> envelope_offsets{};
  uint8_t tremolo_sweep = 0;
  uint8_t tremolo_rate = 0;
  uint8_t tremolo_depth = 0;
  uint8_t vibrato_sweep = 0;
  uint8_t vibrato_rate = 0;
  uint8_t vibrato_depth = 0;
  uint8_t modes = 0;
  uint16_t scale_frequency = 0;
  uint16_t scale_factor = 0;
  // The samples begin right behind the record; of the wave_bytes announced, the file
  // holds data_bytes (fewer when it ends early).
  std::size_t data_offset = 0;
  std::size_t data_bytes = 0;

  bool Has(uint8_t mode) const { return (modes & mode) != 0; }
};

struct PatchFile {
  std::size_t file_bytes = 0;
  std::string magic;        // all 12 bytes, zeros included
  std::string identifier;   // all 10 bytes
  std::string description;  // up to its first zero byte
  uint8_t instrument_count = 0;
  uint8_t voice_count = 0;
  uint8_t channel_count = 0;
  uint16_t waveform_count = 0;
  uint16_t master_volume = 0;
  uint32_t data_size_bytes = 0;
  uint16_t instrument_number = 0;
  std::string instrument_name;  // up to its first zero byte
  uint32_t instrument_size_bytes = 0;
  uint8_t layer_count = 0;
  uint8_t layer_duplicate = 0;
  uint8_t layer_number = 0;
  uint32_t layer_size_bytes = 0;
  uint8_t wave_count = 0;  // the waves the layer announces
  // The wave records the file holds, in file order; fewer than wave_count when the
  // file ends inside a record or inside the samples before one.
  std::vector<PatchWave> waves;
  // Bytes behind the last announced wave's samples (0 when waves are missing).
  std::size_t trailing_bytes = 0;

  bool MissesWaves() const { return waves.size() < wave_count; }
};

struct PatchReadError {
  std::string message;
};

std::variant<PatchFile, PatchReadError> ReadPatchFile(std::span<const uint8_t> bytes);

// A wave's samples as the players read them, as signed 16-bit values: 8-bit data as
// the high byte, unsigned data turned signed; a 16-bit wave's odd last byte is left
// out. `file` is the whole file the wave was read from.
std::vector<int16_t> WaveSamples(const PatchWave& wave, std::span<const uint8_t> file);

}  // namespace sonoflet
