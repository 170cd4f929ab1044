// The front ends end to end: the kit demo run headless with key scripts
// (shots read back, the end of the script, refused scripts and options),
// the window front end under SDL's offscreen driver, the refusal when
// there is no display, and the end when the display goes away.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/frontend.h"
#include "platform/kit.h"
#include "platform/options.h"
#include "support/support.h"

namespace {

using support::run_program;

// Options for a run: the start directory, extra environment, standard input.
support::RunOptions in(const std::string& cwd, std::vector<std::string> env = {},
                       std::string stdin_text = {}) {
  support::RunOptions o;
  o.cwd = cwd;
  o.env = std::move(env);
  o.stdin_text = std::move(stdin_text);
  o.timeout_seconds = 30;
  return o;
}

int count(const support::PngImage& img, int colour, int y0 = 0, int y1 = 200) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < img.width; ++x) n += img.indices[static_cast<size_t>(y * img.width + x)] == colour;
  return n;
}

support::PngImage read(const std::string& path) {
  support::PngImage img;
  std::string error;
  EXPECT_TRUE(support::read_png(path, &img, &error)) << error;
  return img;
}

TEST(Headless, ScriptWithShotsRunsAndEnds) {
  support::TempDir start, data;
  const auto r = run_program(KITDEMO_BIN,
                             {"--headless", "--data", data.path().string(), "7", "--keys",
                              "<shot a.png>x<wait 3><shot sub/../b.png><Esc>", "-8"},
                             in(start.path().string()));
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "arg 7\narg -8\nkey 120\nkey 27\nbye\n");
  // Shot names are taken from the start directory, not from --data.
  ASSERT_TRUE(std::filesystem::exists(start.file("a.png")));
  const auto a = read(start.file("a.png"));
  ASSERT_EQ(a.width, 360);
  ASSERT_EQ(a.height, 200);
  // The colour bars at page (40 + 20 i, 40): window (20 + 20 i, 20).
  for (int i = 0; i < 16; ++i) EXPECT_EQ(a.indices[static_cast<size_t>(25 * 360 + 25 + 20 * i)], i) << i;
  EXPECT_GT(count(a, 15, 60, 68), 50);  // font 0 title
  EXPECT_GT(count(a, 11, 130, 135), 20);  // font 2 digits
  EXPECT_EQ(count(a, 10, 100, 108), 0);
  const auto b = read(start.file("b.png"));
  EXPECT_GT(count(b, 10, 100, 108), 30);  // "last key: 120"
}

TEST(Headless, EndOfScriptEndsTheProgram) {
  support::TempDir start;
  const auto r = run_program(KITDEMO_BIN, {"--headless", "--keys", "x y"},
                             in(start.path().string()));
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "key 120\nkey 121\n");
  const auto none = run_program(KITDEMO_BIN, {"--headless"}, in(""));
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "");
}

TEST(Headless, KeysFromAFileOrStandardInput) {
  support::TempDir start;
  ASSERT_TRUE(support::write_text(start.file("keys.txt"), "a\n<Enter>\n"));
  auto r = run_program(KITDEMO_BIN, {"--headless", "--keys-file", "keys.txt"},
                       in(start.path().string()));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "key 97\nkey 13\n");
  r = run_program(KITDEMO_BIN, {"--headless", "--keys-file", "-"},
                  in("", {}, "<F1>"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "key 0\nkey 59\n");
  r = run_program(KITDEMO_BIN, {"--headless", "--keys-file", start.file("missing")}, in(""));
  EXPECT_EQ(r.status, 2);
}

TEST(Headless, RefusedBeforeAnythingStarts) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> named;
  };
  const Case cases[] = {
      {{"--headless", "--keys", "ab<Nope>c"}, {"position 3", "<Nope>"}},
      {{"--headless", "--keys", "a<shot x.png"}, {"position 2", "<shot x.png"}},
      {{"--headless", "--bogus"}, {"--bogus", "--help"}},
      {{"--headless", "--seed", "x"}, {"--seed", "--help"}},
      {{"--headless", "--data", "/no/such/dir"}, {"--data"}},
  };
  for (const Case& c : cases) {
    support::TempDir start;
    const auto r = run_program(KITDEMO_BIN, c.args, in(start.path().string()));
    EXPECT_EQ(r.status, 2) << c.args[1];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    for (const auto& n : c.named) EXPECT_NE(r.err.find(n), std::string::npos) << r.err;
  }
}

TEST(Headless, HelpAndVersion) {
  auto r = run_program(KITDEMO_BIN, {"--help"}, in(""));
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--square-pixels"), std::string::npos);
  r = run_program(KITDEMO_BIN, {"--version"}, in(""));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("dorplewander ", 0), 0u);
}

TEST(Window, NoDisplayIsRefusedNamingHeadless) {
  support::RunOptions o = in("", {"DISPLAY=", "WAYLAND_DISPLAY="});
  o.unset_env = {"SDL_VIDEODRIVER"};
  o.timeout_seconds = 10;
  const auto r = run_program(KITDEMO_BIN, {"--keys", "x"}, o);
  if (r.timed_out) GTEST_SKIP() << "a display was found";
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

// Runs in a child that ends with _Exit: the system's graphics libraries that
// SDL loads keep memory to the end, which a leak checker would report.
TEST(Window, OpensPresentsAndClosesOffscreen) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!plat::have_window()) GTEST_SKIP() << "built without SDL2";
  EXPECT_EXIT(
      {
        kit_reset();
        plat::Options o;
        o.scale = 2;
        std::string why;
        plat::FrontEnd* w = plat::open_window(o, &why);
        if (!w) {
          std::fprintf(stderr, "open failed: %s\n", why.c_str());
          std::_Exit(3);
        }
        x_rect_fill(0, 0, KIT_PAGE_WIDTH, KIT_PAGE_HEIGHT, HiddenPageOffs, 4);
        w->flipped();
        w->idle();
        const bool ok = w->has_live_keys() && !w->live_key_waiting();
        w->close();
        std::_Exit(ok && !w->has_live_keys() ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Window, ScriptedRunOfTheWindow) {
  support::TempDir start;
  const auto r = run_program(KITDEMO_BIN, {"--keys", "x<wait 2><shot w.png><Esc>", "--scale", "1"},
                             in(start.path().string(), {"SDL_VIDEODRIVER=offscreen", "ASAN_OPTIONS=detect_leaks=0"}));
  ASSERT_FALSE(r.timed_out);
  if (r.status == 1 && r.err.find("no window") != std::string::npos) GTEST_SKIP() << r.err;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "key 120\nkey 27\nbye\n");
  const auto w = read(start.file("w.png"));
  EXPECT_GT(count(w, 10, 100, 108), 30);
}

// The X server killed under the game's window (at the title's key prompt):
// the game ends at once with status 1 and one line, closing nothing on the
// dead connection. (Before, Xlib's exit ran the window's teardown, which
// spun on the dead connection for ever.) The limit is generous for a
// loaded machine; the fault it catches never ends.
TEST(Window, EndsAtOnceWhenTheDisplayIsLost) {
  support::PrivateX x("1280x1024x24");
  if (!x.running()) GTEST_SKIP() << x.why_not();
  support::TempDir start;
  auto o = in(start.path().string(), {"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11"});
  o.timeout_seconds = 20;
  using Clock = std::chrono::steady_clock;
  Clock::time_point killed{};
  std::thread killer([&] {
    const auto give_up = Clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(start.file("up.png")) && Clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // back at its key prompt
    killed = Clock::now();
    x.kill();
  });
  const auto r = run_program(support::dorple_bin(), {"--seed", "1", "--scale", "1", "--keys",
                                                     "<shot up.png>"}, o);
  const auto ended = Clock::now();
  killer.join();
  ASSERT_TRUE(std::filesystem::exists(start.file("up.png"))) << r.err;
  ASSERT_FALSE(r.timed_out) << "still running after the display was lost";
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "dorplewander: lost the connection to the display\n");
  EXPECT_LT(ended - killed, std::chrono::seconds(5));
}

}  // namespace

namespace {

// The game itself, headless, from a directory without data: it finds the
// build's data, and the shot of its title screen is written where it started.
TEST(RealBinary, HeadlessShotOfTheTitle) {
  support::TempDir start;
  const auto r = run_program(support::dorple_bin(),
                             {"--headless", "--seed", "1", "--keys", "<shot title.png><Enter>"},
                             in(start.path().string()));
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.err;
  const auto img = read(start.file("title.png"));
  EXPECT_EQ(img.width, 360);
  EXPECT_EQ(img.height, 200);
  EXPECT_EQ(img.bit_depth, 8);
  EXPECT_EQ(img.palette.size(), 768u);
  EXPECT_EQ(img.phys_x * 20, img.phys_y * 27);
  std::vector<bool> used(256);
  for (uint8_t v : img.indices) used[v] = true;
  EXPECT_GT(std::count(used.begin(), used.end(), true), 10);  // a picture, not a blank page
}

}  // namespace
