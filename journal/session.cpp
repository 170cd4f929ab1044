// session.cpp: what the journal does in one run: replay, resume, record.
#include "journal/session.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "journal/journal.h"
#include "journal/recorder.h"
#include "journal/replay.h"
#include "platform/keyscript.h"
#include "platform/keysource.h"
#include "platform/platform.h"
#include "platform/safefile.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t KEEP_JOURNALS = 50;
constexpr unsigned MAX_REPLAY_SPEED = 16;

// Reads a journal whole; a file that cannot be read or is not a journal
// ends the program with one line.
journal load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) plat_fatal(1, "cannot read the journal %s: %s", path.c_str(), std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) plat_fatal(1, "cannot read the journal %s: %s", path.c_str(), std::strerror(errno));
  journal j;
  std::string error;
  if (!read_journal(text.str(), &j, &error)) plat_fatal(2, "%s: %s", path.c_str(), error.c_str());
  return j;
}

// Refuses a journal of another version or made with other data than `now`
// (a warning with --force).
void check_origin(const std::string& path, const journal& j, const std::vector<datafile>& now,
                  bool force) {
  std::string why;
  const std::vector<datafile>& then = j.header.game.data;
  if (j.header.program != plat_version()) {
    why = "it was made by version " + j.header.program + ", this is " + plat_version();
  } else {
    for (const datafile& f : then) {
      auto it = std::find_if(now.begin(), now.end(),
                             [&](const datafile& n) { return n.name == f.name; });
      if (it == now.end() || it->hash != f.hash) {
        why = "the data file " + f.name + " differs";
        break;
      }
    }
    if (why.empty() && now.size() != then.size()) why = "the data files differ";
  }
  if (why.empty()) return;
  if (!force) plat_fatal(1, "%s: %s (--force replays it anyway)", path.c_str(), why.c_str());
  plat_message("warning: %s: %s; replaying it anyway", path.c_str(), why.c_str());
}

// The journal's game, once it may be played with this program and its data
// (the setup's).
void take_setup(const std::string& path, const journal& j, gamesetup* setup, bool force) {
  check_origin(path, j, setup->data, force);
  *setup = j.header.game;
}

// ---- export as a key script ----

// The key script that plays the journal's keys at their frames: each key
// waits for the frames since the one before.
std::string script_of(const journal& j) {
  std::string s;
  unsigned long frame = 0;
  int column = 0;
  for (const journalentry& e : j.entries) {
    if (e.kind != journalentry::KEY) continue;
    std::string step;
    if (e.frame > frame) step = "<wait " + std::to_string(e.frame - frame) + ">";
    step += journal_key_token(e.key);
    frame = e.frame;
    if (column + step.size() > 72) {
      s += '\n';
      column = 0;
    }
    s += step;
    column += int(step.size());
  }
  return s + "\n";
}

[[noreturn]] void export_script(const std::string& from, const journal& j, const char* to) {
  for (const journalentry& e : j.entries)
    if (e.kind == journalentry::KEY && plat::key_token(e.key).empty())
      plat_fatal(1, "%s: key %d has no key-script token; it cannot be exported", from.c_str(),
                 e.key);
  const std::string script = script_of(j);
  if (!plat::write_file(to, "the key script ", [&script](std::FILE* f) {
        return std::fwrite(script.data(), 1, script.size(), f) == script.size();
      }))
    plat_exit(1);
  const gamesetup& g = j.header.game;
  std::printf("dorplewander --seed %u --keys-file %s %d %d\n", g.seed, to, g.points[0],
              g.points[1]);
  plat_exit(0);
}

// ---- replay and resume ----

journalreplay* replay = nullptr;
std::string resumed_path;
size_t resumed_length = 0;

void mismatch(const std::string& why) { plat_fatal(1, "journal: %s", why.c_str()); }

// A replay in the window: at game speed, space pauses, + and - change the
// speed, Esc or Q stops.
class watched : public journalreplay {
 public:
  using journalreplay::journalreplay;
  unsigned speed = 1;
  bool paused = false;

  void aside(int key) override {
    if (key == ' ') paused = !paused;
    if (key == '+' && speed < MAX_REPLAY_SPEED) speed *= 2;
    if (key == '-' && speed > 1) speed /= 2;
    if (key == KEY_ESC || key == 'Q' || key == 'q') plat_exit(0);
    plat_set_presenting(speed);
  }
  int answer(const KeyQuestion& q) override {
    while (paused) {
      const int key = key_hold_tick();
      if (key != KEY_NONE) aside(key);
    }
    if (journalreplay::gone()) plat_exit(0);  // the journal is played to its end
    return journalreplay::answer(q);
  }
  bool gone() const override { return false; }
};

// A replay headless: every phase compared; the end of the journal ends the run.
class checked : public journalreplay {
 public:
  using journalreplay::journalreplay;
  int answer(const KeyQuestion& q) override {
    if (journalreplay::gone()) {
      std::printf("replay: %d phases match the journal\n", phases_matched);
      plat_exit(0);
    }
    return journalreplay::answer(q);
  }
  bool gone() const override { return false; }
};

// The replayed part of a resumed game is over: the game is shown again and
// its journal goes on.
void handed_back() {
  plat_set_presenting(1);
  journal_continue(resumed_path, resumed_length, replay->last_question(), replay->last_frame());
}

void install(journalreplay* r, bool with_script) {
  replay = r;
  replay->on_mismatch = mismatch;
  key_set_override(replay, with_script);
  key_add_observer(replay);
}

void resume(const std::string& path, gamesetup* setup, statehash hash, bool force) {
  const journal j = load(path);
  if (j.finished) plat_fatal(1, "%s: the game has ended; --replay shows it", path.c_str());
  take_setup(path, j, setup, force);
  resumed_path = path;
  resumed_length = j.keys_end;
  install(new journalreplay(j, hash), false);
  journal_set_state_hash(hash);
  if (replay->gone()) return handed_back();
  replay->on_gone = handed_back;
  plat_set_presenting(0);
}

// ---- looking for an interrupted game ----

bool unfinished(const fs::path& p, journal* j) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return read_journal(text.str(), j, nullptr) && !j->finished && !j->abandoned;
}

// The newest unfinished journal of the directory, or empty.
std::string newest_unfinished(const std::string& dir, journalsummary* summary) {
  std::vector<fs::path> all;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".journal" && e.is_regular_file(ec)) all.push_back(e.path());
  std::sort(all.rbegin(), all.rend());
  for (const fs::path& p : all) {
    journal j;
    if (!unfinished(p, &j)) continue;
    if (summary) {
      summary->path = p.string();
      summary->date = p.stem().string();
      for (const journalentry& e : j.entries)
        if (e.kind == journalentry::PHASE) summary->turn = e.turn, summary->score = e.score;
    }
    return p.string();
  }
  return {};
}

journalheader header_of(const gamesetup& s) {
  journalheader h;
  h.program = plat_version();
  h.game = s;
  return h;
}

}  // namespace

journalmode journal_open(gamesetup* setup, bool (*ask)(const journalsummary&), statehash hash) {
  const JournalOptions& o = plat_journal_options();
  if (o.replay) {
    const journal j = load(o.replay);
    if (o.export_script) export_script(o.replay, j, o.export_script);
    take_setup(o.replay, j, setup, o.force);
    if (plat_headless())
      install(new checked(j, hash), true);
    else
      install(new watched(j, hash), true);
    return journalmode::replay;
  }
  const std::string dir = journal_directory();
  if (o.resume) {
    const std::string path = o.resume_file ? o.resume_file : newest_unfinished(dir, nullptr);
    if (path.empty()) plat_fatal(1, "there is no interrupted game to resume");
    resume(path, setup, hash, o.force);
    return journalmode::resume;
  }
  if (o.none || (plat_headless() && o.scripted && !o.journal)) return journalmode::none;
  if (!o.journal && !plat_headless() && !dir.empty()) {
    journalsummary summary;
    const std::string waiting = newest_unfinished(dir, &summary);
    if (!waiting.empty()) {
      if (ask && ask(summary)) {
        resume(waiting, setup, hash, o.force);
        return journalmode::resume;
      }
      journal_abandon(waiting);
    }
  }
  if (!o.journal && dir.empty()) {
    plat_message("warning: no journal directory (neither XDG_STATE_HOME nor HOME is set); "
                 "the game goes on without a journal");
    return journalmode::none;
  }
  const std::string path = o.journal ? o.journal : journal_new_path(dir);
  journal_set_state_hash(hash);
  if (!journal_start(path, header_of(*setup))) return journalmode::none;
  if (!o.journal) journal_prune(dir, KEEP_JOURNALS);
  return journalmode::record;
}

void journal_close(const char* winner, int score, int turns, bool quit) {
  journal_finish(winner, score, turns, quit);
  const std::string dir = journal_directory();
  if (!plat_journal_options().journal && !dir.empty()) journal_prune(dir, KEEP_JOURNALS);
}
