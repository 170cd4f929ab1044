// sound.h: the platform's sound sink, where the mixed sound goes: the
// window's audio device (SDL2's audio thread pulls the samples; on the web
// page, Web Audio's processor), or a recording of the run (--sound-wav: one
// frame's samples at every page flip, written as a WAV file at the end), or
// nowhere (headless, a machine without an audio device): then nothing is
// heard. The mixer above
// (sound/) renders; this layer only carries its samples out.
#pragma once
#include <cstdint>

#include "platform/kit.h"

namespace plat {

constexpr int SOUND_RATE = 22050;                                // samples a second, mono
constexpr int SOUND_FRAME_SAMPLES = SOUND_RATE / KIT_FRAME_RATE;  // 315 a page flip
static_assert(SOUND_FRAME_SAMPLES * KIT_FRAME_RATE == SOUND_RATE, "whole samples a frame");

// The mixer: fills `out` with the next `count` samples. The audio device
// calls it from its own thread, between the sink's lock and unlock.
class SoundSource {
 public:
  virtual ~SoundSource() = default;
  virtual void render(int16_t* out, int count) = 0;
};

class SoundSink {
 public:
  virtual ~SoundSink() = default;
  // Between lock and unlock the source may be changed: the device's thread
  // does not render meanwhile.
  virtual void lock() {}
  virtual void unlock() {}
  // A page flip (the recording renders one frame's samples).
  virtual void flipped() {}
  // Ends the output (the recording is written).
  virtual void close() {}
};

// Opens the sink this run has (see above) for `source`; null when nothing
// is heard. A device that cannot be opened says so in one warning line.
// Closed when the program ends.
SoundSink* open_sound(SoundSource* source);

// Closes the running sink (the recording is written then); also done when
// the program ends.
void close_sound();

// Internal to platform/: the running sink (kit.cpp tells it of each flip),
// and the front end's audio device (window_sdl.cpp; null with a reason in
// *why where there is none).
SoundSink* sound_sink();
SoundSink* open_audio_device(SoundSource* source, const char** why);

}  // namespace plat

// --mute, the settings file's "sound" and "volume": whether sounds play and
// how loud (0 to 100). plat_set_sound switches them and keeps the choice in
// the settings file (M during play, with the aids on).
bool plat_sound();
void plat_set_sound(bool on);
int plat_volume();
// --sound-log FILE and --sound-wav FILE (taken from the start directory), or null.
const char* plat_sound_log();
const char* plat_sound_wav();
// False while the frames run unseen (a journal brought back to where its
// game stopped): a sound started then would be heard all at once.
bool plat_sound_heard();
