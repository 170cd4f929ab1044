// commands.cpp: the command loop of one piece and its key map, and the
// keyboard helpers the screens share.
#include <initializer_list>

#include "game/dorple.h"
#include "game/piece_rules.h"
#include "game/aids/aids.h"
#include "platform/platform.h"
#include "platform/sound.h"

namespace {

constexpr char NO_KEY = 'd';    // the last key before any key is read
constexpr char ARROW_KEY = 0;   // the last key after an extended key

// State of one command loop.
struct commandstate {
  dorplepiece* piece;
  animap* map;
  bool going;
  char lastkey;
  dorplepiece* bomb;  // the GrumBomb to arm when the loop ends
};

// ---- the actions of the key map ----

void end_piece(commandstate& s) {
  s.piece->movement = 0;
  s.going = false;
}

void wait_piece(commandstate& s) { s.going = false; }

void pick_up_key(commandstate& s) { s.piece->pick_up(); }

void drop_key(commandstate& s) { s.piece->drop(); }

// Sets what is carried: a blaster at once, a bomb when the loop ends.
void set_key(commandstate& s) {
  dorplepiece* p = s.piece;
  if (p->cargo && p->cargo->kind == K_BLASTER) p->cargo->assign_icon(K_BLASTER_SET, 2, KIND_OF_SET);
  if (p->cargo && p->cargo->kind == K_GRUMBOMB) s.bomb = p->cargo;
  if (p->cargo2 && p->cargo2->kind == K_GRUMBOMB) s.bomb = p->cargo2;
  if (s.bomb) note_event(gameevent::bomb_laid, s.bomb);
  p->drop();
}

void ride_key(commandstate& s) {
  if (s.piece->kind != K_GRUMJUG) return;
  dorplepiece* buggy = piece_here(s.piece, K_GRUMBUGGY);
  if (!buggy) return;
  buggy->pick_up();
  s.piece->movement = 0;
}

void blast_key(commandstate& s) {
  dorplepiece* blaster = piece_here(s.piece, K_BLASTER_SET);
  if (blaster && is_dorple_character(s.piece->kind)) blast(s.piece, blaster);
  s.going = false;
}

void cast_key(commandstate& s) {
  if (s.piece->kind == K_DORPLEWIZ) spell(s.piece);
}

void tactical_key(commandstate& s) { tactical_map(s.map, s.piece); }

void help_key(commandstate&) { help_screen(); }

void aids_key(commandstate&) { aids_toggle(); }

// E (when the aids ask): every piece of the side still to move ends its
// turn, this one at once and each of the others as Space would.
void phase_key(commandstate& s) {
  if (!aids_confirm_phase_end()) return;
  game.phase_ended = true;
  end_piece(s);
}

// M, with the aids on: the sound on or off (the classic game reads no M).
// Only the person at this keyboard switches this machine's sound: an M
// replayed, from the other machine or from a program does nothing.
void sound_key(commandstate& s) {
  if (!aids_on() || !key_from_keyboard()) return;
  plat_set_sound(!plat_sound());
  note_event(gameevent::sound_switched, s.piece);
}

struct keyaction {
  const char* keys;
  void (*action)(commandstate&);
};

const keyaction keymap[] = {
    {" \rQ", end_piece}, {"Ww", wait_piece}, {"+p", pick_up_key}, {"-Dd", drop_key},
    {"Ss", set_key},     {"Rr", ride_key},   {"Bb", blast_key},   {"Cc", cast_key},
    {"Tt", tactical_key}, {"?", help_key},  {"\t", aids_key},   {"Mm", sound_key},
};

void dispatch(commandstate& s, int key) {
  if ((key == 'E' || key == 'e') && aids_keys()) {
    phase_key(s);
    return;
  }
  for (const keyaction& k : keymap)
    for (const char* c = k.keys; *c; ++c)
      if (*c == key) {
        k.action(s);
        return;
      }
}

// Reads the waiting key; runs it unless the piece is still busy.
void handle_key(commandstate& s) {
  int scan = 0;
  int key = getkey(&scan);
  if (key == 'Q' && aids_on() && !aids_confirm_quit()) return;  // kept playing
  s.lastkey = key == 0 ? ARROW_KEY : char(key);
  if (s.piece->commands.current) return;
  if (key != 0) {
    dispatch(s, key);
  } else if (uint8_t dir = scan_direction(scan)) {
    if (aids_confirm_attack(s.piece, dir)) s.piece->move(dir);
  }
}

bool loop_held_open(dorplepiece* p) {
  for (uint8_t kind : {K_BLASTER, K_GRUMBOMB, K_GRUMBUGGY, K_BLASTER_SET})
    if (p->isinsquare(kind)) return true;
  return p->cargo && (p->cargo->kind == K_PASSENGER || p->cargo->kind == K_BLASTER);
}

// The tests after a frame: the pause after the last point and items in the
// square that keep the loop open.
void after_frame(commandstate& s) {
  dorplepiece* p = s.piece;
  if (p->movement == 0) {
    s.going = false;
    for (int i = 0; i < 10; ++i) display(p, s.map);
    p->movement = -1;
  }
  if (p->movement <= 0 && s.lastkey != 'B' && s.lastkey != 'b')
    s.going = loop_held_open(p) && p->kind != K_PASSENGER;
}

}  // namespace

int getkey(int* scan) {
  int key = key_read();
  if (key == 0) {
    int code = key_read();
    if (scan) *scan = code;
  }
  return key;
}

uint8_t scan_direction(int scan) {
  static const struct { int scan; uint8_t dir; } arrows[] = {
      {SCAN_HOME, 7}, {SCAN_UP, 8},    {SCAN_PGUP, 9},  {SCAN_LEFT, 4},
      {SCAN_RIGHT, 6}, {SCAN_END, 1}, {SCAN_DOWN, 2}, {SCAN_PGDN, 3},
  };
  for (const auto& a : arrows)
    if (a.scan == scan) return a.dir;
  return 0;
}

char commandloop(dorplepiece* piece, animap* map) {
  commandstate s{piece, map, true, NO_KEY, nullptr};
  const int16_t from_x = piece->x, from_y = piece->y;
  game.current_piece = piece;
  aids_slide_to(piece, map);
  if (piece->kind == K_GRUMBOMB_SET) piece->move(5);
  if (piece->kind == K_PASSENGER) s.going = false;
  // The Dorples have won: with the aids asking, the rest of their phase
  // ends by itself.
  if (aids_keys() && game.phase == gamephase::dorple && game.score >= WINNING_SCORE &&
      !game.phase_ended) {
    game.phase_ended = true;
    note_event(gameevent::phase_over, piece);
  }
  // The side's phase was ended: the piece ends its turn as on Space.
  if (game.phase_ended && s.going) {
    end_piece(s);
    s.lastkey = ' ';
    display(piece, map);
  }
  while (s.going) {
    if (key_waiting())
      handle_key(s);
    else if (!piece->commands.current)
      piece->commands.addcommand(CMD_IDLE, 0, 0, 0, 0);
    display(piece, map);
    if (s.lastkey != 'Q' && s.lastkey != ' ' && s.lastkey != '\r') after_frame(s);
    // A piece that died takes no more keys, whatever the last one was: an
    // end key read while it was still moving does not keep it in command.
    if (piece->kind == K_GRAVE) s.going = false;
  }
  if (s.bomb) {
    s.bomb->assign_icon(K_GRUMBOMB_SET, 2, KIND_OF_SET);
    note_event(gameevent::bomb_set, s.bomb);
  }
  game.current_piece = nullptr;
  if (piece->x != from_x || piece->y != from_y) aids_note_moved(piece);
  if (s.lastkey == 'Q') game.quit_game = true;
  return s.lastkey;
}
