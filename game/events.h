// events.h: what the rules tell about as the game goes: the player aids'
// event messages and a listener beside the picture (the sound, wired in by
// the program's entry). Neither changes a rule, a picture of the classic
// game or a key: they only hear what happened.
#pragma once
#include <cstdint>

class dorplepiece;

// What happened; `piece` and `other` as each line says.
enum class gameevent : uint8_t {
  fell,           // piece fell in a fight against other
  home,           // piece is home in the safe zone
  spell_cast,     // piece (a DorpleWiz) cast a spell that worked
  spell_failed,   // ... that failed
  bomb_set,       // piece (a GrumBomb) is armed
  bomb_exploded,  // piece was destroyed by the bomb other
  reinforcement,  // piece arrived
  breakdown,      // piece (a GrumBuggy) broke down
  // Heard by the listener only (the aids show no message for these):
  step,           // piece took a step (a GrumBuggy: it drove one square)
  step_refused,   // piece tried a step its rule refuses
  bought,         // a piece was bought on the buying screen (piece null)
  blow,           // piece struck a blow at other in a fight
  bomb_laid,      // piece (a GrumBomb) was set down, to be armed at the end of the turn
  blast,          // piece flies from a set DorpleBlaster (the flight and the landing)
  phase,          // the game entered a new phase (game.phase; piece null)
  menu,           // a menu before the game (continue an interrupted one?); piece null
  sound_switched, // M: the sound was switched on or off (plat_sound); piece: the one in command
  // Shown by the aids (with a message), heard by the listener too:
  phase_over,     // the Dorples have won: the rest of their phase ends by itself
};

// Hears every event, whether the aids are on or not.
class gamelistener {
 public:
  virtual ~gamelistener() = default;
  virtual void heard(gameevent what, const dorplepiece* piece, const dorplepiece* other) = 0;
};

// The listener of the running game; null (the default): nobody listens.
void listen_to_game(gamelistener* listener);

// A rule tells what happened: the aids show their message (when on), the
// listener hears it.
void note_event(gameevent what, dorplepiece* piece, dorplepiece* other = nullptr);
