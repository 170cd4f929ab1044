// catalogue.cpp: load_dorple_icons, the start-up load of every animation of
// the game, the title image and the panel font; the sets are data tables.
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include "game/dorple.h"
#include "platform/kit.h"
#include "platform/platform.h"
#include "platform/safefile.h"

namespace {

// One animation set: its number and a base name for each facing 0 to 9
// ("" loads nothing).
struct animset {
  int set;
  const char* names[10];
};

// The pieces' sets, in load order; the set number is the kind code.
const animset PIECE_SETS[] = {
    {K_DORPLE, {"", "", "", "", "", "dorple", "", "", "", ""}},
    {K_DORPLEWIZ, {"", "", "", "", "", "dorpwiz", "", "", "", ""}},
    {K_DORPLINO, {"", "", "", "", "", "dorplino", "", "", "", ""}},
    {K_DORPLETTAH, {"", "", "", "", "", "dorplett", "", "", "", ""}},
    {K_BLASTER, {"", "", "", "", "", "ubblast", "", "", "", ""}},
    {K_GRUMKING, {"", "", "", "", "", "grumking", "", "", "", ""}},
    {K_GRUMBUGGY, {"", "", "", "", "lgrumbug", "grumbugg", "grumbugg", "", "", ""}},
    {K_GRUMBOMB, {"", "", "", "", "", "grumbom4", "", "", "", ""}},
    {K_GRUMJUG, {"", "", "sgrumjug", "", "lgrumjug", "cgrumjug", "grumjug", "", "ngrumjug", ""}},
    {K_GRAVE, {"", "", "", "", "", "grave", "", "", "", ""}},
    {K_BLASTER_SET, {"", "", "", "", "", "bblast", "", "", "", ""}},
    {K_GRUMBOMB_SET, {"", "", "", "", "", "grumbomb", "", "", "", ""}},
    {K_CURSOR, {"", "", "", "", "", "cursor", "", "", "", ""}},
    {K_BROKEBUGGY, {"", "", "", "", "", "brokebug", "", "", "", ""}},
    {K_SAFE, {"", "", "", "", "", "house", "", "", "", ""}},
};

// The effects' sets: the explosion is loaded before the spell, the other
// three after it.
const animset EXPLOSION = {3, {"", "", "", "", "", "grumbomb", "", "", "", ""}};
const animset EFFECT_SETS[] = {
    {0, {"", "", "", "", "", "dorpbop", "", "", "", ""}},
    {1, {"", "", "sgrumjug", "", "lgrumbop", "cgrumjug", "rgrumbop", "", "ngrumjug", ""}},
    {2, {"", "", "", "", "", "bblast", "", "", "", ""}},
};

constexpr const char* FONT_FILE = "6x8b.fnt";
constexpr size_t FONT_BUFFER = 4100;   // header and up to 256 glyphs of 16 rows
constexpr size_t FONT_READ = 4 + 2048;  // header and 256 glyphs of 8 rows

// True when the header describes glyphs with a size that lie inside the
// buffer.
bool font_fits(const uint8_t* font) {
  size_t first = font[0];
  size_t height = font[2];
  size_t width = font[3];
  return height > 0 && width > 0 && 4 + (256 - first) * height <= FONT_BUFFER;
}

}  // namespace

bool load_panel_font(const char* filename) {
  static uint8_t* registered = nullptr;  // the kit keeps the pointer for the run
  auto* buffer = new (std::nothrow) uint8_t[FONT_BUFFER]();
  size_t got = 0;
  const char* why = "out of memory";
  if (buffer) {
    if (FILE* file = plat::open_regular(filename)) {
      got = std::fread(buffer, 1, FONT_READ, file);
      why = std::ferror(file) ? std::strerror(errno) : "not a font file";
      std::fclose(file);
    } else {
      why = plat::open_error(errno);
    }
  }
  if (got < FONT_READ || !font_fits(buffer)) {
    plat_message("cannot read the font file \"%s\": %s; using the built-in font", filename, why);
    delete[] buffer;
    return false;
  }
  x_register_userfont(buffer);
  x_set_font(2);
  delete[] registered;
  registered = buffer;
  return true;
}

void load_dorple_icons() {
  logo.load("dorplog.drw", 0);
  for (const animset& s : PIECE_SETS) factor::load_factor(s.set, s.names);
  fevent::load_fevent(EXPLOSION.set, EXPLOSION.names);
  event::load_event(1, "spell");
  for (const animset& s : EFFECT_SETS) fevent::load_fevent(s.set, s.names);
  load_panel_font(FONT_FILE);
}
