// journal.cpp: the journal's text: writing its lines and reading it back.
#include "journal/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "game/phase.h"
#include "platform/keyscript.h"
#include "platform/keysource.h"
#include "platform/words.h"

namespace {

// Takes the whole of s or nothing: "12a", an empty string, a leading plus or space and a value
// outside min to max are all refused, and *out is then left as it was.
template <class T>
bool number(std::string_view s, T min, T max, T* out) {
  T v{};
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < min || v > max) return false;
  *out = v;
  return true;
}

// Upper-case digits are refused, so that one hash has one spelling and hashes can be compared as
// text.
bool is_hash(std::string_view s) {
  if (s.size() != 16) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Returns the table's own string, not a pointer into the text being read, so an entry's phase
// doesn't depend on that text staying in memory.
const char* phase_named(std::string_view name) {
  for (const phaseinfo& p : PHASES)
    if (name == p.name) return p.name;
  return nullptr;
}

// What a file that is not a regular one is, for a refusal.
const char* file_kind(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// One key token back to its code: a script token, or "<code N>".
bool key_of(std::string_view token, int* key) {
  std::vector<plat::ScriptStep> steps;
  if (!plat::parse_key_script(token, &steps, nullptr)) return false;
  if (steps.size() == 1 && steps[0].kind == plat::ScriptStep::Key) {
    *key = steps[0].value;
    return true;
  }
  // An extended key comes as two steps, a zero and then its code: 0 followed by 72 becomes
  // KEY_EXTENDED | 72. Any other sequence is more than one key and is refused.
  if (steps.size() == 2 && steps[0].kind == plat::ScriptStep::Key && steps[0].value == 0 &&
      steps[1].kind == plat::ScriptStep::Key) {
    *key = KEY_EXTENDED | steps[1].value;
    return true;
  }
  return false;
}

// What read_journal carries from line to line. entry() handles the keys, phases and endings and
// passes the rest to header(). The question order is kept across key and phase lines together,
// while the gaps checked by reachable() are measured from key lines alone.
struct Reader {
  Journal* j;
  std::string* error;
  JournalLimits limits;
  int line = 0;
  unsigned long last_question = 0;
  unsigned long key_question = 0, key_frame = 0;  // the last key's

  // Always returns false, so a check can report and leave in one statement. A null error drops the
  // message.
  bool fail(const std::string& why) {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return false;
  }

  // The line's words after its first, each as plat::quote_word wrote it:
  // false unless there are exactly `n`.
  static bool quoted_words(std::string_view text, std::string_view first, size_t n,
                           std::vector<std::string>* out) {
    // The first word must be a view into text itself, since its address gives the place where the
    // rest begins. The quoted words are taken from there and not from the split words, because a
    // quoted name may contain spaces.
    std::string_view rest = text.substr(size_t(first.data() + first.size() - text.data()));
    out->resize(n);
    for (std::string& word : *out)
      if (!plat::take_word(&rest, &word)) return false;
    // Only spaces may follow the last word; anything more fails the line.
    return rest.find_first_not_of(' ') == std::string_view::npos;
  }

  // Fills the header from one line whose first word names the entry. A later line of the same kind
  // replaces the earlier value, except that data lines add up.
  bool header(std::string_view text, const std::vector<std::string_view>& w) {
    gamesetup& g = j->header.game;
    const std::string_view what = w[0];
    std::vector<std::string> q;
    if (what == "program" && w.size() == 2) return j->header.program = std::string(w[1]), true;
    // A data line with a bad hash or word count is not accepted here and ends at the unknown entry
    // message below.
    if (what == "data" && quoted_words(text, what, 2, &q) && is_hash(q[1]))
      return g.data.push_back({q[0], q[1]}), true;
    if (what == "seed" && w.size() == 2)
      return number<uint16_t>(w[1], 0, 65535, &g.seed) || fail("bad seed");
    if (what == "points" && w.size() == 3)
      return (number<int16_t>(w[1], INT16_MIN, INT16_MAX, &g.points[0]) &&
              number<int16_t>(w[2], INT16_MIN, INT16_MAX, &g.points[1])) ||
             fail("bad points");
    if (what == "players") {
      if (!quoted_words(text, what, 2, &q)) return fail("bad players");
      g.players[0] = q[0];
      g.players[1] = q[1];
      return true;
    }
    if (what == "settings") {
      // Cleared first so that a repeated line replaces the settings and doesn't extend them. The
      // word alone gives empty settings, which is what the writer leaves when there are none.
      g.settings.clear();
      for (size_t i = 1; i < w.size(); ++i) {
        if (i > 1) g.settings += ' ';
        g.settings += w[i];
      }
      return true;
    }
    if (what == "map") {
      // An empty name is refused because it means the classic map, for which journal_header_text
      // writes no map line.
      if (!quoted_words(text, what, 2, &q) || q[0].empty() || !is_hash(q[1])) return fail("bad map");
      g.map = q[0];
      g.map_hash = q[1];
      return true;
    }
    return fail("unknown entry '" + journal_shown(what) + "'");
  }

  // Equal numbers are allowed, so a phase line and a key line can carry the same question. The
  // upper limit fits an unsigned long of 32 bits as well.
  bool question(std::string_view s, unsigned long* q) {
    if (!number<unsigned long>(s, 1, 4000000000UL, q)) return fail("bad question number");
    if (*q < last_question) return fail("question numbers go backwards");
    last_question = *q;
    return true;
  }

  // No game reaches a key this far beyond the one before: a replay would
  // wait for it (nearly) for ever.
  bool reachable(const JournalEntry& e) {
    // entry() has already refused a frame or question that goes backwards, so these unsigned
    // differences can't wrap round to huge values.
    if (e.frame - key_frame > JOURNAL_MAX_FRAME_GAP)
      return fail("frame " + std::to_string(e.frame) + " lies too far beyond the last key's (" +
                  std::to_string(key_frame) + ")");
    // Two questions are allowed for each frame passed, plus the slack. After a key at question 10,
    // frame 100, a key at frame 103 may be at question 16 plus JOURNAL_QUESTION_SLACK at most.
    if (e.question - key_question > 2 * (e.frame - key_frame) + JOURNAL_QUESTION_SLACK)
      return fail("question " + std::to_string(e.question) + " at frame " + std::to_string(e.frame) +
                  " lies too far beyond the last key's (" + std::to_string(key_question) + ")");
    // Moved on only once both checks have passed, and only by keys; a phase line in between
    // doesn't shorten the next gap.
    key_question = e.question;
    key_frame = e.frame;
    return true;
  }

  // The count is tested before the entry goes in, so the list never holds more than
  // limits.entries.
  bool add(const JournalEntry& e) {
    if (j->entries.size() >= limits.entries)
      return fail("more than " + std::to_string(limits.entries) + " entries");
    j->entries.push_back(e);
    return true;
  }

  bool entry(std::string_view text, const std::vector<std::string_view>& w) {
    // Stands before every other test, so header lines are refused after the end as well.
    if (j->finished || j->abandoned) return fail("entries after the end");
    JournalEntry e;
    // A key written as "<code 300>" has a space in it and arrives as two words, which makes five;
    // any other token is one word and makes four.
    if (w[0] == "key" && (w.size() == 4 || (w.size() == 5 && w[3] == "<code"))) {
      e.kind = JournalEntry::KEY;
      if (!question(w[1], &e.question)) return false;
      if (!number<unsigned long>(w[2], 0, 4000000000UL, &e.frame)) return fail("bad frame");
      // Several keys may share a frame. This must come before reachable(), which subtracts the
      // two.
      if (e.frame < key_frame) return fail("frames go backwards");
      if (w.size() == 5) {
        std::string_view n = w[4];
        // The closing bracket is taken off before the number is read: "300>" gives 300. Codes
        // above 0x1ff are refused.
        if (n.empty() || n.back() != '>' || !number<int>(n.substr(0, n.size() - 1), 0, 0x1ff, &e.key))
          return fail("not a key: " + journal_shown(text.substr(text.find(w[3]))));
      } else if (!key_of(w[3], &e.key)) {
        return fail("not a key: " + journal_shown(w[3]));
      }
      // The gap is checked first, so an unreachable key never enters the list.
      return reachable(e) && add(e);
    }
    // The fields are question, phase name, turn, score and state hash. Unlike a key line it has no
    // frame, so e.frame keeps its default.
    if (w[0] == "phase" && w.size() == 6) {
      e.kind = JournalEntry::PHASE;
      if (!question(w[1], &e.question)) return false;
      e.phase = phase_named(w[2]);
      if (!e.phase) return fail("bad phase '" + journal_shown(w[2]) + "'");
      if (!number<int>(w[3], 0, 65535, &e.turn)) return fail("bad turn");
      if (!number<int>(w[4], -32768, 32767, &e.score)) return fail("bad score");
      if (!journal_unhex(w[5], &e.hash)) return fail("bad state hash");
      return add(e);
    }
    if (w[0] == "abandoned" && w.size() == 1) {
      j->abandoned = true;
      return true;
    }
    if (w[0] == "end" && w.size() == 5 && (w[1] == "dorples" || w[1] == "grumjugs") &&
        (w[4] == "quit=0" || w[4] == "quit=1")) {
      // Here the score comes before the turns, the reverse of a phase line; journal_end_line
      // writes the same order.
      if (!number<int>(w[2], -32768, 32767, &j->score) || !number<int>(w[3], 0, 65535, &j->turns))
        return fail("bad end");
      j->winner = std::string(w[1]);
      j->quit = w[4] == "quit=1";
      j->finished = true;
      return true;
    }
    // Whatever matched no shape above goes here too, so a key line with too few words is reported
    // as an unknown entry.
    return header(text, w);
  }
};

}  // namespace

// The zeros in front are needed, since journal_unhex takes exactly 16 digits: 255 becomes fourteen
// zeros and "ff".
std::string journal_hex(uint64_t hash) {
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
  return out;
}

bool journal_unhex(std::string_view text, uint64_t* hash) {
  if (!is_hash(text)) return false;
  uint64_t h = 0;
  // Each digit shifts the value up by four bits: "ff" at the end gives 15 * 16 + 15 = 255. is_hash
  // has let only digits and a to f through, so two cases are enough.
  for (char c : text) h = h * 16 + uint64_t(c <= '9' ? c - '0' : c - 'a' + 10);
  *hash = h;
  return true;
}

std::string journal_shown(std::string_view token) {
  std::string out;
  // Control characters and bytes outside ASCII become question marks, so that a damaged file can't
  // send them to the terminal inside a message.
  for (char c : token.substr(0, JOURNAL_SHOWN)) out += c >= 0x20 && c < 0x7f ? c : '?';
  if (token.size() > JOURNAL_SHOWN) out += "...";
  return out;
}

// A key that has no script token is written by number, so 300 could become "<code 300>", the form
// entry() reads as two words.
std::string journal_key_token(int key) {
  std::string t = plat::key_token(key);
  return t.empty() ? "<code " + std::to_string(key) + ">" : t;
}

// The magic and format have to be the first line, where read_journal looks for them. File, player
// and map names are quoted, as quoted_words expects; the program is written bare and must
// therefore be one word.
std::string journal_header_text(const JournalHeader& h) {
  std::string s = std::string(JOURNAL_MAGIC) + " " + std::to_string(h.format) + "\n";
  if (!h.program.empty()) s += "program " + h.program + "\n";
  const gamesetup& g = h.game;
  for (const datafile& f : g.data) s += "data " + plat::quote_word(f.name) + " " + f.hash + "\n";
  s += "seed " + std::to_string(g.seed) + "\n";
  s += "points " + std::to_string(g.points[0]) + " " + std::to_string(g.points[1]) + "\n";
  s += "players " + plat::quote_word(g.players[0]) + " " + plat::quote_word(g.players[1]) + "\n";
  s += "settings " + g.settings + "\n";
  if (!g.map.empty()) s += "map " + plat::quote_word(g.map) + " " + g.map_hash + "\n";
  return s;
}

// The order of question, frame and token is the one entry() reads; the line break at the end
// matters, because a line without one is taken as cut short.
std::string journal_key_line(unsigned long question, unsigned long frame, int key) {
  return "key " + std::to_string(question) + " " + std::to_string(frame) + " " +
         journal_key_token(key) + "\n";
}

std::string journal_phase_line(unsigned long question, std::string_view phase, int turn,
                               int score, std::string_view hash) {
  return "phase " + std::to_string(question) + " " + std::string(phase) + " " +
         std::to_string(turn) + " " + std::to_string(score) + " " + std::string(hash) + "\n";
}

std::string journal_end_line(std::string_view winner, int score, int turns, bool quit) {
  return "end " + std::string(winner) + " " + std::to_string(score) + " " +
         std::to_string(turns) + (quit ? " quit=1\n" : " quit=0\n");
}

// Starts from an empty journal and fills it in place, so after a false return *j may hold the
// lines read before the bad one.
bool read_journal(std::string_view text, Journal* j, std::string* error,
                  const JournalLimits& limits) {
  *j = Journal();
  Reader r{j, error, limits};
  const std::string magic = std::string(JOURNAL_MAGIC) + " ";
  if (text.size() > limits.bytes)
    return r.fail("over " + std::to_string(limits.bytes) + " bytes, more than any game writes");
  // One entry a line at most: reserved at once, never grown by doubling.
  j->entries.reserve(std::min<size_t>(limits.entries + 1, size_t(std::count(text.begin(), text.end(), '\n'))));
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find('\n', pos);
    // An unfinished last line is measured too, so an overlong one is an error and isn't passed
    // over as cut short.
    const size_t length = (end == std::string_view::npos ? text.size() : end) - pos;
    if (length > limits.line) {
      // Counted by hand because the usual count comes further down, and the message must name this
      // line.
      ++r.line;
      return r.fail("longer than " + std::to_string(limits.line) + " characters");
    }
    if (end == std::string_view::npos) break;  // cut short: read up to the last whole line
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++r.line;
    if (r.line == 1) {
      if (line.substr(0, magic.size()) != magic) return r.fail("not a journal");
      int format = 0;
      if (!number<int>(line.substr(magic.size()), 0, 1000000, &format))
        return r.fail("not a journal");
      if (format != JOURNAL_FORMAT)
        return r.fail("journal format " + std::to_string(format) + ", this program reads " +
                      std::to_string(JOURNAL_FORMAT));
      j->header.format = format;
      // keys_end is the offset just past the last key or header line. It starts after the magic
      // line, so a journal with nothing more still has a valid place.
      j->keys_end = pos;
      continue;
    }
    const std::vector<std::string_view> w = plat::split_words(line);
    if (w.empty()) continue;
    if (!r.entry(line, w)) return false;
    // Phases and endings don't move it: for a key line followed by a phase line, keys_end stays
    // where the phase line begins.
    if (w[0] != "phase" && w[0] != "end" && w[0] != "abandoned") j->keys_end = pos;
  }
  // No whole line was found: the text is empty or holds a single line with no break.
  if (r.line == 0) return r.fail("not a journal");
  return true;
}

// Reads by offset from the start of the file, so the descriptor's own position is neither used nor
// moved. Every failure returns nullopt with the reason in *error, which must not be null.
std::optional<std::string> read_journal_text(int fd, std::string* error) {
  const std::string too_big =
      "it is over " + std::to_string(JOURNAL_MAX_BYTES >> 20) + " MB, more than any game writes";
  struct stat st {};
  if (::fstat(fd, &st) != 0) return *error = std::strerror(errno), std::nullopt;
  if (!S_ISREG(st.st_mode))
    return *error = std::string("it is ") + file_kind(st.st_mode), std::nullopt;
  if (size_t(st.st_size) > JOURNAL_MAX_BYTES) return *error = too_big, std::nullopt;
  // Read to the end, never past the limit: the file may grow meanwhile (a
  // byte more than its size is room to see its end without growing).
  std::string text(size_t(st.st_size) + 1, '\0');
  size_t done = 0;
  for (;;) {
    // For a file of 10 bytes the buffer has 11: the first read fills 10 and the next returns 0 in
    // the spare one. Only a file that has grown fills the buffer and gets here.
    if (done == text.size()) {
      // The buffer can grow to one byte past the limit and no further. Filling that byte proves
      // the file too big, which the check after the loop reports.
      if (text.size() > JOURNAL_MAX_BYTES) break;
      text.resize(std::min(JOURNAL_MAX_BYTES + 1, text.size() + 4096));
    }
    const ssize_t n = ::pread(fd, text.data() + done, text.size() - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return *error = std::strerror(errno), std::nullopt;
    if (n == 0) break;
    done += size_t(n);
  }
  // Cuts off the spare byte, and more if the file shrank while it was read.
  text.resize(done);
  if (done > JOURNAL_MAX_BYTES) return *error = too_big, std::nullopt;
  return text;
}

int open_journal_file(const std::string& path, bool writing, bool no_links, std::string* error) {
  // Looked at before it is opened: a device is never opened at all.
  struct stat before {};
  // A failed look is not reported here; the open below then fails or succeeds on its own and gives
  // the reason.
  if ((no_links ? ::lstat(path.c_str(), &before) : ::stat(path.c_str(), &before)) == 0 &&
      !S_ISREG(before.st_mode)) {
    *error = S_ISLNK(before.st_mode) ? "it is a symbolic link" : std::string("it is ") + file_kind(before.st_mode);
    return -1;
  }
  // The path may name something else by the time it is opened. O_NONBLOCK keeps the open from
  // waiting on a FIFO, O_NOCTTY from taking a terminal as the controlling one, and O_NOFOLLOW
  // refuses a link in the last part of the path.
  const int flags = (writing ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY |
                    (no_links ? O_NOFOLLOW : 0);
  int fd = ::open(path.c_str(), flags);
  // A directory can't be opened for writing. Opened again for reading, it reaches the fstat check
  // below, which names it as a directory.
  if (fd < 0 && writing && errno == EISDIR) fd = ::open(path.c_str(), flags & ~O_RDWR);
  if (fd < 0) {
    // Kept aside because building the message may change errno, which is put back for the caller.
    const int e = errno;
    *error = e == ELOOP && no_links ? "it is a symbolic link" : std::strerror(e);
    errno = e;
    return -1;
  }
  struct stat st {};
  // Checks the file actually opened, which the first look by path can't vouch for.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = std::string("it is ") + file_kind(st.st_mode);
    ::close(fd);
    return -1;
  }
  // Reads and writes of a regular file never wait; the flag is dropped all the same.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The caller owns the descriptor and closes it; the failing paths have none left open.
  return fd;
}
