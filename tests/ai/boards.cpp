// boards.cpp: the hand-built boards of the players' tests (boards.h).
#include "ai/boards.h"

#include <cstring>
#include <fstream>
#include <string>

#include "support/support.h"

namespace aitest {

using namespace ai;

namespace {

// Boards come from drawn rows or from the map file, and both start as solid rock that is then
// opened square by square. drawn adds its pieces through put, without points; ride is called
// afterwards, with the buggy's index in the Grumjug list, to load it and give it points.
// shipped_map fills in terrain only.
struct Legend {
  char c;
  uint8_t kind;
  bool dorple;  // the Dorple side's list
};

constexpr Legend PIECES[] = {
    {'h', K_DORPLETTAH, true}, {'d', K_DORPLE, true},        {'n', K_DORPLINO, true},
    {'w', K_DORPLEWIZ, true},  {'b', K_BLASTER, true},       {'B', K_BLASTER_SET, true},
    {'J', K_GRUMJUG, false},   {'U', K_GRUMBUGGY, false},    {'K', K_GRUMKING, false},
    {'O', K_GRUMBOMB, false},  {'X', K_GRUMBOMB_SET, false},
};

}  // namespace

Board drawn(std::initializer_list<const char*> rows) {
  Board b;
  b.height = int(rows.size());
  // The first row sets the width: a shorter row leaves rock at its end, a longer one is cut off.
  b.width = b.height ? int(std::strlen(*rows.begin())) : 0;
  b.terrain.assign(size_t(b.width) * size_t(b.height), 1);
  b.spell.assign(b.terrain.size(), 0);
  int y = 0;
  for (const char* row : rows) {
    for (int x = 0; x < b.width && row[x]; ++x) {
      const size_t i = size_t(b.at(x, y));
      const char c = row[x];
      // A piece's letter, like any other character not named here, makes open ground.
      b.terrain[i] = c == '#' ? 1 : c == 'S' ? CLASS_SAFE : CLASS_OPEN;
      b.spell[i] = c == '*';
      for (const Legend& l : PIECES)
        if (l.c == c) put(l.dorple ? b.dorples : b.grumjugs, l.kind, x, y);
    }
    ++y;
  }
  return b;
}

int put(std::vector<Piece>& side, uint8_t kind, int x, int y, int points) {
  Piece p;
  p.kind = kind;
  p.x = int16_t(x);
  p.y = int16_t(y);
  p.movement = int8_t(points);
  p.onmap = true;
  side.push_back(p);
  // The index stays good as long as pieces are only appended.
  return int(side.size()) - 1;
}

void ride(Board& b, int buggy, int riders, int points, int fresh) {
  for (int r = 0; r < riders; ++r) {
    Piece rider;
    rider.kind = K_PASSENGER;
    rider.x = b.grumjugs[size_t(buggy)].x;
    rider.y = b.grumjugs[size_t(buggy)].y;
    rider.movement = int8_t(fresh);
    b.grumjugs.push_back(rider);
    // Looked up after the push_back, which may move the whole list. With the buggy alone at index
    // 0, the riders land at 1 and 2, and cargoref and cargo2ref hold those numbers.
    Piece& bug = b.grumjugs[size_t(buggy)];
    (r == 0 ? bug.cargo : bug.cargo2) = K_PASSENGER;
    (r == 0 ? bug.cargoref : bug.cargo2ref) = int(b.grumjugs.size()) - 1;
  }
  b.grumjugs[size_t(buggy)].movement = int8_t(points);
}

Board shipped_map() {
  std::ifstream in(support::source_dir() + "/assets/dorple.map.txt");
  std::string line;
  std::vector<std::string> rows;
  std::string open_chars;
  bool grid = false;
  while (std::getline(in, line)) {
    if (grid) {
      // Empty lines are dropped and do not count as rows.
      if (!line.empty()) rows.push_back(line);
    } else if (line.rfind("terrain 0 ", 0) == 0) {
      // The prefix is ten characters long, so this is the map character; several such lines add
      // up.
      open_chars += line[10];
    } else if (line == "map") {
      grid = true;
    }
  }
  Board b;
  b.height = int(rows.size());
  b.width = rows.empty() ? 0 : int(rows[0].size());
  b.terrain.assign(size_t(b.width) * size_t(b.height), 1);
  b.spell.assign(b.terrain.size(), 0);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width && x < int(rows[size_t(y)].size()); ++x)
      if (open_chars.find(rows[size_t(y)][size_t(x)]) != std::string::npos)
        b.terrain[size_t(b.at(x, y))] = CLASS_OPEN;
  // Painted last, so the safe zone replaces whatever the grid has there.
  const squarearea& e = EAST_EDGE;
  for (int y = e.top; y <= e.bottom; ++y)
    for (int x = e.left; x <= e.right; ++x) b.terrain[size_t(b.at(x, y))] = CLASS_SAFE;
  return b;
}

}  // namespace aitest
