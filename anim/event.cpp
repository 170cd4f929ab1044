// event.cpp: one-shot events that play their animation once at a place on
// the map (or in place of a parent actor) and then remove and delete
// themselves.
#include <new>

#include "anim/oneshot.h"

animicon event::event_icons[10];

namespace {

constexpr int EVENT_ICONS = 10;

animicon_node* first_frame(uint8_t icon) {
  return icon < EVENT_ICONS ? event::event_icons[icon].head : nullptr;
}

}  // namespace

int event::load_event(int n, const char* basename) {
  if (n < 0 || n >= EVENT_ICONS) return 0;
  return event_icons[n].addall(basename, 0);
}

void event::assign_event(uint8_t icon, uint8_t newkind) {
  iconnum = icon;
  frame = first_frame(icon);
  set_kind(newkind == KIND_OF_SET ? icon : newkind);
}

void event::addat(int col, int row, int fx, int fy) {
  event* copy = new (std::nothrow) event;
  if (!copy) return;
  place_copy(copy, *this, col, row, fx, fy);
  copy->assign_event(iconnum, KIND_OF_SET);
  copy->put(col, row);
}

// Every tick performs a command; back on the first frame (or with no frame
// at all) the event has played and ends.
void event::advance() {
  if (!commands.head) commands.addcommand(CMD_IDLE, 0, 0, 0, 0);
  animactor::advance();
  if (frame == first_frame(iconnum)) end_oneshot(this);
}

void place_copy(animactor* copy, const animactor& model, int x, int y, int finex, int finey) {
  copy->x = int16_t(x);
  copy->y = int16_t(y);
  copy->finex = uint8_t(finex);
  copy->finey = uint8_t(finey);
  copy->map = model.map;
}

void end_oneshot(animactor* e) {
  if (e->parent)
    e->parent->child = nullptr;
  else
    e->remove();
  delete e;
}
