// Replays in the window and exported key scripts: the window's replay says
// what it is on the line above the panel and shows the game's ending, then
// waits for the person's key; an export never opens a window and writes
// every option that changes which keys are read, so that its script plays
// the same game (the same journal) with the aids, the help opened and a
// computer side.
#include <filesystem>

#include "e2e/session.h"

using namespace e2e;

namespace {

constexpr int LINE_X = 56, LINE_Y = 199, BANNER = 15;

// The window front end on SDL's offscreen driver, with a home of its own.
support::RunOptions window_run(const support::TempDir& home) {
  support::RunOptions o;
  o.env = {"XDG_CONFIG_HOME=" + home.path().string(), "XDG_STATE_HOME=" + home.path().string(),
           "HOME=" + home.path().string(), "SDL_VIDEODRIVER=offscreen",
           "ASAN_OPTIONS=detect_leaks=0"};
  return o;
}

// A short game with the aids on, ended by Q and its question (its ending:
// the story card and the ending page, a key each).
const char* const QUIT_GAME = "xAb1<Enter><Right><wait 8><Space>QY";

TEST(Replay, TheWindowSaysReplayAndShowsTheEnding) {
  fixture::dataset data;
  support::TempDir dir;
  const std::string journal = dir.file("game.journal"), ending = dir.file("ending.png");
  support::RunResult r = support::run_program(
      support::dorple_bin(),
      {"--headless", "--aids", "--seed", "5", "--data", data.dir.string(), "--journal", journal,
       "--keys", std::string(QUIT_GAME) + "<shot " + ending + ">xx", "5", "3"});
  ASSERT_EQ(r.status, 0) << r.err;

  // The replay's last picture is the ending; the key after it ends the run.
  const std::string watched = dir.file("watched.png");
  r = support::run_program(support::dorple_bin(),
                           {"--scale", "1", "--data", data.dir.string(), "--replay", journal,
                            "--keys", "<wait 2000><shot " + watched + ">xx"},
                           window_run(dir));
  if (r.status == 1 && r.err.find("cannot open a window") != std::string::npos)
    GTEST_SKIP() << "no window: " << r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  support::PngImage a, b;
  std::string error;
  ASSERT_TRUE(support::read_png(ending, &a, &error)) << error;
  ASSERT_TRUE(support::read_png(watched, &b, &error)) << error;
  const screen played = screen::play(a), replayed = screen::play(b);
  EXPECT_EQ(replayed.text(LINE_X, LINE_Y, 9, BANNER), "REPLAY x1");
  // The ending card is the game's own.
  int differ = 0;
  for (int y = 50; y < 190; ++y)
    for (int x = 70; x < 330; ++x) differ += played.at(x, y) != replayed.at(x, y);
  EXPECT_EQ(differ, 0);
}

TEST(Replay, AnExportedAidsGameWithAComputerSidePlaysTheSameJournal) {
  fixture::dataset data;
  support::TempDir dir;
  const std::string journal = dir.file("a.journal"), again = dir.file("b.journal");
  const std::string script = dir.file("a.keys");
  support::RunResult r = support::run_program(
      support::dorple_bin(),
      {"--headless", "--aids", "--grumjugs", "computer", "--seed", "9", "--data",
       data.dir.string(), "--journal", journal, "--keys",
       "<Enter>AAQ<Enter>?" "?<Esc><Space><Space><Left><wait 8><Space><Space><Space><Space>"});
  ASSERT_EQ(r.status, 0) << r.err;

  // Without --headless and without a display: an export opens no window.
  support::RunOptions no_display;
  no_display.env = {"SDL_VIDEODRIVER=none-such", "HOME=" + dir.path().string()};
  no_display.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
  r = support::run_program(support::dorple_bin(),
                           {"--data", data.dir.string(), "--replay", journal, "--export-script",
                            script},
                           no_display);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("dorplewander --aids --grumjugs computer --seed 9 --keys-file " + script +
                       " 35 36"),
            std::string::npos)
      << r.out;
  r = support::run_program(support::dorple_bin(),
                           {"--headless", "--aids", "--grumjugs", "computer", "--seed", "9",
                            "--data", data.dir.string(), "--keys-file", script, "--journal", again});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(journal), slurp(again));
}

}  // namespace
