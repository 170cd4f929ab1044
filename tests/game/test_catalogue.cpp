// The icon catalogue: what load_dorple_icons reads, in which order, into
// which table entry, and the facings each kind and effect shows; the panel
// font and its failures; the effects' sets.
#include <sys/inotify.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/piece_rules.h"
#include "piece_fixture.h"
#include "platform/kit.h"
#include "support/support.h"
#include "tools/dm256/dm256.h"

using namespace pfix;

namespace {

// Every image of the fixture; its width (index + 1) tells it apart once
// loaded. Numbered frames show the naming of the families.
const char* const IMAGES[] = {
    "dorplog",  "dorple",   "dorple2",  "dorpwiz",  "dorplino", "dorplin2", "dorplin3",
    "dorplett", "ubblast",  "grumking", "lgrumbug", "grumbugg", "grumbom4", "grumbom2",
    "grumbom3", "sgrumjug", "lgrumjug", "cgrumjug", "grumjug",  "ngrumjug", "grave",
    "bblast",   "grumbomb", "cursor",   "brokebug", "house",    "spell",    "dorpbop",
    "lgrumbop", "rgrumbop",
};

int width_of(const std::string& name) {
  for (size_t i = 0; i < std::size(IMAGES); i++)
    if (name == IMAGES[i]) return int(i) + 1;
  return -1;
}

std::vector<uint8_t> font_file(size_t glyph_bytes, uint8_t height = 8, uint8_t width = 6) {
  std::vector<uint8_t> bytes = {0, 0, height, width};
  bytes.resize(4 + glyph_bytes, 0xFF);
  return bytes;
}

std::vector<animicon_node*> frames(const animicon& a) {
  std::vector<animicon_node*> list;
  if (animicon_node* f = a.head) do {
      list.push_back(f);
      f = f->next;
    } while (f != a.head);
  return list;
}

// What one load appended to a table entry, as the names of the files.
std::vector<std::string> names_of(const std::vector<animicon_node*>& appended) {
  std::vector<std::string> names;
  for (animicon_node* f : appended) {
    std::string name = "?";
    for (const char* image : IMAGES)
      if (width_of(image) == f->image.width) name = image;
    names.push_back(name);
  }
  return names;
}

struct tables {
  std::vector<std::string> opened;  // files opened, in order
  std::map<int, std::vector<std::string>> pieces, effects;
  std::vector<std::string> spell;
};

// Loads the catalogue once from a fixture directory, watching the files it
// opens. Only the frames the load appended count, whatever ran before.
const tables& loaded() {
  static tables* t = nullptr;
  if (t) return *t;
  t = new tables;
  static support::TempDir dir;
  for (const char* name : IMAGES) {
    int w = width_of(name);
    std::vector<uint8_t> px(size_t(w), 7);
    EXPECT_TRUE(dm256::write_file(dir.file(std::string(name) + ".drw"),
                                  dm256::encode_image(w, 1, px.data())));
  }
  EXPECT_TRUE(dm256::write_file(dir.file("6x8b.fnt"), font_file(2048)));

  size_t before_pieces[200], before_effects[200], before_spell = frames(event::event_icons[1]).size();
  for (int i = 0; i < 200; i++) {
    before_pieces[i] = frames(factor::ficon_table[i]).size();
    before_effects[i] = frames(fevent::fevent_table[i]).size();
  }

  char cwd[PATH_MAX];
  EXPECT_NE(getcwd(cwd, sizeof cwd), nullptr);
  int watch = inotify_init1(IN_NONBLOCK);
  // Closes are watched too, so that two opens of one file in a row are not
  // merged into one event.
  EXPECT_GE(inotify_add_watch(watch, dir.path().c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);
  EXPECT_EQ(chdir(dir.path().c_str()), 0);
  load_dorple_icons();
  EXPECT_EQ(chdir(cwd), 0);

  alignas(inotify_event) char buffer[64 * 1024];
  for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* p = buffer; p < buffer + n;) {
      auto* e = reinterpret_cast<inotify_event*>(p);
      if (e->len && (e->mask & IN_OPEN) && !(e->mask & IN_ISDIR)) t->opened.push_back(e->name);
      p += sizeof(inotify_event) + e->len;
    }
  }
  close(watch);

  for (int i = 0; i < 200; i++) {
    auto p = frames(factor::ficon_table[i]);
    auto e = frames(fevent::fevent_table[i]);
    if (p.size() > before_pieces[i])
      t->pieces[i] = names_of({p.begin() + long(before_pieces[i]), p.end()});
    if (e.size() > before_effects[i])
      t->effects[i] = names_of({e.begin() + long(before_effects[i]), e.end()});
  }
  auto s = frames(event::event_icons[1]);
  t->spell = names_of({s.begin() + long(before_spell), s.end()});
  x_set_font(0);
  return *t;
}

}  // namespace

// The title, the pieces' sets in their order, the explosion, the spell, the
// other effects and the font; an eight-letter base name numbers its frames
// in place of its last letter.
TEST(Catalogue, LoadOrder) {
  const std::vector<std::string> expected = {
      "dorplog.drw",
      "dorple.drw", "dorple2.drw", "dorpwiz.drw", "dorplino.drw", "dorplin2.drw", "dorplin3.drw",
      "dorplett.drw", "ubblast.drw", "grumking.drw",
      "lgrumbug.drw", "grumbugg.drw", "grumbugg.drw",
      "grumbom4.drw", "grumbom2.drw", "grumbom3.drw", "grumbom4.drw",
      "sgrumjug.drw", "lgrumjug.drw", "cgrumjug.drw", "grumjug.drw", "ngrumjug.drw",
      "grave.drw", "bblast.drw",
      "grumbomb.drw", "grumbom2.drw", "grumbom3.drw", "grumbom4.drw",
      "cursor.drw", "brokebug.drw", "house.drw",
      "grumbomb.drw", "grumbom2.drw", "grumbom3.drw", "grumbom4.drw",
      "spell.drw",
      "dorpbop.drw",
      "sgrumjug.drw", "lgrumbop.drw", "cgrumjug.drw", "rgrumbop.drw", "ngrumjug.drw",
      "bblast.drw",
      "6x8b.fnt",
  };
  EXPECT_EQ(loaded().opened, expected);
  EXPECT_EQ(logo.width, width_of("dorplog"));
}

// Which table entries receive which frames; every other entry of the game's
// sets stays empty.
TEST(Catalogue, EntriesByFacing) {
  using names = std::vector<std::string>;
  const std::map<int, names> pieces = {
      {5, {"dorple", "dorple2"}},
      {15, {"dorpwiz"}},
      {25, {"dorplino", "dorplin2", "dorplin3"}},
      {35, {"ubblast"}},
      {45, {"dorplett"}},
      {52, {"sgrumjug"}}, {54, {"lgrumjug"}}, {55, {"cgrumjug"}}, {56, {"grumjug"}}, {58, {"ngrumjug"}},
      {65, {"grumking"}},
      {74, {"lgrumbug"}}, {75, {"grumbugg"}}, {76, {"grumbugg"}},
      {85, {"grumbom4", "grumbom2", "grumbom3", "grumbom4"}},
      {95, {"grave"}},
      {105, {"bblast"}},
      {115, {"grumbomb", "grumbom2", "grumbom3", "grumbom4"}},
      {125, {"cursor"}},
      {135, {"brokebug"}},
      {145, {"house"}},
  };
  const std::map<int, names> effects = {
      {5, {"dorpbop"}},
      {12, {"sgrumjug"}}, {14, {"lgrumbop"}}, {15, {"cgrumjug"}}, {16, {"rgrumbop"}}, {18, {"ngrumjug"}},
      {25, {"bblast"}},
      {35, {"grumbomb", "grumbom2", "grumbom3", "grumbom4"}},
  };
  EXPECT_EQ(loaded().pieces, pieces);
  EXPECT_EQ(loaded().effects, effects);
  EXPECT_EQ(loaded().spell, names{"spell"});
  // Facings 5 and 6 of the GrumBuggy are two animations of the same files.
  EXPECT_NE(factor::ficon_table[75].head, factor::ficon_table[76].head);
}

// The animation each kind and effect shows in each facing 1 to 9, given as
// the facing of its set whose animation it borrows.
TEST(Catalogue, FacingsByMode) {
  loaded();
  struct { const char* name; std::function<factor*()> make; bool effect; int set; const char* from; } cases[] = {
      {"Dorple", [] { return keep(new dorple); }, false, 0, "555555555"},
      {"Dorplino", [] { return keep(new dorplino); }, false, 2, "555555555"},
      {"Grumjug", [] { return keep(new grumjug); }, false, 5, "456456456"},
      {"GrumBuggy", [] { return keep(new grumbuggy); }, false, 7, "456456456"},
      {"GrumBomb", [] { return keep(new grumbomb); }, false, 8, "555555555"},
      {"set GrumBomb", [] { auto* b = keep(new grumbomb); b->move(5); return b; }, false, 11, "555555555"},
      {"Grave", [] { auto* g = keep(new grumjug); g->die(); return g; }, false, 9, "555555555"},
      {"BlastCursor", [] { return keep(new dorple(K_CURSOR)); }, false, 12, "555555555"},
      {"dorpbop", [] { return keep(new dorpbop); }, true, 0, "555555555"},
      {"grumbop", [] { return keep(new grumbop); }, true, 1, "426456486"},
      {"dorpblast", [] { return keep(new dorpblast); }, true, 2, "555555555"},
      {"bombeat", [] { return keep(new bombeat); }, true, 3, "555555555"},
  };
  for (auto& c : cases) {
    factor* f = c.make();
    animicon* table = c.effect ? fevent::fevent_table : factor::ficon_table;
    EXPECT_EQ(f->kind, c.set) << c.name;
    for (int d = 1; d <= 9; d++) {
      int from = c.from[d - 1] - '0';
      EXPECT_EQ(f->dirframes[d], table[c.set * 10 + from].head) << c.name << " facing " << d;
    }
  }
}

// ---- the panel font --------------------------------------------------------

namespace {

// Cells of an 8 x 8 character painted at the top left of a cleared page.
int painted(const char* text) {
  x_set_mode();
  x_set_doublebuffer();
  uint8_t* page = kit_page(HiddenPageOffs);
  std::memset(page, 0, KIT_PAGE_WIDTH * KIT_PAGE_HEIGHT);
  x_printf(0, 0, HiddenPageOffs, 15, "%s", text);
  int n = 0;
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) n += page[y * KIT_PAGE_WIDTH + x] != 0;
  return n;
}

}  // namespace

// A whole font file is registered and selected; a missing, short or
// oversized one leaves the current font in use, with one warning line.
TEST(PanelFont, ReadWholeOrNotAtAll) {
  support::TempDir dir;
  ASSERT_TRUE(dm256::write_file(dir.file("full.fnt"), font_file(2048)));
  ASSERT_TRUE(dm256::write_file(dir.file("short.fnt"), font_file(2047)));
  ASSERT_TRUE(dm256::write_file(dir.file("tall.fnt"), font_file(2048, 17)));
  x_set_font(0);
  int builtin = painted("A");
  ASSERT_GT(builtin, 0);
  ASSERT_LT(builtin, 48);

  for (const char* bad : {"missing.fnt", "short.fnt", "tall.fnt"}) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(load_panel_font(dir.file(bad).c_str())) << bad;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << bad << ": " << err;
    EXPECT_NE(err.find(bad), std::string::npos) << err;
    EXPECT_EQ(painted("A"), builtin) << bad;
  }

  testing::internal::CaptureStderr();
  EXPECT_TRUE(load_panel_font(dir.file("full.fnt").c_str()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(painted("A"), 6 * 8);  // every glyph of the file is a solid 6 x 8 cell
  x_set_font(0);
}

// ---- the effects -------------------------------------------------------------

TEST(Effects, SetAndKind) {
  struct { std::function<fevent*()> make; uint8_t set; } cases[] = {
      {[] { return keep(new dorpbop); }, 0},
      {[] { return keep(new grumbop); }, 1},
      {[] { return keep(new dorpblast); }, 2},
      {[] { return keep(new bombeat); }, 3},
  };
  for (auto& c : cases) {
    fevent* e = c.make();
    EXPECT_EQ(e->iconnum, c.set);
    EXPECT_EQ(e->kind, c.set);
    EXPECT_EQ(e->facing, 5);
  }
}
