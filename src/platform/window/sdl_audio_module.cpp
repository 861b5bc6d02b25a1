// The sound module (sonoflet-audio.so): the SDL sound output for a front end that has
// no SDL of its own (the terminal), loaded at its first sound.

#include "platform/window/sdl_audio_output.h"

extern "C" sonoflet::SoundOutput* sonoflet_make_sound_output() {
  return new sonoflet::SdlAudioOutput();
}
