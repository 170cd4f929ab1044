// fuzz_net: the network message reader, and what a guest makes of what a
// host sends it. A refusal gives its reason; a message read writes back to
// the very same bytes (a hello of another protocol is read no further than
// its protocol). Read again as a stream of messages (each a length byte,
// then its bytes: a welcome, the game so far, the game), the welcome never
// claims more than a game can have, the history never holds more than the
// welcome said nor a key past its questions, the map's pieces that come
// first never more than the welcome's size (itself at most NET_MAX_MAP),
// and the phase check never keeps more of the other's hashes than its bound.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/history.h"
#include "net/lockstep.h"
#include "net/protocol.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void one_message(const uint8_t* data, size_t size) {
  NetMessage m;
  std::string error;
  if (!net_decode(data, size, &m, &error)) {
    check(!error.empty());
    return;
  }
  if (net_foreign_hello(m)) return;
  const std::vector<uint8_t> again = net_encode(m);
  check(again.size() == size && std::equal(again.begin(), again.end(), data));
}

void welcomed(const NetMessage& w, HistoryTold* told, PhaseCheck* phases) {
  check(w.done <= NET_MAX_DONE && w.keys <= w.done && w.keys <= NET_MAX_GAME_KEYS);
  check(w.hashes <= NET_MAX_GAME_PHASES && w.hashes <= 3 * (uint64_t(w.done) + 1) &&
        w.host_side <= 1 && w.map_size <= NET_MAX_MAP && (w.map_size == 0 || !w.game.map.empty()));
  told->begin(w);
  phases->allow(w.hashes);
}

// The guest's side: the history, then the game's phases, this machine's
// own phases taken from the answers (in the order of their questions).
void stream(const uint8_t* data, size_t size) {
  HistoryTold told;
  MapTold map;
  PhaseCheck phases;
  bool have_welcome = false;
  uint32_t keys = 0, hashes = 0, own_from = 0;
  NetMessage w;
  for (size_t at = 0; at < size;) {
    const size_t len = std::min<size_t>(data[at], size - at - 1);
    NetMessage m;
    std::string error;
    const bool ok = net_decode(data + at + 1, len, &m, &error);
    at += 1 + len;
    if (!ok) continue;
    if (!have_welcome) {
      if (m.kind != MSG_WELCOME) continue;
      w = m;
      welcomed(w, &told, &phases);
      map.begin(w.map_size);
      have_welcome = true;
      continue;
    }
    if (!map.complete()) {
      const MapTold::Take t = map.take(m);
      if (t == MapTold::Take::out_of_order || t == MapTold::Take::too_long) return;
      check(map.bytes().size() <= w.map_size && map.bytes().size() <= NET_MAX_MAP);
      continue;
    }
    uint32_t where = 0;
    if (!told.complete()) {
      PhaseMark mark;
      bool is_phase = false;
      if (told.take(m, &mark, &is_phase) == HistoryTold::Take::out_of_order) return;
      is_phase ? ++hashes : ++keys;
      check(keys <= w.keys && hashes <= w.hashes);
      if (m.kind == MSG_ANSWER) check(m.question <= w.done && told.key_at(m.question) == m.key);
      if (is_phase) phases.theirs(mark, &where);
    } else if (m.kind == MSG_HASH) {
      phases.theirs({m.question, m.phase, m.hash}, &where);
    } else if (m.kind == MSG_ANSWER && m.question >= own_from) {
      own_from = m.question;
      phases.own({m.question, uint8_t(uint16_t(m.key) % NUM_PHASES), uint64_t(m.count)}, &where);
    }
    check(phases.waiting() <= PhaseCheck::MAX_AHEAD + w.hashes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  one_message(data, size);
  stream(data, size);
  return 0;
}
