// session.cpp: what the journal does in one run: replay, resume, record.
#include "journal/session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "game/dorple.h"
#include "journal/journal.h"
#include "journal/recorder.h"
#include "journal/replay.h"
#include "platform/keyscript.h"
#include "platform/options.h"
#include "platform/keysource.h"
#include "platform/platform.h"
#include "platform/safefile.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t KEEP_JOURNALS = 50;

// A journal refused: one line and the status.
[[noreturn]] void refuse(int status, const std::string& path, const std::string& why) {
  plat_fatal(status, "%s: %s", path.c_str(), why.c_str());
}

// The journal read whole from `fd`; one that cannot be read or is not a
// journal ends the program with one line.
Journal read_from(int fd, const std::string& path) {
  std::string error;
  const std::optional<std::string> text = read_journal_text(fd, &error);
  if (!text) refuse(1, path, error);
  Journal j;
  if (!read_journal(*text, &j, &error)) refuse(2, path, error);
  return j;
}

// The journal to replay: read, never written.
Journal load(const std::string& path) {
  std::string error;
  const int fd = open_journal_file(path, false, false, &error);
  if (fd < 0) refuse(1, path, "cannot read the journal: " + error);
  Journal j = read_from(fd, path);
  ::close(fd);
  return j;
}

// Refuses a journal of another version or made with other data than `now`
// (a warning with --force).
void check_origin(const std::string& path, const Journal& j, const std::vector<datafile>& now,
                  bool force) {
  std::string why;
  const std::vector<datafile>& then = j.header.game.data;
  if (j.header.program != plat_version()) {
    why = "it was made by version " + journal_shown(j.header.program) + ", this is " + plat_version();
  } else {
    for (const datafile& f : then) {
      auto it = std::find_if(now.begin(), now.end(),
                             [&](const datafile& n) { return n.name == f.name; });
      if (it == now.end() || it->hash != f.hash) {
        why = "the data file " + journal_shown(f.name) + " differs";
        break;
      }
    }
    if (why.empty() && now.size() != then.size()) why = "the data files differ";
  }
  if (why.empty()) return;
  if (!force) plat_fatal(1, "%s: %s (--force replays it anyway)", path.c_str(), why.c_str());
  plat_message("warning: %s: %s; replaying it anyway", path.c_str(), why.c_str());
}

// A journal never starts a program: a side it gives to an outside program
// is played by the person at the keyboard (resumed) or by the journal's keys
// (replayed), unless the command line names the same program for it again.
std::string player_from(const std::string& path, const Journal& j, int side, bool replaying) {
  const std::string& name = j.header.game.players[side];
  if (!plat::valid_player(name))
    refuse(2, path, "the journal names no player '" + journal_shown(name) + "'");
  if (name.rfind("exec:", 0) != 0 || name == plat_player(side)) return name;
  const char* const sides[] = {"Dorples", "Grumjugs"};
  plat_message("%s: the journal's %s are played by %s, which is not started (give --%s \"%s\" "
               "to start it); %s",
               path.c_str(), sides[side], journal_shown(name).c_str(),
               side == 0 ? "dorples" : "grumjugs", journal_shown(name).c_str(),
               replaying ? "the journal's keys play them" : "the person at the keyboard plays them");
  return "human";
}

// The journal's game, once it may be played with this program and its data
// (the setup's).
void take_setup(const std::string& path, const Journal& j, gamesetup* setup, bool force,
                bool replaying) {
  check_origin(path, j, setup->data, force);
  *setup = j.header.game;
  for (int side = 0; side < 2; ++side) setup->players[side] = player_from(path, j, side, replaying);
}

// ---- export as a key script ----

// The key script that plays the keys of `person` (the questions the person
// at the keyboard answered) at their frames: each key waits for the frames
// since the one before. The players' keys are theirs to give again.
std::string script_of(const std::vector<JournalEntry>& entries, const std::vector<bool>& person) {
  std::string s;
  unsigned long frame = 0;
  size_t column = 0;
  for (const JournalEntry& e : entries) {
    if (e.kind != JournalEntry::KEY || e.question >= person.size() || !person[e.question]) continue;
    std::string step;
    if (e.frame > frame) step = "<wait " + std::to_string(e.frame - frame) + ">";
    step += journal_key_token(e.key);
    frame = e.frame;
    if (column + step.size() > 72) {
      s += '\n';
      column = 0;
    }
    s += step;
    column += step.size();
  }
  return s + "\n";
}

// A word for the shell: as it is when it holds nothing the shell reads
// specially, else in single quotes.
std::string shell_word(const std::string& w) {
  const bool plain = !w.empty() && w.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                        "0123456789-_./:=+,@%") == std::string::npos;
  if (plain) return w;
  std::string q = "'";
  for (char c : w) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The options that change the game or which keys it reads, as the command
// line gives them: a chosen map, the aids, the players that are not the person.
std::string setup_options(const gamesetup& g) {
  std::string o;
  if (!g.map.empty()) o += " --map " + shell_word(g.map);
  const std::string settings = " " + g.settings + " ";
  if (settings.find(" aids=on ") != std::string::npos) o += " --aids";
  if (settings.find(" aids=off ") != std::string::npos) o += " --classic";
  const char* const sides[] = {"--dorples", "--grumjugs"};
  for (int side = 0; side < 2; ++side)
    if (g.players[side] != "human") o += std::string(" ") + sides[side] + " " + shell_word(g.players[side]);
  return o;
}

// A journal exported as a key script: played back headless as a resumed
// game is (each question goes its usual way, the players are asked and
// their answers dropped), so that the keys the person at the keyboard gave
// are told from the players'. After the journal's last key the script is
// written, the command that plays it printed, and the program ends.
class Exporter : public JournalReplay {
 public:
  Exporter(Journal&& j, statehash hash, std::string from, std::string to)
      : JournalReplay(std::move(j.entries), hash), setup_(j.header.game), from_(std::move(from)),
        to_(std::move(to)) {}

  void asked(const KeyQuestion& q, int, KeySource* by) override {
    if (person_.size() <= q.number) person_.resize(q.number + 1, false);
    person_[q.number] = by == nullptr;
    if (JournalReplay::gone()) finish();
  }

  // Ends the program.
  [[noreturn]] void finish() {
    for (const JournalEntry& e : entries())
      if (e.kind == JournalEntry::KEY && e.question < person_.size() && person_[e.question] &&
          plat::key_token(e.key).empty())
        plat_fatal(1, "%s: key %d has no key-script token; it cannot be exported", from_.c_str(),
                   e.key);
    const std::string script = script_of(entries(), person_);
    if (!plat::write_file(to_.c_str(), "the key script ", [&script](std::FILE* f) {
          return std::fwrite(script.data(), 1, script.size(), f) == script.size();
        }))
      plat_exit(1);
    std::printf("dorplewander%s --seed %u --keys-file %s %d %d\n", setup_options(setup_).c_str(),
                setup_.seed, to_.c_str(), setup_.points[0], setup_.points[1]);
    plat_exit(0);
  }

  void set_players(const gamesetup& g) {
    setup_.players[0] = g.players[0];
    setup_.players[1] = g.players[1];
  }

 private:
  gamesetup setup_;
  std::string from_, to_;
  std::vector<bool> person_;  // by question: the person at the keyboard answered it
};

// ---- replay and resume ----

void mismatch(const std::string& why) { plat_fatal(1, "journal: %s", why.c_str()); }

// A replay headless: every phase compared; the end of the journal ends the run.
class Checked : public JournalReplay {
 public:
  using JournalReplay::JournalReplay;
  int answer(const KeyQuestion& q) override {
    if (JournalReplay::gone()) {
      std::printf("replay: %d phases match the journal\n", phases_matched);
      plat_exit(0);
    }
    return JournalReplay::answer(q);
  }
  bool gone() const override { return false; }
};

// An interrupted game brought back: its journal's keys answer, while every
// question still goes to the sides' players as it did (so that they, the
// buying screen and the frames stand where they stood); once the keys are
// spent the game is shown again and the journal, held locked all along,
// goes on. How far it has come is told the front end meanwhile.
class Resumption : public JournalReplay {
 public:
  Resumption(Journal&& j, std::string (*hash)(int* turn, int* score), int fd, std::string path)
      : JournalReplay(std::move(j.entries), hash), kept_(kept_entries(entries())), fd_(fd),
        path_(std::move(path)), length_(j.keys_end) {}

  int answer(const KeyQuestion& q) override {
    plat_set_progress(q.number, last_question());
    return JournalReplay::answer(q);
  }

  void handed_back() override {
    plat_set_progress(0, 0);
    plat_set_presenting(1);
    journal_continue(fd_, path_, length_, kept_, last_question(), last_frame());
  }

 private:
  // The entries up to the journal's last key, which stay in the file (the
  // phases after it come again as the game reaches them).
  static size_t kept_entries(const std::vector<JournalEntry>& e) {
    size_t n = e.size();
    while (n > 0 && e[n - 1].kind != JournalEntry::KEY) --n;
    return n;
  }

  size_t kept_;
  int fd_;
  std::string path_;
  size_t length_;
};

JournalReplay* observed(JournalReplay* r) {
  r->on_mismatch = mismatch;
  key_add_observer(r);
  return r;
}

// The journal's game played for its export, its players installed as the
// journal names them (JournalMode::resume).
void export_script(Journal&& j, const gamesetup* setup, statehash hash, const std::string& from,
                   const std::string& to) {
  auto* r = new Exporter(std::move(j), hash, from, to);
  r->set_players(*setup);
  observed(r);
  if (r->gone()) r->finish();
  key_follow_override(r);
  plat_set_presenting(0);
}

// Resumes the journal claimed as `fd`.
void resume(int fd, const std::string& path, gamesetup* setup, statehash hash, bool force) {
  Journal j = read_from(fd, path);
  if (j.finished) refuse(1, path, "the game has ended; --replay shows it");
  take_setup(path, j, setup, force, false);
  journal_set_state_hash(hash);
  JournalReplay* r = observed(new Resumption(std::move(j), hash, fd, path));
  if (r->gone()) return r->handed_back();
  key_follow_override(r);
  plat_set_presenting(0);
}

// ---- looking for an interrupted game ----

// The journals the game wrote in the directory, newest first (by the time
// in their names); links and other names are left alone.
std::vector<fs::path> game_journals(const std::string& dir) {
  std::vector<std::pair<JournalStamp, fs::path>> all;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    JournalStamp stamp;
    if (journal_stamp(e.path().filename().string(), &stamp) && e.is_regular_file(ec) &&
        !e.is_symlink(ec))
      all.push_back({stamp, e.path()});
  }
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return b.first < a.first; });
  std::vector<fs::path> paths;
  paths.reserve(all.size());
  for (auto& a : all) paths.push_back(std::move(a.second));
  return paths;
}

bool has_keys(const Journal& j) {
  return std::any_of(j.entries.begin(), j.entries.end(),
                     [](const JournalEntry& e) { return e.kind == JournalEntry::KEY; });
}

// The newest unfinished journal of the directory that no game holds,
// claimed (locked) for this one: its descriptor, or -1. One without a key
// (a run closed at the title) is no game to continue: it is marked
// abandoned, so that it is not read again and the pruning may take it.
int newest_unfinished(const std::string& dir, JournalSummary* summary) {
  for (const fs::path& p : game_journals(dir)) {
    std::string error;
    const int fd = journal_claim(p.string(), true, &error);
    if (fd < 0) continue;
    Journal j;
    const std::optional<std::string> text = read_journal_text(fd, &error);
    if (text && read_journal(*text, &j, nullptr) && !j.finished && !j.abandoned &&
        journal_written_here(*text, j)) {
      if (!has_keys(j)) {
        journal_abandon(fd);
        continue;
      }
      summary->path = p.string();
      summary->date = p.stem().string();
      for (const JournalEntry& e : j.entries)
        if (e.kind == JournalEntry::PHASE) summary->turn = e.turn, summary->score = e.score;
      return fd;
    }
    ::close(fd);
  }
  return -1;
}

JournalHeader header_of(const gamesetup& s) {
  JournalHeader h;
  h.program = plat_version();
  h.game = s;
  return h;
}

}  // namespace

JournalMode journal_open(gamesetup* setup, bool (*ask)(const JournalSummary&), statehash hash) {
  const JournalOptions& o = plat_journal_options();
  if (o.replay) {
    Journal j = load(o.replay);
    take_setup(o.replay, j, setup, o.force, true);
    if (o.export_script) {
      export_script(std::move(j), setup, hash, o.replay, o.export_script);
      return JournalMode::resume;
    }
    JournalReplay* r = nullptr;
    if (plat_headless()) {
      r = new Checked(std::move(j.entries), hash);
    } else {
      auto* watched = new WatchedReplay(std::move(j.entries), hash);
      watched->on_label = show_banner;
      r = watched;
    }
    key_set_override(observed(r), true);
    return JournalMode::replay;
  }
  const std::string dir = journal_directory();
  if (o.resume) {
    JournalSummary summary;
    std::string path, error;
    int fd = -1;
    if (o.resume_file) {
      path = o.resume_file;
      fd = journal_claim(path, false, &error);
      if (fd < 0) refuse(1, path, error == JOURNAL_IN_USE ? error : "cannot resume the journal: " + error);
    } else {
      fd = newest_unfinished(dir, &summary);
      path = summary.path;
    }
    if (fd < 0) plat_fatal(1, "there is no interrupted game to resume");
    resume(fd, path, setup, hash, o.force);
    return JournalMode::resume;
  }
  if (o.none || (plat_headless() && o.scripted && !o.journal)) return JournalMode::none;
  if (!o.journal && !plat_headless() && !dir.empty()) {
    JournalSummary summary;
    const int waiting = newest_unfinished(dir, &summary);
    if (waiting >= 0) {
      if (ask && ask(summary)) {
        resume(waiting, summary.path, setup, hash, o.force);
        return JournalMode::resume;
      }
      journal_abandon(waiting);
    }
  }
  if (!o.journal && dir.empty()) {
    plat_message("warning: no journal directory (neither XDG_STATE_HOME nor HOME is set); "
                 "the game goes on without a journal");
    return JournalMode::none;
  }
  journal_set_state_hash(hash);
  if (!(o.journal ? journal_start(o.journal, header_of(*setup))
                  : journal_start_new(dir, header_of(*setup))))
    return JournalMode::none;
  if (!o.journal) journal_prune(dir, KEEP_JOURNALS);
  return JournalMode::record;
}

// Finishing comes first so that this journal counts among the 50 kept: if it makes 51, the oldest
// finished one goes.
void journal_close(const char* winner, int score, int turns, bool quit) {
  journal_finish(winner, score, turns, quit);
  const std::string dir = journal_directory();
  if (!plat_journal_options().journal && !dir.empty()) journal_prune(dir, KEEP_JOURNALS);
}

std::vector<JournalListing> journal_listing(const std::string& dir, size_t most) {
  std::vector<JournalListing> out;
  for (const fs::path& p : game_journals(dir)) {
    if (out.size() == most) break;
    std::string error;
    const int fd = open_journal_file(p.string(), false, true, &error);
    if (fd < 0) continue;
    const std::optional<std::string> text = read_journal_text(fd, &error);
    ::close(fd);
    Journal j;
    if (!text || !read_journal(*text, &j, nullptr) || j.abandoned || !journal_written_here(*text, j))
      continue;
    JournalListing l;
    l.path = p.string();
    l.date = p.stem().string();
    for (int side = 0; side < 2; ++side) l.players[side] = j.header.game.players[side];
    l.finished = j.finished;
    l.winner = j.winner;
    l.turns = j.turns;
    l.score = j.score;
    if (!j.finished) {
      for (const JournalEntry& e : j.entries)
        if (e.kind == JournalEntry::PHASE) l.turns = e.turn, l.score = e.score;
      const int claimed = journal_claim(l.path, true, &error);
      l.held = claimed < 0;
      if (claimed >= 0) ::close(claimed);
    }
    out.push_back(std::move(l));
  }
  return out;
}
