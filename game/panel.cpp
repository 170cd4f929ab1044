// panel.cpp: one frame of the game: the map view centred on a piece, the
// status panel below it, one animation tick of the whole map and the flip.
#include <cstdio>

#include "game/dorple.h"
#include "game/aids/aids.h"
#include "platform/kit.h"

namespace {

struct kindlabel {
  uint8_t kind;
  const char* name;
};

const kindlabel kindnames[] = {
    {K_DORPLE, "Dorple"},       {K_DORPLEWIZ, "DorpleWiz"},  {K_DORPLINO, "Dorplino"},
    {K_DORPLETTAH, "Dorplettah"}, {K_GRUMJUG, "Grumjug"},    {K_GRUMBUGGY, "GrumBuggy"},
    {K_GRAVE, "Grave"},         {K_BLASTER_SET, "DorpleBlaster"}, {K_CURSOR, "BlastCursor"},
    {K_BROKEBUGGY, "BrokeBuggy"}, {K_SAFE, "Safe Dorple!"}, {K_PASSENGER, "Passenger"},
};

// The banner's line: the aids' line above the panel's text (page coordinates
// during play).
constexpr int BANNER_X = 56, BANNER_Y = 199, BANNER_W = 240;
constexpr int BANNER_COLOUR = 15;

void draw_banner(int x, int y, unsigned page) {
  x_rect_fill(x, y - 1, x + BANNER_W, y + 9, page, 0);
  x_printf(x, y, page, BANNER_COLOUR, "%s", game.banner);
}

}  // namespace

void show_banner(const char* text) {
  std::snprintf(game.banner, sizeof game.banner, "%s", text ? text : "");
  if (game.banner[0])
    draw_banner(kit_origin_x() + BANNER_X - 20, kit_origin_y() + BANNER_Y - 20, VisiblePageOffs);
}

const char* kindname(uint8_t kind) {
  for (const kindlabel& k : kindnames)
    if (k.kind == kind) return k.name;
  return "";
}

void display(dorplepiece* piece, animap* map) { display_at(piece, map, 0, 0); }

void display_at(dorplepiece* piece, animap* map, int shift_x, int shift_y) {
  const unsigned page = HiddenPageOffs;
  aids_view(piece, map);
  // The view's centre moved by whole squares and the rest in pixels.
  const int s = map->squaresize ? map->squaresize : 1;
  const int qx = shift_x >= 0 ? shift_x / s : -((-shift_x + s - 1) / s);
  const int qy = shift_y >= 0 ? shift_y / s : -((-shift_y + s - 1) / s);
  map->show(piece->x + qx, piece->y + qy, 225 - piece->finex - (shift_x - qx * s),
            150 - piece->finey - (shift_y - qy * s), 7, 4, page);
  x_rect_fill(370, 20, KIT_PAGE_WIDTH, 220, page, 0);
  x_rect_fill(30, 198, 360, 220, page, 0);
  piece->draw(30, 200, page);
  x_printf(65, 210, page, 10, "%s", kindname(piece->kind));
  x_printf(170, 210, page, 10, "Move: %d", piece->movement);
  x_printf(250, 210, page, 10, "Cargo:");
  if (piece->cargo) piece->cargo->draw(300, 200, page);
  if (piece->cargo2) piece->cargo2->draw(340, 200, page);
  aids_panel(piece, page);
  if (game.banner[0]) draw_banner(BANNER_X, BANNER_Y, page);
  x_page_flip(20, 20);
  aids_after_flip();
}
