#include "patchfile/input_patch.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <variant>
#include <vector>

#include "base/numbers.h"
#include "patchfile/gf1_layout.h"
#include "patchfile/parameter_words.h"
#include "patchfile/wav_import.h"
#include "platform/files.h"

namespace sonoflet {
namespace {

// The bytes of a file in order; past its end every byte reads as 0.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint8_t Next() { return position_ < bytes_.size() ? bytes_[position_++] : 0; }
  void Skip(uint64_t count) {
    const uint64_t left = bytes_.size() - position_;
    position_ = count >= left ? bytes_.size() : position_ + static_cast<std::size_t>(count);
  }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t position_ = 0;
};

struct FileHeader {
  std::array<uint8_t, kPatchHeaderSize> bytes{};
  bool sixteen_bit = false;
  // The low two bytes of the size fields as announced: bytes of 16-bit data, or 8-bit
  // samples (a byte each).
  uint16_t wave_size_field = 0;
  uint16_t loop_start_field = 0;
  uint16_t loop_end_field = 0;
};

FileHeader ReadHeader(ByteReader& reader) {
  FileHeader header;
  for (auto& byte : header.bytes) byte = reader.Next();
  header.wave_size_field = gf1::GetLow16(header.bytes, gf1::kWaveSize);
  header.loop_start_field = gf1::GetLow16(header.bytes, gf1::kLoopStart);
  header.loop_end_field = gf1::GetLow16(header.bytes, gf1::kLoopEnd);
  header.sixteen_bit = (gf1::Get(header.bytes, gf1::kModes) & gf1::modes::kSixteenBit) != 0;
  return header;
}

void AnnounceSixteenBit(std::span<uint8_t> header) {
  gf1::Put(header, gf1::kModes,
           static_cast<uint8_t>(gf1::Get(header, gf1::kModes) | gf1::modes::kSixteenBit));
}

// An 8-bit sample becomes the high byte of its word.
uint16_t ReadSampleWord(ByteReader& reader, bool sixteen_bit) {
  if (!sixteen_bit) return static_cast<uint16_t>(reader.Next() << 8);
  const uint8_t low = reader.Next();
  const uint8_t high = reader.Next();
  return static_cast<uint16_t>(low | (high << 8));
}

// A count in samples: 16-bit data announce bytes.
uint16_t InSamples(uint16_t announced, bool sixteen_bit) {
  return sixteen_bit ? static_cast<uint16_t>(announced / 2) : announced;
}

uint16_t CutToLoaded(uint16_t length) {
  return static_cast<uint16_t>(std::min<int>(length, kMaxLoadedSamples));
}

// A mixed or multiplied sample back into the 16-bit range (32,768 can arise).
uint16_t CombinedWord(Real value) {
  const int64_t rounded = RoundToInteger(value);
  return SampleWord(static_cast<int32_t>(std::clamp<int64_t>(rounded, -32768, 32767)));
}

// The sample of the mixing and volume modes.
Real MixedSample(const Combination& combination, int32_t first, int32_t second) {
  if (combination.mode == CombineMode::kVolume) {
    return RoundHalfEven(static_cast<Real>(first) * static_cast<Real>(second) / 32768.0L);
  }
  if (combination.mode == CombineMode::kAbsoluteVolume) {
    return RoundHalfEven(static_cast<Real>(first) * static_cast<Real>(std::abs(second)) / 32768.0L);
  }
  const Real weight = combination.mix_weight;
  return RoundHalfEven(weight * static_cast<Real>(second) / 100.0L) +
         RoundHalfEven(static_cast<Real>(first) * (100.0L - std::abs(weight)) / 100.0L);
}

// The file's bytes, at most `limit` of them: no pass reads further.
std::vector<uint8_t> ReadFileBytes(const std::string& name, uint64_t limit) {
  InputFile file(name);
  std::vector<uint8_t> bytes;
  while (bytes.size() < limit) {
    const auto byte = file.TryReadByte();
    if (!byte) break;
    bytes.push_back(*byte);
  }
  return bytes;
}

bool IsSoundFileName(const std::string& name) {
  constexpr std::string_view kExtension = ".wav";
  if (name.size() < kExtension.size()) return false;
  const std::string_view tail = std::string_view(name).substr(name.size() - kExtension.size());
  return std::equal(tail.begin(), tail.end(), kExtension.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

// The patch that importing the sound file makes, or why it cannot.
std::variant<std::vector<uint8_t>, SoundImportError> ImportedInputFile(const std::string& name) {
  auto library = SoundFileLibrary::Load();
  if (auto* error = std::get_if<SoundFileError>(&library)) return SoundImportError{error->message};
  const std::vector<uint8_t> file = ReadFileBytes(name, kLongestSoundFileBytes + 1);
  if (file.size() > kLongestSoundFileBytes) {
    return SoundImportError{"the file is larger than the longest sound a patch holds"};
  }
  SoundImportSettings settings;
  settings.wave_name = WaveNameOfFile(name);
  const std::string parameter_file = std::string(kDefaultName) + ".def";
  if (FileExists(parameter_file)) {
    const auto words = ParameterWordsFromBytes(ReadFileBytes(parameter_file, kParameterFileBytes));
    if (!words) return SoundImportError{parameter_file + " is shorter than its 40 bytes"};
    settings.parameters = words->parameters;
  }
  return ImportSoundFile(std::get<SoundFileLibrary>(library), file, settings);
}

// The bytes of the file an input name stands for, at most `limit` of a patch file;
// nothing for a sound file that does not import.
std::optional<std::vector<uint8_t>> InputFileBytes(const std::string& input_name, uint64_t limit) {
  const std::string name = InputFileName(input_name);
  if (!IsSoundFileName(name)) return ReadFileBytes(name, limit);
  auto imported = ImportedInputFile(name);
  if (auto* patch = std::get_if<std::vector<uint8_t>>(&imported)) return std::move(*patch);
  return std::nullopt;
}

}  // namespace

std::string InputFileName(const std::string& input_name) {
  return IsSoundFileName(input_name) ? input_name : input_name + ".pat";
}

std::optional<std::string> SoundImportRefusal(const std::string& input_name) {
  if (!IsSoundFileName(input_name)) return std::nullopt;
  const auto imported = ImportedInputFile(input_name);
  if (const auto* error = std::get_if<SoundImportError>(&imported)) {
    return input_name + ": " + error->message;
  }
  return std::nullopt;
}

void LoadFirstPatch(Wave& wave, std::span<const uint8_t> file) {
  ByteReader reader(file);
  const FileHeader header = ReadHeader(reader);
  wave.samples.Fill(0);
  wave.loaded_header = header.bytes;
  wave.wave_samples = CutToLoaded(InSamples(header.wave_size_field, header.sixteen_bit));
  wave.loop_start_samples = CutToLoaded(InSamples(header.loop_start_field, header.sixteen_bit));
  wave.loop_end_samples = CutToLoaded(InSamples(header.loop_end_field, header.sixteen_bit));
  if (header.sixteen_bit) {
    // A length cut to the buffer is announced as loaded.
    const auto announce_cut = [&](gf1::DwordField field, uint16_t announced, uint16_t loaded) {
      if (announced / 2 != loaded)
        gf1::PutLow16(wave.loaded_header, field, static_cast<uint16_t>(2 * loaded));
    };
    announce_cut(gf1::kWaveSize, header.wave_size_field, wave.wave_samples);
    announce_cut(gf1::kLoopStart, header.loop_start_field, wave.loop_start_samples);
    announce_cut(gf1::kLoopEnd, header.loop_end_field, wave.loop_end_samples);
  } else {
    // The saved wave is 16-bit: the kept header announces it so.
    AnnounceSixteenBit(wave.loaded_header);
    gf1::PutLow16(wave.loaded_header, gf1::kWaveSize, static_cast<uint16_t>(2 * wave.wave_samples));
    gf1::PutLow16(wave.loaded_header, gf1::kLoopStart,
                  static_cast<uint16_t>(2 * wave.loop_start_samples));
    gf1::PutLow16(wave.loaded_header, gf1::kLoopEnd,
                  static_cast<uint16_t>(2 * wave.loop_end_samples));
  }
  // A wave length of 0 loads the whole buffer's worth.
  const int count = wave.wave_samples == 0 ? kMaxLoadedSamples : wave.wave_samples;
  for (int i = 0; i < count; ++i) wave.samples[i] = ReadSampleWord(reader, header.sixteen_bit);
}

void CombinePass(Wave& wave, std::span<const uint8_t> second_file, const Combination& combination,
                 uint32_t pass, uint32_t repeat_count) {
  if (combination.mode == CombineMode::kLeaveOut) return;
  ByteReader reader(second_file);
  const FileHeader header = ReadHeader(reader);
  const int64_t size2 = CutToLoaded(InSamples(header.wave_size_field, header.sixteen_bit));
  const int64_t end2 = CutToLoaded(InSamples(header.loop_end_field, header.sixteen_bit));
  const uint64_t skipped_bytes =
      static_cast<uint64_t>(repeat_count - 1) * (header.sixteen_bit ? 2u : 1u);
  // Every repeat_count-th sample of the file is used.
  const auto next_used = [&] {
    const uint16_t word = ReadSampleWord(reader, header.sixteen_bit);
    reader.Skip(skipped_bytes);
    return word;
  };
  const int64_t r = pass;
  const int64_t n = repeat_count;

  if (combination.mode == CombineMode::kAppend) {
    // Both lengths stay below 65,536: each was cut to the buffer before.
    if (pass == 0) {
      wave.loop_end_samples = static_cast<uint16_t>(wave.loop_end_samples + end2);
      wave.wave_samples = static_cast<uint16_t>(wave.wave_samples + end2);
    }
    const int64_t loop_end = wave.loop_end_samples;
    for (int64_t i = loop_end - end2 + r * end2 / n; i < kMaxLoadedSamples && i < loop_end + end2;
         ++i) {
      wave.samples[i] = next_used();
    }
    return;
  }

  wave.wave_samples = static_cast<uint16_t>(std::min<int64_t>(wave.wave_samples, size2));
  wave.loop_end_samples = static_cast<uint16_t>(std::min<int64_t>(wave.loop_end_samples, end2));
  for (int64_t i = r * end2 / n; i < (r + 1) * end2 / n; ++i) {
    const int32_t first = SignedSample(wave.samples[i]);
    const int32_t second = SignedSample(next_used());
    wave.samples[i] = CombinedWord(MixedSample(combination, first, second));
  }
}

void FinishCombination(Wave& wave) {
  wave.wave_samples = CutToLoaded(wave.wave_samples);
  wave.loop_end_samples = CutToLoaded(wave.loop_end_samples);
  AnnounceSixteenBit(wave.loaded_header);
  gf1::PutLow16(wave.loaded_header, gf1::kWaveSize, static_cast<uint16_t>(2 * wave.wave_samples));
  gf1::PutLow16(wave.loaded_header, gf1::kLoopEnd,
                static_cast<uint16_t>(2 * wave.loop_end_samples));
}

void CombineSecondPatch(const InputNames& input, Wave& wave) {
  if (input.input_name2.empty() || input.combination.mode == CombineMode::kLeaveOut ||
      !FileExists(InputFileName(input.input_name2))) {
    return;
  }
  const uint32_t n = std::max<uint32_t>(input.repeat_count, 1);
  // No pass reads beyond twice the cut loop end of used samples, each followed by n - 1
  // skipped ones.
  const uint64_t limit = kPatchHeaderSize + 2ull * n * 2ull * kMaxLoadedSamples;
  const auto bytes = InputFileBytes(input.input_name2, limit);
  // A sound file that does not import is left out as a missing file is.
  if (!bytes) return;
  for (uint32_t pass = 0; pass < n; ++pass) CombinePass(wave, *bytes, input.combination, pass, n);
  FinishCombination(wave);
}

void LoadInputPatch(const InputNames& input, Wave& wave) {
  wave.reuse_loaded_header = true;
  {
    // The driver has refused a sound file that does not import.
    const auto bytes =
        InputFileBytes(input.input_name1, kPatchHeaderSize + 2ull * kMaxLoadedSamples);
    LoadFirstPatch(wave, bytes.value_or(std::vector<uint8_t>()));
  }
  CombineSecondPatch(input, wave);
}

}  // namespace sonoflet
