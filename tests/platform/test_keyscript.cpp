// Key scripts: the parse table with error positions, and how a script is
// played through key_waiting / key_read: shots and waits in order, a wait
// counted in page flips (or idle key tests), the end of the script, and
// <state>.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/keyscript.h"
#include "platform/kit.h"
#include "platform/platform.h"
#include "support/support.h"

namespace {

using plat::ScriptStep;

// Flattens a parsed script into ints, so that a table row can hold a whole expected script. Keys
// keep their own value, and an extended key is two Key steps, 0 and then its scan code. The
// offsets keep the other kinds apart: <wait 8> becomes 1008 and <think 45> becomes 2045, so waits
// in the table must stay below 1000. A refused script gives the single value -1 and, if asked for,
// the error.
std::vector<int> keys_of(const char* text, plat::ScriptError* error = nullptr) {
  std::vector<ScriptStep> steps;
  plat::ScriptError e;
  if (!plat::parse_key_script(text, &steps, &e)) {
    if (error) *error = e;
    return {-1};
  }
  std::vector<int> codes;
  for (const ScriptStep& s : steps) {
    if (s.kind == ScriptStep::Key) codes.push_back(s.value);
    if (s.kind == ScriptStep::Wait) codes.push_back(1000 + s.value);
    if (s.kind == ScriptStep::Shot) codes.push_back(-10);
    if (s.kind == ScriptStep::State) codes.push_back(-20);
    // A pointer step takes three ints: -30 for a point, -31 for a click and -32 for the wheel,
    // then x and y. <click 359 199> gives -31, 359, 199, and the 0, 0x7F after it in the table
    // come from the key steps that follow.
    if (s.kind == ScriptStep::Mouse) codes.insert(codes.end(), {-30 - s.value, s.x, s.y});
    if (s.kind == ScriptStep::Think) codes.push_back(2000 + s.value);
  }
  return codes;
}

TEST(KeyScript, EveryToken) {
  struct Case {
    const char* text;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"", {}},
      {" a B\n\t9 ", {'a', 'B', '9'}},
      {"<Up><Down><Left><Right>", {0, 0x48, 0, 0x50, 0, 0x4B, 0, 0x4D}},
      {"<Home><End><PgUp><PgDn>", {0, 0x47, 0, 0x4F, 0, 0x49, 0, 0x51}},
      {"<F1><f10><F5>", {0, 0x3B, 0, 0x44, 0, 0x3F}},
      {"<Enter><Space><Esc><Tab><Bksp><lt>", {13, 32, 27, 9, 8, '<'}},
      {"<uP><ENTER>< esc >", {0, 0x48, 13, 27}},
      {"a>b", {'a', '>', 'b'}},
      {"<wait 0><WAIT 8><wait\t12>", {1000, 1008, 1012}},
      {"a<think 45>b<Think 0>", {'a', 2045, 'b', 2000}},
      {"<shot a.png>x<state s.txt>", {-10, 'x', -20}},
      // A pointer event, then the key that tells of it.
      {"<point 0 0><click 359 199>", {-30, 0, 0, 0, 0x7F, -31, 359, 199, 0, 0x7F}},
      {"<wheel up><Wheel DOWN>", {-32, 0, -1, 0, 0x7F, -32, 0, 1, 0, 0x7F}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keys_of(c.text), c.codes) << c.text;
  }
  // File names never show in the codes above, so they are checked here: spaces around the name are
  // trimmed, the one inside it stays. The null error pointer is allowed.
  std::vector<ScriptStep> steps;
  ASSERT_TRUE(plat::parse_key_script("<shot  dir/my shot.png ><wait 3>", &steps, nullptr));
  EXPECT_EQ(steps[0].file, "dir/my shot.png");
  EXPECT_EQ(steps[1].value, 3);
}

// Positions count from 1 and include blanks and earlier tokens: in "<Up>\n  <F11>" the token takes
// 1 to 4, the newline 5 and the spaces 6 and 7, so the fault is at 8. A byte that is no key is
// named in hex instead of as a token.
TEST(KeyScript, ErrorsNamePositionAndToken) {
  struct Case {
    const char* text;
    size_t position;
    const char* token;
  };
  const Case cases[] = {
      {"ab<Nope>", 3, "<Nope>"},     {"<Up>\n  <F11>", 8, "<F11>"},  {"<F0>", 1, "<F0>"},
      {"x<wait>", 2, "<wait>"},      {"<wait -1>", 1, "<wait -1>"}, {"<wait 3x>", 1, "<wait 3x>"},
      {"<wait 99999999>", 1, "<wait 99999999>"}, {"<shot>", 1, "<shot>"},
      {"<state   >", 1, "<state   >"}, {"abc<Up", 4, "<Up"},      {"<Up x>", 1, "<Up x>"},
      {"<>", 1, "<>"},               {"a\x01", 2, "0x01"},         {"\xc3\xa9", 1, "0xC3"},
      {"<click 360 0>", 1, "<click 360 0>"}, {"a<point 1>", 2, "<point 1>"},
      {"<point 1 200>", 1, "<point 1 200>"}, {"<wheel left>", 1, "<wheel left>"},
      {"<click -1 3>", 1, "<click -1 3>"},
  };
  for (const Case& c : cases) {
    plat::ScriptError e;
    EXPECT_EQ(keys_of(c.text, &e), std::vector<int>{-1}) << c.text;
    EXPECT_EQ(e.position, c.position) << c.text;
    EXPECT_EQ(e.token, c.token) << c.text;
    EXPECT_NE(e.message.find(std::to_string(c.position)), std::string::npos) << e.message;
    EXPECT_NE(e.message.find(c.token), std::string::npos) << e.message;
  }
}

struct ScriptDone {};

// Turns the end of a script into an exception, so a test can see exactly which key question ran
// past the last step.
class Playing : public ::testing::Test {
 protected:
  void SetUp() override {
    kit_reset();
    plat_on_keys_exhausted([] { throw ScriptDone{}; });
  }
  // Removes the throwing hook, which would otherwise outlive the fixture.
  void TearDown() override { plat_on_keys_exhausted(nullptr); }
  // Reads one shot back: its pixel (0, 0).
  int shot_colour(const std::string& path) {
    // A failed read is recorded with ADD_FAILURE, because an ASSERT cannot return from a function
    // with a result; -1 then matches no colour the tests expect.
    support::PngImage img;
    std::string error;
    if (!support::read_png(path, &img, &error)) {
      ADD_FAILURE() << error;
      return -1;
    }
    return img.indices[0];
  }
  support::TempDir dir;
};

// An extended key comes out in two reads, 0 and then the scan code, and key_waiting stays true
// between them. At the end both kinds of question reach the hook.
TEST_F(Playing, KeysInOrderThenTheEnd) {
  ASSERT_TRUE(plat_test_keys("a<Up>  <Enter>"));
  EXPECT_TRUE(key_waiting());
  EXPECT_EQ(key_read(), 'a');
  EXPECT_EQ(key_read(), 0);
  EXPECT_TRUE(key_waiting());
  EXPECT_EQ(key_read(), SCAN_UP);
  EXPECT_EQ(key_read(), 13);
  EXPECT_THROW(key_waiting(), ScriptDone);
  EXPECT_THROW(key_read(), ScriptDone);
  EXPECT_FALSE(plat_test_keys("<Bad>"));
}

// Reading T does not run the shot behind it. The shot is taken at the next key question, so
// whatever is drawn in between is in the picture.
TEST_F(Playing, ShotAfterAKeyCapturesWhatTheKeyDrew) {
  const std::string tac = dir.file("tac.png");
  ASSERT_TRUE(plat_test_keys(("T<shot " + tac + ">x").c_str()));
  EXPECT_EQ(key_read(), 'T');
  EXPECT_FALSE(std::filesystem::exists(tac));
  // Drawn straight onto the visible page.
  x_rect_fill(0, 0, KIT_PAGE_WIDTH, KIT_PAGE_HEIGHT, VisiblePageOffs, 5);
  EXPECT_TRUE(key_waiting());
  EXPECT_EQ(shot_colour(tac), 5);
  EXPECT_EQ(key_read(), 'x');
}

TEST_F(Playing, WaitCountsPageFlips) {
  const std::string a = dir.file("a.png");
  ASSERT_TRUE(plat_test_keys(("<Right><wait 8><shot " + a + ">q").c_str()));
  EXPECT_EQ(key_read(), 0);
  EXPECT_EQ(key_read(), SCAN_RIGHT);
  int frames = 0;
  while (!key_waiting()) {
    // Bounds the loop, so a wait that never ends fails the test instead of hanging it.
    ASSERT_LT(frames, 100);
    ++frames;
    // The colour is the frame number, so the pixel in the shot tells which frame was visible when
    // it was taken.
    x_rect_fill(0, 0, KIT_PAGE_WIDTH, KIT_PAGE_HEIGHT, HiddenPageOffs, frames);
    x_page_flip(20, 20);
  }
  EXPECT_EQ(frames, 8);
  EXPECT_EQ(shot_colour(a), 8);  // eight frames after the step began
  EXPECT_EQ(key_read(), 'q');
}

// key_read has to return a key, so it cuts the wait short, but the steps between are still played
// in order: the shot exists by the time y is returned.
TEST_F(Playing, ABlockingReadEndsAWaitAtOnce) {
  const std::string a = dir.file("a.png");
  ASSERT_TRUE(plat_test_keys(("<wait 1000><shot " + a + ">y").c_str()));
  EXPECT_FALSE(key_waiting());
  EXPECT_EQ(key_read(), 'y');
  EXPECT_TRUE(std::filesystem::exists(a));
}

TEST_F(Playing, IdleKeyTestsLetAWaitRunOut) {
  // A screen that tests for a key without flipping must not stall a script.
  ASSERT_TRUE(plat_test_keys("<wait 5>z"));
  // Starts at 1 to count the final, successful test, which never runs the loop body: five false
  // answers bring it to 6, and the sixth call finds z.
  int tests = 1;
  while (!key_waiting()) ASSERT_LT(++tests, 50);
  EXPECT_EQ(tests, 6);
  EXPECT_EQ(key_read(), 'z');
}

TEST_F(Playing, ShotsAtTheEndAreTakenBeforeTheEnd) {
  const std::string a = dir.file("end.png");
  ASSERT_TRUE(plat_test_keys(("k<shot " + a + ">").c_str()));
  EXPECT_EQ(key_read(), 'k');
  EXPECT_THROW(key_read(), ScriptDone);
  EXPECT_TRUE(std::filesystem::exists(a));
}

bool (*const kGoodWriter)(const char*) = [](const char* path) {
  return support::write_text(path, "state\n");
};

TEST_F(Playing, StateDumps) {
  const std::string s = dir.file("s.txt");
  plat_set_state_writer(kGoodWriter);
  ASSERT_TRUE(plat_test_keys(("<state " + s + ">a").c_str()));
  EXPECT_EQ(key_read(), 'a');
  EXPECT_TRUE(std::filesystem::exists(s));
  plat_set_state_writer(nullptr);
}

// The loop frames at which a script's dumps were written, played by a loop
// that tests for a key each frame like a command loop (flipping), or by a
// still screen that tests without flipping; found keys are read at once.
int loop_frame = 0;
// At namespace scope because the state writer in play_dumps captures nothing and can reach no
// locals.
std::vector<int> dump_frames;

// Must run under the Playing fixture: its hook throws ScriptDone when the script is used up, which
// is the normal way out of the loop. The limit of 100 frames only stops a script that never ends.
std::vector<int> play_dumps(const std::string& script, bool flipping, bool read_first) {
  dump_frames.clear();
  plat_set_state_writer([](const char*) {
    dump_frames.push_back(loop_frame);
    return true;
  });
  EXPECT_TRUE(plat_test_keys(script.c_str()));
  loop_frame = 0;
  // This read comes before the loop, so a wait at the head of the script is cut short without
  // using up a frame.
  if (read_first) key_read();
  try {
    for (; loop_frame < 100; ++loop_frame) {
      // A 0 is the first half of an extended key; reading the second half at once keeps the whole
      // key within one frame.
      if (key_waiting() && key_read() == 0) key_read();
      if (flipping) x_page_flip(20, 20);
    }
  } catch (ScriptDone&) {
  }
  plat_set_state_writer(nullptr);
  return dump_frames;
}

// In the first case x is read at frame 0 and the dump runs at frame 1, where the wait begins. The
// flips of frames 1, 2 and 3 use it up and the second dump falls at 4; counting the flip of frame
// 0 as well would give 3.
TEST_F(Playing, AWaitCountsOnlyTheFramesAfterTheScriptReachedIt) {
  struct Case {
    const char* name;
    std::string script;
    bool flipping, read_first;
    std::vector<int> frames;
  };
  const Case cases[] = {
      {"after a key", "x<state a><wait 3><state b>", true, false, {1, 4}},
      {"after a dump", "<Right><state a><wait 1><state b><wait 1><state c>", true, false,
       {1, 2, 3}},
      {"after a shot", "<shot " + dir.file("s.png") + "><wait 2><state b>", true, false, {2}},
      {"after a blocking read", "<wait 50>y<state a><wait 2><state b>", true, true, {0, 2}},
      {"at a still screen", "<state a><wait 3><state b><wait 1><state c>", false, false,
       {0, 3, 4}},
  };
  for (const Case& c : cases) {
    // SetUp runs once for the whole test, so each case resets the kit itself.
    kit_reset();
    EXPECT_EQ(play_dumps(c.script, c.flipping, c.read_first), c.frames) << c.name;
  }
}

// Exit code 2 sets a missing writer apart from a failed write, which ends with 1.
TEST(PlayingDeath, StateWithoutAWriterIsNotSupportedYet) {
  plat_set_state_writer(nullptr);
  EXPECT_EXIT(
      {
        plat_test_keys("<state s.txt>a");
        key_read();
      },
      ::testing::ExitedWithCode(2), "not supported yet");
}

// Loading the script writes nothing; the run ends inside key_read, when the step before the key is
// played. EXPECT_EXIT runs its statement in a child process, so the writer set there does not
// reach later tests.
TEST(PlayingDeath, FailedWritesEndTheRun) {
  EXPECT_EXIT(
      {
        plat_test_keys("<shot /nonexistent-dir/x.png>a");
        key_read();
      },
      ::testing::ExitedWithCode(1), "cannot write");
  EXPECT_EXIT(
      {
        plat_set_state_writer([](const char*) { return false; });
        plat_test_keys("<state x>a");
        key_read();
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
