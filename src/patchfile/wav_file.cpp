/*
 * Reads sound files into mono 16-bit samples and writes such samples as WAV, both in memory,
 * through a libsndfile that is loaded at run time. Load must succeed first: it fills the function
 * table that Decode and EncodeWav call through. Both wrap their bytes in a MemoryFile, which the
 * Memory callbacks present to libsndfile as a seekable file. The smpl chunk passes through as raw
 * bytes, without being interpreted here. Failures come back as SoundFileError values with a
 * readable message.
 */
#include "patchfile/wav_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/shared_library.h"

namespace sonoflet {

// The library handle and the functions found in it live together, because the pointers are usable
// only while the library stays loaded. Taking the types from sndfile.h by decltype keeps the calls
// checked by the compiler, although nothing is linked against libsndfile.
struct SoundFileLibrary::Api {
  std::optional<SharedLibrary> library;
  decltype(&sf_open_virtual) open_virtual = nullptr;
  decltype(&sf_close) close = nullptr;
  decltype(&sf_strerror) strerror = nullptr;
  decltype(&sf_readf_double) readf_double = nullptr;
  decltype(&sf_writef_short) writef_short = nullptr;
  decltype(&sf_set_chunk) set_chunk = nullptr;
  decltype(&sf_get_chunk_iterator) get_chunk_iterator = nullptr;
  decltype(&sf_get_chunk_size) get_chunk_size = nullptr;
  decltype(&sf_get_chunk_data) get_chunk_data = nullptr;
};

namespace {

constexpr const char* kLibraryName = "libsndfile.so.1";
constexpr const char* kSamplerChunkId = "smpl";
// Samples read at a time, of all channels together.
constexpr std::size_t kBlockSamples = 65536;

// A file in memory for libsndfile's virtual I/O: the bytes read, or the bytes written.
struct MemoryFile {
  std::span<const uint8_t> input;
  std::vector<uint8_t>* output = nullptr;
  // One position serves reading, writing and seeking, as in an ordinary file.
  sf_count_t position = 0;

  sf_count_t Length() const {
    return static_cast<sf_count_t>(output != nullptr ? output->size() : input.size());
  }
};

MemoryFile& Memory(void* user) {
  return *static_cast<MemoryFile*>(user);
}

sf_count_t MemoryLength(void* user) {
  return Memory(user).Length();
}

// A whence other than SEEK_CUR and SEEK_END counts from the start. A target before the start is
// refused and leaves the position alone, while one past the end is accepted: reading there yields
// 0 bytes, and writing there fills the gap with zeros.
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
  MemoryFile& memory = Memory(user);
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = memory.position;
  if (whence == SEEK_END) base = memory.Length();
  if (offset < -base) return -1;
  memory.position = base + offset;
  return memory.position;
}

sf_count_t MemoryRead(void* destination, sf_count_t count, void* user) {
  MemoryFile& memory = Memory(user);
  // After a seek past the end the difference is negative; holding it at 0 gives the clamp a valid
  // range and makes the read report the end of the file.
  const sf_count_t left = std::max<sf_count_t>(memory.Length() - memory.position, 0);
  const sf_count_t taken = std::clamp<sf_count_t>(count, 0, left);
  if (taken > 0) {
    std::memcpy(destination, memory.input.data() + memory.position,
                static_cast<std::size_t>(taken));
  }
  memory.position += taken;
  return taken;
}

// Overwrites in place and grows the vector only when the write passes its end. libsndfile depends
// on this when it goes back to the start to bring the header's sizes up to date.
sf_count_t MemoryWrite(const void* source, sf_count_t count, void* user) {
  MemoryFile& memory = Memory(user);
  if (memory.output == nullptr || count < 0) return 0;
  const auto end = static_cast<std::size_t>(memory.position + count);
  if (end > memory.output->size()) memory.output->resize(end);
  std::memcpy(memory.output->data() + memory.position, source, static_cast<std::size_t>(count));
  memory.position += count;
  return count;
}

sf_count_t MemoryTell(void* user) {
  return Memory(user).position;
}

SF_VIRTUAL_IO MemoryIo() {
  return {MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
}

// The pointer type is deduced from the table entry passed in, so the cast matches the entry's
// declared signature. The entry is left null when the symbol is not found.
template <typename Function>
bool Resolve(const SharedLibrary& library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(library.Symbol(name));
  return function != nullptr;
}

// A sample of -1.0..1.0 (full scale) as a 16-bit sample: rounded to the nearest, halves
// to even, and held to the 16-bit range. A sample that is not a number (floating-point data may
// hold one) is silence.
int16_t SixteenBit(double full_scale) {
  if (std::isnan(full_scale)) return 0;
  const double scaled = std::nearbyint(full_scale * 32768.0);
  // Full scale 1.0 becomes 32768, one more than a 16-bit sample holds, so it is clamped to 32767;
  // -1.0 fits exactly as -32768.
  return static_cast<int16_t>(std::clamp(scaled, -32768.0, 32767.0));
}

}  // namespace

SoundFileLibrary::SoundFileLibrary(std::unique_ptr<Api> api) : api_(std::move(api)) {}
// The moves and the destructor are defined here because unique_ptr can delete an Api only where
// that type is complete. A library that has been moved from has no function table, so Decode and
// EncodeWav must not be called on it.
SoundFileLibrary::SoundFileLibrary(SoundFileLibrary&&) noexcept = default;
SoundFileLibrary& SoundFileLibrary::operator=(SoundFileLibrary&&) noexcept = default;
SoundFileLibrary::~SoundFileLibrary() = default;

std::variant<SoundFileLibrary, SoundFileError> SoundFileLibrary::Load() {
  auto api = std::make_unique<Api>();
  std::string reason;
  api->library = SharedLibrary::Open(kLibraryName, reason);
  if (!api->library) {
    return SoundFileError{"sound files need libsndfile (Debian package libsndfile1): " + reason};
  }
  const SharedLibrary& library = *api->library;
  // The chain stops at the first missing symbol and leaves the later entries null, so the table
  // may be used only when the whole chain succeeded.
  const bool complete = Resolve(library, "sf_open_virtual", api->open_virtual) &&
                        Resolve(library, "sf_close", api->close) &&
                        Resolve(library, "sf_strerror", api->strerror) &&
                        Resolve(library, "sf_readf_double", api->readf_double) &&
                        Resolve(library, "sf_writef_short", api->writef_short) &&
                        Resolve(library, "sf_set_chunk", api->set_chunk) &&
                        Resolve(library, "sf_get_chunk_iterator", api->get_chunk_iterator) &&
                        Resolve(library, "sf_get_chunk_size", api->get_chunk_size) &&
                        Resolve(library, "sf_get_chunk_data", api->get_chunk_data);
  if (!complete) {
    return SoundFileError{std::string(kLibraryName) +
                          " lacks the chunk functions of libsndfile 1.0.26 and later"};
  }
  return SoundFileLibrary(std::move(api));
}

std::variant<DecodedSound, SoundFileError> SoundFileLibrary::Decode(
    std::span<const uint8_t> file, uint64_t longest_samples) const {
  MemoryFile memory{file};
  SF_VIRTUAL_IO io = MemoryIo();
  SF_INFO info{};
  // libsndfile keeps the pointer to memory and calls back through it until the sound is closed, so
  // memory has to outlive the handle.
  SNDFILE* sound = api_->open_virtual(&io, SFM_READ, &info, &memory);
  if (sound == nullptr) {
    return SoundFileError{std::string("not a sound file that libsndfile reads (") +
                          api_->strerror(nullptr) + ")"};
  }
  const auto close = [this](SNDFILE* opened) { api_->close(opened); };
  // Closes the sound on every return below. Being declared after memory and close, it is destroyed
  // before them, so both still exist while libsndfile closes.
  const std::unique_ptr<SNDFILE, decltype(close)> closer(sound, close);
  if (info.channels <= 0 || info.samplerate <= 0) {
    return SoundFileError{"a sound file with " + std::to_string(info.channels) + " channels at " +
                          std::to_string(info.samplerate) + " Hz"};
  }
  // The negative test comes first because the cast would turn such a count into a huge one.
  // Checking here also bounds the reserve below by the caller's limit.
  if (info.frames < 0 || static_cast<uint64_t>(info.frames) > longest_samples) {
    return SoundFileError{std::to_string(info.frames) + " samples, longer than the " +
                          std::to_string(longest_samples) + " a patch can hold"};
  }

  DecodedSound decoded;
  decoded.sample_rate_hz = static_cast<uint32_t>(info.samplerate);
  decoded.samples.reserve(static_cast<std::size_t>(info.frames));
  const auto channels = static_cast<std::size_t>(info.channels);
  // Whole frames are read, so the block is sized in frames: stereo gets 32768 at a time. The
  // minimum of 1 keeps the block from being empty if there are more channels than kBlockSamples.
  const std::size_t block_frames = std::max<std::size_t>(kBlockSamples / channels, 1);
  std::vector<double> block(block_frames * channels);
  for (;;) {
    const sf_count_t got =
        api_->readf_double(sound, block.data(), static_cast<sf_count_t>(block_frames));
    if (got <= 0) break;
    for (std::size_t frame = 0; frame < static_cast<std::size_t>(got); ++frame) {
      double sum = 0.0;
      for (std::size_t c = 0; c < channels; ++c) sum += block[frame * channels + c];
      // The mean of the channels is taken before rounding, so a frame is rounded only once: 0.5
      // and -0.25 average to 0.125, which becomes 4096.
      decoded.samples.push_back(SixteenBit(sum / static_cast<double>(channels)));
    }
    // A header may announce fewer samples than the data holds.
    if (decoded.samples.size() > longest_samples) {
      return SoundFileError{"more samples than the " + std::to_string(longest_samples) +
                            " a patch can hold"};
    }
  }

  SF_CHUNK_INFO wanted{};
  std::strcpy(wanted.id, kSamplerChunkId);
  wanted.id_size = static_cast<unsigned>(std::strlen(kSamplerChunkId));
  // The chunk is optional: without one, or when its size or data cannot be read, the samples are
  // still returned. Only the first match is looked at.
  if (SF_CHUNK_ITERATOR* chunk = api_->get_chunk_iterator(sound, &wanted); chunk != nullptr) {
    SF_CHUNK_INFO found{};
    if (api_->get_chunk_size(chunk, &found) == SF_ERR_NO_ERROR) {
      // The length comes from the file itself, so it is compared with the file's size before a
      // buffer of that length is allocated.
      if (found.datalen > file.size()) {
        return SoundFileError{"the smpl chunk announces " + std::to_string(found.datalen) +
                              " bytes, more than the file holds"};
      }
      std::vector<uint8_t> data(found.datalen);
      // The caller supplies the buffer; datalen, still set from the size query, tells libsndfile
      // how much it may fill.
      found.data = data.data();
      if (api_->get_chunk_data(chunk, &found) == SF_ERR_NO_ERROR) {
        decoded.sampler_chunk = std::move(data);
      }
    }
  }
  return decoded;
}

std::variant<std::vector<uint8_t>, SoundFileError> SoundFileLibrary::EncodeWav(
    std::span<const int16_t> samples, uint32_t sample_rate_hz,
    std::span<const uint8_t> sampler_chunk) const {
  std::vector<uint8_t> bytes;
  MemoryFile memory{{}, &bytes};
  SF_VIRTUAL_IO io = MemoryIo();
  SF_INFO info{};
  info.samplerate = static_cast<int>(sample_rate_hz);
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sound = api_->open_virtual(&io, SFM_WRITE, &info, &memory);
  if (sound == nullptr) {
    return SoundFileError{std::string("libsndfile cannot write the WAV file (") +
                          api_->strerror(nullptr) + ")"};
  }
  // The chunk's data must last until the file is closed.
  std::vector<uint8_t> chunk_data(sampler_chunk.begin(), sampler_chunk.end());
  if (!chunk_data.empty()) {
    SF_CHUNK_INFO chunk{};
    std::strcpy(chunk.id, kSamplerChunkId);
    chunk.id_size = static_cast<unsigned>(std::strlen(kSamplerChunkId));
    chunk.datalen = static_cast<unsigned>(chunk_data.size());
    chunk.data = chunk_data.data();
    // The chunk has to be set before the first samples are written, because libsndfile writes it
    // as part of the header ahead of them.
    if (api_->set_chunk(sound, &chunk) != SF_ERR_NO_ERROR) {
      // The text is copied while the sound is still open, since strerror is asked about this
      // handle and the next call closes it.
      const std::string reason = api_->strerror(sound);
      api_->close(sound);
      return SoundFileError{"libsndfile cannot write the smpl chunk (" + reason + ")"};
    }
  }
  const auto count = static_cast<sf_count_t>(samples.size());
  // The count is in frames, which equals the number of samples because the file has one channel. A
  // short write counts as a failure.
  const bool written = api_->writef_short(sound, samples.data(), count) == count;
  const std::string reason = written ? std::string() : api_->strerror(sound);
  // Closing stands first in the condition so that it happens even after a failed write. It also
  // completes the header through the memory callbacks, so bytes is a finished WAV file only after
  // it succeeds.
  if (api_->close(sound) != 0 || !written) {
    return SoundFileError{"libsndfile cannot write the samples (" + reason + ")"};
  }
  return bytes;
}

}  // namespace sonoflet
