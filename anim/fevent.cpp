// fevent.cpp: one-shot facing events that play the animation of their
// facing once, standing on the map or as a piece's substitute child, and
// then remove and delete themselves.
#include <new>

#include "anim/facing.h"
#include "anim/oneshot.h"

animicon fevent::fevent_table[200];

void fevent::load_fevent(int set, const char* const names[10]) {
  load_facings(fevent_table, set, names);
}

void fevent::assign_fevent(int set, int mode, uint8_t newkind) {
  assign_facings(*this, fevent_table, set, mode, newkind);
}

void fevent::addat(int col, int row, int fx, int fy) {
  fevent* copy = new (std::nothrow) fevent;
  if (!copy) return;
  place_copy(copy, *this, col, row, fx, fy);
  copy->facing = facing;
  copy->assign_fevent(iconnum, 0, KIND_OF_SET);
  copy->put(col, row);
}

// A turn to its own facing keeps the frame stepping; back on the first frame
// of the facing (or with no frame at all) the event has played and ends.
void fevent::advance() {
  if (!commands.head) commands.addcommand(CMD_FACE, facing, 0, 0, 0);
  factor::advance();
  if (frame == dirframes[facing]) end_oneshot(this);
}
