// aids.cpp: the aids during play: the switch, the event messages, the map
// overlay (reach, threat, spell marks, the piece under command), the status
// line and the count of the panel, the watched explosion, the quit question
// and the end of the buying.
#include "game/aids/aids.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/aids/reach.h"
#include "platform/keysource.h"
#include "game/piece_rules.h"
#include "platform/kit.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/sound.h"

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
constexpr size_t LINE_CHARS = 40;  // the line's width in the panel font
constexpr int CHAR_W = 6;          // a character of the panel font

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
bool aidkeys = false;                    // the setup's aids ask their questions (aidkeys=2)
bool person_leads[2] = {true, true};     // by side, Dorples first: the setup's player is "human"
const char* leader_words[2] = {nullptr, nullptr};  // a network game's leaders ("Friend: ")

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
enum : uint8_t {
  SHOW_SPELL = 1, SHOW_REACH = 2, SHOW_THREAT = 4, SHOW_MARK = 8, SHOW_FIGHT = 16, SHOW_ALL = 32
};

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
      if ((shows & SHOW_FIGHT) && (x <= 1 || y <= 1 || x >= size - 2 || y >= size - 2))
        c = THREAT_COLOUR;
    }
  compiled.assign(size_t(size * size * 7 / 2 + 25), 0);
  compiled.resize(size_t(x_compile_bitmap(ScrnLogicalByteWidth, linear.data(), compiled.data())));
  return compiled.data();
}

bool fight_square(int x, int y);  // the recap marks the square (below)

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
    if (fight_square(x, y)) shows |= SHOW_FIGHT;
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

// Who leads the side in its phase, when one side is the person's and the
// other the computer's: "You: " or "Computer: "; else nothing.
const char* leader_label(int side) {
  if (leader_words[side]) return leader_words[side];
  if (person_leads[0] == person_leads[1]) return "";
  return person_leads[side] ? "You: " : "Computer: ";
}

// "Turn 3 You: Dorples Home 2/4 D:5 G:9", the counts left out when the line
// would not fit.
std::string status_line() {
  const int side = game.phase == gamephase::grumjug ? 1 : 0;
  char home[24];
  if (game.score >= WINNING_SCORE)
    std::snprintf(home, sizeof home, "Home: won");
  else
    std::snprintf(home, sizeof home, "Home %d/%d", game.score, WINNING_SCORE);
  char text[96];
  std::snprintf(text, sizeof text, "Turn %d %s%s %s D:%d G:%d", game.turns, leader_label(side),
                side ? "Grumjugs" : "Dorples", home,
                count_kinds(dorples, numdorples, is_dorple_character),
                count_kinds(grumjugs, numgrumjugs, is_grumjug_force));
  if (std::strlen(text) > LINE_CHARS)
    std::snprintf(text, sizeof text, "Turn %d %s%s %s", game.turns, leader_label(side),
                  side ? "Grumjugs" : "Dorples", home);
  return text;
}

// ---- the recap of the computer's Grumjug phase ----

constexpr int RECAP_FRAMES = 210;  // three seconds, or until a key
constexpr int RECAP_LINES = 8;
constexpr int RECAP_X = 70, RECAP_Y = 44, RECAP_W = 260;

struct square {
  int x, y;
};

// What the phase did, for the recap: counted while the computer's Grumjugs
// play (with the person leading the Dorples).
struct phaserecap {
  bool recording = false;
  bool showing = false;
  int moved = 0, drove = 0, bombs_set = 0, booms = 0, arrived = 0, broke = 0;
  std::vector<std::string> fights;
  std::vector<square> fight_squares;
};

phaserecap recap;

// The view's centre in map pixels at the last piece's command loop, for the
// slide to the next (aids_slide_to).
constexpr int SLIDE_FRAMES = 14;   // a fifth of a second
constexpr int SLIDE_SQUARES = 8;   // farther pieces: the view jumps
bool view_known = false;
int view_x = 0, view_y = 0;

bool recap_wanted() { return aids_keys() && person_leads[0] && !person_leads[1]; }

void record_fight(const dorplepiece* fallen, const dorplepiece* winner) {
  char text[64];
  std::snprintf(text, sizeof text, "Fight: a %s took a %s", winner ? name_of(winner->kind) : "foe",
                name_of(fallen->kind));
  recap.fights.push_back(text);
  recap.fight_squares.push_back({fallen->x, fallen->y});
}

void record_event(gameevent what, const dorplepiece* piece, const dorplepiece* other) {
  switch (what) {
    case gameevent::fell: record_fight(piece, other); break;
    case gameevent::bomb_set: ++recap.bombs_set; break;
    case gameevent::bomb_exploded:
      ++recap.booms;
      recap.fight_squares.push_back({piece->x, piece->y});
      break;
    case gameevent::reinforcement: ++recap.arrived; break;
    case gameevent::breakdown: ++recap.broke; break;
    default: break;
  }
}

std::vector<std::string> recap_lines() {
  std::vector<std::string> lines;
  char text[64];
  std::snprintf(text, sizeof text, "The Grumjugs' turn %d:", game.turns);
  lines.push_back(text);
  std::snprintf(text, sizeof text, "%d piece%s moved, %d GrumBugg%s drove", recap.moved,
                recap.moved == 1 ? "" : "s", recap.drove, recap.drove == 1 ? "y" : "ies");
  lines.push_back(text);
  for (const std::string& f : recap.fights)
    if (lines.size() < RECAP_LINES - 3) lines.push_back(f);
  if (recap.fights.empty()) lines.push_back("No fights");
  if (recap.bombs_set || recap.booms) {
    std::snprintf(text, sizeof text, "GrumBombs set %d, exploded %d", recap.bombs_set, recap.booms);
    lines.push_back(text);
  }
  if (recap.arrived) lines.push_back("A reinforcement arrived");
  if (recap.broke) lines.push_back("A GrumBuggy broke down");
  lines.resize(std::min(lines.size(), size_t(RECAP_LINES - 1)));
  lines.push_back("Any key: go on");
  return lines;
}

void draw_recap(unsigned page) {
  const std::vector<std::string> lines = recap_lines();
  const int h = int(lines.size()) * 9 + 6;
  x_rect_fill(RECAP_X, RECAP_Y, RECAP_X + RECAP_W, RECAP_Y + h, page, 0);
  for (size_t i = 0; i < lines.size(); ++i)
    x_printf(RECAP_X + 4, RECAP_Y + 3 + int(i) * 9, page, i == 0 ? MESSAGE_COLOUR : 15, "%s",
             lines[i].c_str());
}

bool fight_square(int x, int y) {
  if (!recap.showing) return false;
  for (const square& s : recap.fight_squares)
    if (s.x == x && s.y == y) return true;
  return false;
}

// A key waiting for the person, asked as a still screen's (the computer's
// phase is over); it stays for the game to read.
bool person_key_waiting() {
  const KeyAsker was = key_asker();
  key_set_asker(KeyAsker::still);
  const bool waiting = key_waiting();
  key_set_asker(was);
  return waiting;
}

}  // namespace

bool aids_on() { return plat_aids(); }

void aids_toggle() {
  plat_set_aids(!plat_aids());
  nmessages = 0;
  exploding = nullptr;
}

std::string aids_setting() {
  std::string s = aids_on() ? "aids=on " : "aids=off ";
  s.append(AID_QUESTIONS);
  return s;
}

void aids_take_setting(const std::string& settings) {
  const std::string line = " " + settings + " ";
  if (line.find(" aids=on ") != std::string::npos) plat_use_aids(true);
  if (line.find(" aids=off ") != std::string::npos) plat_use_aids(false);
  // Journals kept before the aids asked their questions play without them.
  std::string word = " ";
  word.append(AID_QUESTIONS);
  word += ' ';
  aidkeys = line.find(word) != std::string::npos;
}

bool aids_keys() { return aids_on() && aidkeys; }

void aids_take_players(const std::string players[2]) {
  for (int side = 0; side < 2; ++side) person_leads[side] = players[side] == "human";
}

void aids_take_network(const std::string players[2], int remote_side) {
  for (int side = 0; side < 2; ++side) {
    const bool person = players[side] == "human";
    leader_words[side] = !person ? "Computer: " : side == remote_side ? "Friend: " : "You: ";
  }
}

bool aids_person_leads(int side) { return side >= 0 && side < 2 && person_leads[side]; }

void aids_note_event(gameevent what, dorplepiece* piece, dorplepiece* other) {
  if (!aids_on() || !piece) return;
  if (recap.recording) record_event(what, piece, other);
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
    case gameevent::phase_over:
      std::snprintf(text, sizeof text, "Score %d: the Dorples have won!", game.score);
      break;
    case gameevent::sound_switched:
      std::snprintf(text, sizeof text, "Sound %s", plat_sound() ? "on" : "off");
      break;
    default: return;  // the listener's other events have no message
  }
  push_message(text);
}

void aids_view(dorplepiece* piece, animap* map) {
  map->pieces_inside = aids_keys();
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
  if (recap.showing) draw_recap(page);
  if (nmessages > 0) {
    x_printf(LINE_X, LINE_Y, page, MESSAGE_COLOUR, "%s", messages[0].text);
  } else if (aidkeys) {
    x_printf(LINE_X, LINE_Y, page, STATUS_COLOUR, "%s", status_line().c_str());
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

void aids_slide_to(dorplepiece* piece, animap* map) {
  const int s = map->squaresize;
  const bool wanted = recap_wanted() && game.phase == gamephase::grumjug && s > 0;
  const int to_x = piece->x * s + piece->finex, to_y = piece->y * s + piece->finey;
  const int from_x = view_x, from_y = view_y;
  const bool had = view_known;
  view_known = true;
  view_x = to_x;
  view_y = to_y;
  if (!wanted || !had) return;
  // The shortest way round the wrapping map, in pixels.
  const int w = map->width * s, h = map->height * s;
  int dx = ((from_x - to_x) % w + w) % w, dy = ((from_y - to_y) % h + h) % h;
  if (dx > w / 2) dx -= w;
  if (dy > h / 2) dy -= h;
  const int squares = std::max(std::abs(dx), std::abs(dy)) / s;
  if (squares < 1 || squares > SLIDE_SQUARES) return;
  for (int i = SLIDE_FRAMES - 1; i > 0; --i)
    display_at(piece, map, dx * i / SLIDE_FRAMES, dy * i / SLIDE_FRAMES);
}

void aids_recap_begin() {
  recap = phaserecap();
  recap.recording = recap_wanted();
}

void aids_note_moved(const dorplepiece* piece) {
  if (!recap.recording) return;
  ++recap.moved;
  if (piece->kind == K_GRUMBUGGY) ++recap.drove;
}

void aids_recap(animap* map) {
  if (!recap.recording || !recap_wanted() || numdorples == 0) {
    recap = phaserecap();
    return;
  }
  recap.recording = false;
  recap.showing = true;
  dorplepiece* centre = dorples[0];
  for (int i = 0; i < RECAP_FRAMES && !person_key_waiting(); ++i) display(centre, map);
  recap = phaserecap();
}

void aids_tell_saved(const char* name) {
  char text[64];
  std::snprintf(text, sizeof text, "Saved %s", name);
  push_message(text);
}

const char* aids_message() { return aids_on() && nmessages > 0 ? messages[0].text : nullptr; }

// A question on the line, on the visible page where the line shows during
// play (a Q read before the first frame of play finds the page still at the
// origin of the buying).
void show_question(const char* text) {
  const int x = kit_origin_x() + LINE_X - 20, y = kit_origin_y() + LINE_Y - 20;
  const int width = std::max(240, int(std::strlen(text)) * CHAR_W);
  x_rect_fill(x, y - 1, x + width, y + 9, VisiblePageOffs, 0);
  x_printf(x, y, VisiblePageOffs, 15, "%s", text);
}

fightodds fight_odds(const dorplepiece* striker, const dorplepiece* target) {
  const int a = striker->blow_wins_up_to(target->kind);
  const int d = target->blow_wins_up_to(striker->kind);
  // Blow for blow: the striker wins with its first blow, or after both
  // missed once, and so on; a target that strikes back with nothing ends
  // the fight when the first blow misses.
  fightodds o;
  o.in = d == 0 ? DIE_FACES : DIE_FACES * DIE_FACES - (DIE_FACES - a) * (DIE_FACES - d);
  o.wins = d == 0 ? a : a * DIE_FACES;
  for (int g = o.in; g > 1; --g)
    if (o.wins % g == 0 && o.in % g == 0) {
      o.wins /= g;
      o.in /= g;
      break;
    }
  return o;
}

bool aids_confirm_attack(dorplepiece* piece, uint8_t dir) {
  const int side = game.phase == gamephase::grumjug ? 1 : 0;
  if (!aids_keys() || !aids_person_leads(side) || !piece->map) return true;
  if (piece->step_from(piece->x, piece->y, dir) != stepresult::attacks) return true;
  int tx, ty;
  step_target(piece, dir, tx, ty);
  const dorplepiece* target = piece->foe_in(tx, ty);
  if (!target) return true;
  const fightodds o = fight_odds(piece, target);
  char text[64];
  if (o.wins == 0)
    std::snprintf(text, sizeof text, "Attack the %s: you cannot win. Enter/N", name_of(target->kind));
  else
    std::snprintf(text, sizeof text, "Attack the %s: you win %d in %d. Enter/N",
                  name_of(target->kind), o.wins, o.in);
  show_question(text);
  const int key = getkey(nullptr);
  return key == '\r' || key == 'Y' || key == 'y';
}

bool aids_confirm_phase_end() {
  const bool grumjug_phase = game.phase == gamephase::grumjug;
  if (!aids_keys() || !aids_person_leads(grumjug_phase ? 1 : 0)) return false;
  show_question(grumjug_phase ? "End the Grumjugs' phase? Enter/N"
                              : "End the Dorples' phase? Enter/N");
  const int key = getkey(nullptr);
  return key == '\r' || key == 'Y' || key == 'y';
}

bool aids_confirm_quit() {
  show_question("Quit the game? Y/N");
  // Q again quits too: a player that is not a person, or one that means it,
  // answers a Q with another.
  const int key = getkey(nullptr);
  return key == 'Y' || key == 'y' || key == 'Q';
}

void aids_buying_done(bool all_spent) {
  x_bgprintf(40, 188, VisiblePageOffs, 15, 0,
             all_spent ? "All points are spent: press a key to play."
                       : "The forces are bought: press a key to play.");
  still_key();
}
