/*
 * Walks a patch from front to back: the fixed records are copied field by field, then the wave
 * records are followed as a chain in which each one's announced size gives the place of the next.
 * ReadPatchFile checks that a record lies within the file before ReadWaveRecord touches it, and
 * records what is absent by leaving the wave list short or data_bytes below wave_bytes.
 * WaveSamples later decodes one wave from the range stored in it, so it needs the same file bytes
 * again.
 */
#include "patchfile/patch_file.h"

#include <algorithm>

#include "patchfile/gf1_layout.h"

namespace sonoflet {
namespace {

// Keeps the zeros, so that the result can be compared in full with constants such as kPatchMagic,
// whose lengths count theirs.
std::string RawText(std::span<const uint8_t> bytes, gf1::BytesField field) {
  const auto text = gf1::Bytes(bytes, field);
  return {text.begin(), text.end()};
}

// A field without a zero byte is taken whole, since std::find then returns its end.
std::string TextUpToZero(std::span<const uint8_t> bytes, gf1::BytesField field) {
  const auto text = gf1::Bytes(bytes, field);
  return {text.begin(), std::find(text.begin(), text.end(), uint8_t{0})};
}

// The wave record that begins at `at`, which the file holds whole.
PatchWave ReadWaveRecord(std::span<const uint8_t> bytes, std::size_t at) {
  // The layout describes the first wave record only; this moves a field of it to the record at
  // `at`.
  const auto field = [at](auto first_record_field) {
    return gf1::InWaveRecordAt(first_record_field, at);
  };
  PatchWave wave;
  wave.record_offset = at;
  wave.name = TextUpToZero(bytes, field(gf1::kWaveName));
  wave.loop_fractions = gf1::Get(bytes, field(gf1::kLoopFractions));
  wave.wave_bytes = gf1::Get(bytes, field(gf1::kWaveSize));
  wave.loop_start_bytes = gf1::Get(bytes, field(gf1::kLoopStart));
  wave.loop_end_bytes = gf1::Get(bytes, field(gf1::kLoopEnd));
  wave.sample_rate_hz = gf1::Get(bytes, field(gf1::kSampleRate));
  wave.low_frequency_millihertz = gf1::Get(bytes, field(gf1::kLowFrequency));
  wave.high_frequency_millihertz = gf1::Get(bytes, field(gf1::kHighFrequency));
  wave.root_frequency_millihertz = gf1::Get(bytes, field(gf1::kRootFrequency));
  wave.tune = gf1::Get(bytes, field(gf1::kTune));
  wave.balance = gf1::Get(bytes, field(gf1::kBalance));
  const auto rates = gf1::Bytes(bytes, field(gf1::kEnvelopeRates));
  std::copy(rates.begin(), rates.end(), wave.envelope_rates.begin());
  const auto offsets = gf1::Bytes(bytes, field(gf1::kEnvelopeOffsets));
  std::copy(offsets.begin(), offsets.end(), wave.envelope_offsets.begin());
  wave.tremolo_sweep = gf1::Get(bytes, field(gf1::kTremoloSweep));
  wave.tremolo_rate = gf1::Get(bytes, field(gf1::kTremoloRate));
  wave.tremolo_depth = gf1::Get(bytes, field(gf1::kTremoloDepth));
  wave.vibrato_sweep = gf1::Get(bytes, field(gf1::kVibratoSweep));
  wave.vibrato_rate = gf1::Get(bytes, field(gf1::kVibratoRate));
  wave.vibrato_depth = gf1::Get(bytes, field(gf1::kVibratoDepth));
  wave.modes = gf1::Get(bytes, field(gf1::kModes));
  wave.scale_frequency = gf1::Get(bytes, field(gf1::kScaleFrequency));
  wave.scale_factor = gf1::Get(bytes, field(gf1::kScaleFactor));
  wave.data_offset = at + gf1::kWaveRecord.width;
  // The subtraction cannot wrap, because the caller has checked that the record ends within the
  // file. With 100 bytes announced and 60 left, data_bytes is 60 while wave_bytes stays 100.
  wave.data_bytes = std::min<std::size_t>(wave.wave_bytes, bytes.size() - wave.data_offset);
  return wave;
}

}  // namespace

std::variant<PatchFile, PatchReadError> ReadPatchFile(std::span<const uint8_t> bytes) {
  if (bytes.size() < gf1::kWaveRecord.offset) {
    return PatchReadError{std::to_string(bytes.size()) +
                          " bytes, too short for a patch: its records before the first wave "
                          "take " +
                          std::to_string(gf1::kWaveRecord.offset)};
  }
  PatchFile patch;
  patch.file_bytes = bytes.size();
  patch.magic = RawText(bytes, gf1::kMagic);
  patch.identifier = RawText(bytes, gf1::kIdentifier);
  patch.description = TextUpToZero(bytes, gf1::kDescription);
  patch.instrument_count = gf1::Get(bytes, gf1::kInstrumentCount);
  patch.voice_count = gf1::Get(bytes, gf1::kVoiceCount);
  patch.channel_count = gf1::Get(bytes, gf1::kChannelCount);
  patch.waveform_count = gf1::Get(bytes, gf1::kWaveformCount);
  patch.master_volume = gf1::Get(bytes, gf1::kMasterVolume);
  patch.data_size_bytes = gf1::Get(bytes, gf1::kDataSize);
  patch.instrument_number = gf1::Get(bytes, gf1::kInstrumentNumber);
  patch.instrument_name = TextUpToZero(bytes, gf1::kInstrumentName);
  patch.instrument_size_bytes = gf1::Get(bytes, gf1::kInstrumentSize);
  patch.layer_count = gf1::Get(bytes, gf1::kLayerCount);
  patch.layer_duplicate = gf1::Get(bytes, gf1::kLayerDuplicate);
  patch.layer_number = gf1::Get(bytes, gf1::kLayerNumber);
  patch.layer_size_bytes = gf1::Get(bytes, gf1::kLayerSize);
  patch.wave_count = gf1::Get(bytes, gf1::kWaveCount);

  // Each wave's record follows the announced samples of the one before.
  uint64_t at = gf1::kWaveRecord.offset;
  for (int k = 0; k < patch.wave_count; ++k) {
    // Stopping here leaves fewer waves than wave_count, which is what MissesWaves reports.
    if (at + gf1::kWaveRecord.width > bytes.size()) break;
    const PatchWave& wave =
        patch.waves.emplace_back(ReadWaveRecord(bytes, static_cast<std::size_t>(at)));
    // Advances by the announced size, not by data_bytes: after a truncated wave `at` lies beyond
    // the file, and the check above ends the loop. The 64-bit sum keeps a size near 2^32 from
    // wrapping back into the file.
    at = wave.data_offset + uint64_t{wave.wave_bytes};
  }
  // When the last wave is cut short, `at` exceeds the file size; the comparison then keeps the
  // subtraction from wrapping and the count stays 0.
  if (!patch.MissesWaves() && at < bytes.size()) {
    patch.trailing_bytes = bytes.size() - static_cast<std::size_t>(at);
  }
  return patch;
}

std::vector<int16_t> WaveSamples(const PatchWave& wave, std::span<const uint8_t> file) {
  const auto data = file.subspan(wave.data_offset, wave.data_bytes);
  const bool sixteen_bit = wave.Has(gf1::modes::kSixteenBit);
  const bool is_unsigned = wave.Has(gf1::modes::kUnsigned);
  std::vector<int16_t> samples;
  samples.reserve(sixteen_bit ? data.size() / 2 : data.size());
  const std::size_t step = sixteen_bit ? 2 : 1;
  // Requiring a whole step drops an odd last byte: 5 bytes of 16-bit data give 2 samples.
  for (std::size_t i = 0; i + step <= data.size(); i += step) {
    uint16_t word = sixteen_bit ? GetLe16(data, i) : static_cast<uint16_t>(data[i] << 8);
    // Flipping the top bit subtracts half scale: the unsigned 8-bit value 0x80 becomes 0x8000 and
    // then 0, and 0xFF becomes 0x7F00, or 32512.
    if (is_unsigned) word ^= 0x8000u;
    samples.push_back(static_cast<int16_t>(word));
  }
  return samples;
}

}  // namespace sonoflet
