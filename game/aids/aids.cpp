// aids.cpp: the aids during play: the switch, the event messages, the map
// overlay (reach, threat, spell marks, the piece under command), the status
// line and the count of the panel, the watched explosion, the quit question
// and the end of the buying.
#include "game/aids/aids.h"

#include <cstdio>
#include <string>
#include <vector>

#include "game/aids/reach.h"
#include "game/piece_rules.h"
#include "platform/kit.h"
#include "platform/options.h"
#include "platform/platform.h"

namespace {

// Colours of the game palette.
constexpr int REACH_COLOUR = 15;   // white
constexpr int THREAT_COLOUR = 28;  // red
constexpr int SPELL_COLOUR = 69;   // violet
constexpr int MARK_COLOUR = 31;    // yellow: the piece under command
constexpr int STATUS_COLOUR = 10;  // the panel's text colour
constexpr int MESSAGE_COLOUR = 31;

// The line above the panel's text, between the piece's picture and the
// cargo (page coordinates).
constexpr int LINE_X = 56, LINE_Y = 199;
constexpr int COUNT_X = 134, COUNT_Y = 210;

constexpr int MESSAGE_FRAMES = 175;  // two and a half seconds at 70 frames a second
constexpr int MAX_MESSAGES = 4;
constexpr int MAX_WATCH_FRAMES = 140;  // an explosion is watched at most this long
constexpr int AFTERMATH_FRAMES = 35;   // and its square half a second after it

struct message {
  char text[64];
  int frames;
};

message messages[MAX_MESSAGES];
int nmessages = 0;
unsigned long frame_count = 0;   // frames of play drawn with the aids
unsigned long posted_frame = 0;  // when the newest message came
dorplepiece* exploding = nullptr;  // the bomb whose explosion is to be watched
bool watching = false;

// A new message replaces the older ones, except those of the same frame
// (a spell and the buggies it breaks), which it follows.
void push_message(const char* text) {
  if (posted_frame != frame_count) nmessages = 0;
  posted_frame = frame_count;
  if (nmessages == MAX_MESSAGES) {
    for (int i = 1; i < MAX_MESSAGES; ++i) messages[i - 1] = messages[i];
    --nmessages;
  }
  message& m = messages[nmessages++];
  std::snprintf(m.text, sizeof m.text, "%s", text);
  m.frames = MESSAGE_FRAMES;
}

// The front message loses a frame; gone when its time is up.
void age_messages() {
  if (nmessages == 0 || --messages[0].frames > 0) return;
  for (int i = 1; i < nmessages; ++i) messages[i - 1] = messages[i];
  --nmessages;
}

// ---- the map overlay ----

// What the overlay draws on a square, as bits: each a phase of one grid of
// dots every 4 pixels (so all of them read together), and the outline.
enum : uint8_t { SHOW_SPELL = 1, SHOW_REACH = 2, SHOW_THREAT = 4, SHOW_MARK = 8, SHOW_ALL = 16 };

// The picture of one combination for squares of `size` pixels, compiled
// by the kit (only its dots are written); made once.
const uint8_t* pattern(uint8_t shows, int size) {
  static std::vector<uint8_t> made[SHOW_ALL];
  static int made_size = 0;
  if (made_size != size) {
    for (auto& m : made) m.clear();
    made_size = size;
  }
  std::vector<uint8_t>& compiled = made[shows];
  if (!compiled.empty()) return compiled.data();
  std::vector<uint8_t> linear(2 + size_t(size * size), 0);
  linear[0] = uint8_t(size);
  linear[1] = uint8_t(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int px = x & 3, py = y & 3;
      uint8_t& c = linear[2 + size_t(y * size + x)];
      if ((shows & SHOW_SPELL) && ((px == 1 && py == 3) || (px == 3 && py == 1))) c = SPELL_COLOUR;
      if ((shows & SHOW_REACH) && px == 1 && py == 1) c = REACH_COLOUR;
      if ((shows & SHOW_THREAT) && px == 3 && py == 3) c = THREAT_COLOUR;
      if ((shows & SHOW_MARK) && (x == 0 || y == 0 || x == size - 1 || y == size - 1)) c = MARK_COLOUR;
    }
  compiled.assign(size_t(size * size * 7 / 2 + 25), 0);
  compiled.resize(size_t(x_compile_bitmap(ScrnLogicalByteWidth, linear.data(), compiled.data())));
  return compiled.data();
}

class viewoverlay : public animapoverlay {
public:
  const animap* map = nullptr;
  int cx = 0, cy = 0;
  squareset reach, threat;

  void square(int x, int y, int left, int top, unsigned page) override {
    const int dx = column_offset(map, x, cx), dy = row_offset(map, y, cy);
    uint8_t shows = 0;
    if (map->squares[x][y].state & SPELL_MARK) shows |= SHOW_SPELL;
    if (reach.has(dx, dy)) shows |= SHOW_REACH;
    if (threat.has(dx, dy)) shows |= SHOW_THREAT;
    if (dx == 0 && dy == 0) shows |= SHOW_MARK;
    if (shows) x_put_cbitmap(left, top, page, pattern(shows, map->squaresize));
  }
};

viewoverlay overlay;

// ---- the status line ----

bool is_grumjug_force(uint8_t kind) {
  return kind == K_GRUMJUG || kind == K_PASSENGER || kind == K_GRUMBUGGY ||
         kind == K_BROKEBUGGY || kind == K_GRUMKING;
}

int count_kinds(dorplepiece** list, int n, bool (*counts)(uint8_t)) {
  int c = 0;
  for (int i = 0; i < n; ++i) c += counts(list[i]->kind);
  return c;
}

// The pieces (Graves left out) standing in the piece's square, itself too.
int pieces_in_square(const dorplepiece* piece) {
  int n = 0;
  for (animactor* a = piece->map->square(piece->x, piece->y).occupants; a; a = a->next)
    if (a->kind != K_GRAVE && dynamic_cast<dorplepiece*>(a)) ++n;
  return n;
}

// The computer's level on the status line: " CPU hard", the Dorples' and
// the Grumjugs' ("normal/best") when it plays both; "" without it.
std::string computer_levels() {
  std::string s;
  for (int side = 0; side < 2; ++side)
    if (game.levels[side]) s += (s.empty() ? " CPU " : "/") + std::string(plat::level_name(game.levels[side]));
  return s;
}

// A name for every kind a message speaks of: the panel's, or the piece's own.
const char* name_of(uint8_t kind) {
  switch (kind) {
    case K_GRUMBOMB:
    case K_GRUMBOMB_SET: return "GrumBomb";
    case K_GRUMKING: return "GrumKing";
    case K_BLASTER: return "DorpleBlaster";
    case K_GRUMJUG: return "GrumJug";
    default: return kindname(kind);
  }
}

}  // namespace

bool aids_on() { return plat_aids(); }

void aids_toggle() {
  plat_set_aids(!plat_aids());
  nmessages = 0;
  exploding = nullptr;
}

const char* aids_setting() { return aids_on() ? "aids=on" : "aids=off"; }

void aids_take_setting(const std::string& settings) {
  const std::string line = " " + settings + " ";
  if (line.find(" aids=on ") != std::string::npos) plat_use_aids(true);
  if (line.find(" aids=off ") != std::string::npos) plat_use_aids(false);
}

void note_event(gameevent what, dorplepiece* piece, dorplepiece* other) {
  if (!aids_on() || !piece) return;
  char text[64];
  const char* name = name_of(piece->kind);
  switch (what) {
    case gameevent::fell:
      std::snprintf(text, sizeof text, "Fight: %s fell to a %s", name,
                    other ? name_of(other->kind) : "foe");
      break;
    case gameevent::home:
      std::snprintf(text, sizeof text, "%s is home safe! Score %d", name, game.score);
      break;
    case gameevent::spell_cast:
      std::snprintf(text, sizeof text, "Spell cast: %d x %d squares marked", 2 * SPELL_RADIUS + 1,
                    2 * SPELL_RADIUS + 1);
      break;
    case gameevent::spell_failed: std::snprintf(text, sizeof text, "The spell failed"); break;
    case gameevent::bomb_set: std::snprintf(text, sizeof text, "A GrumBomb is set and armed"); break;
    case gameevent::bomb_exploded:
      std::snprintf(text, sizeof text, "Boom! A GrumBomb took the %s", name);
      if (other) exploding = other;
      break;
    case gameevent::reinforcement:
      std::snprintf(text, sizeof text, "Reinforcement: a %s arrives", name);
      break;
    case gameevent::breakdown: std::snprintf(text, sizeof text, "A GrumBuggy broke down"); break;
  }
  push_message(text);
}

void aids_view(dorplepiece* piece, animap* map) {
  if (!aids_on()) {
    map->overlay = nullptr;
    return;
  }
  ++frame_count;
  overlay = viewoverlay();
  overlay.map = map;
  overlay.cx = piece->x;
  overlay.cy = piece->y;
  if (piece == game.current_piece) reach_squares(piece, piece->movement, overlay.reach);
  if (game.phase == gamephase::dorple) threat_squares(map, piece->x, piece->y, overlay.threat);
  map->overlay = &overlay;
}

void aids_panel(const dorplepiece* piece, unsigned page) {
  if (!aids_on()) return;
  if (nmessages > 0) {
    x_printf(LINE_X, LINE_Y, page, MESSAGE_COLOUR, "%s", messages[0].text);
  } else {
    x_printf(LINE_X, LINE_Y, page, STATUS_COLOUR, "Turn %d %s Score %d of %d D:%d G:%d%s", game.turns,
             game.phase == gamephase::grumjug ? "Grumjugs" : "Dorples", game.score, WINNING_SCORE,
             count_kinds(dorples, numdorples, is_dorple_character),
             count_kinds(grumjugs, numgrumjugs, is_grumjug_force), computer_levels().c_str());
  }
  age_messages();
  if (piece->kind != K_CURSOR && piece->map) {
    const int n = pieces_in_square(piece);
    if (n > 1) x_printf(COUNT_X, COUNT_Y, page, STATUS_COLOUR, "x%d", n);
  }
}

void aids_after_flip() {
  if (!exploding || watching || !aids_on() || !game_map) return;
  watching = true;
  dorplepiece* bomb = exploding;
  exploding = nullptr;
  // A key ends the watch early (it stays for the game to read).
  int after = 0;
  for (int i = 0; i < MAX_WATCH_FRAMES && after < AFTERMATH_FRAMES && !key_waiting(); ++i) {
    if (!bomb->child) ++after;
    display(bomb, game_map);
  }
  watching = false;
}

const char* aids_message() { return aids_on() && nmessages > 0 ? messages[0].text : nullptr; }

// On the visible page where the line shows during play (a Q read before the
// first frame of play finds the page still at the origin of the buying).
bool aids_confirm_quit() {
  const int x = kit_origin_x() + LINE_X - 20, y = kit_origin_y() + LINE_Y - 20;
  x_rect_fill(x, y - 1, x + 240, y + 9, VisiblePageOffs, 0);
  x_printf(x, y, VisiblePageOffs, 15, "Quit the game? Y/N");
  // Q again quits too: a player that is not a person, or one that means it,
  // answers a Q with another.
  const int key = getkey(nullptr);
  return key == 'Y' || key == 'y' || key == 'Q';
}

void aids_buying_done() {
  x_bgprintf(40, 188, VisiblePageOffs, 15, 0, "All points are spent: press a key to play.");
  still_key();
}
