// menu.cpp: the start menu's pages, their lines and keys, and what it
// writes for the state dump.
#include "menu/menu.h"

#ifndef __EMSCRIPTEN__
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "game/aids/aids.h"
#include "game/dorple.h"
#include "game/maps.h"
#include "platform/kit.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/safefile.h"

namespace {

// Runs the start menu as a loop over one object: each pass rebuilds the current page's lines from
// the present values, moves the mark to a line that can be chosen, draws, then handles one key or
// the waiting mouse events. Lines carry closures that change the setup, the platform's options or
// the current page, so the event code knows no single page, apart from typing on the join page and
// the seed line. finish() ends the loop with play or quit. While it runs, the menu object also
// answers requests for the state dump.
enum class page : uint8_t { first, side, game, network, join, replays, settings, quit, count };

// The pages' names in the state dump, in the enum's order.
constexpr const char* PAGE_NAMES[] = {"first",   "side",    "game",     "network",
                                      "join",    "replays", "settings", "quit"};
static_assert(std::size(PAGE_NAMES) == size_t(page::count), "one name a page");

constexpr int MAX_POINTS = 999;
constexpr int POINT_STEP = 1;
constexpr int MAX_ADDRESS = 40;
constexpr int AI_PAUSE_STEP = 5, MAX_AI_PAUSE = 700;  // frames, as --ai-pause
constexpr int MAX_SCALE = 16;  // as --scale
constexpr int MAX_REPLAYS = 8;
// Both the drawing and line_at's conversion of a mouse row to a line use this spacing, so they
// stay in step.
constexpr int LINE_HEIGHT = 11;
constexpr int TEXT_COLOUR = 15, CHOSEN_BACK = 1, DIM_COLOUR = 7;
constexpr int LINES_X = 40;
constexpr int GLYPH_WIDTH = 6;  // the game's panel font (6x8b.fnt), which the pages use
constexpr int BACKSPACE = 8;
constexpr size_t LINE_CHARS = (KIT_SCREEN_WIDTH - LINES_X) / GLYPH_WIDTH;  // characters a line holds
// With 16 characters the whole map line is 25 long and ends at column 40 + 25 * 6 = 190, left of
// the preview's frame at 230.
constexpr size_t MAX_MAP_SHOWN = 16;  // characters of a map's name on its line
constexpr int SEED_LINE = 3;  // of the game page: digits typed there set the seed
// The game page's map preview, right of its lines (above the meaning line).
constexpr int PREVIEW_LEFT = 232, PREVIEW_WIDTH = 120, PREVIEW_LINES = 7;
constexpr int FRAME_COLOUR = 7;
constexpr const char* CLASSIC_MAP = "classic";
constexpr const char* RANDOM_MAP = "random";

// One line of a page: its text, the letter that chooses it (underlined;
// 0: none), what Enter does and what Left and Right do (null: nothing).
struct menuline {
  std::string text;
  char hot = 0;
  std::function<void()> choose;
  std::function<void(int step)> change;
};

// This machine's addresses, for the host's page.
std::string local_addresses() {
  std::string out;
#ifndef __EMSCRIPTEN__
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // Only IPv4 entries pass, which is why sizeof(sockaddr_in) is the right length for the lookup
    // below. An interface may have no address at all, so null is tested first.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    char host[NI_MAXHOST];
    // NI_NUMERICHOST gives the address as digits, without a name lookup that could hold up the
    // page.
    if (getnameinfo(a->ifa_addr, sizeof(sockaddr_in), host, sizeof host,
                    nullptr, 0, NI_NUMERICHOST) != 0)
      continue;
    if (std::string(host) == "127.0.0.1") continue;
    // Stops before the text outgrows one line; the 1 stands for the separating space. The break
    // still reaches freeifaddrs.
    if (out.size() + 1 + std::strlen(host) > LINE_CHARS) break;
    if (!out.empty()) out += " ";
    out += host;
  }
  freeifaddrs(list);
#endif
  return out.empty() ? "127.0.0.1" : out;
}

void flip_window_setting(const char* name) {
  plat_keep_window_setting(name, !plat_window_setting(name));
}

const char* side_name(int side) { return side == 0 ? "Dorples" : "Grumjugs"; }

class menu {
 public:
  // Keeps the pointer and the reference, so both the setup and the world must outlive the menu.
  menu(gamesetup* setup, const menuworld& world) : setup_(setup), world_(world) {
    aids_ = plat_aids();
    address_ = world.last_join;
    level_ = world.default_level;
    maps_.push_back(CLASSIC_MAP);
    maps_.insert(maps_.end(), world.maps.begin(), world.maps.end());
    maps_.push_back(RANDOM_MAP);
    // A map the options named stays the choice.
    if (const char* given = plat_map_option()) {
      // rfind from position 0 is a test for a prefix: random:7 selects the plain random entry
      // here, and its full text is kept in random_value_ below.
      const std::string value = std::string(given).rfind(RANDOM_MAP, 0) == 0 ? RANDOM_MAP : given;
      auto at = std::find(maps_.begin(), maps_.end(), value);
      // A map not in the list goes in just before the last entry, so random stays last: classic,
      // a, random becomes classic, a, b, random with map_ at 2. The insert may move the storage,
      // hence the iterator is taken anew.
      if (at == maps_.end()) at = maps_.insert(maps_.end() - 1, value);
      map_ = int(at - maps_.begin());
      if (value == RANDOM_MAP) random_value_ = given;
    }
  }

  menuchoice run() {
    while (!done_) {
      // Built anew on every pass because the texts hold the current values; a page may also gain
      // or lose lines, so line_ is brought back into range before anything reads it.
      build();
      if (line_ >= int(lines_.size())) line_ = int(lines_.size()) - 1;
      if (line_ < 0) line_ = 0;
      skip_to_choosable(1);
      draw();
      react();
    }
    // Continue, host, join and replay finish with play too, so they also pass here. After quit the
    // game page's aids choice is dropped.
    if (result_ == menuchoice::play) {
      plat_use_aids(aids_);
      setup_->settings = aids_setting();
    }
    return result_;
  }

  // The menu's state dump: the page, the line and the game
  // the pages have set up so far.
  std::string state() const {
    std::string s = "{\n  \"phase\": \"menu\",\n";
    s += "  \"page\": \"" + std::string(PAGE_NAMES[size_t(page_)]) + "\",\n";
    s += "  \"line\": " + std::to_string(line_) + ",\n";
    // lines_ is empty until the first build, so a dump asked for that early gets an empty text.
    const std::string text = line_ < int(lines_.size()) ? lines_[size_t(line_)].text : "";
    s += "  \"text\": " + json_string(text.c_str()) + ",\n";
    s += "  \"lines\": " + std::to_string(lines_.size()) + ",\n";
    s += "  \"players\": [" + json_string(setup_->players[0].c_str()) + ", " +
         json_string(setup_->players[1].c_str()) + "],\n";
    s += "  \"points\": [" + std::to_string(setup_->points[0]) + ", " +
         std::to_string(setup_->points[1]) + "],\n";
    s += "  \"aids\": " + std::string(aids_ ? "true" : "false") + ",\n";
    s += "  \"seed\": " + std::to_string(setup_->seed) + ",\n";
    s += "  \"level\": " + std::to_string(level_) + ",\n";
    s += "  \"map\": " + json_string(maps_[size_t(map_)].c_str()) + ",\n";
    s += "  \"address\": " + json_string(address_.c_str()) + "\n}\n";
    return s;
  }

 private:
  // Remembers where the page was entered from, for back(). Going first, side, game makes Esc lead
  // to side and then to first; entering game straight from first makes Esc lead to first.
  void go(page p) {
    back_[size_t(p)] = page_;
    page_ = p;
    line_ = 0;
  }
  void finish(menuchoice c) {
    result_ = c;
    done_ = true;
  }
  void players(const char* dorples, const char* grumjugs) {
    setup_->players[0] = dorples;
    setup_->players[1] = grumjugs;
    // The names just set carry no level yet; set_level puts the current one into each computer
    // side.
    set_level(level_);
  }
  // The computer's sides play at the level, named as --level names them.
  void set_level(int level) {
    level_ = level;
    // With world_.levels at 0 the names stay as they are and only level_ changes.
    for (std::string& p : setup_->players)
      if (world_.levels && plat::player_level(p)) p = plat::computer_at(level_);
  }
  bool computer_plays() const {
    return plat::player_level(setup_->players[0]) || plat::player_level(setup_->players[1]);
  }
  // The chosen map made the setup's, with the seed as it is now.
  void begin() {
    std::string bytes;
    // On failure the menu stays on the game page, and map_error_ takes the place of the meaning
    // line at the next build.
    if (set_setup_map(map_value(), setup_, &bytes, &map_error_)) finish(menuchoice::play);
  }
  std::string map_value() const {
    const std::string& m = maps_[size_t(map_)];
    // A random map given in the options is passed on in full, not as the bare word, so what
    // followed the word is not lost.
    return m == RANDOM_MAP && !random_value_.empty() ? random_value_ : m;
  }
  void add(std::string text, char hot, std::function<void()> choose,
           std::function<void(int)> change = nullptr) {
    lines_.push_back({std::move(text), hot, std::move(choose), std::move(change)});
  }
  // With neither action the line is not choosable: the mark skips it and it is drawn dim.
  void note(std::string text) { lines_.push_back({std::move(text), 0, nullptr, nullptr}); }

  void build() {
    // This destroys the closures of the last build, so no closure may still be running from lines_
    // itself; choose() runs a copy for that reason.
    lines_.clear();
    switch (page_) {
      case page::first: build_first(); break;
      case page::side: build_side(); break;
      case page::game: build_game(); break;
      case page::network: build_network(); break;
      case page::join: build_join(); break;
      case page::replays: build_replays(); break;
      case page::settings: build_settings(); break;
      default: build_quit(); break;
    }
  }

  void build_first() {
    heading_ = "How to play:";
    add("Play against the computer", 'P', [this] { go(page::side); });
    add("Two players at this keyboard", 'T', [this] {
      players("human", "human");
      go(page::game);
    });
    if (world_.network) add("Network game", 'N', [this] { go(page::network); });
    add("Watch the computer play itself", 'W', [this] {
      players("computer", "computer");
      go(page::game);
    });
    // Offered only when an interrupted game waits, so the number of lines on this page varies.
    if (world_.can_continue)
      add("Continue: " + world_.continue_line, 'C', [this] {
        plat_choose_resume();
        finish(menuchoice::play);
      });
    add("Replays", 'R', [this] { go(page::replays); });
    add("Settings", 'S', [this] { go(page::settings); });
    add("Rules", 'U', [] {
      // The rules pages are the game's: a key ends them, the mouse does not.
      plat_want_mouse(false);
      x_rect_fill(0, 0, KIT_PAGE_WIDTH, KIT_PAGE_HEIGHT, VisiblePageOffs, 0);
      help_screen();
      plat_want_mouse(true);
    });
    add("Quit", 'Q', [this] { finish(menuchoice::quit); });
  }

  void build_side() {
    heading_ = "Play against the computer";
    add("Lead the Dorples", 'D', [this] {
      players("human", "computer");
      go(page::game);
    });
    add("Lead the Grumjugs", 'G', [this] {
      players("computer", "human");
      go(page::game);
    });
    // The computer's strength goes here once its players have levels
    // (world_.levels).
  }

  void build_game() {
    heading_ = "The game";
    // The closure captures side by value, since it runs long after this loop has ended. Points are
    // held to 0 to 999: from 995, Page Up asks for 1005 and gets 999.
    for (int side = 0; side < 2; ++side)
      add(std::string(side_name(side)) + "' points: < " + std::to_string(setup_->points[side]) +
              " >",
          side == 0 ? 'D' : 'G', nullptr, [this, side](int step) {
            const int p = setup_->points[side] + step * POINT_STEP;
            setup_->points[side] = int16_t(p < 0 ? 0 : p > MAX_POINTS ? MAX_POINTS : p);
          });
    // These toggles touch only the menu's own copy, which run() applies when a game starts; the
    // settings page changes the kept value instead.
    add(std::string("Aids: ") + (aids_ ? "on" : "off"), 'A', [this] { aids_ = !aids_; },
        [this](int) { aids_ = !aids_; });
    // Must stay at index SEED_LINE (3, after two points lines and the aids), or typed digits would
    // act on another line. The level line, which comes and goes, is added after it. The cast wraps
    // the value: Left at 0 gives 65535.
    add("Seed: < " + std::to_string(setup_->seed) + " >", 'S', nullptr,
        [this](int step) { setup_->seed = uint16_t(setup_->seed + step); });
    if (world_.levels && computer_plays())
      add("Computer's level: < " + std::to_string(level_) + " " + plat::level_name(level_) + " >",
          'L', nullptr, [this](int step) {
            // Only the sign of step counts, so Page Up also moves a single level. The result is
            // held between 1 and world_.levels.
            const int l = level_ + (step > 0 ? 1 : -1);
            set_level(l < 1 ? 1 : l > world_.levels ? world_.levels : l);
          });
    add("Map: < " + map_shown() + " >", 'M', nullptr, [this](int step) {
      const int n = int(maps_.size());
      // Wraps round at both ends. The remainder of a negative number is negative, hence the added
      // n: with 5 maps, Left from 0 gives (-1 + 5) % 5 = 4.
      map_ = ((map_ + (step > 0 ? 1 : -1)) % n + n) % n;
      // The error belonged to the map just left; clearing it brings the meaning line back.
      map_error_.clear();
    });
    add("Begin the game", 'B', [this] { begin(); });
    note("");
    note(map_error_.empty() ? meaning() : map_error_.substr(0, LINE_CHARS));
  }

  // A map given by its file shows by the file's name.
  std::string map_shown() const {
    const std::string& m = maps_[size_t(map_)];
    const size_t slash = m.rfind('/');
    // maps/hills.txt shows as hills.txt.
    return (slash == std::string::npos ? m : m.substr(slash + 1)).substr(0, MAX_MAP_SHOWN);
  }

  // The chosen map's squares, read again when the choice (or a random
  // map's seed) changes; null when they cannot be read (a map file whose
  // terrain is not the game's legend shows none).
  const mapgen::Grid* preview() {
    // Every draw of the game page may ask for this, so the last result is kept under map and seed,
    // such as random@7. The seed is part of the key for named maps too, so they are also read
    // again when it changes.
    const std::string key = map_value() + "@" + std::to_string(setup_->seed);
    if (key == preview_key_) return preview_ok_ ? &preview_ : nullptr;
    // Stored before the attempt, so a map that fails is not tried again on every draw.
    preview_key_ = key;
    // A setup of its own takes the map, so that looking at a map changes nothing in the game being
    // set up.
    gamesetup probe;
    probe.seed = setup_->seed;
    std::string bytes, error;
    preview_ok_ = set_setup_map(map_value(), &probe, &bytes, &error) && !probe.map.empty() &&
                  mapgen::decode(bytes, &preview_, &error);
    return preview_ok_ ? &preview_ : nullptr;
  }

  // What the chosen players mean, in one line.
  std::string meaning() const {
    // Any name other than exactly human counts as the computer, whatever level it carries.
    const bool people[2] = {setup_->players[0] == "human", setup_->players[1] == "human"};
    if (people[0] && people[1]) return "Two players: Dorples against Grumjugs.";
    if (!people[0] && !people[1]) return "The computer plays both sides.";
    const int you = people[0] ? 0 : 1;
    return std::string("You lead the ") + side_name(you) + " against the computer's " +
           side_name(1 - you) + ".";
  }

  void build_network() {
    heading_ = "Network game";
    for (int side = 0; side < 2; ++side)
      add(std::string("Host a game, leading the ") + side_name(side), side == 0 ? 'D' : 'G',
          [this, side] {
            plat_choose_host(world_.port, side);
            finish(menuchoice::play);
          });
    add("Join a game", 'J', [this] { go(page::join); });
    note("");
    note("Hosting on port " + std::to_string(world_.port) + " at");
    // Looked up once and then kept, as this page is built again after each key.
    note(addresses_.empty() ? (addresses_ = local_addresses()) : addresses_);
  }

  void build_join() {
    heading_ = "Join a game";
    note("The host's address (HOST or HOST:PORT):");
    // The only choosable line here, so the mark moves to it from the note above. It has no letter,
    // since letters go into the address.
    add("> " + address_ + "_", 0, [this] {
      if (address_.empty()) return;
      // The address is kept at the moment of choosing, before any connection is tried.
      plat_keep_setting("last-join", address_);
      plat_choose_join(address_.c_str());
      finish(menuchoice::play);
    });
    note("");
    note("Enter joins; Backspace rubs out.");
  }

  void build_replays() {
    heading_ = "Replays, newest first";
    int n = 0;
    for (const menureplay& r : world_.replays) {
      // The ninth journal ends the loop with n at 9, so the test for 0 below still means an empty
      // list.
      if (n++ == MAX_REPLAYS) break;
      add(r.line, 0, [this, path = r.path] {
        plat_choose_replay(path.c_str());
        finish(menuchoice::play);
      });
    }
    if (n == 0) note("No games have been played yet.");
  }

  void build_settings() {
    heading_ = "Settings";
    add(std::string("Aids: ") + (plat_aids() ? "on" : "off"), 'A', [this] {
      plat_set_aids(!plat_aids());
      // Read back from the platform, so the game page starts from the value just set.
      aids_ = plat_aids();
    }, [this](int) {
      plat_set_aids(!plat_aids());
      aids_ = plat_aids();
    });
    add("The computer's pause: < " + std::to_string(plat_ai_pause()) + " > frames", 'C', nullptr,
        [](int step) {
          // Left and Right move by 5 frames, Page Up and Page Down by 50; Page Down from 20 would
          // give -30 and stops at 0.
          const int p = plat_ai_pause() + step * AI_PAUSE_STEP;
          plat_set_ai_pause(p < 0 ? 0 : p > MAX_AI_PAUSE ? MAX_AI_PAUSE : p);
        });
    if (world_.window_settings) window_settings();
    note("");
    note("Kept in the settings file at once; the pixels");
    note("and the scale take effect at the next start.");
  }

  void window_settings() {
    add(std::string("Fullscreen: ") + (plat_window_setting("fullscreen") ? "on" : "off"), 'F',
        [] { flip_window_setting("fullscreen"); }, [](int) { flip_window_setting("fullscreen"); });
    add(std::string("Square pixels: ") +
            (plat_window_setting("square-pixels") ? "on" : "off (the 4:3 screen's)"),
        'S', [] { flip_window_setting("square-pixels"); },
        [](int) { flip_window_setting("square-pixels"); });
    // Zero means the largest scale and is shown as that word, so Left from 1 leads to it.
    const int scale = plat_scale_setting();
    add("Window scale: < " + (scale ? std::to_string(scale) : std::string("largest")) + " >", 'W',
        nullptr, [](int step) {
          const int n = plat_scale_setting() + step;
          plat_keep_scale_setting(n < 0 ? 0 : n > MAX_SCALE ? MAX_SCALE : n);
        });
  }

  void build_quit() {
    heading_ = "Quit Dorplewander?";
    add("Yes, quit", 'Y', [this] { finish(menuchoice::quit); });
    add("No, back to the menu", 'N', [this] { go(page::first); });
  }

  bool choosable(int i) const {
    const menuline& l = lines_[size_t(i)];
    return l.choose || l.change;
  }
  // Moves from the current line to the nearest choosable one in `dir`.
  void skip_to_choosable(int dir) {
    const int n = int(lines_.size());
    // At most n moves, so a page of notes alone ends the loop with the mark where it began. On an
    // empty page the count stops it before choosable() reads a line.
    for (int tries = 0; tries < n && !choosable(line_); ++tries) line_ = (line_ + dir + n) % n;
  }
  void step(int dir) {
    const int n = int(lines_.size());
    if (n == 0) return;
    // The added n keeps Up from the first line in range. On a game page of 8 lines, Down from
    // Begin (5) passes the notes 6 and 7 and lands on 0.
    line_ = (line_ + dir + n) % n;
    skip_to_choosable(dir);
  }

  void draw() {
    const unsigned pg = VisiblePageOffs;
    x_rect_fill(0, 0, KIT_PAGE_WIDTH, KIT_PAGE_HEIGHT, pg, 0);
    int y = 6;
    if (logo.width > 0 && logo.height <= 60) {
      logo.showmasked((KIT_SCREEN_WIDTH - logo.width) / 2, y, pg);
      y += logo.height + 4;
    }
    x_printf(LINES_X - 16, y, pg, TEXT_COLOUR, "%s", heading_.c_str());
    y += LINE_HEIGHT + 3;
    // Kept for line_at() and draw_preview(), so the mouse and the preview follow the lines when
    // the logo moves them down.
    lines_top_ = y;
    for (int i = 0; i < int(lines_.size()); ++i, y += LINE_HEIGHT) {
      const menuline& l = lines_[size_t(i)];
      if (i == line_ && choosable(i))
        x_bgprintf(LINES_X, y, pg, TEXT_COLOUR, CHOSEN_BACK, "%s", l.text.c_str());
      else
        x_printf(LINES_X, y, pg, choosable(i) ? TEXT_COLOUR : DIM_COLOUR, "%s", l.text.c_str());
      if (l.hot) underline(l, y);
    }
    if (page_ == page::game) draw_preview();
    x_printf(8, KIT_SCREEN_HEIGHT - 10, pg, DIM_COLOUR, "%s",
             page_ == page::first ? "Arrows move, Enter chooses, Esc quits"
                                  : "Arrows move, Enter chooses, Esc goes back");
  }

  void draw_preview() {
    const bool classic = maps_[size_t(map_)] == CLASSIC_MAP && world_.classic_map;
    // The classic map is drawn from the animap the world supplies; the others go through
    // preview(), and null leaves the area blank.
    const mapgen::Grid* grid = classic ? nullptr : preview();
    if (!classic && !grid) return;
    const int h = PREVIEW_LINES * LINE_HEIGHT;
    const unsigned pg = VisiblePageOffs;
    // The second fill, one pixel smaller on each side, leaves the first showing as a thin frame.
    x_rect_fill(PREVIEW_LEFT - 2, lines_top_ - 2, PREVIEW_LEFT + PREVIEW_WIDTH + 2,
                lines_top_ + h, pg, FRAME_COLOUR);
    x_rect_fill(PREVIEW_LEFT - 1, lines_top_ - 1, PREVIEW_LEFT + PREVIEW_WIDTH + 1,
                lines_top_ + h - 1, pg, 0);
    if (classic) aids_map_preview(*world_.classic_map, PREVIEW_LEFT, lines_top_, PREVIEW_WIDTH, h - 2);
    else aids_map_preview(*grid, PREVIEW_LEFT, lines_top_, PREVIEW_WIDTH, h - 2);
  }

  // Under the line's letter: its first capital, else its first small one.
  static void underline(const menuline& l, int y) {
    // For Rules with the letter U there is no capital, so the small u at index 1 is used and the
    // mark starts at column 40 + 6 = 46.
    size_t c = l.text.find(l.hot);
    if (c == std::string::npos) c = l.text.find(char(l.hot | 0x20));
    if (c == std::string::npos) return;
    const int x = LINES_X + GLYPH_WIDTH * int(c);
    x_rect_fill(x, y + 8, x + GLYPH_WIDTH - 1, y + 9, VisiblePageOffs, TEXT_COLOUR);
  }

  void back() {
    if (page_ == page::first) {
      go(page::quit);
      back_[size_t(page::quit)] = page::first;
      return;
    }
    page_ = back_[size_t(page_)];
    line_ = 0;
  }

  // Typing on the join page and the seed line.
  bool typed(int key) {
    if (page_ == page::join) {
      if (key == BACKSPACE) {
        if (!address_.empty()) address_.pop_back();
        return true;
      }
      if (key > ' ' && key < 127 && int(address_.size()) < MAX_ADDRESS) {
        address_ += char(key);
        return true;
      }
    }
    if (page_ == page::game && line_ == SEED_LINE && key == BACKSPACE) {
      setup_->seed = uint16_t(setup_->seed / 10);
      return true;
    }
    if (page_ == page::game && line_ == SEED_LINE && key >= '0' && key <= '9') {
      const long s = long(setup_->seed) * 10 + (key - '0');
      // A digit that would pass 65535 starts the number anew: 6553 followed by 6 gives 6, not a
      // wrapped 65536.
      setup_->seed = uint16_t(s <= 65535 ? s : key - '0');
      return true;
    }
    return false;
  }

  // The choosable line at picture row y, or -1.
  int line_at(int y) const {
    // Needed because integer division rounds towards zero: with the lines at row 20, row 10 would
    // give -9 / 11 = 0 and pick the first line. Row 42 gives 23 / 11 = 2.
    if (y < lines_top_ - 1) return -1;
    const int i = (y - lines_top_ + 1) / LINE_HEIGHT;
    return i < int(lines_.size()) && choosable(i) ? i : -1;
  }

  // The pointer's events: pointing marks a line, a click chooses it, the
  // wheel changes the marked line's value (or moves on a line without one).
  void pointer() {
    MouseEvent e;
    while (!done_ && plat_take_mouse(&e)) {
      if (e.kind == MOUSE_WHEEL) {
        menuline* l = line_ < int(lines_.size()) ? &lines_[size_t(line_)] : nullptr;
        // The sign is turned for values: the wheel movement that goes down the lines lowers a
        // number.
        if (l && l->change)
          l->change(-e.y);
        else
          step(e.y);
        continue;
      }
      const int i = line_at(e.y);
      // A pointer over a note or outside the lines leaves the mark where it was.
      if (i < 0) continue;
      line_ = i;
      if (e.kind == MOUSE_CLICK) {
        choose(i);
        return;  // the page may have changed: later events are for the next one
      }
    }
  }

  void react() {
    int scan = 0;
    const int key = getkey(&scan);
    if (key == 0 && scan == SCAN_MOUSE) return pointer();
    if (key == 0) {
      menuline* l = line_ < int(lines_.size()) ? &lines_[size_t(line_)] : nullptr;
      if (scan == SCAN_UP) step(-1);
      if (scan == SCAN_DOWN) step(1);
      // Home and End may land on a note, so each looks inward from its end for a choosable line.
      if (scan == SCAN_HOME) line_ = 0, skip_to_choosable(1);
      if (scan == SCAN_END) line_ = int(lines_.size()) - 1, skip_to_choosable(-1);
      if ((scan == SCAN_LEFT || scan == SCAN_RIGHT) && l && l->change)
        l->change(scan == SCAN_LEFT ? -1 : 1);
      // Ten steps at once; lines that look only at the sign, such as the map, still move by one.
      if ((scan == SCAN_PGUP || scan == SCAN_PGDN) && l && l->change)
        l->change(scan == SCAN_PGDN ? -10 : 10);
      return;
    }
    if (key == KEY_ESC) return back();
    if (typed(key)) return;
    if (key == '\r' || key == ' ') return choose(line_);
    for (int i = 0; i < int(lines_.size()); ++i)
      if (lines_[size_t(i)].hot && (key & ~0x20) == lines_[size_t(i)].hot) {
        // A line with only a value has nothing to choose, so its letter just moves the mark there:
        // S goes to the seed line, ready for digits.
        line_ = i;
        return choose(i);
      }
  }

  void choose(int i) {
    if (i < 0 || i >= int(lines_.size())) return;
    // Copied: choosing rebuilds the page's lines.
    const menuline l = lines_[size_t(i)];
    if (l.choose) l.choose();
  }

  gamesetup* setup_;
  const menuworld& world_;
  page page_ = page::first;
  // Indexed by page: where Esc leads from it. The initial zeros all mean the first page.
  page back_[size_t(page::count)] = {};
  int line_ = 0;
  int lines_top_ = 0;  // the picture row of the first line, as last drawn
  std::vector<menuline> lines_;
  std::string heading_;
  bool aids_ = false;
  int level_ = 0;
  std::vector<std::string> maps_;  // classic, the maps by name, random
  int map_ = 0;
  std::string random_value_;  // random:SEED... as the options gave it
  std::string map_error_;     // why the chosen map cannot be played
  std::string preview_key_;
  mapgen::Grid preview_;
  bool preview_ok_ = false;
  std::string address_;
  std::string addresses_;
  bool done_ = false;
  menuchoice result_ = menuchoice::quit;
};

// The menu's state for the key script's <state FILE>.
bool write_menu_state(const menu& m, const char* path) {
  const std::string text = m.state();
  return plat::write_file(path, "the state file ", [&text](std::FILE* f) {
    // A short write counts as a failure, which write_file is told through the result.
    return std::fwrite(text.data(), 1, text.size(), f) == text.size();
  });
}

}  // namespace

menuchoice run_menu(gamesetup* setup, const menuworld& world) {
  menu m(setup, world);
  // The writer refers to the local menu, so it must be replaced by write_state below before m goes
  // out of scope.
  plat_set_state_writer([&m](const char* path) { return write_menu_state(m, path); });
  plat_want_mouse(true);
  const menuchoice c = m.run();
  plat_want_mouse(false);
  plat_set_state_writer(write_state);
  return c;
}
