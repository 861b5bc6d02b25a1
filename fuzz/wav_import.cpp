// Drives the import of a sound file with arbitrary bytes: libsndfile's decoding (loaded
// once for the run), the smpl chunk and the patch made of it, which must read back.

#include "patchfile/wav_import.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "patchfile/patch_file.h"

namespace {

const sonoflet::SoundFileLibrary& Library() {
  static const sonoflet::SoundFileLibrary library =
      std::get<sonoflet::SoundFileLibrary>(sonoflet::SoundFileLibrary::Load());
  return library;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto imported =
      sonoflet::ImportSoundFile(Library(), std::span<const uint8_t>(data, size), {});
  const auto* patch = std::get_if<std::vector<uint8_t>>(&imported);
  if (patch == nullptr) return 0;
  const auto read = sonoflet::ReadPatchFile(*patch);
  if (!std::holds_alternative<sonoflet::PatchFile>(read)) __builtin_trap();
  return 0;
}
