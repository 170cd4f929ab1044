// blast.cpp: the two special actions of the Dorple side: the blast that
// hurls a piece from a set DorpleBlaster, and the DorpleWiz's spell.
#include "game/dorple.h"
#include "game/piece_rules.h"
#include "game/aids/aids.h"
#include "platform/platform.h"
#include "platform/stdlib16.h"

namespace {

// Keeps one coordinate of the target within range of the shooter and on the
// map (0 to size - 1).
int16_t limit(int target, int shooter, int size) {
  if (target > shooter + BLAST_RANGE) --target;
  if (target < shooter - BLAST_RANGE) ++target;
  if (target < 0) target = 0;
  if (target > size - 1) target = size - 1;
  return int16_t(target);
}

// Moves the target by one key; true when the key ends the aiming.
bool aim_key(dorplepiece& cursor, const dorplepiece* shooter) {
  int scan = 0;
  int key = getkey(&scan);
  cursor.remove();
  if (key == 0) {
    int dx, dy;
    getdeltas(scan_direction(scan), dx, dy);
    game.aim_x = limit(game.aim_x + dx, shooter->x, cursor.map->width);
    game.aim_y = limit(game.aim_y + dy, shooter->y, cursor.map->height);
  }
  cursor.put(game.aim_x, game.aim_y);
  return key == ' ' || key == '\r';
}

}  // namespace

void blast(dorplepiece* shooter, dorplepiece* blaster) {
  animap* map = shooter->map;
  dorple cursor(K_CURSOR);
  cursor.map = map;
  cursor.finex = cursor.finey = 20;
  game.aim_x = shooter->x;
  game.aim_y = shooter->y;
  game.aiming = true;
  cursor.put(game.aim_x, game.aim_y);
  bool done = false;
  while (!done) {
    if (key_waiting())
      done = aim_key(cursor, shooter);
    else if (!cursor.commands.current)
      cursor.commands.addcommand(CMD_IDLE, 0, 0, 0, 0);
    display(&cursor, map);
  }
  cursor.remove();
  game.aiming = false;
  int s = map->squaresize;
  shooter->commands.addcommand(CMD_MOVE, BLAST_FLIGHT_MOVES, 0, s * (game.aim_x - shooter->x),
                               s * (game.aim_y - shooter->y));
  shooter->movement = 0;
  note_event(gameevent::blast, shooter, blaster);
  spawn_effect(blaster, new dorpblast);
  for (int i = 0; i < 8; ++i) display(blaster, map);
}

void spell(dorplepiece* wizard) {
  animap* map = wizard->map;
  event model;
  model.map = map;
  model.finex = model.finey = 23;
  model.assign_event(1, KIND_OF_SET);
  bool works = dw::random(DIE_FACES) < SPELL_WORKS_IN;
  note_event(works ? gameevent::spell_cast : gameevent::spell_failed, wizard);
  if (works) {
    for (int dy = -SPELL_RADIUS; dy <= SPELL_RADIUS; ++dy)
      for (int dx = -SPELL_RADIUS; dx <= SPELL_RADIUS; ++dx) {
        // The map wraps the square onto itself, so the area continues
        // across the map's edges.
        int x = wizard->x + dx, y = wizard->y + dy;
        map->square(x, y).state |= SPELL_MARK;
        dorplepiece* buggy = piece_in_square(map, x, y, K_GRUMBUGGY);
        if (!buggy) continue;
        buggy->assign_icon(K_BROKEBUGGY, 2, KIND_OF_SET);
        note_event(gameevent::breakdown, buggy);
        model.addat(x, y, 23, 23);
      }
  }
  wizard->movement = 0;
}
