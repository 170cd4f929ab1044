// protocol.cpp: writing and reading the network messages.
#include "net/protocol.h"

#include <cstdio>

namespace {

struct writer {
  std::vector<uint8_t> out;
  void u8(uint64_t v) { out.push_back(uint8_t(v)); }
  void n(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
  }
  void text(const std::string& s) {
    const size_t len = s.size() < NET_MAX_TEXT ? s.size() : NET_MAX_TEXT;
    u8(len);
    out.insert(out.end(), s.begin(), s.begin() + long(len));
  }
};

struct reader {
  const uint8_t* p;
  size_t left;
  bool ok = true;
  uint64_t n(int bytes) {
    if (left < size_t(bytes)) return ok = false, 0;
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(p[i]) << (8 * i);
    p += bytes;
    left -= size_t(bytes);
    return v;
  }
  std::string text() {
    const size_t len = size_t(n(1));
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

}  // namespace

netmessage net_answer(uint32_t question, int16_t key, uint16_t count) {
  netmessage m;
  m.kind = MSG_ANSWER;
  m.question = question;
  m.key = key;
  m.count = count;
  return m;
}

netmessage net_hash(uint32_t question, uint64_t hash) {
  netmessage m;
  m.kind = MSG_HASH;
  m.question = question;
  m.hash = hash;
  return m;
}

std::vector<uint8_t> net_encode(const netmessage& m) {
  writer w;
  w.u8(m.kind);
  switch (m.kind) {
    case MSG_HELLO:
      w.n(m.magic, 4);
      w.n(m.protocol, 2);
      w.text(m.program);
      w.n(m.data, 8);
      w.u8(m.persons);
      break;
    case MSG_WELCOME:
      w.n(m.game.seed, 2);
      w.n(uint16_t(m.game.points[0]), 2);
      w.n(uint16_t(m.game.points[1]), 2);
      w.u8(m.host_side);
      w.u8(m.person);
      w.n(m.done, 4);
      w.n(m.keys, 4);
      w.n(m.hashes, 4);
      w.text(m.game.settings);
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
      break;
  }
  return w.out;
}

bool net_decode(const uint8_t* bytes, size_t size, netmessage* m, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (!bytes || size == 0) return fail("an empty message");
  reader r{bytes + 1, size - 1};
  *m = netmessage();
  m->kind = netkind(bytes[0]);
  switch (m->kind) {
    case MSG_HELLO: {
      m->magic = uint32_t(r.n(4));
      m->protocol = uint16_t(r.n(2));
      m->program = r.text();
      m->data = r.n(8);
      m->persons = uint8_t(r.n(1));
      if (r.ok && m->persons > 3) return fail("a bad player kind");
      break;
    }
    case MSG_WELCOME: {
      m->game.seed = uint16_t(r.n(2));
      m->game.points[0] = int16_t(uint16_t(r.n(2)));
      m->game.points[1] = int16_t(uint16_t(r.n(2)));
      m->host_side = uint8_t(r.n(1));
      const uint64_t person = r.n(1);
      m->done = uint32_t(r.n(4));
      m->keys = uint32_t(r.n(4));
      m->hashes = uint32_t(r.n(4));
      m->game.settings = r.text();
      if (r.ok && (m->host_side > 1 || person > 1 || m->done > NET_MAX_QUESTION ||
                   m->keys > m->done || m->hashes > m->done))
        return fail("a bad welcome");
      m->person = person == 1;
      break;
    }
    case MSG_REFUSE:
    case MSG_BYE:
      m->program = r.text();
      break;
    case MSG_ANSWER:
      m->question = uint32_t(r.n(4));
      m->key = int16_t(uint16_t(r.n(2)));
      m->count = uint16_t(r.n(2));
      if (r.ok && (m->question == 0 || m->question > NET_MAX_QUESTION - m->count ||
                   !valid_key(m->key) || m->count == 0 || (m->key != -1 && m->count != 1)))
        return fail("a bad answer");
      break;
    case MSG_HASH:
      m->question = uint32_t(r.n(4));
      m->hash = r.n(8);
      if (r.ok && (m->question == 0 || m->question > NET_MAX_QUESTION)) return fail("a bad hash");
      break;
    default:
      return fail("an unknown kind of message");
  }
  if (!r.ok) return fail("a message cut short or with a bad text");
  if (r.left != 0) return fail("a message longer than its kind");
  return true;
}

std::string net_check_hello(const netmessage& hello, const std::string& program, uint64_t data) {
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
