// Whole-game costs on the shipped data: one game frame as the command loop
// makes it (a default game's forces, and a crowded one), the window front
// end's presentation of a frame, start-up to the title and headless frames
// per second of the real binary; and the page copy all of them are
// measured against.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_game.h"
#include "bench/pagecopy.h"
#include "support/support.h"
#include "game/dorple.h"
#include "platform/frontend.h"
#include "platform/kit.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/stdlib16.h"

#if __has_include(<SDL.h>)
#include <SDL.h>
#define DW_HAVE_SDL 1
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;

using bench::game;
using bench::repeat;
using bench::run_frames;

void BM_PageCopy(benchmark::State& state) {
  bench::loop_timer timer;
  for (auto _ : state) bench::copy_page();
  timer.report(state);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bench::PAGE_BYTES));
}
BENCHMARK(BM_PageCopy);

// 35 and 36 points spent on a mixed force each: 14 and 13 pieces.
game& default_game() {
  static game g(35, 36, "aaaaaaabbbcccd" "111122223333");
  return g;
}

// 36 Dorple-side and 100 Grumjug-side pieces.
game& crowded_game() {
  static game g(90, 297,
                repeat('a', 20) + repeat('b', 6) + repeat('c', 5) + repeat('d', 4) +
                    repeat('1', 33) + repeat('2', 33) + repeat('3', 33));
  return g;
}

// The same frames with the player aids on, in the Dorples' phase with the
// piece in command: the overlay (reach, the Grumjugs' threat, spell marks,
// the outline) and the status line on top of the classic frame.
void run_aided_frames(benchmark::State& state, game& g) {
  plat_set_aids(true);
  const gamephase was = ::game.phase;
  ::game.phase = gamephase::dorple;
  run_frames(state, g, true);
  ::game.phase = was;
  ::game.current_piece = nullptr;
  plat_set_aids(false);
}

void BM_GameFrame_Default(benchmark::State& state) { run_frames(state, default_game()); }
BENCHMARK(BM_GameFrame_Default)->Unit(benchmark::kMicrosecond);

void BM_GameFrame_100Grumjugs36Dorples(benchmark::State& state) {
  run_frames(state, crowded_game());
}
BENCHMARK(BM_GameFrame_100Grumjugs36Dorples)->Unit(benchmark::kMicrosecond);

void BM_GameFrame_Default_Aids(benchmark::State& state) {
  run_aided_frames(state, default_game());
}
BENCHMARK(BM_GameFrame_Default_Aids)->Unit(benchmark::kMicrosecond);

void BM_GameFrame_100Grumjugs36Dorples_Aids(benchmark::State& state) {
  run_aided_frames(state, crowded_game());
}
BENCHMARK(BM_GameFrame_100Grumjugs36Dorples_Aids)->Unit(benchmark::kMicrosecond);

// The window front end under SDL's offscreen driver (or the one
// SDL_VIDEODRIVER names) showing one game frame: palette conversion,
// upload, scaling and present. An expose event makes the window show the
// visible page again at once, without waiting for its 70 Hz clock.
#ifdef DW_HAVE_SDL
void BM_PresentFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  game& g = default_game();
  if (!g.ready()) {
    state.SkipWithError("the shipped data did not load");
    return;
  }
  display(g.dorplelist[0], g.map);
  plat::Options o;
  o.scale = int(state.range(0));
  o.square_pixels = state.range(1) != 0;
  std::string error;
  plat::FrontEnd* window = plat::open_window(o, &error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  SDL_Event expose{};
  expose.type = SDL_WINDOWEVENT;
  expose.window.event = SDL_WINDOWEVENT_EXPOSED;
  bench::loop_timer timer;
  for (auto _ : state) {
    SDL_PushEvent(&expose);
    window->live_key_waiting();
  }
  timer.report(state);
  window->close();
  delete window;
}
// Arguments: the scale (0: the largest that fits the driver's desktop, as
// the game picks) and square pixels (1) or the 4:3 screen's tall ones (0).
// Scale 1 with square pixels shows the page 1:1: conversion and upload only.
BENCHMARK(BM_PresentFrame)
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Unit(benchmark::kMicrosecond);
#endif

// Runs the program with the arguments, output thrown away; the exit status.
int run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0)
    waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&files);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Wall time of each run of the program, reported per run.
void time_runs(benchmark::State& state, const std::vector<std::string>& args) {
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = run(args);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
      state.SkipWithError(("exit status " + std::to_string(status)).c_str());
      return;
    }
    state.SetIterationTime(seconds);
    total += seconds;
  }
  bench::report_pagecopies(state, total / double(state.iterations()));
}

// The floor under any start-up: spawning a program that does nothing.
void BM_SpawnTrue(benchmark::State& state) { time_runs(state, {"/bin/true"}); }
BENCHMARK(BM_SpawnTrue)->UseManualTime()->Unit(benchmark::kMillisecond);

// Process start to the title drawn: the binary, headless, loads the palette,
// every image, the font and the map, draws the title and ends there (its key
// script is empty).
void BM_StartupToTitle(benchmark::State& state) {
  time_runs(state, {DORPLE_BIN, "--headless", "--seed", "1", "--data", DORPLE_DATA});
}
BENCHMARK(BM_StartupToTitle)->UseManualTime()->Unit(benchmark::kMillisecond);

// A headless game: the default allocation, then the first piece's command
// loop waits for N frames, then Q ends the game. Reports frames per second
// of the whole run, start-up included.
void BM_HeadlessFrames(benchmark::State& state) {
  const int frames = int(state.range(0));
  const std::string keys = "aaaaaaabbbcccd111122223333<wait " + std::to_string(frames) + ">Q";
  time_runs(state, {DORPLE_BIN, "--headless", "--seed", "1", "--data", DORPLE_DATA, "--keys", keys});
  const double us = state.counters["us"];
  if (us > 0) state.counters["frames_per_second"] = double(frames) / (us * 1e-6);
}
BENCHMARK(BM_HeadlessFrames)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);

using support::slurp;

// A journal of 30 turns with people at both sides, made once: a game of two
// random players (the first seed whose game lasts that long), its keys
// exported as a script and played again by people, cut where turn 30 begins.
struct thirty_turns {
  std::string dir, path;
  double bytes_per_turn = 0;
};

const thirty_turns& journal_of_thirty_turns() {
  static thirty_turns made = [] {
    thirty_turns t;
    t.dir = (fs::temp_directory_path() / "dorple-bench-journal").string();
    fs::create_directories(t.dir);
    const std::string machines = t.dir + "/random.journal", people = t.dir + "/people.journal";
    const std::string script = t.dir + "/game.keys";
    t.path = t.dir + "/thirty.journal";
    for (int seed = 1; seed < 50; ++seed) {
      run({DORPLE_BIN, "--headless", "--seed", std::to_string(seed), "--data", DORPLE_DATA,
           "--dorples", "random", "--grumjugs", "random", "--journal", machines});
      if (slurp(machines).find(" dorple 30 ") == std::string::npos) continue;
      run({DORPLE_BIN, "--headless", "--data", DORPLE_DATA, "--replay", machines,
           "--export-script", script});
      run({DORPLE_BIN, "--headless", "--seed", std::to_string(seed), "--data", DORPLE_DATA,
           "--keys-file", script, "--journal", people});
      const std::string text = slurp(people);
      const size_t at = text.find(" dorple 30 ");
      if (at == std::string::npos) continue;
      const size_t cut = text.rfind('\n', at) + 1;
      std::ofstream(t.path) << text.substr(0, cut);
      t.bytes_per_turn = double(cut) / 29.0;
      break;
    }
    return t;
  }();
  return made;
}

// Resuming a game of 30 turns: process start, the replay of its journal at
// full speed without drawing, to the first frame drawn after it (the dump
// taken at the first question after the journal's keys). Each run resumes a
// fresh copy, since a resumed journal is written on.
void BM_ResumeThirtyTurns(benchmark::State& state) {
  const thirty_turns& t = journal_of_thirty_turns();
  if (t.bytes_per_turn == 0) return state.SkipWithError("no game of 30 turns found");
  const std::string copy = t.dir + "/resumed.journal", dump = t.dir + "/resumed.json";
  double total = 0;
  for (auto _ : state) {
    fs::copy_file(t.path, copy, fs::copy_options::overwrite_existing);
    const auto start = std::chrono::steady_clock::now();
    const int status = run({DORPLE_BIN, "--headless", "--data", DORPLE_DATA, "--resume", copy,
                            "--keys", "<state " + dump + ">"});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) return state.SkipWithError(("exit status " + std::to_string(status)).c_str());
    state.SetIterationTime(seconds);
    total += seconds;
  }
  bench::report_pagecopies(state, total / double(state.iterations()));
  state.counters["journal_bytes_per_turn"] = t.bytes_per_turn;
}
BENCHMARK(BM_ResumeThirtyTurns)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
