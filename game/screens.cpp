// screens.cpp: the still screens drawn straight onto the visible page: the
// title, the key help, the tactical map and the ending.
#include "game/dorple.h"
#include "game/aids/aids.h"
#include "platform/keysource.h"
#include "platform/kit.h"
#include "platform/sound.h"

namespace {

// Ten lines set 10 pixels apart from y 100 put the last at 190; an eleventh would start at 200,
// the bottom edge of the box that help_screen clears.
const char* const helplines[] = {
    "Arrow keys:  Movement/attack  ",
    "space, cr:  end turn (this piece)",
    "W:  wait to finish move",
    "T:  tactical map display",
    "P,+:  pick up (blaster, bomb, jug)",
    "D,-:  drop cargo carried (doesn't set)",
    "S:  set (grumbomb, dorpleblaster)",
    "R:  ride (grumjug in grumbuggy)",
    "B:  blast with dorpleblaster)  ",
    "C:  cast spell (dorplewizzes)",
};

const char* const dorple_ending[] = {
    "And so, their new homesteads est-",
    "ablished, the Dorples settled down",
    "to a long, peaceful, happy life; ",
    "and only poems and stories now tell",
    "of the epic Dorplewander.",
};

const char* const grumjug_ending[] = {
    "What the Rotsnort plague had failed",
    "to do, the happy Grumjugs had",
    "done, and they rejoiced, hopping",
    "in mad dances as they celebrated",
    "their victory over the invasive and",
    "terrifying Dorplewander.",
};

// Tactical map colours of the terrain classes 0 to 3; any other class is
// blocked ground like 1.
const int terraincolours[] = {43, 8, 63, 111};
constexpr int OTHER_TERRAIN_COLOUR = 8;
constexpr int DORPLE_DOT = 58, GRUMJUG_DOT = 28, CURRENT_DOT = 15;

// The count n comes from the array's own type, so a line added to a list is drawn without another
// change here. The caller's cleared box must have room for it.
template <int n>
void print_lines(const char* const (&lines)[n], int x, int y) {
  // The text goes through "%s" so that a percent sign in a line would be printed and not read as a
  // format.
  for (int i = 0; i < n; ++i) x_printf(x, y + 10 * i, VisiblePageOffs, 15, "%s", lines[i]);
}

int terrain_colour(uint8_t state) {
  // The spell mark shares the byte with the terrain class and has to come off before the lookup.
  // With it off, class 2 gives colour 63 and class 7, past the table, gives 8.
  int terrainclass = state & uint8_t(~SPELL_MARK);
  return terrainclass < 4 ? terraincolours[terrainclass] : OTHER_TERRAIN_COLOUR;
}

void dot(const dorplepiece* p, int colour) {
  // Uses the same origin of 40 and scale of two pixels a square as tactical_map's terrain; change
  // one and the dots leave their squares.
  x_rect_fill(40 + 2 * p->x, 40 + 2 * p->y, 41 + 2 * p->x, 41 + 2 * p->y, VisiblePageOffs, colour);
}

}  // namespace

// A key read on a still screen drawn over a phase: the keyboard asks the
// person looking at it, then goes back to asking the phase's side.
int still_key() {
  // The asker is saved and put back, not set to a fixed side, because this screen can open over
  // either side's turn. Left at still, it would also apply to the reads that follow.
  const KeyAsker was = key_asker();
  key_set_asker(KeyAsker::still);
  const int key = getkey(nullptr);
  key_set_asker(was);
  return key;
}

void showlogo(animap* map) {
  set_phase(gamephase::title);
  map->show(15, 5, 185, 140, 6, 4, VisiblePageOffs);
  // The logo is masked, so it has to follow the map that shows through around it.
  logo.showmasked(75, 50, VisiblePageOffs);
  x_bgprintf(95, 120, VisiblePageOffs, 15, 1, "Press a key to begin play.");
  getkey(nullptr);
}

// Returns true for C or Enter and false for N or Escape (27). Any other key leaves the question
// standing, and M also switches the sound on the way.
bool ask_resume(const char* date, int turn, int score) {
  x_rect_fill(0, 0, KIT_PAGE_WIDTH, KIT_PAGE_HEIGHT, VisiblePageOffs, 0);
  logo.showmasked(95, 30, VisiblePageOffs);
  x_printf(70, 100, VisiblePageOffs, 15, "A game was interrupted:");
  x_printf(70, 112, VisiblePageOffs, 15, "%s, turn %d, score %d.", date, turn, score);
  x_printf(70, 136, VisiblePageOffs, 15, "C: continue it     N: start a new game");
  note_event(gameevent::menu, nullptr);
  for (;;) {
    const int key = getkey(nullptr);
    if (key == 'M' || key == 'm') {  // the sound on or off, said below
      plat_set_sound(!plat_sound());
      note_event(gameevent::sound_switched, nullptr);
      // The state is asked again after the switch, so the line tells what is now in force. The
      // space after the word makes "on" as many characters long as the "off" it may be drawn over.
      x_bgprintf(70, 160, VisiblePageOffs, 15, 0, "Sound %s ", plat_sound() ? "on" : "off");
    }
    if (key == 'C' || key == 'c' || key == '\r') return true;
    if (key == 'N' || key == 'n' || key == 27) return false;
  }
}

void help_screen() {
  x_rect_fill(70, 30, 330, 200, VisiblePageOffs, 0);
  logo.showmasked(95, 35, VisiblePageOffs);
  print_lines(helplines, 95, 100);
  // With the aids on, what follows the help is left to them, and no key is read here.
  if (aids_on())
    aids_after_help();
  else
    still_key();
}

int tactical_map(animap* map, dorplepiece* piece) {
  if (aids_on()) return aids_tactical_map(map, piece);
  const unsigned page = VisiblePageOffs;
  const int w = map->width, h = map->height;
  // The black ground starts one pixel outside the terrain's origin: a map 50 squares wide is
  // cleared from x 39 to 141, while its squares start at 40.
  x_rect_fill(39, 39, 41 + 2 * w, 41 + 2 * h, page, 0);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y)
      x_rect_fill(40 + 2 * x, 40 + 2 * y, 42 + 2 * x, 42 + 2 * y, page,
                  terrain_colour(map->squares[x][y].state));
  // Later dots cover earlier ones on a shared square, so the current piece comes last and stays
  // visible in a stack.
  for (int i = 0; i < numdorples; ++i) dot(dorples[i], DORPLE_DOT);
  for (int i = 0; i < numgrumjugs; ++i) dot(grumjugs[i], GRUMJUG_DOT);
  dot(piece, CURRENT_DOT);
  return still_key();  // a blocking read: waits for the key without spinning
}

void endgame() {
  set_phase(gamephase::ending);
  x_rect_fill(70, 50, 330, 190, VisiblePageOffs, 0);
  logo.showmasked(95, 55, VisiblePageOffs);
  // A score equal to WINNING_SCORE already counts as the Dorples' win.
  if (game.score >= WINNING_SCORE) {
    factor::front_icon(K_DORPLETTAH).draw(90, 90, VisiblePageOffs);
    print_lines(dorple_ending, 95, 120);
  } else {
    factor::front_icon(K_GRUMKING).draw(90, 90, VisiblePageOffs);
    print_lines(grumjug_ending, 95, 120);
  }
  getkey(nullptr);
  if (aids_keys()) aids_ending_page();
}
