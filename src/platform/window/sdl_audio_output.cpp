#include "platform/window/sdl_audio_output.h"

#include <algorithm>
#include <cstring>

#include "platform/muted_standard_error.h"
#include "platform/window/sdl_allocations.h"

namespace sonoflet {
namespace {

constexpr Uint16 kBufferFrames = 512;

}  // namespace

bool SdlAudioOutput::Open() {
  if (device_ != 0) return true;
  [[maybe_unused]] const SdlAllocations sdl;
  // The sound systems' libraries tell their troubles on standard error, which the
  // terminal front end shows; SDL's return values tell them to us.
  [[maybe_unused]] const MutedStandardError muted;
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audio_started_ = true;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kSoundRateHz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = kSoundChannels;
  wanted.samples = kBufferFrames;
  wanted.callback = &SdlAudioOutput::FillCallback;
  wanted.userdata = this;
  // No changes allowed: SDL converts to what the device takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device_ == 0) {
    Close();
    return false;
  }
  return true;
}

void SdlAudioOutput::Close() {
  [[maybe_unused]] const SdlAllocations sdl;
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  sound_.reset();
  if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio_started_ = false;
}

bool SdlAudioOutput::Start(std::shared_ptr<const Sound> sound) {
  if (!Open()) return false;
  Replace(std::move(sound));
  // A device opened paused starts with the sound in place, so the first buffer it asks
  // for is the sound's (SDL may have handed the device a buffer of silence while it was
  // paused); from then on it runs.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioOutput::Stop() {
  if (device_ != 0) Replace(nullptr);
}

void SdlAudioOutput::Replace(std::shared_ptr<const Sound> sound) {
  SDL_LockAudioDevice(device_);
  sound_.swap(sound);
  position_frames_ = 0;
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::FillCallback(void* self, Uint8* stream, int length_bytes) {
  static_cast<SdlAudioOutput*>(self)->Fill(stream, length_bytes);
}

void SdlAudioOutput::Fill(Uint8* stream, int length_bytes) {
  constexpr std::size_t kFrameBytes = kSoundChannels * sizeof(int16_t);
  const auto length = static_cast<std::size_t>(std::max(length_bytes, 0));
  std::size_t copied_bytes = 0;
  if (sound_ && position_frames_ < sound_->Frames()) {
    const std::size_t frames = std::min(length / kFrameBytes, sound_->Frames() - position_frames_);
    copied_bytes = frames * kFrameBytes;
    std::memcpy(stream, sound_->samples.data() + position_frames_ * kSoundChannels, copied_bytes);
    position_frames_ += frames;
    sound_frames_handed_ += frames;
  }
  std::memset(stream + copied_bytes, 0, length - copied_bytes);
}

}  // namespace sonoflet
