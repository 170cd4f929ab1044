// menuworld.cpp: the start menu's view of the journals and the network.
#include "app/menuworld.h"

#include "game/maps.h"
#include "journal/recorder.h"
#include "journal/session.h"
#include "platform/options.h"
#include "platform/platform.h"

namespace {

// Replays the menu lists; an unfinished journal among them is offered as
// Continue.
constexpr size_t MENU_JOURNALS = 20;

std::string who(const std::string& player) { return player == "human" ? "person" : player; }

// The journal's month, day and time of day ("12-20 11:20").
std::string when(const JournalListing& l) {
  if (l.date.size() < 16) return l.date;
  std::string s = l.date.substr(5, 11);
  s[5] = ' ';
  s[8] = ':';
  return s;
}

// "12-20 11:20 person/computer D won 14t": 40 characters at most, the
// page's width.
std::string replay_line(const JournalListing& l) {
  std::string s = when(l) + " " + who(l.players[0]).substr(0, 8) + "/" +
                  who(l.players[1]).substr(0, 8) + " ";
  s += !l.finished ? std::string("open") : l.winner == "dorples" ? "D won" : "G won";
  return s + " " + std::to_string(l.turns) + "t";
}

}  // namespace

menuworld menu_world() {
  menuworld w;
  const std::string dir = journal_directory();
  if (!dir.empty())
    for (const JournalListing& l : journal_listing(dir, MENU_JOURNALS)) {
      if (!l.finished && !l.held && !w.can_continue) {
        w.can_continue = true;
        w.continue_line = when(l) + ", turn " + std::to_string(l.turns);
        w.continue_date = l.date;
        w.continue_turn = l.turns;
        w.continue_score = l.score;
      }
      w.replays.push_back({l.path, replay_line(l)});
    }
  const int port = plat_net_options().host_port;
  w.port = port >= 0 ? port : NET_DEFAULT_PORT;
  w.last_join = plat_setting("last-join");
  w.levels = plat::LEVELS;
  w.default_level = plat_level() ? plat_level() : plat::DEFAULT_LEVEL;  // --level, else the game's
  w.maps = map_names();
#ifdef __EMSCRIPTEN__
  w.network = false;          // the page cannot play over the network
  w.window_settings = false;  // the browser sizes the page
#endif
  return w;
}
