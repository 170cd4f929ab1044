// protocol.cpp: writing and reading the network messages.
#include "net/protocol.h"

#include <cstdio>
#include <utility>

namespace {

// Turns a NetMessage into bytes and back, with one read step mirroring each write step, so a field
// added or moved on one side must change on the other. Writer appends to a growing buffer. Reader
// walks the received bytes and, once a read fails, keeps ok false for good, so net_decode can run
// a whole layout and test it once at the end. Range checks happen only on reading; net_encode
// sends what it is given, apart from texts, which it cuts and cleans.
struct Writer {
  std::vector<uint8_t> out;
  void n(uint64_t v, int bytes) {
    // Lowest byte first: n(0x1234, 2) appends 0x34, then 0x12. Bits above the given width are
    // dropped.
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
  }
  void u8(uint64_t v) { n(v, 1); }
  // At most NET_MAX_TEXT bytes, each printable (a name given on the
  // command line may hold any byte: it goes as '?').
  void text(const std::string& s) {
    const size_t len = s.size() < NET_MAX_TEXT ? s.size() : NET_MAX_TEXT;
    u8(len);
    for (size_t i = 0; i < len; ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      out.push_back(c >= 32 && c <= 126 ? c : uint8_t('?'));
    }
  }
};

struct Reader {
  const uint8_t* p;
  size_t left;
  bool ok = true;
  uint64_t n(int bytes) {
    // A short read takes nothing and returns 0, so a later, smaller read may still succeed; a
    // value counts only while ok holds.
    if (left < size_t(bytes)) return ok = false, 0;
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(p[i]) << (8 * i);
    p += bytes;
    left -= size_t(bytes);
    return v;
  }
  std::string text() {
    const size_t len = size_t(n(1));
    // The length is checked against both the limit and the bytes left before the string is built:
    // a length of 5 with 3 bytes left fails here.
    if (!ok || len > NET_MAX_TEXT || len > left) return ok = false, std::string();
    std::string s(reinterpret_cast<const char*>(p), len);
    for (char c : s)
      if (c < 32 || c > 126) ok = false;
    p += len;
    left -= len;
    return s;
  }
};

bool valid_key(int key) { return key >= -1 && key <= 0x1ff; }

// A run of none answers, or one key.
bool valid_answer(const NetMessage& m) {
  // Question numbers begin at 1; 0 is no question.
  if (m.question == 0 || !valid_key(m.key) || m.count == 0) return false;
  if (m.key != -1 && m.count != 1) return false;
  // Subtracting the count from the limit, instead of adding it to the question, cannot wrap
  // around.
  return m.count <= NET_MAX_RUN && m.question <= NET_MAX_QUESTION - m.count;
}

// What a game joined again can have after `done` questions.
bool valid_history(const NetMessage& m) {
  // Widened before multiplying, since done has not been checked yet and may be any 32-bit value.
  // With done at 10, up to 3 * 11 = 33 hashes pass.
  const uint64_t phases = uint64_t(NET_PHASES_PER_QUESTION) * (uint64_t(m.done) + 1);
  return m.done <= NET_MAX_DONE && m.keys <= m.done && m.keys <= NET_MAX_GAME_KEYS &&
         m.hashes <= phases && m.hashes <= NET_MAX_GAME_PHASES;
}

void write_hello(Writer& w, const NetMessage& m) {
  w.n(m.magic, 4);
  w.n(m.protocol, 2);
  w.text(m.program);
  w.n(m.data, 8);
  w.u8(m.persons);
  w.n(m.token, 8);
  w.text(m.players[0]);
  w.text(m.players[1]);
  w.n(m.lacks_from, 4);
}

const char* read_hello(Reader& r, NetMessage* m) {
  m->magic = uint32_t(r.n(4));
  m->protocol = uint16_t(r.n(2));
  if (r.ok && net_foreign_hello(*m)) {
    // With nothing left, net_decode's length check passes and the message is accepted, so
    // net_check_hello can name the protocol in its refusal.
    r.left = 0;  // the rest is that protocol's
    return nullptr;
  }
  m->program = r.text();
  m->data = r.n(8);
  m->persons = uint8_t(r.n(1));
  m->token = r.n(8);
  m->players[0] = r.text();
  m->players[1] = r.text();
  m->lacks_from = uint32_t(r.n(4));
  if (r.ok && m->lacks_from > NET_MAX_QUESTION) return "a bad question";
  // When the bytes ran out this returns null, leaving net_decode to report the message as cut
  // short.
  return r.ok && m->persons > 3 ? "a bad player kind" : nullptr;
}

void write_welcome(Writer& w, const NetMessage& m) {
  w.n(m.game.seed, 2);
  // Negative points travel as two's complement: -5 goes as 65531 and read_welcome's casts bring it
  // back.
  w.n(uint16_t(m.game.points[0]), 2);
  w.n(uint16_t(m.game.points[1]), 2);
  w.u8(m.host_side);
  w.u8(m.person);
  w.n(m.done, 4);
  w.n(m.keys, 4);
  w.n(m.hashes, 4);
  w.text(m.game.settings);
  w.n(m.token, 8);
  w.text(m.host_player);
  // A chosen map only: a classic game's welcome is as it always was.
  if (!m.game.map.empty()) {
    w.text(m.game.map);
    w.text(m.game.map_hash);
    w.n(m.map_size, 4);
  }
}

const char* read_welcome(Reader& r, NetMessage* m) {
  m->game.seed = uint16_t(r.n(2));
  m->game.points[0] = int16_t(uint16_t(r.n(2)));
  m->game.points[1] = int16_t(uint16_t(r.n(2)));
  m->host_side = uint8_t(r.n(1));
  // Kept as a number until the range check below; stored straight into the bool, a 2 would pass as
  // true.
  const uint64_t person = r.n(1);
  m->done = uint32_t(r.n(4));
  m->keys = uint32_t(r.n(4));
  m->hashes = uint32_t(r.n(4));
  m->game.settings = r.text();
  m->token = r.n(8);
  m->host_player = r.text();
  // No flag announces the map: bytes left over mean one is named. These fields must therefore stay
  // last in the welcome.
  if (r.ok && r.left > 0) {
    m->game.map = r.text();
    m->game.map_hash = r.text();
    m->map_size = uint32_t(r.n(4));
    if (m->game.map.empty() || m->game.map_hash.size() != 16) r.ok = false;
    if (r.ok && m->map_size > NET_MAX_MAP) return "a map larger than the largest a game sends";
  }
  m->person = person == 1;
  if (r.ok && (m->host_side > 1 || person > 1 || !valid_history(*m))) return "a bad welcome";
  return nullptr;
}

void write_map(Writer& w, const NetMessage& m) {
  w.n(m.offset, 4);
  w.n(m.piece.size(), 2);
  for (char c : m.piece) w.u8(uint8_t(c));
}

const char* read_map(Reader& r, NetMessage* m) {
  m->offset = uint32_t(r.n(4));
  const size_t len = size_t(r.n(2));
  // Checked first, or a missing length, read as 0, would be reported as a piece of bad size.
  if (!r.ok) return nullptr;
  // The sum is made in 64 bits so that a huge offset cannot wrap to a small one. A full piece at
  // 23808 ends at 24576, exactly the limit, and passes.
  if (len == 0 || len > NET_MAP_PIECE || uint64_t(m->offset) + len > NET_MAX_MAP)
    return "a map piece past the largest map a game sends";
  if (len > r.left) return r.ok = false, nullptr;
  m->piece.assign(reinterpret_cast<const char*>(r.p), len);
  r.p += len;
  r.left -= len;
  return nullptr;
}

}  // namespace

NetMessage net_map_piece(uint32_t offset, std::string bytes) {
  NetMessage m;
  m.kind = MSG_MAP;
  m.offset = offset;
  m.piece = std::move(bytes);
  return m;
}

NetMessage net_answer(uint32_t question, int16_t key, uint16_t count) {
  NetMessage m;
  m.kind = MSG_ANSWER;
  m.question = question;
  m.key = key;
  m.count = count;
  return m;
}

NetMessage net_hash(uint32_t question, uint8_t phase, uint64_t hash) {
  NetMessage m;
  m.kind = MSG_HASH;
  m.question = question;
  m.phase = phase;
  m.hash = hash;
  return m;
}

// The reason travels in the program field, which a HELLO uses for its version.
NetMessage net_text(NetKind kind, const std::string& text) {
  NetMessage m;
  m.kind = kind;
  m.program = text;
  return m;
}

// Needs the kind set first; net_decode does so before read_hello asks.
bool net_foreign_hello(const NetMessage& m) {
  return m.kind == MSG_HELLO && (m.magic != NET_MAGIC || m.protocol != NET_PROTOCOL);
}

std::vector<uint8_t> net_encode(const NetMessage& m) {
  Writer w;
  w.u8(m.kind);
  switch (m.kind) {
    case MSG_HELLO:
      write_hello(w, m);
      break;
    case MSG_WELCOME:
      write_welcome(w, m);
      break;
    case MSG_REFUSE:
    case MSG_BYE:
      w.text(m.program);
      break;
    case MSG_ANSWER:
      w.n(m.question, 4);
      w.n(uint16_t(m.key), 2);
      w.n(m.count, 2);
      break;
    case MSG_HASH:
      w.n(m.question, 4);
      w.n(m.hash, 8);
      w.u8(m.phase);
      break;
    case MSG_MAP:
      write_map(w, m);
      break;
  }
  return w.out;
}

bool net_decode(const uint8_t* bytes, size_t size, NetMessage* m, std::string* error) {
  // The caller may pass no error string. After a failure *m may be partly filled and is not to be
  // used.
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (!bytes || size == 0) return fail("an empty message");
  Reader r{bytes + 1, size - 1};
  *m = NetMessage();
  m->kind = NetKind(bytes[0]);
  const char* bad = nullptr;
  switch (m->kind) {
    case MSG_HELLO:
      bad = read_hello(r, m);
      break;
    case MSG_WELCOME:
      bad = read_welcome(r, m);
      break;
    case MSG_REFUSE:
    case MSG_BYE:
      m->program = r.text();
      break;
    case MSG_ANSWER:
      m->question = uint32_t(r.n(4));
      // The bytes 0xff 0xff become -1 here, the key that stands for none.
      m->key = int16_t(uint16_t(r.n(2)));
      m->count = uint16_t(r.n(2));
      if (r.ok && !valid_answer(*m)) bad = "a bad answer";
      break;
    case MSG_HASH:
      m->question = uint32_t(r.n(4));
      m->hash = r.n(8);
      m->phase = uint8_t(r.n(1));
      if (r.ok && (m->question == 0 || m->question > NET_MAX_QUESTION || m->phase >= NUM_PHASES))
        bad = "a bad hash";
      break;
    case MSG_MAP:
      bad = read_map(r, m);
      break;
    default:
      return fail("an unknown kind of message");
  }
  // A reader's own reason goes first as the more exact one; then short or unprintable input, then
  // bytes left over.
  if (bad) return fail(bad);
  if (!r.ok) return fail("a message cut short or with a bad text");
  if (r.left != 0) return fail("a message longer than its kind");
  return true;
}

// The order matters: program and data were not read from a HELLO of another protocol, so they are
// compared only once magic and protocol agree.
std::string net_check_hello(const NetMessage& hello, const std::string& program, uint64_t data) {
  if (hello.kind != MSG_HELLO || hello.magic != NET_MAGIC) return "not a Dorplewander game";
  if (hello.protocol != NET_PROTOCOL) {
    char why[96];
    std::snprintf(why, sizeof why, "network protocol %u, the host speaks %u", hello.protocol,
                  NET_PROTOCOL);
    return why;
  }
  if (hello.program != program)
    return "program version " + hello.program + ", the host runs " + program;
  if (hello.data != data) return "the data files differ from the host's";
  return {};
}
