#include "patchfile/patch_header.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string_view>

#include "patchfile/gf1_layout.h"

namespace sonoflet {

static_assert(gf1::kHeaderSize == kPatchHeaderSize);

namespace {

constexpr uint16_t kSampleRateHz = 44000;
constexpr uint32_t kHighFrequencyMilliHz = 12574617;
constexpr uint32_t kDefaultRootMilliHz = 440000;
constexpr uint32_t kRecordSize = 416;  // the same for every patch, whatever its size
constexpr uint16_t kTune = 512;
constexpr uint16_t kScaleFrequency = 60;
constexpr uint16_t kScaleFactor = 1024;
// The description's text is padded with blanks to this length; zero bytes follow.
constexpr std::size_t kDescriptionTextLength = 39;
// Two's complement samples with no reversal or ping-pong.
constexpr uint8_t kModes =
    gf1::modes::kSixteenBit | gf1::modes::kLooping | gf1::modes::kSustain | gf1::modes::kEnvelope;
constexpr std::array<uint8_t, gf1::kWaveReserved.width> kWaveReserved = {
    0x6E, 0x03, 0x34, 0x3C, 0x20, 0x00, 0x10, 0xC7, 0x0B, 0x60, 0x00, 0x02,
    0x02, 0x00, 0xB0, 0x3E, 0x34, 0x3C, 0xC7, 0x07, 0x34, 0x3C, 0x20, 0x00,
    0x36, 0xC7, 0x75, 0x14, 0xD7, 0x06, 0x02, 0x00, 0x00, 0x02, 0xB0, 0x3E};

// Parameter positions in PatchParameters.
constexpr std::size_t kVibrato1 = 0;
constexpr std::size_t kTremolo1 = 3;
constexpr std::size_t kEnvelope1 = 6;
constexpr std::size_t kBalance = 18;

uint8_t LowByte(uint16_t value) {
  return static_cast<uint8_t>(value & 0xFFu);
}

uint32_t EvenBelow(uint32_t bytes) {
  return bytes & ~1u;
}

// L = 0 announces 400 and 200 bytes, any other L 400 L + 200 and 400 L, rounded. Both
// are then brought down to an even count and to the data that follow, so that no
// player reads past the end of the file or into half a sample, and a loop that would
// be empty covers the whole wave. A generated wave loops from its first sample.
AnnouncedSizes GeneratedWaveSizes(Real length_in_use, uint32_t generated_samples) {
  AnnouncedSizes sizes;
  if (length_in_use == 0.0L) {
    sizes.wave_bytes = 400;
    sizes.loop_end_bytes = 200;
  } else {
    sizes.wave_bytes = static_cast<uint32_t>(RoundToInteger(400.0L * length_in_use + 200.0L));
    sizes.loop_end_bytes = static_cast<uint32_t>(RoundToInteger(400.0L * length_in_use));
  }
  const uint32_t data_bytes = 2 * generated_samples;
  sizes.wave_bytes = EvenBelow(std::min(sizes.wave_bytes, data_bytes));
  sizes.loop_end_bytes = EvenBelow(std::min(sizes.loop_end_bytes, sizes.wave_bytes));
  // A loop that rounds to nothing (L below 0.005) would stall the players; the loop
  // then takes the whole wave, one period of 100 samples.
  if (sizes.loop_end_bytes <= sizes.loop_start_bytes) sizes.loop_end_bytes = sizes.wave_bytes;
  return sizes;
}

}  // namespace

bool IsGeneratedChoice(MenuChoice choice) {
  return choice == MenuChoice::kBasicShapes || choice == MenuChoice::kOvertones ||
         choice == MenuChoice::kWhiteNoise;
}

Real LengthInUse(MenuChoice choice, Real patch_length) {
  if (!IsGeneratedChoice(choice)) return patch_length;
  if (!(patch_length >= 0.0L)) return 0.0L;  // negative, or not a number at all
  return std::min(patch_length, kLongestGeneratedLength);
}

uint32_t GeneratedSampleCount(MenuChoice choice, Real length_in_use) {
  switch (choice) {
    case MenuChoice::kBasicShapes: {
      // Pairs of periods A and B, and one more period A unless L is 0.
      const Real periods_length = length_in_use == 0.0L ? 1.0L : length_in_use;
      const auto pairs = static_cast<uint32_t>(TruncateToInteger(periods_length + 0.999L));
      return 100 * (2 * pairs + (length_in_use != 0.0L ? 1 : 0));
    }
    case MenuChoice::kOvertones: {
      // Samples 0..N.
      const Real extra = length_in_use == 0.0L ? 100.0L : 0.0L;
      return static_cast<uint32_t>(RoundToInteger(200.0L * length_in_use + 99.0L + extra)) + 1;
    }
    case MenuChoice::kWhiteNoise:
      if (length_in_use == 0.0L) return 200;
      return static_cast<uint32_t>(RoundToInteger(200.0L * length_in_use + 100.0L));
    default:
      return 0;
  }
}

PatchPlan PlanPatch(MenuChoice choice, Real patch_length) {
  PatchPlan plan;
  plan.choice = choice;
  plan.length_in_use = LengthInUse(choice, patch_length);
  plan.generated_samples = GeneratedSampleCount(choice, plan.length_in_use);
  if (IsGeneratedChoice(choice)) {
    plan.announced = GeneratedWaveSizes(plan.length_in_use, plan.generated_samples);
  }
  return plan;
}

AnnouncedSizes EditedWaveSizes(Real length_in_use, const AnnouncedSizes& wave_bytes) {
  if (length_in_use != 0.0L) return wave_bytes;
  AnnouncedSizes sizes = wave_bytes;
  // An edited wave shorter than 200 samples announces only what it has.
  sizes.wave_bytes = std::min<uint32_t>(400, wave_bytes.wave_bytes);
  sizes.loop_end_bytes = std::min<uint32_t>(200, sizes.wave_bytes);
  if (sizes.loop_start_bytes >= sizes.loop_end_bytes) sizes.loop_start_bytes = 0;
  return sizes;
}

std::string HertzText(uint32_t millihertz) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%u.%03u", millihertz / 1000, millihertz % 1000);
  return text.data();
}

uint32_t RootFrequencyField(Real patch_frequency) {
  // Players divide by the root frequency and step through the wave by the ratio of the
  // note to it: a root of 0 (a frequency text that is not a number), a negative one or
  // one below the lowest note the patch is made for gives a patch that they cannot
  // play, so such a root is written as the default 440 Hz.
  const Real milli_hz = RoundHalfEven(patch_frequency * 1000.0L);
  if (!(milli_hz >= static_cast<Real>(kLowestRootMillihertz))) return kDefaultRootMilliHz;
  // The prompt holds the frequency at 16,777 Hz, which fits the field's three bytes.
  return static_cast<uint32_t>(std::min(milli_hz, static_cast<Real>(kHighestRootMillihertz)));
}

std::array<uint8_t, kPatchHeaderSize> PatchHeaderBytes(const PatchSettings& patch,
                                                       const AnnouncedSizes& sizes) {
  std::array<uint8_t, kPatchHeaderSize> header{};
  std::span<uint8_t> bytes(header);

  // File header.
  gf1::PutText(bytes, gf1::kMagic, "GF1PATCH110");
  gf1::PutText(bytes, gf1::kIdentifier, "ID#000002");
  const std::span<uint8_t> description = gf1::Bytes(bytes, gf1::kDescription);
  std::fill_n(description.begin(), kDescriptionTextLength, static_cast<uint8_t>(' '));
  gf1::PutText(bytes, gf1::kDescription, "Created with SONOFLET v.1.11");
  gf1::Put(bytes, gf1::kInstrumentCount, 1);
  gf1::Put(bytes, gf1::kVoiceCount, 14);
  gf1::Put(bytes, gf1::kChannelCount, 1);
  gf1::Put(bytes, gf1::kWaveformCount, 1);
  gf1::Put(bytes, gf1::kMasterVolume, 127);
  gf1::Put(bytes, gf1::kDataSize, kRecordSize);

  // Instrument record.
  gf1::Put(bytes, gf1::kInstrumentSize, kRecordSize);
  gf1::Put(bytes, gf1::kLayerCount, 1);

  // Layer record.
  gf1::Put(bytes, gf1::kLayerSize, kRecordSize);
  gf1::Put(bytes, gf1::kWaveCount, 1);

  // Wave record. The byte after the name is the loop points' fractions, which stay 0,
  // so only seven characters of the name fit.
  gf1::PutText(bytes, gf1::kWaveName, patch.patch_name);
  gf1::Put(bytes, gf1::kLoopFractions, 0);
  gf1::Put(bytes, gf1::kWaveSize, sizes.wave_bytes);
  gf1::Put(bytes, gf1::kLoopStart, sizes.loop_start_bytes);
  gf1::Put(bytes, gf1::kLoopEnd, sizes.loop_end_bytes);
  gf1::Put(bytes, gf1::kSampleRate, kSampleRateHz);
  gf1::Put(bytes, gf1::kLowFrequency, kLowestRootMillihertz);
  gf1::Put(bytes, gf1::kHighFrequency, kHighFrequencyMilliHz);
  gf1::Put(bytes, gf1::kRootFrequency, RootFrequencyField(patch.patch_frequency));
  gf1::Put(bytes, gf1::kTune, kTune);

  const PatchParameters& parameters = patch.patch_parameters;
  gf1::Put(bytes, gf1::kBalance, LowByte(parameters[kBalance]));
  const std::span<uint8_t> envelope = gf1::Bytes(bytes, gf1::kEnvelope);
  for (std::size_t k = 0; k < envelope.size(); ++k)
    envelope[k] = LowByte(parameters[kEnvelope1 + k]);
  // The triple the parameter form calls vibrato sits where players read the tremolo.
  gf1::Put(bytes, gf1::kTremoloSweep, LowByte(parameters[kVibrato1]));
  gf1::Put(bytes, gf1::kTremoloRate, LowByte(parameters[kVibrato1 + 1]));
  gf1::Put(bytes, gf1::kTremoloDepth, LowByte(parameters[kVibrato1 + 2]));
  gf1::Put(bytes, gf1::kVibratoSweep, LowByte(parameters[kTremolo1]));
  gf1::Put(bytes, gf1::kVibratoRate, LowByte(parameters[kTremolo1 + 1]));
  gf1::Put(bytes, gf1::kVibratoDepth, LowByte(parameters[kTremolo1 + 2]));
  gf1::Put(bytes, gf1::kModes, kModes);
  gf1::Put(bytes, gf1::kScaleFrequency, kScaleFrequency);
  gf1::Put(bytes, gf1::kScaleFactor, kScaleFactor);
  std::copy(kWaveReserved.begin(), kWaveReserved.end(),
            gf1::Bytes(bytes, gf1::kWaveReserved).begin());
  return header;
}

void WritePatchHeader(const PatchSettings& patch, const AnnouncedSizes& sizes,
                      OutputFile& patch_file) {
  patch_file.WriteBytes(PatchHeaderBytes(patch, sizes));
}

}  // namespace sonoflet
