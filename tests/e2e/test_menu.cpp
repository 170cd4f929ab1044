// The start menu, driven by key scripts in headless --menu runs: each
// first-page choice reaches the game it names with the same journal
// header as the options for that game, Esc goes back from every page,
// Replays lists journals newest first and replays the one chosen, Continue
// resumes, and --classic keeps the classic flow.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "e2e/session.h"

using namespace e2e;

namespace {

// The journal's header: its lines before the first key or phase line.
std::string header_of(const std::string& path) {
  std::istringstream in(slurp(path));
  std::string header, line;
  while (std::getline(in, line) && line.rfind("key ", 0) != 0 && line.rfind("phase ", 0) != 0)
    header += line + "\n";
  return header;
}

// A headless run on the fixture data in its own state and settings folders.
struct menurun {
  std::string data;  // the data directory
  support::TempDir home;

  support::RunResult run(std::vector<std::string> args) const {
    support::RunOptions o;
    o.env = {"XDG_STATE_HOME=" + home.file("state"), "XDG_CONFIG_HOME=" + home.file("config"),
             "HOME=" + home.file("home")};
    std::vector<std::string> all = {"--headless", "--data", data};
    all.insert(all.end(), args.begin(), args.end());
    return support::run_program(support::dorple_bin(), all, o);
  }
  json::value state(std::vector<std::string> args, const std::string& keys) const {
    const std::string file = home.file("state.json");
    std::remove(file.c_str());
    args.insert(args.end(), {"--keys", keys + "<state " + file + ">"});
    const support::RunResult r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string text = slurp(file);
    if (text.empty()) {
      ADD_FAILURE() << "no state dump; stderr: " << r.err;
      return json::value();
    }
    return json::parse(text);
  }
  std::string journal_dir() const { return home.file("state") + "/dorplewander"; }
};

// A menu game and the options for the same game.
struct samegame {
  const char* what;
  const char* menu_keys;              // from the first page to the title
  std::vector<std::string> options;   // the same game from the command line
  const char* players[2];
};

TEST(Menu, EachGameWritesTheJournalHeaderOfItsOptions) {
  const samegame cases[] = {
      {"lead the Dorples", "PD<Enter>B", {"--grumjugs", "computer"}, {"human", "computer"}},
      {"lead the Grumjugs", "P<Down><Enter>B", {"--dorples", "computer"}, {"computer", "human"}},
      {"two players, other points and the aids",
       "TD<Right><Right>G<Left><Left><Left>AB",
       {"--aids", "37", "33"},
       {"human", "human"}},
      {"two players, a typed seed", "TS<Bksp>42B", {"--seed", "42"}, {"human", "human"}},
      {"two players, seed stepped", "TS<Right><Right><Left>B", {"--seed", "4"}, {"human", "human"}},
      {"watch the computer", "WB", {"--ai", "both"}, {"computer", "computer"}},
      {"lead the Dorples, level 1", "PDL<Left><Left><Left>B", {"--grumjugs", "computer", "--level", "1"},
       {"human", "computer:1"}},
      {"lead the Grumjugs, level 4", "PG<Down><Down><Down><Down><Right>B",
       {"--dorples", "computer:4"}, {"computer:4", "human"}},
      {"watch at the best level", "WL<Right><Right><Right>B", {"--ai", "both", "--level", "best"},
       {"computer:5", "computer:5"}},
      {"level 2, then two players", "PDL<Left><Esc><Esc>TB", {}, {"human", "human"}},
  };
  fixture::dataset data;
  for (const samegame& c : cases) {
    menurun m{data.dir.string(), {}};
    const std::string by_menu = m.home.file("menu.journal"), by_options = m.home.file("options.journal");
    // The title follows the menu; the state there names the game.
    json::value st = m.state({"--seed", "3", "--menu", "--journal", by_menu}, c.menu_keys);
    EXPECT_EQ(st["phase"].s, "title") << c.what;
    std::vector<std::string> args = {"--seed", "3", "--journal", by_options, "--keys", ""};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const support::RunResult r = m.run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string header = header_of(by_menu);
    EXPECT_NE(header.find(std::string("players ") + c.players[0] + " " + c.players[1] + "\n"),
              std::string::npos)
        << c.what << ":\n" << header;
    EXPECT_EQ(header, header_of(by_options)) << c.what;
  }
}

// The game page's strength line: levels 1 to 5 by name, shown only when
// the computer plays, starting at the default level.
TEST(Menu, TheLevelLineNamesTheLevelsAndShowsOnlyAgainstTheComputer) {
  struct levelcase {
    const char* keys;
    const char* text;  // the level line, "" for none
    const char* players[2];
  };
  const levelcase cases[] = {
      {"PDL", "Computer's level: < 3 normal >", {"human", "computer"}},
      {"PDL<Left><Left><Left>", "Computer's level: < 1 beginner >", {"human", "computer:1"}},
      {"PDL<Left>", "Computer's level: < 2 easy >", {"human", "computer:2"}},
      {"PDL<Right>", "Computer's level: < 4 hard >", {"human", "computer:4"}},
      {"PGL<Right><Right><Right>", "Computer's level: < 5 best >", {"computer:5", "human"}},
      {"WL<Left><Right><Left>", "Computer's level: < 2 easy >", {"computer:2", "computer:2"}},
      {"TL", "", {"human", "human"}},
  };
  fixture::dataset data;
  menurun m{data.dir.string(), {}};
  for (const levelcase& c : cases) {
    json::value st = m.state({"--menu"}, c.keys);
    EXPECT_EQ(st["page"].s, "game") << c.keys;
    if (*c.text) {
      EXPECT_EQ(st["text"].s, c.text) << c.keys;
    }
    EXPECT_EQ(st["lines"].i(), *c.text ? 9 : 8) << c.keys;  // the level line or none
    EXPECT_EQ(st["players"][0].s, c.players[0]) << c.keys;
    EXPECT_EQ(st["players"][1].s, c.players[1]) << c.keys;
  }
  // --level names the level the line starts at.
  EXPECT_EQ(m.state({"--menu", "--level", "hard"}, "WL")["text"].s, "Computer's level: < 4 hard >");
}

// The map line on the built data: the classic map first, the shipped maps
// by name, random with the game's seed; each the game and journal header
// of --map with that name, and the preview drawn beside the lines.
TEST(Menu, TheMapLineSetsTheMapAsTheOptionDoes) {
  struct mapcase {
    const char* keys;  // on the two players' game page
    const char* map;   // as --map names it
  };
  const mapcase cases[] = {
      {"M", "classic"},
      {"M<Right>", "expanse"},
      {"M<Right><Right>", "fords"},
      {"M<Left><Left>", "skirmish"},
      {"M<Left>", "random"},
  };
  menurun m{support::dorple_data(), {}};
  for (const mapcase& c : cases) {
    const std::string by_menu = m.home.file("menu.journal"), by_options = m.home.file("options.journal");
    json::value st = m.state({"--seed", "7", "--menu", "--journal", by_menu}, std::string("T") + c.keys);
    EXPECT_EQ(st["map"].s, c.map) << c.keys;
    EXPECT_EQ(st["text"].s, std::string("Map: < ") + c.map + " >") << c.keys;
    st = m.state({"--seed", "7", "--menu", "--journal", by_menu}, std::string("T") + c.keys + "B");
    EXPECT_EQ(st["phase"].s, "title") << c.keys;
    const support::RunResult r =
        m.run({"--seed", "7", "--map", c.map, "--journal", by_options, "--keys", ""});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(header_of(by_menu), header_of(by_options)) << c.keys;
    if (std::string(c.map) != "classic") {
      EXPECT_NE(header_of(by_menu).find("map "), std::string::npos) << header_of(by_menu);
    }
  }
  // A map the options name is the page's first choice.
  EXPECT_EQ(m.state({"--menu", "--map", "maze"}, "T")["map"].s, "maze");
  // The preview: framed at the right of the lines, the fords' river in it.
  const std::string shot = m.home.file("map.png");
  EXPECT_EQ(m.run({"--menu", "--keys", "TM<Right><Right><shot " + shot + ">"}).status, 0);
  support::PngImage img;
  std::string error;
  ASSERT_TRUE(support::read_png(shot, &img, &error)) << error;
  screen sc = screen::title(img);
  EXPECT_EQ(sc.at(230, 100), 7);  // the frame's left side
  int water = 0;
  for (int y = 90; y < 160; ++y)
    for (int x = 232; x < 352; ++x) water += sc.at(x, y) == 51;
  EXPECT_GT(water, 20);
}

TEST(Menu, TheGamePageSaysWhatTheChoiceMeansAndShowsItsValues) {
  fixture::dataset data;
  support::TempDir home;
  session s(data, 3);
  s.options = {"--menu"};
  s.run_options.env = {"XDG_STATE_HOME=" + home.file("state"), "HOME=" + home.file("home")};
  s.press("PD<Enter>");
  json::value st = s.state();
  EXPECT_EQ(st["phase"].s, "menu");
  EXPECT_EQ(st["page"].s, "game");
  EXPECT_EQ(st["text"].s, "Dorples' points: < 35 >");
  support::PngImage img = s.shot();
  screen sc = screen::title(img);
  // The fixture's logo is 8 high: the heading at 18, the lines from 32.
  EXPECT_EQ(sc.text(24, 18, 8, 15), "The game");
  EXPECT_EQ(sc.text(40, 32, 23, 15), "Dorples' points: < 35 >");
  EXPECT_EQ(sc.text(40, 43, 24, 15), "Grumjugs' points: < 36 >");
  EXPECT_EQ(sc.text(40, 54, 9, 15), "Aids: off");
  EXPECT_EQ(sc.text(40, 65, 11, 15), "Seed: < 3 >");
  EXPECT_EQ(sc.text(40, 76, 30, 15), "Computer's level: < 3 normal >");
  EXPECT_EQ(sc.text(40, 87, 16, 15), "Map: < classic >");
  EXPECT_EQ(sc.text(40, 120, 53, 7), "You lead the Dorples against the computer's Grumjugs.");
  EXPECT_EQ(sc.at(41, 33), 1);  // the chosen line's background
}

TEST(Menu, ThePointerMarksClicksAndWheelsLines) {
  struct pointing {
    const char* keys;
    const char* page;
    int line;
    const char* text;
  };
  // The fixture's lines start at row 32, 11 rows apart.
  const pointing cases[] = {
      {"<point 45 44>", "first", 1, "Two players at this keyboard"},
      {"<point 45 190>", "first", 0, "Play against the computer"},  // no line there
      {"<click 45 44>", "game", 0, "Dorples' points: < 35 >"},
      {"<click 45 44><wheel up><wheel up>", "game", 0, "Dorples' points: < 37 >"},
      {"<click 45 44><point 50 66><wheel down>", "game", 3, "Seed: < 2 >"},
      {"<click 45 32><click 45 44>", "game", 0, "Dorples' points: < 35 >"},
      {"<wheel down><wheel down>", "first", 2, "Network game"},
  };
  fixture::dataset data;
  menurun m{data.dir.string(), {}};
  for (const pointing& c : cases) {
    json::value st = m.state({"--menu", "--seed", "3"}, c.keys);
    EXPECT_EQ(st["page"].s, c.page) << c.keys;
    EXPECT_EQ(st["line"].i(), c.line) << c.keys;
    EXPECT_EQ(st["text"].s, c.text) << c.keys;
  }
  // A click on Begin starts the game the pointer set up.
  EXPECT_EQ(m.state({"--menu", "--seed", "3"}, "<click 45 44><click 45 87>")["phase"].s, "title");
}

TEST(Menu, EscGoesBackFromEveryPage) {
  struct back {
    const char* keys;  // to the page
    const char* page;
    const char* after_esc;
  };
  const back cases[] = {
      {"", "first", "quit"},       {"<Esc>", "quit", "first"},  {"P", "side", "first"},
      {"T", "game", "first"},      {"PD", "game", "side"},      {"N", "network", "first"},
      {"NJ", "join", "network"},   {"R", "replays", "first"},   {"S", "settings", "first"},
      {"<Esc>N", "first", "quit"},
  };
  fixture::dataset data;
  menurun m{data.dir.string(), {}};
  for (const back& c : cases) {
    EXPECT_EQ(m.state({"--menu"}, c.keys)["page"].s, c.page) << c.keys;
    EXPECT_EQ(m.state({"--menu"}, std::string(c.keys) + "<Esc>")["page"].s, c.after_esc) << c.keys;
  }
}

TEST(Menu, SettingsAreKeptInTheSettingsFileAtOnce) {
  fixture::dataset data;
  menurun m{data.dir.string(), {}};
  const std::string file = m.home.file("settings");
  {
    std::ofstream out(file);
    out << "# mine\nlast-join = 10.0.0.9:4000\nsomething = else\n";
  }
  // With the aids on the pause starts at the aids' 42 frames.
  json::value st = m.state({"--menu", "--settings", file}, "SAC<Right><Right><Right><Left>");
  EXPECT_EQ(st["page"].s, "settings");
  EXPECT_EQ(st["text"].s, "The computer's pause: < 52 > frames");
  EXPECT_EQ(slurp(file),
            "# mine\nlast-join = 10.0.0.9:4000\nsomething = else\naids = on\nai-pause = 52\n");
  // The next run starts with them; the Join page offers the address.
  EXPECT_EQ(m.state({"--menu", "--settings", file}, "SC")["text"].s,
            "The computer's pause: < 52 > frames");
  EXPECT_EQ(m.state({"--menu", "--settings", file}, "T")["aids"].b, true);
  EXPECT_EQ(m.state({"--menu", "--settings", file}, "NJ")["address"].s, "10.0.0.9:4000");
  EXPECT_EQ(m.state({"--menu", "--settings", file}, "NJ<Bksp><Bksp>1")["address"].s,
            "10.0.0.9:401");
  // The window's: kept for the next start (a headless run has no window).
  EXPECT_EQ(m.state({"--menu", "--settings", file}, "SFSW<Right><Right><Right><Left>")["text"].s,
            "Window scale: < 2 >");
  EXPECT_EQ(slurp(file),
            "# mine\nlast-join = 10.0.0.9:4000\nsomething = else\naids = on\nai-pause = 52\n"
            "fullscreen = on\nsquare-pixels = on\nscale = 2\n");
  EXPECT_EQ(m.state({"--menu", "--settings", file}, "SF")["text"].s, "Fullscreen: off");
}

TEST(Menu, QuitEndsTheRunWithoutAGame) {
  fixture::dataset data;
  menurun m{data.dir.string(), {}};
  for (const char* keys : {"Q", "<Esc>Y", "<End><Enter>"}) {
    const std::string journal = m.home.file("quit.journal");
    const support::RunResult r =
        m.run({"--menu", "--journal", journal, "--keys", std::string(keys) + "<state x.json>"});
    EXPECT_EQ(r.status, 0) << keys << ": " << r.err;
    EXPECT_FALSE(std::filesystem::exists(journal)) << keys;
  }
}

TEST(Menu, ClassicAndScriptsKeepTheClassicFlow) {
  fixture::dataset data;
  menurun m{data.dir.string(), {}};
  EXPECT_EQ(m.state({"--menu", "--classic"}, "")["phase"].s, "title");
  EXPECT_EQ(m.state({}, "")["phase"].s, "title");  // a key script: no menu unless --menu
}

TEST(Menu, ReplaysListsJournalsNewestFirstAndReplaysTheOneChosen) {
  fixture::dataset data;
  menurun m{data.dir.string(), {}};
  std::filesystem::create_directories(m.journal_dir());
  // Two finished computer games under names the game gives, the second newer.
  const std::string older = m.journal_dir() + "/2026-01-02T10-00-00.journal";
  const std::string newer = m.journal_dir() + "/2026-03-04T11-22-00.journal";
  for (const auto& [path, seed] : {std::pair{older, "5"}, std::pair{newer, "6"}}) {
    const support::RunResult r = m.run({"--ai", "both", "--seed", seed, "--journal", path});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  json::value st = m.state({"--menu"}, "R");
  EXPECT_EQ(st["page"].s, "replays");
  EXPECT_EQ(st["lines"].i(), 2);
  EXPECT_EQ(st["text"].s.substr(0, 11), "03-04 11:22");
  EXPECT_EQ(m.state({"--menu"}, "R<Down>")["text"].s.substr(0, 11), "01-02 10:00");
  // The older one replayed (checked headless) gives the result it had.
  const std::string first = m.home.file("first.json"), again = m.home.file("again.json");
  ASSERT_EQ(m.run({"--ai", "both", "--seed", "5", "--no-journal", "--result", first}).status, 0);
  const support::RunResult r =
      m.run({"--menu", "--result", again, "--keys", "R<Down><Enter>"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(again), slurp(first));
}

TEST(Menu, TheResumeQuestionComesFirstAndContinueResumes) {
  fixture::dataset data;
  menurun m{data.dir.string(), {}};
  std::filesystem::create_directories(m.journal_dir());
  const std::string path = m.journal_dir() + "/2026-05-06T07-08-09.journal";
  // A two-player game left during the buying.
  ASSERT_EQ(m.run({"--seed", "8", "--journal", path, "--keys", "<Enter>aa"}).status, 0);
  // The resume question comes before the menu; after N the menu offers
  // the game as Continue.
  const json::value first = m.state({"--menu"}, "N");
  EXPECT_EQ(first["page"].s, "first");
  EXPECT_EQ(first["lines"].i(), 9);
  {
    // One another game holds is neither asked about nor offered.
    const int held = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const json::value st = m.state({"--menu"}, "");
    EXPECT_EQ(st["page"].s, "first");
    EXPECT_EQ(st["lines"].i(), 8);
    ::close(held);
  }
  for (const char* keys : {"C", "NC", "N<Down><Down><Down><Down><Enter>"}) {
    json::value st = m.state({"--menu"}, keys);
    EXPECT_EQ(st["phase"].s, "allocation") << keys;
    EXPECT_EQ(st["points"]["dorples"].i(), 33) << keys;  // two Dorples bought
    EXPECT_EQ(st["points"]["grumjugs"].i(), 36) << keys;
  }
}

}  // namespace
