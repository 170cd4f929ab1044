// dorple.h: the game: its state, the pieces of both sides and their rules,
// the effects, the icon catalogue, the turns, the command keys and screens.
#pragma once
#include <cstdint>
#include <string>
#include "anim/anim.h"
#include "game/phase.h"

class dorplepiece;

// ---- game state (gamestate.cpp) ------------------------------------------

// Where the running game stands, read by every rule, screen and player.
struct gamestate {
  int16_t score = 0;
  int16_t turns = 0;
  gamephase phase = gamephase::title;    // what the game is doing now (set_phase)
  dorplepiece* current_piece = nullptr;  // the piece whose command loop runs, or null
  bool aiming = false;                   // a blast is being aimed at (aim_x, aim_y)
  int16_t aim_x = 0;
  int16_t aim_y = 0;
  bool quit_game = false;             // a player gave up with Q
  int16_t allocation_points[2] = {};  // points left on the buying screen, Dorples first
  int8_t levels[2] = {};  // the computer's level on each side (0: another player), Dorples first
  bool phase_ended = false;           // E: the side's pieces still to move end their turns
  char banner[48] = {};  // a line over the panel in every mode, not part of the state (a replay's label)
};
extern gamestate game;

extern int16_t numdorples;
extern dorplepiece** dorples;
extern int16_t numgrumjugs;
extern dorplepiece** grumjugs;
extern icon logo;

// Piece kind codes (the `kind` byte; all but PASSENGER are also the piece's
// animation set).
enum : uint8_t {
  K_DORPLE = 0, K_DORPLEWIZ = 1, K_DORPLINO = 2, K_BLASTER = 3, K_DORPLETTAH = 4,
  K_GRUMJUG = 5, K_GRUMKING = 6, K_GRUMBUGGY = 7, K_GRUMBOMB = 8, K_GRAVE = 9,
  K_BLASTER_SET = 10, K_GRUMBOMB_SET = 11, K_CURSOR = 12, K_BROKEBUGGY = 13,
  K_SAFE = 14, K_PASSENGER = 21,
};

// Kinds a Grumjug attacks, in the order it looks for them in a square.
constexpr uint8_t GRUMJUG_PREY[] = {K_DORPLINO, K_DORPLETTAH, K_DORPLEWIZ, K_DORPLE};

// Terrain class bits of a square's state: the spell mark and the classes.
constexpr uint8_t SPELL_MARK = 0x10;
constexpr uint8_t CLASS_OPEN = 0;
constexpr uint8_t CLASS_SAFE = 3;

// True for the terrain classes (a square's state without the spell mark) a
// step may enter: open ground and the safe zone.
constexpr bool takes_steps(uint8_t terrain) {
  return terrain == CLASS_OPEN || terrain == CLASS_SAFE;
}

// The Grumjug list holds this many pieces (or all those bought, when more):
// reinforcements arrive until it is full.
constexpr int MAX_GRUMJUGS = 100;

// ---- the field: where the pieces start (allocate.cpp) ----------------------

// A rectangle of squares, edges included.
struct squarearea {
  int left, top, right, bottom;
  constexpr int columns() const { return right - left + 1; }
  constexpr int rows() const { return bottom - top + 1; }
};

// The two edge strips: one is painted as the safe zone of a game, the
// Dorples start in the other. The Grumjugs start on open ground between.
constexpr squarearea WEST_EDGE = {1, 1, 2, 19};
constexpr squarearea EAST_EDGE = {28, 1, 29, 19};
constexpr squarearea GRUMJUG_GROUND = {2, 1, 27, 19};

// The field of a game: the two edge strips, the Grumjugs' ground, the
// GrumKing's square and the square where reinforcements arrive. The classic
// map's is fixed; a map chosen with --map has the field its open ground
// spans (maps.cpp).
struct battlefield {
  squarearea west, east, ground;
  int king_x, king_y, arrive_x, arrive_y;
};
constexpr battlefield CLASSIC_FIELD = {WEST_EDGE, EAST_EDGE, GRUMJUG_GROUND, 15, 1, 16, 1};

// True for the four Dorple characters: the pieces that may fire a set
// blaster and that keep the Dorple side in the game.
inline bool is_dorple_character(uint8_t kind) {
  return kind == K_DORPLE || kind == K_DORPLEWIZ || kind == K_DORPLINO || kind == K_DORPLETTAH;
}

// True for the kinds that a Grumjug in the target square does not stop.
constexpr bool passes_grumjugs(uint8_t kind) {
  return kind == K_GRUMJUG || kind == K_GRUMBUGGY || kind == K_BROKEBUGGY;
}

// ---- the rules' numbers, which the rules page quotes ----------------------

constexpr int DORPLE_MOVES_MAX = 6;     // a Dorple-side piece rolls 1 to 6 steps a turn
constexpr int GRUMJUG_MOVES = 1;        // steps of a Grumjug a turn
constexpr int BUGGY_MOVES = 4;          // steps of a GrumBuggy with a rider
constexpr int HOME_SCORE = 1;           // a piece home in the safe zone
constexpr int LEADER_HOME_SCORE = 4;    // the Dorplettah home
constexpr int WINNING_SCORE = 4;        // the Dorples win at this score or more
constexpr int DORPLINO_WINS_UP_TO = 3;  // a Dorplino's blow: a roll of 1 to 3 of 6
constexpr int SPELL_WORKS_IN = 4;       // a spell works on a roll of 4 in 6
constexpr int SPELL_RADIUS = 3;         // the spell marks 7 x 7 squares
constexpr int BLAST_RANGE = 3;          // squares a blast reaches in each direction
constexpr int REINFORCEMENT_EVERY = 3;  // a new Grumjug piece every third turn
constexpr int DIE_FACES = 6;            // a blow or a spell is decided by a roll of 1 to 6

// A Grumjug's blow against a piece of the kind wins on a roll of 1 to this
// (of DIE_FACES); 0 for kinds it does not attack (grumjugs.cpp).
int grumjug_wins_up_to(uint8_t target_kind);

// The cost and the buying key of a piece kind at the force allocation; 0 and
// 0 for kinds that are not bought (allocate.cpp).
int purchase_cost(uint8_t kind);
char purchase_key(uint8_t kind);

// ---- pieces (pieces.cpp, dorples.cpp, grumjugs.cpp) -----------------------

// Makes the map count the armed GrumBombs of every square, which the bomb
// test of every tick relies on to pass squares without one (pieces.cpp).
void count_armed_bombs(animap* map);

// Square deltas of a direction code (keypad layout; 5 and unknown codes 0, 0).
void getdeltas(uint8_t dir, int& dx, int& dy);

// What a step would do by a piece's rules: nothing, a step, or an attack.
enum class stepresult : uint8_t { blocked, steps, attacks };

class dorplepiece : public factor {
public:
  int8_t movement = 0;
  dorplepiece* cargo = nullptr;
  dorplepiece* cargo2 = nullptr;

  dorplepiece();

  using factor::advance;
  void advance() override;
  virtual void setmovement();
  virtual void move(uint8_t dir);
  virtual void attack(dorplepiece* target);
  virtual void pick_up() = 0;
  virtual void drop();

  // The piece's step rule, asked without moving: what a step in direction
  // dir from square (x, y) would do on the map as it stands, the points left
  // aside. move() takes its decision from it; the player aids ask it for the
  // squares a piece can reach.
  virtual stepresult step_from(int x, int y, uint8_t dir) const;
  // True when a step that reaches square (x, y) ends the piece's move there
  // (home in the safe zone, a GrumBuggy breaking down).
  virtual bool stops_on(int x, int y) const;
  // The piece this one attacks in square (x, y), or null (it attacks none
  // there). Its step rule and move() take it from here; so does the aids'
  // fight preview.
  virtual dorplepiece* foe_in(int x, int y) const;
  // This piece's blow against a piece of the kind wins on a roll of 1 to
  // this (of DIE_FACES); 0 when it strikes none (its attack() reads it).
  virtual int blow_wins_up_to(uint8_t target_kind) const;

  void die();
  void grumwomp(animactor* bomb);
};

class dorple : public dorplepiece {
public:
  dorple();
  explicit dorple(int set);
  void setmovement() override;
  void pick_up() override;
};

class dorplewiz : public dorple {
public:
  dorplewiz();
};

class dorplino : public dorple {
public:
  dorplino();
  void move(uint8_t dir) override;
  stepresult step_from(int x, int y, uint8_t dir) const override;
  dorplepiece* foe_in(int x, int y) const override;
  int blow_wins_up_to(uint8_t target_kind) const override;
  void attack(dorplepiece* target) override;
};

class dorpleblaster : public dorple {
public:
  dorpleblaster();
  void setmovement() override;
};

class dorplettah : public dorple {
public:
  dorplettah();
};

class grumjug : public dorplepiece {
public:
  grumjug();
  void setmovement() override;
  void move(uint8_t dir) override;
  stepresult step_from(int x, int y, uint8_t dir) const override;
  dorplepiece* foe_in(int x, int y) const override;
  int blow_wins_up_to(uint8_t target_kind) const override;
  void attack(dorplepiece* target) override;
  void pick_up() override;
};

class grumbuggy : public dorplepiece {
public:
  grumbuggy();
  void setmovement() override;
  void move(uint8_t dir) override;
  bool stops_on(int x, int y) const override;
  void pick_up() override;
  void drop() override;
};

class grumbomb : public dorplepiece {
public:
  grumbomb();
  void setmovement() override;
  void move(uint8_t dir) override;
  stepresult step_from(int x, int y, uint8_t dir) const override;
  void pick_up() override;
};

class grumking : public dorplepiece {
public:
  grumking();
  void setmovement() override;
  void pick_up() override;
};

// ---- effects and the icon catalogue (effects.cpp, catalogue.cpp) ----------

class dorpbop : public fevent { public: dorpbop(); };
class grumbop : public fevent { public: grumbop(); };
class dorpblast : public fevent { public: dorpblast(); };
class bombeat : public fevent { public: bombeat(); };

// Loads every animation, the title image and the panel font.
void load_dorple_icons();

// Reads and selects the panel font. False when the file cannot be read
// whole: the current font stays selected and one warning goes to stderr.
bool load_panel_font(const char* filename);

// ---- turns, commands, panel and screens -----------------------------------

int dorpleturn(animap* map);                        // dorpleturn.cpp
char commandloop(dorplepiece* piece, animap* map);  // commands.cpp
char grumturn(animap* map);                         // grumturn.cpp
void makenewgrumpiece(animap* map);                 // grumturn.cpp
void display(dorplepiece* piece, animap* map);      // panel.cpp
// The same frame with the view's centre `shift_x`, `shift_y` pixels away
// from the piece (a view sliding toward it; panel.cpp).
void display_at(dorplepiece* piece, animap* map, int shift_x, int shift_y);
// Sets the banner line (game.banner; empty: none), shown at once and in
// every frame after (panel.cpp).
void show_banner(const char* text);
void allocate_forces(animap* map, int dorplepoints, int grumpoints);  // allocate.cpp
void blast(dorplepiece* shooter, dorplepiece* blaster);               // blast.cpp
// A blast's flight: this many equal moves of the distance to the target; an
// armed GrumBomb in a square the piece passes on the way womps it.
constexpr int BLAST_FLIGHT_MOVES = 6;
void spell(dorplepiece* wizard);                                      // blast.cpp
void showlogo(animap* map);                         // screens.cpp
void help_screen();                                 // screens.cpp
int tactical_map(animap* map, dorplepiece* piece);  // screens.cpp
void endgame();                                     // screens.cpp
// A key read on a still screen drawn over a phase: the keyboard asks the
// person looking at it, then goes back to asking the phase's side.
int still_key();                                    // screens.cpp
// Asks whether to continue the interrupted game of `date` (its turn and
// score) or start a new one; true to continue (screens.cpp).
bool ask_resume(const char* date, int turn, int score);

// ---- game flow: phase, command loop, keys, state dump ---------------------
// (gamestate.cpp, commands.cpp, statedump.cpp; the phases in phase.h)

// Sets the phase and tells the keyboard who is asked from now on.
void set_phase(gamephase p);
extern animap* game_map;  // the map of the running game
extern battlefield game_field;  // its field

// Reads one whole key: its code, and for an extended key (code 0) also its
// scan code into *scan (when scan is not null), so no scan code is left over.
int getkey(int* scan);

// The direction code of an extended key's scan code; 0 for other keys.
uint8_t scan_direction(int scan);

// The status panel's name of a piece kind ("" for kinds without one).
const char* kindname(uint8_t kind);

// A JSON string of the text, quotes, backslashes and control characters
// escaped (the player names come from the command line or a journal); null
// for a null pointer (statedump.cpp).
std::string json_string(const char* s);

// Writes the game state as one JSON object; false (with a message on stderr)
// when the file cannot be written.
bool write_state(const char* path);

// True when the piece stands in its square's occupant list (a carried
// piece does not): the dump's "onmap" (statedump.cpp).
bool stands_on_map(const dorplepiece* p);
// The same object as text: on one line (for the players that read it) or
// as the file has it; `extra` (", \"name\": value" members) goes before the
// closing brace.
std::string state_json(bool one_line, const std::string& extra);

// Writes the result of the ended game, played by the named players
// (Dorples first), to `path` as one JSON object (through a temporary file
// renamed over it); false, with a message on stderr, when it cannot be
// written (result.cpp).
bool write_result(const char* path, const std::string players[2]);

// True when some square of GRUMJUG_GROUND is open (state CLASS_OPEN): the
// ground the Grumjugs are placed on (allocate.cpp).
bool has_grumjug_ground(animap* map);
