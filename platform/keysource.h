// keysource.h: who answers the game's keyboard questions.
//
// The game asks the keyboard two kinds of question: a test ("is a key
// waiting?", key_waiting) and a read ("give me a key", key_read). It also
// says what it is doing (key_set_asker): the title, the buying screen, one
// side's phase, a still screen or the ending. The keyboard hands each
// question to the key source of the side being asked; the game never knows
// who answers. Without sources (the classic game) every question goes to
// the person at the keyboard: the key script, then the window's live keys.
//
// Who answers where:
//   - a side's phase: that side's source;
//   - the buying screen: sources that are not people first (the Dorples'
//     first), each until it answers Q, which ends only its own buying;
//     then the people by side (the keyboard for the sides without a
//     source, and sources that are people), each until its Q; the last Q
//     ends the buying. Keys a side's player gives that buy for the other
//     side are dropped (the game says which side a key buys for:
//     key_set_buyer);
//   - title, still screens and the ending: the keyboard if a side has no
//     source, else a source that is a person, else the Dorples' source; a
//     still screen over a side's phase goes to that side's source when it
//     answers such screens itself (a player at another machine).
// Live keys a person gives while a source is asked are not the game's:
// the source is told of them (Esc asks it to hurry: skip its pauses).
//
// An override source (a replay) answers every question, whoever is asked.
// Observers see every question and its answer, in order.
//
// The key router (keyrouter.h) does this; the functions below forward to
// the router the program installed.
#pragma once
#include <cstdint>

// What the game is doing when it asks.
enum class KeyAsker : uint8_t { title, allocation, dorple_phase, grumjug_phase, still, ending };

// The two sides.
enum KeySide : uint8_t { SIDE_DORPLES = 0, SIDE_GRUMJUGS = 1, NUM_SIDES = 2 };

// A source's answer: a key code 0 to 255, an extended key as
// KEY_EXTENDED | scan code (the keyboard delivers it as 0, then the scan
// code), or KEY_NONE ("no key now"; for a read: ask again next frame).
constexpr int KEY_NONE = -1;
constexpr int KEY_EXTENDED = 0x100;
constexpr int KEY_ESC = 27;

struct KeyQuestion {
  KeyAsker asker;
  bool blocking;         // a read, which waits for a key, or a test
  unsigned long number;  // questions asked so far in this game, this one included
  unsigned long frame;   // page flips so far
};

class KeySource {
 public:
  virtual ~KeySource() = default;
  // The key for this question, or KEY_NONE.
  virtual int answer(const KeyQuestion& q) = 0;
  // A person pressed Esc while this source was asked: skip the remaining
  // pauses of this phase.
  virtual void hurry() {}
  // A person pressed a key while this source was asked (the key is not
  // the game's); Esc also calls hurry.
  virtual void aside(int key) {
    if (key == KEY_ESC) hurry();
  }
  // True once the source has nothing more to say: the keyboard stops
  // asking it (an override hands the questions back to the sides).
  virtual bool gone() const { return false; }
  // True when a person answers through this source (a player at another
  // machine): the buying screen gives it its turn among the people.
  virtual bool person() const { return false; }
  // True when the source answers the still screens drawn over its side's
  // phase itself, instead of the keyboard.
  virtual bool answers_screens() const { return false; }
};

// Sees every key the keyboard hands to the game, with its question.
class KeyObserver {
 public:
  virtual ~KeyObserver() = default;
  virtual void answered(const KeyQuestion& q, int key) = 0;
  // Every question, the answer its answerer gave (KEY_NONE too; before the
  // buying screen's rules, which may drop it or end that buyer's turn) and
  // the source that gave it (null: the person at the keyboard).
  virtual void asked(const KeyQuestion& /*q*/, int /*key*/, KeySource* /*by*/) {}
  // A phase began (the title, the buying screen, a side's phase, the
  // ending; still screens are not phases) after `questions` questions.
  virtual void phase_began(KeyAsker /*asker*/, unsigned long /*questions*/) {}
};

// What the game is doing now; the keyboard routes the next questions by it.
void key_set_asker(KeyAsker asker);
KeyAsker key_asker();

// True when the last key the game read came from the person at this
// keyboard (the key script or the window), not from a side's source, a
// replay or the other machine: a key that changes this machine's own
// settings (M, the sound) acts only then.
bool key_from_keyboard();

// For the buying screen: the side a key buys for, or -1 when it buys
// nothing. Null: no key is dropped.
void key_set_buyer(int (*side_of_key)(int key));

// The side's player; null is the person at the keyboard (the default).
// The keyboard does not own the source.
void key_set_source(KeySide side, KeySource* source);
KeySource* key_source(KeySide side);

// A source that answers every question (null: none). Not owned. While it
// answers, the key script's shots, dumps and waits go on as the game runs,
// unless `with_script` is false (a game being brought back to where it
// stopped: the script is for what comes after).
void key_set_override(KeySource* source, bool with_script = true);

// An override that answers every question while each question is still
// routed as usual (the sides' sources are asked and their answers dropped;
// the person is not asked, only the question's frames are counted): a game
// brought back to where it stopped, whose players and buying screen then
// stand where they stood. The key script is for what comes after. Not owned;
// null: none.
void key_follow_override(KeySource* source);

// Adds an observer of every answered key (not owned) for as long as the
// router lives; KeyRouter::observe gives a handle that ends it.
void key_add_observer(KeyObserver* observer);

// Questions asked so far.
unsigned long key_questions();

// The game begins: questions and frames count from nothing again (what
// was asked before it, such as whether to continue an interrupted game,
// is not part of the game).
void key_start_game();

// For a source that holds the game while it waits (a paused replay, a
// peer that does not answer): shows the picture, lets one tick of the
// clock pass and returns a key the person pressed meanwhile (not the
// game's), or KEY_NONE. `with_script`: a key of the key script counts too
// (a hold that only a key ends, such as a replay held at its end).
int key_hold_tick(bool with_script = false);
