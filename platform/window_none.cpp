// window_none.cpp: the window front end of a build without SDL2.
#include "platform/frontend.h"
#include "platform/sound.h"

plat::FrontEnd* plat::open_window(const Options&, std::string* error) {
  *error = "this build has no window (SDL2 was not found); run with --headless and --keys";
  return nullptr;
}

bool plat::have_window() { return false; }

plat::SoundSink* plat::open_audio_device(SoundSource*, const char** why) {
  *why = nullptr;  // no window, nothing to hear
  return nullptr;
}
