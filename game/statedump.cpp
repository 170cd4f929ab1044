// statedump.cpp: the game state as one JSON object, written when the key
// script of the headless harness asks for it with <state FILE>.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "game/dorple.h"
#include "platform/platform.h"

namespace {

const char* phasename(gamephase p) {
  switch (p) {
    case gamephase::title: return "title";
    case gamephase::allocation: return "allocation";
    case gamephase::dorple: return "dorple";
    case gamephase::grumjug: return "grumjug";
    case gamephase::ending: return "ending";
  }
  return "title";
}

// Writes {"side": ..., "index": ...} for a piece of either list, or null.
void ref(std::FILE* f, const dorplepiece* p) {
  for (int i = 0; p && i < numdorples; ++i)
    if (dorples[i] == p) return void(std::fprintf(f, "{\"side\": \"dorples\", \"index\": %d}", i));
  for (int i = 0; p && i < numgrumjugs; ++i)
    if (grumjugs[i] == p) return void(std::fprintf(f, "{\"side\": \"grumjugs\", \"index\": %d}", i));
  std::fputs("null", f);
}

bool stands_on_map(dorplepiece* p) {
  if (!p->map || !p->map->squares || p->x < 0 || p->y < 0 || p->x >= p->map->width ||
      p->y >= p->map->height)
    return false;
  for (animactor* a = p->map->squares[p->x][p->y].occupants; a; a = a->next)
    if (a == p) return true;
  return false;
}

void piece(std::FILE* f, dorplepiece* p) {
  std::fprintf(f,
               "{\"kind\": %d, \"x\": %d, \"y\": %d, \"finex\": %d, \"finey\": %d, "
               "\"movement\": %d, \"facing\": %d, \"onmap\": %s, \"cargo\": ",
               p->kind, p->x, p->y, p->finex, p->finey, p->movement, p->facing,
               stands_on_map(p) ? "true" : "false");
  ref(f, p->cargo);
  std::fputs(", \"cargo2\": ", f);
  ref(f, p->cargo2);
  std::fputs("}", f);
}

void piecelist(std::FILE* f, const char* name, dorplepiece** list, int n) {
  std::fprintf(f, ",\n \"%s\": [", name);
  for (int i = 0; i < n; ++i) {
    std::fputs(i ? ",\n   " : "\n   ", f);
    piece(f, list[i]);
  }
  std::fputs("]", f);
}

void states(std::FILE* f, const animap* map) {
  std::fputs(",\n \"states\": [", f);
  for (int y = 0; map && map->squares && y < map->height; ++y) {
    std::fputs(y ? ",\n   \"" : "\n   \"", f);
    for (int x = 0; x < map->width; ++x) std::fprintf(f, "%02x", map->squares[x][y].state);
    std::fputs("\"", f);
  }
  std::fputs("]", f);
}

}  // namespace

bool write_state(const char* path) {
  std::FILE* f = std::fopen(path, "w");
  if (!f) {
    plat_message("cannot write the state file %s: %s", path, std::strerror(errno));
    return false;
  }
  const animap* map = game_map && game_map->built() ? game_map : nullptr;
  std::fprintf(f, "{\"phase\": \"%s\", \"turns\": %d, \"score\": %d,\n \"current\": ",
               phasename(phase), turns, score);
  ref(f, current_piece);
  if (aiming)
    std::fprintf(f, ", \"cursor\": {\"x\": %d, \"y\": %d}", aim_x, aim_y);
  else
    std::fputs(", \"cursor\": null", f);
  std::fprintf(f, ",\n \"width\": %d, \"height\": %d, \"squaresize\": %d",
               map ? map->width : 0, map ? map->height : 0, map ? map->squaresize : 0);
  states(f, map);
  piecelist(f, "dorples", dorples, numdorples);
  piecelist(f, "grumjugs", grumjugs, numgrumjugs);
  std::fputs("}\n", f);
  bool ok = std::ferror(f) == 0;
  if (std::fclose(f) != 0) ok = false;
  if (!ok) plat_message("cannot write the state file %s", path);
  return ok;
}
