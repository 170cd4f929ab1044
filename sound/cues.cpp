// cues.cpp: which sound each event of the game makes.
#include <iterator>

#include "game/dorple.h"
#include "sound/sound.h"

namespace {

// The events that make one sound whatever the piece, in the enum's order
// where they have one; null: chosen below.
struct plainsound {
  gameevent event;
  const char* name;   // in the log
  const char* sound;  // null: chosen by the piece or the phase
};
constexpr plainsound EVENTS[] = {
    {gameevent::fell, "fell", nullptr},
    {gameevent::home, "home", "home"},
    {gameevent::spell_cast, "spell_cast", "spell"},
    {gameevent::spell_failed, "spell_failed", "spell_failed"},
    {gameevent::bomb_set, "bomb_set", "bomb_armed"},
    {gameevent::bomb_exploded, "bomb_exploded", "boom"},
    {gameevent::reinforcement, "reinforcement", "reinforcement"},
    {gameevent::breakdown, "breakdown", "breakdown"},
    {gameevent::step, "step", nullptr},
    {gameevent::step_refused, "step_refused", "refused"},
    {gameevent::bought, "bought", "buy"},
    {gameevent::blow, "blow", "blow"},
    {gameevent::bomb_laid, "bomb_laid", "bomb_laid"},
    {gameevent::blast, "blast", "blast"},
    {gameevent::phase, "phase", nullptr},
    {gameevent::menu, "menu", nullptr},
    {gameevent::sound_switched, "sound_switched", nullptr},
    {gameevent::phase_over, "phase_over", nullptr},
};

constexpr bool events_in_order() {
  for (size_t i = 0; i < std::size(EVENTS); ++i)
    if (EVENTS[i].event != gameevent(i)) return false;
  return true;
}
static_assert(events_in_order(), "EVENTS holds one row an event, in the order of gameevent");

// The length of the win phrase: with two people, the loss follows it.
constexpr int WIN_SAMPLES = plat::SOUND_RATE * 9 / 10;

soundcues one(const char* sound, soundchannel channel = CH_EFFECT, bool loop = false) {
  soundcues c;
  c.cue[0] = {sound, channel, loop, 0};
  c.count = 1;
  return c;
}

// The ending, from the side a person played; both phrases when both sides
// were people, the winner's when none was.
soundcues ending(const soundscene& s) {
  soundcues c;
  c.stop_music = true;
  const bool dorples = s.person[SIDE_DORPLES], grumjugs = s.person[SIDE_GRUMJUGS];
  if (dorples != grumjugs) {
    c.cue[0] = {dorples == s.dorples_won ? "win" : "loss", CH_MUSIC, false, 0};
    c.count = 1;
  } else {
    c.cue[0] = {"win", CH_MUSIC, false, 0};
    c.count = 1;
    if (dorples) c.cue[c.count++] = {"loss", CH_EFFECT, false, WIN_SAMPLES};
  }
  return c;
}

soundcues phase(const soundscene& s) {
  switch (s.phase) {
    case gamephase::title: return one("title", CH_MUSIC, true);
    case gamephase::allocation: {
      soundcues c;
      c.stop_music = true;
      return c;
    }
    case gamephase::dorple:
    case gamephase::grumjug: return one("turn", CH_TURN);
    case gamephase::ending: return ending(s);
    default: return {};
  }
}

}  // namespace

const char* event_name(gameevent what) {
  return size_t(what) < std::size(EVENTS) ? EVENTS[size_t(what)].name : "event";
}

soundcues sound_for(gameevent what, const dorplepiece* piece, const soundscene& scene) {
  if (size_t(what) >= std::size(EVENTS)) return {};
  if (const char* sound = EVENTS[size_t(what)].sound)
    return one(sound, what == gameevent::step_refused ? CH_STEP : CH_EFFECT);
  switch (what) {
    case gameevent::fell:
      return one(piece && is_dorple_character(piece->kind) ? "fell_dorple" : "fell_grumjug");
    case gameevent::step:
      return one(piece && piece->kind == K_GRUMBUGGY ? "buggy" : "step", CH_STEP);
    case gameevent::phase: return phase(scene);
    case gameevent::menu: return one("title", CH_MUSIC, true);
    default: return {};
  }
}
