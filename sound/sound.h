// sound.h: the game's sound, a layer beside the picture. It hears the
// game's events (game/events.h: the ones the player aids name, the steps of
// the pieces, the phases) through the game's listener, picks the sound each
// one makes (cues.cpp), and mixes them (mixer.cpp) into the platform's
// sound sink (platform/sound.h). Sounds start at the frame of their event,
// never by the clock: a replay at 4x plays them at 4x, and a headless run
// hears nothing (unless --sound-wav records it). The sounds are rendered
// when the game starts from the bank the asset tool wrote (synth.h).
// Nothing here changes a rule, a picture or a key; app/ wires it in.
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/events.h"
#include "game/phase.h"
#include "platform/sound.h"

// Channels: a new sound on the step or the music channel replaces the one
// playing there; effects take a free voice, or the oldest effect's.
enum soundchannel : uint8_t { CH_EFFECT = 0, CH_STEP = 1, CH_MUSIC = 2, CH_TURN = 3 };

// What an event makes heard: up to two sounds (both ending phrases), and
// whether the music stops.
struct soundcue {
  const char* sound = nullptr;
  soundchannel channel = CH_EFFECT;
  bool loop = false;
  int delay = 0;  // samples before it starts
};
struct soundcues {
  soundcue cue[2];
  int count = 0;
  bool stop_music = false;
};

// Where the game stands when it is heard: the phase it entered, who won,
// and which sides people play (the ending is heard from their side).
struct soundscene {
  gamephase phase = gamephase::title;
  bool dorples_won = false;
  bool person[2] = {true, true};  // Dorples first
};

// The sounds of an event (cues.cpp), and its name in the sound log.
soundcues sound_for(gameevent what, const dorplepiece* piece, const soundscene& scene);
const char* event_name(gameevent what);

// The rendered sounds by name.
class soundbank {
 public:
  // Reads and renders the bank file; false with *why when it cannot be read.
  bool load(const char* path, std::string* why);
  void add(const std::string& name, std::vector<int16_t> samples) { sounds_[name] = std::move(samples); }
  const std::vector<int16_t>* find(const char* name) const;
  size_t bytes() const;

 private:
  std::map<std::string, std::vector<int16_t>> sounds_;
};

// A few voices mixed into one stream. Not locked itself: the caller holds
// the sink's lock while it changes the voices.
class mixer : public plat::SoundSource {
 public:
  static constexpr int VOICES = 4;
  void play(const std::vector<int16_t>* samples, soundchannel channel, bool loop, int delay);
  void stop(soundchannel channel);
  void stop_all();
  void set_volume(int percent) { volume_ = percent; }
  int playing() const;
  void render(int16_t* out, int count) override;

 private:
  struct voice {
    const std::vector<int16_t>* samples = nullptr;
    long at = 0;  // the next sample; negative while it waits to start
    soundchannel channel = CH_EFFECT;
    bool loop = false;
    unsigned long started = 0;
  };
  static void add_voice(voice& v, int32_t* acc, int n);
  voice voices_[VOICES];
  unsigned long started_ = 0;
  int volume_ = 70;
};

// The game's listener: the log (--sound-log), the bank, the mixer and the sink.
class gamesound : public gamelistener {
 public:
  gamesound() = default;
  ~gamesound() override;
  gamesound(const gamesound&) = delete;
  gamesound& operator=(const gamesound&) = delete;
  // Opens what this run asks for (see above) and starts listening.
  void start();
  // The sides people play (the ending is heard from their side).
  void set_people(const bool person[2]);
  void heard(gameevent what, const dorplepiece* piece, const dorplepiece* other) override;

 private:
  void log(unsigned long frame, const char* sound, gameevent what);
  soundbank bank_;
  mixer mixer_;
  plat::SoundSink* sink_ = nullptr;
  std::FILE* log_ = nullptr;
  soundscene scene_;
};
