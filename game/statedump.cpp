// statedump.cpp: the game state as one JSON object: written to a file when
// the key script asks for it with <state FILE>, and as one line for the
// players that read it (ai/exec.cpp). One writer serves both: it builds the
// text, then the caller sends it where it goes.
#include <cstdio>
#include <string>

#include "game/dorple.h"
#include "game/aids/aids.h"
#include "platform/platform.h"
#include "platform/safefile.h"

namespace {

// Builds the dump: printf-style pieces, and line breaks that a one-line
// dump leaves out.
class dumpwriter {
 public:
  explicit dumpwriter(bool one_line) : one_line_(one_line) {}

  template <class... T>
  void put(const char* format, T... values) {
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, format, values...);
    if (n > 0) text.append(buffer, size_t(n) < sizeof buffer ? size_t(n) : sizeof buffer - 1);
  }
  void put(const char* s) { text += s; }
  // A line break followed by `indent` spaces; a single space in one line,
  // or nothing when `space` is false.
  void breakline(int indent, bool space = true) {
    if (one_line_) {
      if (space) text += ' ';
      return;
    }
    text += '\n';
    text.append(size_t(indent), ' ');
  }

  std::string text;

 private:
  bool one_line_;
};

// Writes {"side": ..., "index": ...} for a piece of either list, or null.
void ref(dumpwriter& w, const dorplepiece* p) {
  for (int i = 0; p && i < numdorples; ++i)
    if (dorples[i] == p) return w.put("{\"side\": \"dorples\", \"index\": %d}", i);
  for (int i = 0; p && i < numgrumjugs; ++i)
    if (grumjugs[i] == p) return w.put("{\"side\": \"grumjugs\", \"index\": %d}", i);
  w.put("null");
}

void piece(dumpwriter& w, dorplepiece* p) {
  w.put("{\"kind\": %d, \"x\": %d, \"y\": %d, \"finex\": %d, \"finey\": %d, "
        "\"movement\": %d, \"facing\": %d, \"onmap\": %s, \"cargo\": ",
        p->kind, p->x, p->y, p->finex, p->finey, p->movement, p->facing,
        stands_on_map(p) ? "true" : "false");
  ref(w, p->cargo);
  w.put(", \"cargo2\": ");
  ref(w, p->cargo2);
  w.put("}");
}

void piecelist(dumpwriter& w, const char* name, dorplepiece** list, int n) {
  w.put(",");
  w.breakline(1);
  w.put("\"%s\": [", name);
  for (int i = 0; i < n; ++i) {
    if (i) w.put(",");
    w.breakline(3, i > 0);
    piece(w, list[i]);
  }
  w.put("]");
}

void states(dumpwriter& w, const animap* map) {
  w.put(",");
  w.breakline(1);
  w.put("\"states\": [");
  for (int y = 0; map && map->squares && y < map->height; ++y) {
    if (y) w.put(",");
    w.breakline(3, y > 0);
    w.put("\"");
    for (int x = 0; x < map->width; ++x) w.put("%02x", map->squares[x][y].state);
    w.put("\"");
  }
  w.put("]");
}

// Only while the forces are bought: the points each side has left.
void points_left(dumpwriter& w) {
  if (game.phase != gamephase::allocation) return;
  w.put(",");
  w.breakline(1);
  w.put("\"points\": {\"dorples\": %d, \"grumjugs\": %d}", game.allocation_points[0],
        game.allocation_points[1]);
}

// The player aids' part of the dump file: whether they are on and the
// message they show. It stays out of the state the journal hashes and the
// players read: the aids change nothing of the game.
std::string aids_fields() {
  return std::string(",\n \"aids\": ") + (aids_on() ? "true" : "false") +
         ", \"message\": " + json_string(aids_message());
}

}  // namespace

std::string json_string(const char* s) {
  if (!s) return "null";
  std::string out = "\"";
  for (; *s; ++s) {
    const unsigned char c = static_cast<unsigned char>(*s);
    char escaped[8];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

bool stands_on_map(const dorplepiece* p) {
  if (!p->map || !p->map->squares || p->x < 0 || p->y < 0 || p->x >= p->map->width ||
      p->y >= p->map->height)
    return false;
  for (animactor* a = p->map->squares[p->x][p->y].occupants; a; a = a->next)
    if (a == p) return true;
  return false;
}

std::string state_json(bool one_line, const std::string& extra) {
  dumpwriter w(one_line);
  const animap* map = game_map && game_map->built() ? game_map : nullptr;
  w.put("{\"phase\": \"%s\", \"turns\": %d, \"score\": %d,", phase_info(game.phase).name,
        game.turns, game.score);
  w.breakline(1);
  w.put("\"current\": ");
  ref(w, game.current_piece);
  if (game.aiming)
    w.put(", \"cursor\": {\"x\": %d, \"y\": %d}", game.aim_x, game.aim_y);
  else
    w.put(", \"cursor\": null");
  w.put(",");
  w.breakline(1);
  w.put("\"width\": %d, \"height\": %d, \"squaresize\": %d", map ? map->width : 0,
        map ? map->height : 0, map ? map->squaresize : 0);
  states(w, map);
  piecelist(w, "dorples", dorples, numdorples);
  piecelist(w, "grumjugs", grumjugs, numgrumjugs);
  points_left(w);
  w.put(extra.c_str());
  w.put("}");
  return w.text;
}

bool write_state(const char* path) {
  const std::string text = state_json(false, aids_fields()) + "\n";
  return plat::write_file(path, "the state file ", [&text](std::FILE* f) {
    return std::fwrite(text.data(), 1, text.size(), f) == text.size();
  });
}
