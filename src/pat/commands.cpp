/*
 * Carries out the tool's commands, from file names to report lines and an exit status. Info, Check
 * and ExportWav start from ReadPatch, which yields the parsed patch or the reason there is none.
 * Import goes the other way, from a sound file to a patch. Functions that can fail hand back a
 * variant or an optional reason, which the commands test before going on. Export and import write
 * their output file after the conversion has succeeded, so a refused input leaves an existing
 * output file alone.
 */
#include "pat/commands.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>
#include <variant>

#include "pat/patch_check.h"
#include "pat/patch_report.h"
#include "pat/patch_terms.h"
#include "pat/tool_files.h"
#include "patchfile/gf1_layout.h"
#include "patchfile/parameter_words.h"
#include "patchfile/patch_file.h"
#include "patchfile/patch_header.h"
#include "patchfile/sampler_chunk.h"
#include "patchfile/wav_import.h"
#include "state/patch_settings.h"

namespace sonoflet::pat {
namespace {

namespace modes = gf1::modes;

// Patch sets hold waves of at most a few megabytes; this leaves room for every wave
// the players take.
constexpr uint64_t kLongestPatchFileBytes = uint64_t{256} << 20;

void Say(std::FILE* stream, const std::string& line) {
  std::fputs((line + "\n").c_str(), stream);
}

// The patch file read, or the line that says why it cannot be.
std::variant<std::pair<std::vector<uint8_t>, PatchFile>, std::string> ReadPatch(
    const std::string& path) {
  auto bytes = ReadWholeFile(path, kLongestPatchFileBytes);
  if (auto* why = std::get_if<std::string>(&bytes)) return "cannot read it: " + *why;
  auto file = std::get<std::vector<uint8_t>>(std::move(bytes));
  auto read = ReadPatchFile(file);
  if (auto* error = std::get_if<PatchReadError>(&read)) return "not a patch: " + error->message;
  // The raw bytes travel with the parsed patch because ExportWav needs both: WaveSamples takes the
  // wave's record and the file's bytes.
  return std::make_pair(std::move(file), std::get<PatchFile>(std::move(read)));
}

// The sampler chunk that tells samplers the wave's tuning and loop.
struct SamplerChunkForWave {
  SamplerChunk chunk;
  std::vector<std::string> notes;  // what the chunk could not say as the patch does
};

// Needs a sample rate and a root frequency other than 0, which ExportWav checks first. What the
// chunk cannot express becomes a note for the user, not a failure.
SamplerChunkForWave SamplerChunkOf(const PatchWave& wave) {
  SamplerChunkForWave result;
  SamplerChunk& chunk = result.chunk;
  // The chunk wants nanoseconds per sample, rounded: 44100 Hz gives 1e9 / 44100 = 22675.7, stored
  // as 22676.
  chunk.sample_period_ns =
      static_cast<uint32_t>(std::llround(1e9 / static_cast<double>(wave.sample_rate_hz)));
  const MidiPitchResult pitch = MidiPitchOfFrequency(wave.root_frequency_millihertz / 1000.0);
  chunk.unity_note = pitch.pitch.note;
  chunk.pitch_fraction = pitch.pitch.fraction;
  if (pitch.held) {
    result.notes.push_back("the root frequency " + HertzText(wave.root_frequency_millihertz) +
                           " Hz lies outside the MIDI notes; the unity note is " +
                           std::to_string(chunk.unity_note));
  }
  // An empty loop list is how a wave that plays once is told; ExportWav reports it as "no loop".
  if (!wave.Has(modes::kLooping)) return result;
  const uint64_t start = SamplesOfBytes(wave, wave.loop_start_bytes);
  const uint64_t end = SamplesOfBytes(wave, wave.loop_end_bytes);
  // The order is tested in samples, because two byte positions can differ and still fall on the
  // same sample. It also makes end at least 1, so that end - 1 below cannot wrap around.
  if (start >= end || wave.loop_end_bytes > wave.wave_bytes) {
    result.notes.push_back("the loop from byte " + std::to_string(wave.loop_start_bytes) + " to " +
                           std::to_string(wave.loop_end_bytes) +
                           " does not lie within the wave and is left out");
    return result;
  }
  SamplerLoop loop;
  // Bidirectional is tested first: a wave with both the bidirectional and the backward bit becomes
  // an alternating loop.
  loop.type = static_cast<uint32_t>(wave.Has(modes::kBidirectional) ? SamplerLoopType::kAlternating
                                    : wave.Has(modes::kBackward)    ? SamplerLoopType::kBackward
                                                                    : SamplerLoopType::kForward);
  loop.start_sample = static_cast<uint32_t>(start);
  // The patch's loop end is the position after the loop, the chunk's is the last sample played: a
  // loop from 100 to 500 is stored as 100 and 499.
  loop.last_sample = static_cast<uint32_t>(end - 1);
  chunk.loops.push_back(loop);
  if (wave.loop_fractions != 0) {
    result.notes.push_back("the loop's fractions of a sample are left out");
  }
  return result;
}

// The 19 patch parameters of the parameter file in the folder, or the defaults.
std::variant<PatchParameters, std::string> FolderParameters(const std::string& folder) {
  // Nothing is put between the folder and the name, so the folder text has to bring its own
  // separator.
  const std::string path = folder + kDefaultName + ".def";
  std::error_code ignored;
  // With an error code the test does not throw. A path that cannot be examined counts as absent
  // and gives the defaults, while a file that exists but cannot be read or is too short is an
  // error.
  if (!std::filesystem::exists(path, ignored)) return kDefaultPatchParameters;
  auto bytes = ReadWholeFile(path, kParameterFileBytes);
  if (auto* why = std::get_if<std::string>(&bytes)) return path + ": " + *why;
  const auto words = ParameterWordsFromBytes(std::get<std::vector<uint8_t>>(bytes));
  if (!words) return path + ": shorter than its " + std::to_string(kParameterFileBytes) + " bytes";
  return words->parameters;
}

}  // namespace

// A file that cannot be read does not stop the others; it makes the final status kFailed. With
// json its place in the list is still filled, so the array has one object per file in the order
// given.
int Info(const std::vector<std::string>& patch_files, bool json, std::FILE* out, std::FILE* err) {
  int status = kDone;
  std::vector<std::string> objects;
  for (const std::string& path : patch_files) {
    auto read = ReadPatch(path);
    if (auto* why = std::get_if<std::string>(&read)) {
      Say(err, "sonoflet-pat: " + path + ": " + *why);
      if (json) objects.push_back(UnreadableJson(path, *why));
      status = kFailed;
      continue;
    }
    const PatchFile& patch = std::get<0>(read).second;
    if (json) {
      objects.push_back(PatchInfoJson(path, patch));
    } else {
      std::fputs(PatchInfoText(path, patch).c_str(), out);
    }
  }
  if (json) {
    std::string list;
    // The separator goes before an object unless the list is still empty, so one file gives no
    // comma and no files give "[]".
    for (const std::string& object : objects) list += (list.empty() ? "" : ",\n ") + object;
    Say(out, "[" + list + "]");
  }
  return status;
}

// The worst file decides the status. That works through std::max because kDone, kWarnings and
// kFailed rise with severity, and CheckStatus uses the same numbers.
int Check(const std::vector<std::string>& patch_files, std::FILE* out) {
  int status = kDone;
  for (const std::string& path : patch_files) {
    auto read = ReadPatch(path);
    if (auto* why = std::get_if<std::string>(&read)) {
      // An unreadable file is a result of the check, so it goes to out in the same form as a
      // finding: path, severity, field, reason.
      Say(out, path + ": error: file: " + *why);
      status = kFailed;
      continue;
    }
    const std::vector<Finding> findings = CheckPatch(std::get<0>(read).second);
    for (const Finding& finding : findings) {
      Say(out, path + (finding.severity == Severity::kError ? ": error: " : ": warning: ") +
                   finding.field + ": " + finding.why);
    }
    if (findings.empty()) Say(out, path + ": clean");
    status = std::max(status, CheckStatus(findings));
  }
  return status;
}

// Checks the wave's number, size, rate and root before it converts anything, and loads the sound
// library after that, so a bad patch is reported even where the library is not installed.
int ExportWav(const std::string& patch_file, const std::string& wav_file, std::size_t wave_number,
              std::FILE* out, std::FILE* err) {
  const auto fail = [err](const std::string& line) {
    Say(err, "sonoflet-pat: " + line);
    return kFailed;
  };
  auto read = ReadPatch(patch_file);
  if (auto* why = std::get_if<std::string>(&read)) return fail(patch_file + ": " + *why);
  // These names refer into the variant read, which has to stay alive and unchanged while they are
  // used.
  const auto& [bytes, patch] = std::get<0>(read);
  // Numbers count from 1. Zero has to be refused here, since the subtraction below would wrap it
  // to a huge index.
  if (wave_number == 0 || wave_number > patch.waves.size()) {
    return fail(patch_file + ": holds " + std::to_string(patch.waves.size()) +
                " wave(s), no wave " + std::to_string(wave_number));
  }
  const PatchWave& wave = patch.waves[wave_number - 1];
  // A wave cut short by the end of the file is refused whole instead of being exported in part.
  if (wave.data_bytes < wave.wave_bytes) {
    return fail(patch_file + ": the file holds " + std::to_string(wave.data_bytes) + " of the " +
                std::to_string(wave.wave_bytes) + " bytes the wave announces");
  }
  if (wave.sample_rate_hz == 0) return fail(patch_file + ": the wave's sample rate is 0 Hz");
  if (wave.root_frequency_millihertz == 0) {
    return fail(patch_file + ": the wave's root frequency is 0 Hz");
  }
  const std::vector<int16_t> samples = WaveSamples(wave, bytes);
  if (samples.empty()) return fail(patch_file + ": the wave has no samples");

  auto library = SoundFileLibrary::Load();
  if (auto* error = std::get_if<SoundFileError>(&library)) return fail(error->message);
  const SamplerChunkForWave sampler = SamplerChunkOf(wave);
  auto encoded = std::get<SoundFileLibrary>(library).EncodeWav(samples, wave.sample_rate_hz,
                                                               SamplerChunkBytes(sampler.chunk));
  if (auto* error = std::get_if<SoundFileError>(&encoded))
    return fail(wav_file + ": " + error->message);
  if (auto why = WriteWholeFile(wav_file, std::get<std::vector<uint8_t>>(encoded))) {
    return fail(wav_file + ": cannot write it: " + *why);
  }
  // The notes come after the write and leave the status at kDone: the WAV file exists, with less
  // in its chunk than the patch says.
  for (const std::string& note : sampler.notes) Say(err, "sonoflet-pat: " + wav_file + ": " + note);
  if (patch.waves.size() > 1) {
    Say(err, "sonoflet-pat: " + patch_file + " holds " + std::to_string(patch.waves.size()) +
                 " waves; " + wav_file + " has wave " + std::to_string(wave_number) +
                 " (--wave N chooses)");
  }
  // The loop is reported with its end exclusive, as the patch counts it, hence the 1 added back to
  // the last sample: 499 is shown as 500.
  Say(out, wav_file + ": " + std::to_string(samples.size()) + " samples at " +
               std::to_string(wave.sample_rate_hz) + " Hz, root " +
               HertzText(wave.root_frequency_millihertz) + " Hz" +
               (sampler.chunk.loops.empty()
                    ? std::string(", no loop")
                    : ", loop " + std::to_string(sampler.chunk.loops[0].start_sample) + " to " +
                          std::to_string(sampler.chunk.loops[0].last_sample + 1)));
  return kDone;
}

// Gathers the parameters, the sound and the library, converts, writes, then reports. The first
// step that fails ends the command with its reason.
int Import(const ImportRequest& request, std::FILE* out, std::FILE* err) {
  const auto fail = [err](const std::string& line) {
    Say(err, "sonoflet-pat: " + line);
    return kFailed;
  };
  // The parameters come from the folder of the patch to be written, not from that of the sound or
  // the current one.
  auto parameters = FolderParameters(FolderOf(request.patch_file));
  if (auto* why = std::get_if<std::string>(&parameters)) return fail(*why);
  auto file = ReadWholeFile(request.sound_file, kLongestSoundFileBytes);
  if (auto* why = std::get_if<std::string>(&file)) {
    return fail(request.sound_file + ": cannot read it: " + *why);
  }
  auto library = SoundFileLibrary::Load();
  if (auto* error = std::get_if<SoundFileError>(&library)) return fail(error->message);

  SoundImportSettings settings;
  // Passed on as an optional: an unset root leaves the choice to ImportSoundFile.
  settings.root_frequency_millihertz = request.root_frequency_millihertz;
  // The file's name stands in when no name was given. A name given as empty text counts as given
  // and is kept.
  settings.wave_name = request.wave_name.value_or(WaveNameOfFile(request.sound_file));
  settings.parameters = std::get<PatchParameters>(parameters);
  auto imported = ImportSoundFile(std::get<SoundFileLibrary>(library),
                                  std::get<std::vector<uint8_t>>(file), settings);
  if (auto* error = std::get_if<SoundImportError>(&imported)) {
    return fail(request.sound_file + ": " + error->message);
  }
  const auto& patch_bytes = std::get<std::vector<uint8_t>>(imported);
  if (auto why = WriteWholeFile(request.patch_file, patch_bytes)) {
    return fail(request.patch_file + ": cannot write it: " + *why);
  }
  // Reads the new patch back so that the report tells what the file holds, not what was asked for.
  // This relies on ImportSoundFile making a patch that ReadPatchFile accepts and that has at least
  // one wave; otherwise std::get throws, after the file has been written.
  const auto patch = std::get<PatchFile>(ReadPatchFile(patch_bytes));
  const PatchWave& wave = patch.waves.front();
  Say(out, request.patch_file + ": " + std::to_string(SamplesOfBytes(wave, wave.wave_bytes)) +
               " samples at " + std::to_string(wave.sample_rate_hz) + " Hz, loop " +
               std::to_string(SamplesOfBytes(wave, wave.loop_start_bytes)) + " to " +
               std::to_string(SamplesOfBytes(wave, wave.loop_end_bytes)) + ", root " +
               HertzText(wave.root_frequency_millihertz) + " Hz");
  return kDone;
}

}  // namespace sonoflet::pat
