// fuzz_journal: the journal reader. A refusal names a line; a journal read
// whole writes back to text that reads the same.
#include <cstdlib>
#include <string>
#include <string_view>

#include "journal/journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  journal j;
  std::string error;
  if (!read_journal(text, &j, &error)) {
    if (error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  std::string again = journal_header_text(j.header);
  unsigned long last = 0;
  for (const journalentry& e : j.entries) {
    if (e.question < last) std::abort();
    last = e.question;
    again += e.kind == journalentry::KEY
                 ? journal_key_line(e.question, e.frame, e.key)
                 : journal_phase_line(e.question, e.phase, e.turn, e.score, e.hash);
  }
  if (j.finished) again += journal_end_line(j.winner, j.score, j.turns, j.quit);
  journal k;
  if (!read_journal(again, &k, &error) || k.entries.size() != j.entries.size()) std::abort();
  return 0;
}
