// Drives sonoflet-pat's reading of a patch with arbitrary bytes: the reader, the check,
// both forms of info and the samples of every wave.

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "pat/patch_check.h"
#include "pat/patch_report.h"
#include "patchfile/patch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const auto read = sonoflet::ReadPatchFile(bytes);
  const auto* patch = std::get_if<sonoflet::PatchFile>(&read);
  if (patch == nullptr) return 0;
  (void)sonoflet::pat::CheckPatch(*patch);
  (void)sonoflet::pat::PatchInfoText("fuzz.pat", *patch);
  (void)sonoflet::pat::PatchInfoJson("fuzz.pat", *patch);
  for (const sonoflet::PatchWave& wave : patch->waves) {
    if (sonoflet::WaveSamples(wave, bytes).size() > size) __builtin_trap();
  }
  return 0;
}
