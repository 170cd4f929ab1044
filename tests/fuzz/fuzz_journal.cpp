// fuzz_journal: the journal reader. A refusal is one short line naming a
// line (every echoed piece cut); a journal that is read keeps the bounds
// (its size, entries and lines, and no key further beyond the one before
// than a game reaches) and writes back to text that reads the same. The
// input is read twice: with the game's limits and with small ones, so that
// the limits themselves are reached.
#include <cstdlib>
#include <string>
#include <string_view>

#include "journal/journal.h"

namespace {

void check(std::string_view text, const JournalLimits& limits) {
  Journal j;
  std::string error;
  if (!read_journal(text, &j, &error, limits)) {
    if (error.rfind("line ", 0) != 0 || error.size() > 200 || error.find('\n') != std::string::npos)
      std::abort();
    return;
  }
  if (text.size() > limits.bytes || j.entries.size() > limits.entries) std::abort();
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string_view::npos; at = end + 1)
    if (end - at > limits.line) std::abort();
  std::string again = journal_header_text(j.header);
  unsigned long last = 0, key_question = 0, key_frame = 0;
  for (const JournalEntry& e : j.entries) {
    if (e.question < last) std::abort();
    last = e.question;
    if (e.kind == JournalEntry::KEY) {
      if (e.frame < key_frame || e.frame - key_frame > JOURNAL_MAX_FRAME_GAP ||
          e.question - key_question > 2 * (e.frame - key_frame) + JOURNAL_QUESTION_SLACK)
        std::abort();
      key_question = e.question;
      key_frame = e.frame;
    }
    again += e.kind == JournalEntry::KEY
                 ? journal_key_line(e.question, e.frame, e.key)
                 : journal_phase_line(e.question, e.phase, e.turn, e.score, journal_hex(e.hash));
  }
  if (j.finished) again += journal_end_line(j.winner, j.score, j.turns, j.quit);
  Journal k;
  if (!read_journal(again, &k, &error) || k.entries.size() != j.entries.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check(text, JournalLimits{});
  JournalLimits small;
  small.bytes = 2048;
  small.entries = 16;
  small.line = 64;
  check(text, small);
  return 0;
}
