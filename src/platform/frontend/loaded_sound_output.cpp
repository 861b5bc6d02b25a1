/*
 * Passes sound calls on to an output made by a separately loaded module, which is looked up at the
 * first Start. Before that and after Close, Stop does nothing. A failed lookup leaves `output_`
 * empty, so the next Start tries again.
 */
#include "platform/frontend/loaded_sound_output.h"

#include <string>

#include "platform/frontend/module_loader.h"

namespace sonoflet {
namespace {

constexpr const char* kModuleName = "sonoflet-audio.so";
constexpr const char* kEntryPoint = "sonoflet_make_sound_output";

using MakeFunction = SoundOutput* (*)();

}  // namespace

bool LoadedSoundOutput::Start(std::shared_ptr<const Sound> sound) {
  if (!output_) {
    std::string error;
    auto make = reinterpret_cast<MakeFunction>(FindModuleEntry(kModuleName, kEntryPoint, error));
    if (make == nullptr) return false;
    output_.reset(make());
  }
  return output_->Start(std::move(sound));
}

void LoadedSoundOutput::Stop() {
  if (output_) output_->Stop();
}

void LoadedSoundOutput::Close() {
  output_.reset();
}

}  // namespace sonoflet
