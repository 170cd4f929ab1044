// mixer.cpp: the voices, the bank of rendered sounds.
#include <algorithm>
#include <cstdint>

#include "sound/sound.h"
#include "sound/synth.h"

void mixer::play(const std::vector<int16_t>* samples, soundchannel channel, bool loop, int delay) {
  if (!samples || samples->empty()) return;
  voice* v = nullptr;
  // The channels but the effects' have one voice each: a new sound replaces it.
  if (channel != CH_EFFECT)
    for (voice& w : voices_)
      if (w.samples && w.channel == channel) v = &w;
  for (voice& w : voices_)
    if (!v && !w.samples) v = &w;
  // All busy: the oldest sound gives way, but never the music.
  if (!v)
    for (voice& w : voices_)
      if (w.channel != CH_MUSIC && (!v || w.started < v->started)) v = &w;
  if (!v) return;
  *v = voice{samples, -long(delay), channel, loop, ++started_};
}

void mixer::stop(soundchannel channel) {
  for (voice& v : voices_)
    if (v.channel == channel) v.samples = nullptr;
}

void mixer::stop_all() {
  for (voice& v : voices_) v.samples = nullptr;
}

int mixer::playing() const {
  return int(std::count_if(std::begin(voices_), std::end(voices_),
                           [](const voice& v) { return v.samples != nullptr; }));
}

void mixer::render(int16_t* out, int count) {
  std::fill(out, out + count, int16_t(0));
  for (voice& v : voices_) {
    if (!v.samples) continue;
    const long size = long(v.samples->size());
    for (int i = 0; i < count && v.samples; ++i, ++v.at) {
      if (v.at < 0) continue;
      if (v.at >= size) {
        if (!v.loop) {
          v.samples = nullptr;
          break;
        }
        v.at = 0;
      }
      const int mixed = out[i] + (*v.samples)[size_t(v.at)] * volume_ / 100;
      out[i] = int16_t(std::clamp(mixed, -32767, 32767));
    }
  }
}

bool soundbank::load(const char* path, std::string* why) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return *why = std::string(path) + ": cannot be read", false;
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < (1u << 20);)
    text.append(buffer, n);
  std::fclose(f);
  try {
    for (const synth::Sound& s : synth::parse_bank(text, path)) add(s.name, synth::render(s));
  } catch (const synth::Fault& fault) {
    sounds_.clear();
    return *why = fault.what(), false;
  }
  return true;
}

const std::vector<int16_t>* soundbank::find(const char* name) const {
  auto it = sounds_.find(name);
  return it == sounds_.end() ? nullptr : &it->second;
}

size_t soundbank::bytes() const {
  size_t n = 0;
  for (const auto& [name, samples] : sounds_) n += samples.size() * 2;
  return n;
}
