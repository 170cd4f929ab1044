// mixer.cpp: the voices, the bank of rendered sounds.
#include <algorithm>
#include <cstdint>

#include "sound/sound.h"
#include "sound/synth.h"

void mixer::play(const std::vector<int16_t>* samples, soundchannel channel, bool loop, int delay) {
  if (!samples || samples->empty()) return;
  voice* v = nullptr;
  // The channels but the effects' have one voice each: a new sound replaces
  // it. An effect already playing starts again rather than playing twice
  // (two pieces a bomb takes one frame apart: one explosion, not a clip).
  for (voice& w : voices_)
    if (w.samples && (channel == CH_EFFECT ? w.samples == samples : w.channel == channel)) v = &w;
  // The tune already playing on from the menu to the title goes on.
  if (v && channel == CH_MUSIC && v->samples == samples && v->loop == loop) return;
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

namespace {

constexpr int CHUNK = 512;

}  // namespace

// Adds the voice's next n samples into acc, in spans without a test per
// sample: the wait before it starts, its samples, its loop back.
void mixer::add_voice(voice& v, int32_t* acc, int n) {
  const long size = long(v.samples->size());
  const int16_t* data = v.samples->data();
  int i = 0;
  while (i < n) {
    if (v.at < 0) {
      const int wait = int(std::min<long>(n - i, -v.at));
      i += wait;
      v.at += wait;
    } else if (v.at >= size) {
      if (!v.loop) {
        v.samples = nullptr;
        return;
      }
      v.at = 0;
    } else {
      const int span = int(std::min<long>(n - i, size - v.at));
      const int16_t* s = data + v.at;
      for (int k = 0; k < span; ++k) acc[i + k] += s[k];
      i += span;
      v.at += span;
    }
  }
}

void mixer::render(int16_t* out, int count) {
  int32_t acc[CHUNK];
  for (int base = 0; base < count; base += CHUNK) {
    const int n = std::min(CHUNK, count - base);
    std::fill(acc, acc + n, 0);
    for (voice& v : voices_)
      if (v.samples) add_voice(v, acc, n);
    for (int i = 0; i < n; ++i)
      out[base + i] = int16_t(std::clamp(acc[i] * volume_ / 100, -32767, 32767));
  }
}

namespace {

constexpr double MAX_BANK_SECONDS = 300;

}  // namespace

bool soundbank::load(const char* path, std::string* why) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return *why = std::string(path) + ": cannot be read", false;
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < (1u << 20);)
    text.append(buffer, n);
  std::fclose(f);
  try {
    const std::vector<synth::Sound> sounds = synth::parse_bank(text, path);
    // Each sound is at most 30 s (parse_bank checks); all of them together
    // at most MAX_BANK_SECONDS, so no bank can take the memory.
    double seconds = 0;
    for (const synth::Sound& s : sounds) seconds += synth::seconds(s);
    if (seconds > MAX_BANK_SECONDS)
      return *why = std::string(path) + ": more than 5 minutes of sound", false;
    for (const synth::Sound& s : sounds) add(s.name, synth::render(s));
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
