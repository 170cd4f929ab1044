// dorpleturn.cpp: the Dorple phase: every Dorple piece is offered its
// command loop until the side's movement is spent.
#include "game/dorple.h"

int dorpleturn(animap* map) {
  set_phase(gamephase::dorple);
  int total = 0, characters = 0;
  for (int i = 0; i < numdorples; ++i) {
    dorples[i]->setmovement();
    total += dorples[i]->movement;
    if (is_dorple_character(dorples[i]->kind)) ++characters;
  }
  while (total > 0) {
    total = 0;
    for (int i = 0; i < numdorples; ++i) total += dorples[i]->movement;
    for (int i = 0; i < numdorples; ++i) {
      dorplepiece* p = dorples[i];
      if (p->movement > 0 && p->kind != K_GRAVE && commandloop(p, map) == 'Q') return 0;
    }
  }
  return characters;
}
