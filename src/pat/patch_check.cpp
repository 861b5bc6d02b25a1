/*
 * Compares a parsed patch with what TiMidity++ and WildMIDI are known to do with it, and words
 * each difference as a finding. CheckPatch looks at the file's records once, then at each wave it
 * holds, and the Check functions add to one shared Findings list in a fixed order. Errors stand
 * for patches that players refuse, crash on or read wrongly, warnings for sound that differs or is
 * not as meant. Nothing is repaired and the patch is not changed. CheckStatus then reduces the
 * list to an exit status.
 */
#include "pat/patch_check.h"

#include <algorithm>
#include <cmath>

#include "pat/patch_terms.h"
#include "patchfile/gf1_layout.h"
#include "patchfile/imported_patch.h"

namespace sonoflet::pat {
namespace {

namespace modes = gf1::modes;

// The factor at which a key step is one semitone, as the finding in CheckPitch counts in 1024ths
// of a semitone.
constexpr uint16_t kUnityScaleFactor = 1024;
// TiMidity++ takes an envelope whose last offset is this or more for a broken one.
constexpr uint8_t kTimidityHighestLastOffset = 100;
constexpr uint8_t kAllRatesBroken = 63;
// The release tails count as different beyond both of these.
constexpr double kReleaseDifferenceSeconds = 0.02;
// Both limits are needed: the ratio alone would report tails of 5 and 15 ms, the difference alone
// 2.00 and 2.03 seconds.
constexpr double kReleaseRatio = 2.0;
// Stands in for a shorter release, so that the ratio does not divide by zero when a release takes
// no time.
constexpr double kShortestReleaseSeconds = 0.001;

// Shows one decimal below 10 ms and none from there on: 0.0042 s is "4.2 ms" and 0.25 s is "250
// ms".
std::string Ms(double seconds) {
  const double ms = seconds * 1000.0;
  return FixedText(ms, ms < 10.0 ? 1 : 0) + " ms";
}

// High half first, two digits in any case: 10 gives "0A".
std::string HexByte(uint8_t byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return {kHex[byte >> 4], kHex[byte & 0x0F]};
}

// Text from the patch may hold any byte. Escaping the ones outside printable ASCII, the quote and
// the backslash keeps a finding on one line and unambiguous: a zero byte shows as \x00.
std::string Quoted(const std::string& text) {
  std::string shown = "\"";
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative; the cast makes the range test and
    // HexByte see 128 to 255.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      shown += c;
    } else {
      shown += "\\x" + HexByte(byte);
    }
  }
  return shown + "\"";
}

// Collects findings in the order they are added, which is the order the user reads them in.
class Findings {
 public:
  void Error(std::string field, std::string why) {
    list_.push_back({Severity::kError, std::move(field), std::move(why)});
  }
  void Warning(std::string field, std::string why) {
    list_.push_back({Severity::kWarning, std::move(field), std::move(why)});
  }
  // Moves the list out, so it is meant to be called once, at the end.
  std::vector<Finding> Take() { return std::move(list_); }

 private:
  std::vector<Finding> list_;
};

// Looks at the fields that belong to the file as a whole. The tests are independent, so one file
// can get several of these errors.
void CheckFileRecords(const PatchFile& patch, Findings& findings) {
  if (patch.magic != kPatchMagic && patch.magic != kOlderPatchMagic) {
    findings.Error("magic", Quoted(patch.magic) +
                                " is not \"GF1PATCH110\" (or \"GF1PATCH100\"): both players "
                                "refuse the file");
  }
  if (patch.identifier != kPatchIdentifier) {
    findings.Error("identifier", Quoted(patch.identifier) +
                                     " is not \"ID#000002\": both players refuse the file");
  }
  // Just counts above 1 are reported; a count of 0 passes here, and so it does for the layers
  // below.
  if (patch.instrument_count > 1) {
    findings.Error("instruments", std::to_string(patch.instrument_count) +
                                      ": both players refuse a patch of more than one");
  }
  if (patch.layer_count > 1) {
    findings.Error("layers", std::to_string(patch.layer_count) +
                                 ": both players refuse an instrument of more than one");
  }
  if (patch.wave_count == 0) {
    findings.Error("waves", "the layer holds no wave: the players have nothing to play");
  }
  if (patch.MissesWaves()) {
    // The waves that were read come first, so the missing one is the next number: with 2 read of 5
    // announced it is wave 3.
    findings.Error("wave " + std::to_string(patch.waves.size() + 1),
                   "the file ends before its record (" + std::to_string(patch.wave_count) +
                       " waves announced): players read past the end or refuse the patch");
  }
}

// The name, such as "wave 2", opens the field of each finding. The tests after the empty one can
// add up: a cut-off wave may also have an odd size.
void CheckSizes(const PatchWave& wave, const std::string& name, Findings& findings) {
  const bool sixteen_bit = wave.Has(modes::kSixteenBit);
  if (wave.wave_bytes == 0) {
    findings.Error(name + " size", "0 bytes: players read outside an empty wave or refuse it");
    return;
  }
  if (wave.data_bytes < wave.wave_bytes) {
    findings.Error(name + " size", std::to_string(wave.wave_bytes) +
                                       " bytes announced, the file holds " +
                                       std::to_string(wave.data_bytes) +
                                       ": TiMidity++ refuses the patch, WildMIDI reads past "
                                       "the end of the file");
  }
  if (sixteen_bit && wave.wave_bytes % 2 != 0) {
    findings.Error(name + " size", std::to_string(wave.wave_bytes) +
                                       " bytes, odd for 16-bit samples: players read half a "
                                       "sample past the wave");
  }
  const uint64_t samples = SamplesOfBytes(wave, wave.wave_bytes);
  // The limit is the highest count that passes. The message speaks of the count one above it,
  // where the trouble begins.
  if (samples > kLongestPatchSamples) {
    findings.Error(name + " size", std::to_string(samples) +
                                       " samples: TiMidity++ refuses a wave of more than " +
                                       std::to_string(kLongestPatchSamples + 1) +
                                       " samples and hangs on one of exactly that many");
  }
}

// The first three tests exclude each other, so a wave gets at most one finding about its loop
// positions. An end beyond the wave is an error even when the wave does not loop; the other two
// matter to looping waves alone.
void CheckLoop(const PatchWave& wave, const std::string& name, Findings& findings) {
  const bool looping = wave.Has(modes::kLooping);
  if (wave.loop_end_bytes > wave.wave_bytes) {
    findings.Error(name + " loop end", std::to_string(wave.loop_end_bytes) +
                                           " bytes, beyond the wave's " +
                                           std::to_string(wave.wave_bytes) +
                                           ": players read outside the wave or refuse the patch");
  } else if (looping && wave.loop_start_bytes >= wave.loop_end_bytes) {
    findings.Error(name + " loop", "from byte " + std::to_string(wave.loop_start_bytes) + " to " +
                                       std::to_string(wave.loop_end_bytes) +
                                       ": an empty loop, which players hang on or drop");
  } else if (looping && wave.Has(modes::kSixteenBit) &&
             (wave.loop_start_bytes % 2 != 0 || wave.loop_end_bytes % 2 != 0)) {
    findings.Warning(name + " loop",
                     "an odd byte position in 16-bit samples: players move it to "
                     "the sample before, which changes the loop's length");
  }
  // Fractions that move both ends alike shift the loop without changing its length.
  const int start = wave.loop_fractions & 0x0F;
  // The low four bits belong to the start, the high four to the end. 0x52 moves the start by 2/16
  // and the end by 5/16 of a sample, so the loop grows by 3/16.
  const int end = wave.loop_fractions >> 4;
  // Asks again for a loop that is not empty and lies within the wave, since the change in cents
  // means nothing for the loops reported as errors above.
  if (looping && start != end && wave.loop_start_bytes < wave.loop_end_bytes &&
      wave.loop_end_bytes <= wave.wave_bytes) {
    const double cents = LoopFractionsCents(wave);
    std::string why = "0x" + HexByte(wave.loop_fractions) + ": the loop starts " +
                      std::to_string(start) + "/16 and ends " + std::to_string(end) +
                      "/16 of a sample later, so both players play it " +
                      FixedText(std::abs(cents), 2) + " cents " + (cents < 0 ? "flat" : "sharp");
    const auto printable = [](unsigned value) { return value >= 0x20 && value < 0x7F; };
    // A name that fills its field has no room for another letter, so a printable byte here may be
    // one that ran over: "A" is 0x41, which reads as start 1/16 and end 4/16.
    if (wave.name.size() == gf1::kWaveName.width && printable(wave.loop_fractions)) {
      why += " (it looks like an eighth letter of the name, \"" + wave.name +
             static_cast<char>(wave.loop_fractions) + "\")";
    }
    findings.Warning(name + " loop fractions", why);
  }
}

// The two zero tests are errors because players fail on the file; a scale factor other than 1024
// still plays, at other pitches.
void CheckPitch(const PatchWave& wave, const std::string& name, Findings& findings) {
  if (wave.sample_rate_hz == 0) {
    findings.Error(name + " sample rate", "0 Hz: both players crash on it");
  }
  if (wave.root_frequency_millihertz == 0) {
    findings.Error(name + " root frequency", "0 Hz: WildMIDI crashes on it, TiMidity++ hangs");
  }
  if (wave.scale_factor != kUnityScaleFactor) {
    findings.Warning(name + " scale factor",
                     std::to_string(wave.scale_factor) + ": TiMidity++ moves the pitch " +
                         std::to_string(wave.scale_factor) +
                         "/1024 of a semitone a key (0: the same pitch on every key), "
                         "WildMIDI up to 0.4 plays every key in tune");
  }
}

// The seconds a note's release takes from its sustain level through the stages given.
double ReleaseSeconds(const PatchWave& wave, int first_stage) {
  double seconds = 0.0;
  // The release begins at the level the third stage reached, whichever stage comes first. Started
  // at index 4, the first step therefore runs from offset 2 straight to offset 4 and leaves offset
  // 3 out.
  uint8_t level = wave.envelope_offsets[2];
  // Stages count from 0 here and from 1 in the messages: first_stage 3 is the 4th rate.
  for (int stage = first_stage; stage < 6; ++stage) {
    const auto k = static_cast<std::size_t>(stage);
    seconds += EnvelopeStageSeconds(wave.envelope_rates[k], level, wave.envelope_offsets[k]);
    level = wave.envelope_offsets[k];
  }
  return seconds;
}

// Gives at most one finding, the one that matters most to the sound. The order counts: silence
// comes before an envelope that one player drops, and the releases are compared last, when both
// players apply the envelope and fast release is off.
void CheckEnvelope(const PatchWave& wave, const std::string& name, Findings& findings) {
  if (!wave.Has(modes::kEnvelope)) return;
  const auto& rates = wave.envelope_rates;
  const auto& offsets = wave.envelope_offsets;
  if (std::all_of(offsets.begin(), offsets.end(), [](uint8_t o) { return o == 0; })) {
    findings.Warning(name + " envelope", "its offsets are all 0: the wave plays silence");
    return;
  }
  // TiMidity++ drops an envelope it takes for a mistake (its loader's guess, measured).
  const bool loops =
      wave.Has(modes::kLooping) || wave.Has(modes::kBidirectional) || wave.Has(modes::kBackward);
  std::string dropped;
  // The first reason that fits is the one named. The three are alternatives, and the text
  // completes the sentence built below.
  if (!loops) {
    dropped = "of a wave that does not loop";
  } else if (std::all_of(rates.begin(), rates.end(),
                         [](uint8_t r) { return r == kAllRatesBroken; })) {
    dropped = "whose six rates are all 63";
  } else if (offsets[5] >= kTimidityHighestLastOffset) {
    dropped = "whose last offset is 100 or more (" + std::to_string(offsets[5]) + ")";
  }
  if (!dropped.empty()) {
    findings.Warning(name + " envelope", "TiMidity++ ignores an envelope " + dropped +
                                             ", WildMIDI applies it: the note sounds different");
    return;
  }
  if (wave.Has(modes::kFastRelease)) {
    findings.Warning(name + " modes",
                     "fast release: WildMIDI ends the note with the 6th rate "
                     "alone, TiMidity++ ignores the bit");
    return;
  }
  // Measured: on note off TiMidity++ runs the envelope from the 4th stage, WildMIDI
  // (0.4) from the 5th, as if it took the two release rates for swapped.
  const double timidity = ReleaseSeconds(wave, 3);
  const double wildmidi = ReleaseSeconds(wave, 4);
  // The floor applies to the shorter time alone. Releases of 0 and 0.3 s compare as 0.001 and 0.3
  // s, a ratio of 300.
  const double shorter = std::max(std::min(timidity, wildmidi), kShortestReleaseSeconds);
  const double longer = std::max(timidity, wildmidi);
  // Releases of 0.1 and 0.3 s are reported: they lie 0.2 s apart and their ratio is 3.
  if (longer - shorter > kReleaseDifferenceSeconds && longer / shorter > kReleaseRatio) {
    findings.Warning(name + " release",
                     "TiMidity++ releases the note from the 4th envelope rate (" +
                         std::to_string(rates[3]) + ", about " + Ms(timidity) +
                         "), WildMIDI from the 5th (" + std::to_string(rates[4]) + ", about " +
                         Ms(wildmidi) + "), as if the two were swapped: the note's tail differs");
  }
}

// Backward without the looping bit is the one combination reported here; CheckEnvelope likewise
// counts such a wave as looping for TiMidity++.
void CheckModes(const PatchWave& wave, const std::string& name, Findings& findings) {
  if (wave.Has(modes::kBackward) && !wave.Has(modes::kLooping)) {
    findings.Warning(name + " modes",
                     "backward without looping: TiMidity++ loops the wave, "
                     "WildMIDI plays it once");
  }
}

}  // namespace

// Covers the waves that were read, even when the file announces more. They are numbered from 1, as
// the wav command's --wave counts them.
std::vector<Finding> CheckPatch(const PatchFile& patch) {
  Findings findings;
  CheckFileRecords(patch, findings);
  for (std::size_t k = 0; k < patch.waves.size(); ++k) {
    const PatchWave& wave = patch.waves[k];
    const std::string name = "wave " + std::to_string(k + 1);
    CheckSizes(wave, name, findings);
    CheckLoop(wave, name, findings);
    CheckPitch(wave, name, findings);
    CheckModes(wave, name, findings);
    CheckEnvelope(wave, name, findings);
  }
  return findings.Take();
}

// The numbers have to stay equal to kDone, kWarnings and kFailed in commands.h, as Check merges
// them with its own status.
int CheckStatus(const std::vector<Finding>& findings) {
  if (findings.empty()) return 0;
  const bool error = std::any_of(findings.begin(), findings.end(),
                                 [](const Finding& f) { return f.severity == Severity::kError; });
  return error ? 2 : 1;
}

}  // namespace sonoflet::pat
