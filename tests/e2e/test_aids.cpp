// The player aids in the real game: off, every picture and rule is the
// classic one; on, the status line, the piece under command marked with the
// count of its square, the reach and threat shading, the event messages,
// the watched explosion, the quit question, the end of the buying, and the
// settings file that keeps the choice (missing, damaged, unwritable), with
// the first-start hint of a window run.
#include <filesystem>

#include "e2e/session.h"

using namespace e2e;
using fixture::colour_of;

namespace {

const std::vector<std::string> LEADERS_ONLY = {"0", "0"};
const std::vector<std::string> AIDS = {"--aids"};

constexpr int LINE_X = 56, LINE_Y = 199;  // the aids' line above the panel text
constexpr int REACH = 15, THREAT = 28, MARK = 31, STATUS = 10, MESSAGE = 31;

// The top-left pixel (page) of the square at offset (dx, dy) from the
// square of the piece the view is centred on.
void square_corner(const json::value& p, int dx, int dy, int& left, int& top) {
  left = 201 - p["finex"].i() + 24 * dx;
  top = 126 - p["finey"].i() + 24 * dy;
}

bool same_picture(const support::PngImage& a, const support::PngImage& b) {
  return a.indices == b.indices && a.palette == b.palette;
}

TEST(AidsOff, EveryPictureIsTheClassicOne) {
  fixture::dataset data;
  // The title, the buying, play, the tactical map, the help, and a step.
  const std::string keys[] = {"", "<Enter>", "<Enter>Ab1<wait 3>", "<Enter>Ab1<wait 3>T",
                              "<Enter>Ab1<wait 3>?", "<Enter>Ab1<wait 3><Right><wait 4>"};
  for (const std::string& k : keys) {
    session classic(data, 3, {"5", "3"});
    classic.press(k);
    session off(data, 3, {"5", "3"});
  off.options = {"--classic"};
    off.press(k);
    EXPECT_TRUE(same_picture(classic.shot(), off.shot())) << k;
  }
  // Tab twice is the aids on and off again: the same picture as two keys
  // that do nothing.
  session idle(data, 3, {"5", "3"});
  idle.press("<Enter>Ab1xx<wait 3>");
  session tabbed(data, 3, {"5", "3"});
  tabbed.press("<Enter>Ab1<Tab><Tab><wait 3>");
  EXPECT_TRUE(same_picture(idle.shot(), tabbed.shot()));
  EXPECT_FALSE(tabbed.state()["aids"].b);
  session on(data, 3, {"5", "3"});
  on.press("<Enter>Ab1<Tab>x<wait 3>");
  EXPECT_FALSE(same_picture(idle.shot(), on.shot()));
  EXPECT_TRUE(on.state()["aids"].b);
}

// The same keys move the same pieces the same way with the aids on.
TEST(AidsOn, NoRuleChanges) {
  fixture::dataset data;
  // "Q" ends the buying: with the aids the buying, however it ends, waits
  // for a key, which is used up (the aided run's "x").
  const std::string play = step(6) + step(6) + "<Space>" + step(4) + "W<Space><Space>" + step(2) +
                           "<Space><Space><Space><Space><Space>" + step(8) + "<Space>";
  const std::string keys = "xAAb1Q" + play;
  for (int seed : {2, 5, 9}) {
    session classic(data, seed, {"6", "6"});
    classic.press(keys);
    session aided(data, seed, {"6", "6"});
  aided.options = AIDS;
    aided.press("xAAb1Qx" + play);
    const json::value a = classic.state(), b = aided.state();
    for (const char* field : {"phase", "dorples", "grumjugs", "states"})
      EXPECT_EQ(a[field].size(), b[field].size()) << seed << " " << field;
    EXPECT_EQ(a["turns"].i(), b["turns"].i()) << seed;
    EXPECT_EQ(a["score"].i(), b["score"].i()) << seed;
    EXPECT_EQ(a["phase"].s, b["phase"].s) << seed;
    for (const char* side : {"dorples", "grumjugs"})
      for (size_t i = 0; i < a[side].size(); ++i)
        for (const char* f : {"kind", "x", "y", "finex", "finey", "movement", "facing"})
          EXPECT_EQ(a[side][i][f].i(), b[side][i][f].i()) << seed << " " << side << i << f;
    for (size_t y = 0; y < a["states"].size(); ++y) EXPECT_EQ(a["states"][y].s, b["states"][y].s);
  }
}

TEST(AidsOn, StatusLineMarkedSquareAndHowManyShareIt) {
  fixture::dataset data;
  const std::vector<std::string> points = {"40", "0"};
  const std::string buy = "x" + std::string(40, 'A') + "<Enter><wait 2>";
  // 41 Dorple-side pieces on 38 squares: a seed where the Dorplettah shares hers.
  auto shared = [](const json::value& st) {
    const json::value& lead = piece(st, "dorples", 0);
    int n = 0;
    for (const json::value& p : st["dorples"].items)
      n += p["x"].i() == lead["x"].i() && p["y"].i() == lead["y"].i();
    return n > 1;
  };
  const int seed = seed_where(data, points, buy, shared, 1, AIDS);
  session s(data, seed, points);
  s.options = AIDS;
  s.press(buy);
  const json::value st = s.state();
  ASSERT_TRUE(is_current(st, "dorples", 0));
  const json::value& lead = piece(st, "dorples", 0);
  int n = 0;
  for (const json::value& p : st["dorples"].items)
    n += p["x"].i() == lead["x"].i() && p["y"].i() == lead["y"].i();
  const support::PngImage img = s.shot();
  const screen sc = screen::play(img);
  EXPECT_EQ(sc.text(LINE_X, LINE_Y, 32, STATUS), "Turn 1 Dorples Home 0/4 D:41 G:1");
  EXPECT_EQ(sc.text(134, 210, n >= 10 ? 3 : 2, STATUS), "x" + std::to_string(n));
  EXPECT_EQ(sc.text(65, 210, 10, 10), "Dorplettah");  // the classic panel stays
  // The square's outline, under the pieces: its corners are free of them.
  int left, top;
  square_corner(lead, 0, 0, left, top);
  EXPECT_EQ(sc.at(left, top), MARK);
  EXPECT_EQ(sc.at(left + 23, top + 23), MARK);
  EXPECT_EQ(sc.at(left + 23, top), MARK);
}

// The squares round the Dorplettah carry the reach dots exactly where she
// may step; the squares round a GrumJug in view carry the threat dots.
TEST(AidsOn, ReachAndThreatShadeTheSquaresOfTheStepRule) {
  fixture::dataset data;
  const std::vector<std::string> points = {"0", "3"};
  auto jug_in_view = [](const json::value& st) {
    const json::value& lead = piece(st, "dorples", 0);
    const json::value& jug = piece(st, "grumjugs", 1);
    const int dx = (jug["x"].i() - lead["x"].i() + 45) % 30 - 15;
    const int dy = (jug["y"].i() - lead["y"].i() + 30) % 20 - 10;
    return std::abs(dx) <= 5 && std::abs(dy) <= 2 && lead["movement"].i() > 0;
  };
  const int seed = seed_where(data, points, "x1<Enter><wait 2>", jug_in_view, 1, AIDS);
  session s(data, seed, points);
  s.options = AIDS;
  s.press("x1<Enter><wait 2>");
  const json::value st = s.state();
  const json::value& lead = piece(st, "dorples", 0);
  const json::value& jug = piece(st, "grumjugs", 1);
  const support::PngImage img = s.shot();
  const screen sc = screen::play(img);
  auto open = [&](int x, int y) {
    const int v = square_state(st, (x + 30) % 30, (y + 20) % 20) & 0xef;
    return v == 0 || v == 3;
  };
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      const int x = lead["x"].i() + dx, y = lead["y"].i() + dy;
      const bool jug_there = (x + 30) % 30 == jug["x"].i() && (y + 20) % 20 == jug["y"].i();
      int left, top;
      square_corner(lead, dx, dy, left, top);
      if (top + 21 >= 198) continue;  // under the panel
      EXPECT_EQ(sc.at(left + 1, top + 21) == REACH, open(x, y) && !jug_there) << dx << "," << dy;
    }
  const int jx = (jug["x"].i() - lead["x"].i() + 45) % 30 - 15;
  const int jy = (jug["y"].i() - lead["y"].i() + 30) % 20 - 10;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      const int x = jug["x"].i() + dx, y = jug["y"].i() + dy;
      const int v = square_state(st, (x + 30) % 30, (y + 20) % 20) & 0xef;
      int left, top;
      square_corner(lead, jx + dx, jy + dy, left, top);
      if (left + 3 < 20 || left + 3 >= 350 || top + 23 < 20 || top + 23 >= 198) continue;  // out of view
      EXPECT_EQ(sc.at(left + 3, top + 23) == THREAT, v == 0) << "jug " << dx << "," << dy;
    }
}

TEST(AidsOn, SpellMessagesSayWhetherItWorked) {
  fixture::dataset data;
  const std::vector<std::string> points = {"6", "3"};
  const std::string keys = "xc1<Enter>WC";
  auto marked = [](const json::value& st) {
    for (size_t y = 0; y < st["states"].size(); ++y)
      for (int x = 0; x < 30; ++x)
        if (square_state(st, x, int(y)) & 0x10) return true;
    return false;
  };
  const int cast = seed_where(data, points, keys, marked, 1, AIDS);
  const int failed = seed_where(data, points, keys, [&](const json::value& st) { return !marked(st); }, 1, AIDS);
  session a(data, cast, points);
  a.options = AIDS;
  a.press(keys + "<wait 2>");
  EXPECT_EQ(a.state()["message"].s, "Spell cast: 7 x 7 squares marked");
  const support::PngImage img = a.shot();
  EXPECT_EQ(screen::play(img).text(LINE_X, LINE_Y, 32, MESSAGE), "Spell cast: 7 x 7 squares marked");
  EXPECT_GT(screen::play(img).count(20, 20, 380, 198, 69), 0);  // the marks' dots
  session b(data, failed, points);
  b.options = AIDS;
  b.press(keys + "<wait 2>");
  EXPECT_EQ(b.state()["message"].s, "The spell failed");
  // A message stays a few seconds, then the status line is back.
  b.press("<wait 200>");
  EXPECT_TRUE(b.state()["message"].is_null());
  session classic(data, failed, points);
  classic.press("xc1WC<wait 2>");
  EXPECT_TRUE(classic.state()["message"].is_null());
}

TEST(AidsOn, ReinforcementBombSetAndTheExplosionWatched) {
  fixture::dataset data;
  // The scene of Play.ReinforcementsRideAndABombSetWhenTheLoopEnds.
  // The second key closes the buying screen, which waits with the aids.
  std::string keys = "xx<Space><Space><Space><wait 2>";
  session s(data, 8, LEADERS_ONLY);
  s.options = AIDS;
  s.press(keys);
  EXPECT_EQ(s.state()["message"].s, "Reinforcement: a GrumBomb arrives");
  s.press("<Space><Space><Space><Space><Space><Space><Space>R");
  s.press("p" + step(2) + step(2) + step(2) + step(2) + "<wait 12>S");
  session classic(data, 8, LEADERS_ONLY);
  classic.keys = s.keys;
  // The loop ends, the bomb is armed, and the GrumBuggy still on it is
  // destroyed in the next frame: the view stays on the explosion.
  s.press("<Space>");
  EXPECT_EQ(s.state()["message"].s, "A GrumBomb is set and armed");
  // Frame 1 is the buggy's last, frame 2 the Dorplettah's first (the blast),
  // frame 3 the first of the watch.
  s.press("<wait 3>");
  classic.press("<Space><wait 3>");
  json::value st = s.state();
  EXPECT_EQ(piece(st, "grumjugs", 2)["kind"].i(), 9);
  // The buggy, then the Grumjug it carried, put down on the bomb.
  EXPECT_EQ(st["message"].s.rfind("Boom! A GrumBomb took the ", 0), 0u) << st["message"].s;
  const support::PngImage watched = s.shot(), moved_on = classic.shot();
  // The view's centre: the bomb's square with the aids, the next piece (the
  // Dorplettah) without.
  const screen w = screen::play(watched), m = screen::play(moved_on);
  EXPECT_GT(w.count(185, 110, 210, 135, colour_of("grumbomb")), 0);
  EXPECT_EQ(w.count(185, 110, 210, 135, colour_of("dorplett")), 0);
  EXPECT_TRUE(m.filled(193, 118, 8, 8, colour_of("dorplett")));
}

TEST(AidsOn, TacticalMapWithItsLegendAndTheRulesPagesFromTheHelp) {
  fixture::dataset data;
  session s(data, 4, {"0", "3"});
  s.options = AIDS;
  s.press("x1<Enter><wait 2>");
  const json::value st = s.state();
  s.press("T");
  const support::PngImage tac = s.shot();
  // 30 x 20 squares at 6 pixels, from the screen's (5, 40): page (25, 60).
  const screen t = screen::play(tac);
  auto square = [&](int x, int y) { return t.at(25 + 6 * x, 60 + 6 * y); };
  EXPECT_EQ(square(10, 8), 5);    // rock
  EXPECT_EQ(square(18, 15), 51);  // water
  EXPECT_EQ(square(3, 3) == 44 || square(3, 3) == 111, true);  // open ground or the safe zone
  const json::value& lead = piece(st, "dorples", 0);
  const json::value& jug = piece(st, "grumjugs", 1);
  EXPECT_EQ(t.at(25 + 6 * lead["x"].i() + 2, 60 + 6 * lead["y"].i() + 2), 15);  // the Dorplettah
  EXPECT_EQ(t.at(25 + 6 * lead["x"].i() - 1, 60 + 6 * lead["y"].i() - 1), 15);  // in command
  EXPECT_EQ(t.at(25 + 6 * jug["x"].i() + 2, 60 + 6 * jug["y"].i() + 2), 27);    // a GrumJug
  EXPECT_EQ(t.text(213, 24, 12, 31), "Tactical map");
  EXPECT_EQ(t.text(221, 24 + 11 + 7 * 9, 7, 15), "GrumJug");

  s.press("<Esc>?");
  EXPECT_EQ(screen::play(s.shot()).text(56, 199, 9, 31), "? again: ");
  s.press("?");
  EXPECT_EQ(screen::play(s.shot()).text(26, 24, 18, 31), "The rules (1 of 2)");
  EXPECT_EQ(screen::play(s.shot()).text(26, 24 + 3 * 9, 49, 15),
            "The Grumjugs win when no Dorple is left, or on Q.");
  s.press("x");
  EXPECT_EQ(screen::play(s.shot()).text(26, 24, 18, 31), "The rules (2 of 2)");
  s.press("x<wait 2>");
  const json::value back = s.state();
  EXPECT_TRUE(is_current(back, "dorples", 0));
  EXPECT_EQ(screen::play(s.shot()).text(65, 210, 10, 10), "Dorplettah");
}

TEST(AidsOn, QuitAsksFirst) {
  fixture::dataset data;
  session s(data, 4, LEADERS_ONLY);
  s.options = AIDS;
  s.press("xxQ");
  json::value st = s.state();
  EXPECT_EQ(st["phase"].s, "dorple");
  const support::PngImage ask = s.shot();
  EXPECT_EQ(screen::play(ask).text(LINE_X, LINE_Y, 18, 15), "Quit the game? Y/N");
  s.press("n<wait 2>");
  st = s.state();
  EXPECT_EQ(st["phase"].s, "dorple");
  EXPECT_TRUE(is_current(st, "dorples", 0));
  s.press("Qy");
  EXPECT_EQ(s.state()["phase"].s, "ending");
  session twice(data, 4, LEADERS_ONLY);
  twice.options = AIDS;
  twice.press("xxQQ");
  EXPECT_EQ(twice.state()["phase"].s, "ending");
  session classic(data, 4, LEADERS_ONLY);
  classic.press("xQ");
  EXPECT_EQ(classic.state()["phase"].s, "ending");
}

TEST(AidsOn, BuyingThatEndsByItselfWaitsForAKey) {
  fixture::dataset data;
  session s(data, 4, {"1", "3"});
  s.options = AIDS;
  s.press("xA1");
  EXPECT_EQ(s.state()["phase"].s, "allocation");
  const support::PngImage done = s.shot();
  const screen sc = screen::title(done);
  EXPECT_EQ(sc.text(55, 35, 9, 10), "Points: 0");
  EXPECT_EQ(sc.text(210, 35, 9, 10), "Points: 0");
  EXPECT_EQ(sc.text(30, 78, 1, 10), "1");  // one Dorple bought
  EXPECT_EQ(sc.text(40, 188, 42, 15), "All points are spent: press a key to play.");
  s.press("Q");  // the natural "Q" only closes the screen
  EXPECT_EQ(s.state()["phase"].s, "dorple");
  session classic(data, 4, {"1", "3"});
  classic.press("xA1");
  EXPECT_EQ(classic.state()["phase"].s, "dorple");
}

// A journal keeps whether the aids were on (they change what keys do), and
// its replay plays with them so, whatever the replaying run says.
TEST(AidsOn, AJournalKeepsTheAidsAndItsReplayUsesThem) {
  fixture::dataset data;
  support::TempDir dir;
  const std::string journal = dir.file("game.journal");
  const std::vector<std::string> base = {"--headless", "--seed", "5", "--data", data.dir.string()};
  auto run = [&](std::vector<std::string> more) {
    std::vector<std::string> args = base;
    args.insert(args.end(), more.begin(), more.end());
    return support::run_program(support::dorple_bin(), args);
  };
  support::RunResult r = run({"--aids", "--journal", journal, "--keys",
                              "xAb1<Enter><Right><wait 8>Qn<Space><Space>QY", "5", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(slurp(journal).find("\nsettings aids=on "), std::string::npos);
  for (const char* mode : {"--aids", "--classic"}) {
    r = run({mode, "--replay", journal});
    EXPECT_EQ(r.status, 0) << mode << ": " << r.err;
  }
}

// Computer players end a long game with Q: with the aids on, their second
// Q answers the question.
TEST(AidsOn, ComputerPlayersStillFinish) {
  fixture::dataset data;
  support::RunOptions o;
  o.timeout_seconds = 120;
  const support::RunResult r = support::run_program(
      support::dorple_bin(),
      {"--headless", "--aids", "--ai", "both", "--no-journal", "--seed", "1", "--data",
       data.dir.string()},
      o);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.err;
}

// ---- the settings file ----

struct settingsrun {
  support::RunResult result;
  json::value state;
};

settingsrun run_with(const fixture::dataset& data, const support::TempDir& home,
                     std::vector<std::string> options, const std::string& keys) {
  support::TempDir out;
  const std::string dump = out.file("s.json");
  std::vector<std::string> args = {"--headless", "--seed", "4", "--data", data.dir.string(),
                                   "--keys", keys + "<state " + dump + ">", "0", "0"};
  args.insert(args.end(), options.begin(), options.end());
  support::RunOptions o;
  o.env = {"XDG_CONFIG_HOME=" + home.path().string(), "HOME=" + home.path().string()};
  settingsrun r{support::run_program(support::dorple_bin(), args, o), {}};
  const std::string text = slurp(dump);
  if (!text.empty()) r.state = json::parse(text);
  return r;
}

size_t lines_of(const std::string& s) { return size_t(std::count(s.begin(), s.end(), '\n')); }

TEST(Settings, HeadlessKeepsNoneUnlessAskedAndTabKeepsTheChoice) {
  fixture::dataset data;
  support::TempDir home;
  // Headless without --settings: the user's file is neither read nor written.
  const std::string user = home.file("dorplewander/settings");
  std::filesystem::create_directories(home.path() / "dorplewander");
  ASSERT_TRUE(support::write_text(user, "aids = on\n"));
  settingsrun r = run_with(data, home, {}, "x<Tab>");
  EXPECT_EQ(r.result.status, 0) << r.result.err;
  EXPECT_TRUE(r.state["aids"].b);  // Tab turned them on for this run
  EXPECT_EQ(slurp(user), "aids = on\n");
  r = run_with(data, home, {}, "x");
  EXPECT_FALSE(r.state["aids"].b);

  // --settings FILE: missing is no fault; Tab writes the choice.
  const std::string mine = home.file("mine/settings");
  r = run_with(data, home, {"--settings", mine}, "x");
  EXPECT_EQ(r.result.err, "");
  EXPECT_FALSE(r.state["aids"].b);
  EXPECT_FALSE(std::filesystem::exists(mine));
  r = run_with(data, home, {"--settings", mine}, "x<Tab>");
  EXPECT_NE(slurp(mine).find("\naids = on\n"), std::string::npos) << slurp(mine);
  r = run_with(data, home, {"--settings", mine}, "x");
  EXPECT_TRUE(r.state["aids"].b);
  // --classic sets them off for one run and writes nothing.
  r = run_with(data, home, {"--settings", mine, "--classic"}, "x");
  EXPECT_FALSE(r.state["aids"].b);
  EXPECT_NE(slurp(mine).find("\naids = on\n"), std::string::npos);
}

TEST(Settings, DamagedWarnsOnceUnwritableLetsTheGameGoOn) {
  fixture::dataset data;
  support::TempDir home;
  const std::string bad = home.file("bad");
  const std::string damaged[] = {"aids = perhaps\n", "garbage without equals\n",
                                 std::string("aids = on\0", 10), std::string(100000, 'a')};
  for (const std::string& text : damaged) {
    ASSERT_TRUE(support::write_text(bad, text));
    settingsrun r = run_with(data, home, {"--settings", bad}, "x");
    EXPECT_EQ(r.result.status, 0);
    EXPECT_EQ(lines_of(r.result.err), 1u) << r.result.err;
    EXPECT_NE(r.result.err.find("warning: settings file"), std::string::npos) << r.result.err;
    EXPECT_FALSE(r.state["aids"].b);
  }
  // Its directory is a file: Tab warns once, and the game goes on.
  ASSERT_TRUE(support::write_text(home.file("plain"), "x"));
  settingsrun r = run_with(data, home, {"--settings", home.file("plain/settings")},
                           "x<Tab><wait 2><Tab><wait 2><Tab><wait 2>");
  EXPECT_EQ(r.result.status, 0);
  EXPECT_EQ(lines_of(r.result.err), 1u) << r.result.err;
  EXPECT_NE(r.result.err.find("cannot write the settings file"), std::string::npos);
  EXPECT_TRUE(r.state["aids"].b);
  EXPECT_EQ(r.state["phase"].s, "dorple");
}

// A window run without a settings file and without a key script shows the
// hint and keeps the file (the picture is tested in the game suite); a
// scripted window run does not. SDL's offscreen driver stands in for the
// display; the window waits for live keys, so the time limit ends it.
TEST(Settings, FirstStartInTheWindowKeepsTheFileScriptedRunsSeeNoHint) {
  fixture::dataset data;
  support::TempDir home;
  support::RunOptions o;
  o.env = {"XDG_CONFIG_HOME=" + home.path().string(), "XDG_STATE_HOME=" + home.path().string(),
           "HOME=" + home.path().string(), "SDL_VIDEODRIVER=offscreen", "ASAN_OPTIONS=detect_leaks=0"};
  const std::string file = home.file("dorplewander/settings");
  support::RunResult r = support::run_program(
      support::dorple_bin(),
      {"--seed", "4", "--scale", "1", "--no-journal", "--data", data.dir.string(), "--keys", "xQQx",
       "0", "0"},
      o);
  if (r.status == 1) GTEST_SKIP() << "no window: " << r.err;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(file));  // the script's run: no hint taken

  // This run waits for live keys: the time limit ends it, long enough for a
  // sanitizer build on a loaded machine to have written the file.
  o.timeout_seconds = 10;
  r = support::run_program(support::dorple_bin(),
                           {"--seed", "4", "--scale", "1", "--no-journal", "--data", data.dir.string()},
                           o);
  EXPECT_TRUE(r.timed_out);
  EXPECT_NE(slurp(file).find("\naids = on\n"), std::string::npos) << slurp(file);
}

}  // namespace
