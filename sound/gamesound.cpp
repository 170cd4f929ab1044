// gamesound.cpp: the game's listener: each event's sounds logged, and
// played when the sound is on, something is there to hear it and the frames
// are shown (a resumed game brought back unseen plays nothing until then).
#include "game/dorple.h"
#include "platform/kit.h"
#include "platform/platform.h"
#include "sound/sound.h"

namespace {

constexpr const char* BANK = "sounds/bank.txt";  // in the data directory

// Holds the sink's lock for one change of the mixer.
class locked {
 public:
  explicit locked(plat::SoundSink* sink) : sink_(sink) {
    if (sink_) sink_->lock();
  }
  ~locked() {
    if (sink_) sink_->unlock();
  }
  locked(const locked&) = delete;
  locked& operator=(const locked&) = delete;

 private:
  plat::SoundSink* sink_;
};

}  // namespace

void gamesound::set_people(const bool person[2]) {
  scene_.person[0] = person[0];
  scene_.person[1] = person[1];
}

gamesound::~gamesound() {
  listen_to_game(nullptr);
  plat::close_sound();  // the device's thread stops pulling from the mixer
  if (log_) std::fclose(log_);
}

void gamesound::start() {
  if (const char* path = plat_sound_log()) {
    log_ = std::fopen(path, "w");
    if (!log_) plat_message("warning: cannot write the sound log %s; the game goes on", path);
  }
  // Only a run with something to hear renders the sounds.
  if (plat_sound_wav() || !plat_headless()) {
    std::string why;
    if (!bank_.load(BANK, &why)) plat_message("warning: no sounds (%s); the game goes on silently", why.c_str());
    mixer_.set_volume(plat_volume());
    sink_ = plat::open_sound(&mixer_);
  }
  listen_to_game(this);
}

void gamesound::log(unsigned long frame, const char* sound, gameevent what) {
  if (!log_) return;
  if (what == gameevent::phase)
    std::fprintf(log_, "%lu %s phase:%s\n", frame, sound, phase_info(scene_.phase).name);
  else
    std::fprintf(log_, "%lu %s %s\n", frame, sound, event_name(what));
  std::fflush(log_);  // whole lines, however the run ends
}

void gamesound::heard(gameevent what, const dorplepiece* piece, const dorplepiece*) {
  locked hold(sink_);
  if (what == gameevent::sound_switched) {
    if (!plat_sound()) mixer_.stop_all();
    return;
  }
  scene_.phase = game.phase;
  scene_.dorples_won = game.score >= WINNING_SCORE;
  const soundcues cues = sound_for(what, piece, scene_);
  if (cues.stop_music) mixer_.stop(CH_MUSIC);
  for (int i = 0; i < cues.count; ++i) {
    const soundcue& c = cues.cue[i];
    log(kit_flips(), c.sound, what);
    if (plat_sound() && plat_sound_heard()) mixer_.play(bank_.find(c.sound), c.channel, c.loop, c.delay);
  }
}
