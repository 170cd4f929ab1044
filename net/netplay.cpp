// netplay.cpp: the network game over ENet: the host's lobby, the guest's
// join, the lockstep sources, the phase hashes and the catching up of a
// guest that joins again.
#include "net/netplay.h"

#include <enet/enet.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "net/protocol.h"
#include "platform/keysource.h"
#include "platform/kit.h"
#include "platform/options.h"
#include "platform/platform.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int SHOW_WAITING_MS = 2000;   // "waiting for the other player" after this long
constexpr int CONNECT_MS = 5000;        // a guest's wait for the host to answer
constexpr size_t MAX_QUEUED = 4096;     // answers a peer may send ahead of the game
constexpr enet_uint32 DROPPED = 1;     // the code of a connection the host ended
constexpr enet_uint32 SILENT_MS = 2000;  // a peer not heard from this long may be replaced

ENetHost* net = nullptr;
ENetPeer* peer = nullptr;     // the other machine, once it has shaken hands
ENetPeer* pending = nullptr;  // host: a guest that has connected, before its HELLO
std::chrono::steady_clock::time_point pending_since;
bool hosting = false;
int local_side = 0, remote_side = 1;
bool remote_person = true;
statehash state_hash = nullptr;
const std::string& (*kept_in)() = nullptr;  // the journal's path, or empty
uint64_t data_print = 0;
clock_type::time_point lost_at;
long give_up_ms = 60000;  // a peer gone this long ends the game (--net-wait)
bool game_over = false;   // the ending is shown: the other machine may go

// What the other machine has said, in order.
std::deque<netmessage> answers;
uint32_t last_received = 0;   // the question of the newest answer received
std::map<uint32_t, uint64_t> peer_hashes, own_hashes;

// Host: every key of the game and every phase hash, for a guest that joins
// again; the newest question answered.
std::vector<std::pair<uint32_t, int16_t>> key_log;
std::vector<std::pair<uint32_t, uint64_t>> hash_log;
uint32_t last_done = 0;

// Host: the game as the guest is told it.
netmessage host_game;

// Guest: what the host said was answered before it joined.
std::map<uint32_t, int16_t> known_keys;
uint32_t known_through = 0;

bool silent(ENetPeer* p) { return enet_time_get() - p->lastReceiveTime > SILENT_MS; }

long ms_since(clock_type::time_point t) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - t).count());
}

uint64_t hex64(const std::string& hex) { return std::strtoull(hex.c_str(), nullptr, 16); }

void send_to(ENetPeer* to, const netmessage& m) {
  if (!to) return;
  const std::vector<uint8_t> bytes = net_encode(m);
  ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  if (enet_peer_send(to, 0, p) != 0) enet_packet_destroy(p);
  enet_host_flush(net);
}

void send(const netmessage& m) { send_to(peer, m); }

// This machine's answers of no key, sent as one run: when a key is
// answered, when this machine waits for the other, after RUN_MS or when
// the run is long.
constexpr int RUN_MS = 10;
constexpr uint16_t MAX_RUN = 1024;
netmessage quiet = net_answer(1, -1, 0);  // count 0: no run yet
clock_type::time_point quiet_since;

void flush_quiet() {
  if (quiet.count == 0) return;
  send(quiet);
  quiet.count = 0;
}

void answer_quietly(uint32_t question) {
  if (quiet.count && (quiet.question + quiet.count != question || quiet.count == MAX_RUN))
    flush_quiet();
  if (quiet.count == 0) {
    quiet.question = question;
    quiet_since = clock_type::now();
  }
  ++quiet.count;
  if (ms_since(quiet_since) >= RUN_MS) flush_quiet();
}

netmessage text_message(netkind kind, const std::string& text) {
  netmessage m;
  m.kind = kind;
  m.program = text;
  return m;
}

// The game cannot go on: the other machine is told, one line, status 1.
[[noreturn]] void stop(const std::string& why) {
  send(text_message(MSG_BYE, why));
  if (peer) enet_peer_disconnect_now(peer, 0);
  const std::string journal = kept_in ? kept_in() : std::string();
  if (journal.empty()) plat_fatal(1, "%s", why.c_str());
  plat_fatal(1, "%s; the game is kept in %s", why.c_str(), journal.c_str());
}

// A peer broke the protocol: its connection ends. The host goes on waiting
// for its guest to join again; a guest cannot go on.
void drop_peer(ENetPeer* who, const std::string& why) {
  if (!hosting) stop("the host " + why);
  plat_message("ended the guest's connection: it %s", why.c_str());
  send_to(who, text_message(MSG_BYE, "the host ended the connection: you " + why));
  enet_peer_disconnect_later(who, DROPPED);
  if (who == peer) {
    peer = nullptr;
    lost_at = clock_type::now();
  }
  if (who == pending) pending = nullptr;
  answers.clear();
}

void compare_hashes(uint32_t question) {
  auto own = own_hashes.find(question), theirs = peer_hashes.find(question);
  if (own == own_hashes.end() || theirs == peer_hashes.end()) return;
  if (own->second != theirs->second) {
    char why[128];
    std::snprintf(why, sizeof why,
                  "the two games differ at the phase that began at question %u", question);
    stop(why);
  }
}

// ---- the host's side of the handshake ----

void welcome(ENetPeer* guest, const netmessage& hello);
void from_pending(ENetPeer* who, const netmessage& m) {
  if (m.kind != MSG_HELLO) return drop_peer(who, "spoke before saying hello");
  const std::string why = net_check_hello(m, plat_version(), data_print);
  if (!why.empty()) {
    send_to(who, text_message(MSG_REFUSE, why));
    enet_host_flush(net);
    plat_fatal(1, "refused the guest: %s", why.c_str());
  }
  welcome(who, m);
}

// ---- what the other machine sends during the game ----

void from_peer(ENetPeer* who, const netmessage& m) {
  switch (m.kind) {
    case MSG_ANSWER:
      if (m.question <= last_received) return drop_peer(who, "answered an old question again");
      if (answers.size() >= MAX_QUEUED) return drop_peer(who, "answered too far ahead");
      last_received = m.question + m.count - 1;
      answers.push_back(m);
      return;
    case MSG_HASH:
      peer_hashes[m.question] = m.hash;
      compare_hashes(m.question);
      return;
    case MSG_BYE:
      if (game_over) return;
      stop("the other player's game stopped: " + m.program);
    default:
      return drop_peer(who, "sent a message out of place");
  }
}

void receive(const ENetEvent& e) {
  netmessage m;
  std::string error;
  const bool ok = net_decode(e.packet->data, e.packet->dataLength, &m, &error);
  enet_packet_destroy(e.packet);
  if (!ok) return drop_peer(e.peer, "sent " + error);
  if (e.peer == pending) return from_pending(e.peer, m);
  if (e.peer == peer) return from_peer(e.peer, m);
}

// Takes what the network brings, waiting up to `ms` for the first event.
void pump(int ms) {
  ENetEvent e;
  while (net && enet_host_service(net, &e, enet_uint32(ms)) > 0) {
    ms = 0;
    switch (e.type) {
      case ENET_EVENT_TYPE_CONNECT:
        // One guest at a time: a second connection is refused, unless
        // the guest's has gone silent (a guest that joins again after its
        // machine or program died, before the old connection times out).
        if (hosting && peer && !pending && silent(peer)) {
          enet_peer_reset(peer);
          peer = nullptr;
          lost_at = clock_type::now();
        }
        // A connection that never said hello (its guest gave up on it) is
        // not kept in the way of the next.
        if (hosting && pending && ms_since(pending_since) > CONNECT_MS) {
          enet_peer_reset(pending);
          pending = nullptr;
        }
        if (!hosting || peer || pending) {
          enet_peer_disconnect_now(e.peer, 0);
          break;
        }
        pending = e.peer;
        pending_since = clock_type::now();
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        receive(e);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (e.peer == pending) pending = nullptr;
        if (e.peer == peer && !hosting && e.data == DROPPED)
          stop("the host ended the connection");
        if (e.peer == peer) {
          peer = nullptr;
          lost_at = clock_type::now();
        }
        break;
      default:
        break;
    }
  }
}

void show_waiting() {
  x_bgprintf(78, 96, VisiblePageOffs, 15, 0, " waiting for the other player (Esc: stop) ");
}

void catch_up(const netmessage& w);
bool try_join(const ENetAddress& address, uint8_t persons, netmessage* welcome);
ENetAddress host_address;
uint8_t guest_persons = 3;
clock_type::time_point last_attempt;

// A guest whose connection was lost joins again by itself, about once a
// second, and takes what the host answered meanwhile.
void rejoin() {
  if (ms_since(last_attempt) < 1000) return;
  last_attempt = clock_type::now();
  netmessage w;
  if (try_join(host_address, guest_persons, &w)) catch_up(w);
}

// Waits for the other machine's answer to question q.
int wait_answer(const KeyQuestion& q) {
  flush_quiet();
  const auto start = clock_type::now();
  bool shown = false;
  for (;;) {
    if (q.number <= known_through) {
      auto k = known_keys.find(q.number);
      return k == known_keys.end() ? KEY_NONE : k->second;
    }
    pump(0);
    if (!answers.empty()) {
      netmessage& m = answers.front();
      if (m.question != q.number) {
        if (peer) drop_peer(peer, "answered a question that was not asked");
        answers.clear();
        continue;
      }
      const int key = m.key;
      if (--m.count == 0)
        answers.pop_front();
      else
        ++m.question;
      return key;
    }
    const long waited = ms_since(start);
    if (!peer && ms_since(lost_at) > give_up_ms) stop("the other player has not come back");
    if (!peer && !hosting) rejoin();
    if (waited < 100) {
      pump(1);
      continue;
    }
    if (waited > SHOW_WAITING_MS && !shown) {
      show_waiting();
      shown = true;
    }
    pump(2);
    if (key_hold_tick() == KEY_ESC) stop("the game was stopped while waiting for the other player");
  }
}

// The other machine's player, in its side's place here.
class remote_player : public KeySource {
 public:
  int answer(const KeyQuestion& q) override {
    // The screens between phases are each player's own: dismissed here at once.
    if (q.asker == KeyAsker::title || q.asker == KeyAsker::still || q.asker == KeyAsker::ending)
      return ' ';
    return wait_answer(q);
  }
  bool person() const override { return remote_person; }
  bool answers_screens() const override { return true; }
};

// A guest that joins a game under way: every question up to the host's
// answers as the host says, unseen and at full speed.
class catching_up : public KeySource {
 public:
  int answer(const KeyQuestion& q) override {
    auto k = known_keys.find(q.number);
    return k == known_keys.end() ? KEY_NONE : k->second;
  }
  // Asked when the question is already counted: gone from the first
  // question after the host's.
  bool gone() const override { return key_questions() > known_through; }
};

remote_player remote;
catching_up catchup;

bool screen_question(KeyAsker a) {
  return a == KeyAsker::title || a == KeyAsker::still || a == KeyAsker::ending;
}

// Sends this machine's answers, keeps the host's log, compares the phases.
class reporter : public KeyObserver {
 public:
  // The network is read after the question is done (and its key logged,
  // in answered), so that a guest welcomed then gets the game up to it.
  void asked(const KeyQuestion& q, int key, KeySource* by) override {
    last_done = uint32_t(q.number);
    if (q.number == known_through && known_through) plat_set_presenting(1);
    if (!(by == &remote || by == &catchup || screen_question(q.asker))) send_answer(q, key);
    if (key == KEY_NONE) pump(0);
  }
  void answered(const KeyQuestion& q, int key) override {
    if (hosting) key_log.push_back({uint32_t(q.number), int16_t(key)});
    pump(0);
  }
  void send_answer(const KeyQuestion& q, int key) {
    if (key == KEY_NONE) return answer_quietly(uint32_t(q.number));
    flush_quiet();
    send(net_answer(uint32_t(q.number), int16_t(key)));
  }
  void phase_began(KeyAsker a, unsigned long questions) override {
    if (a == KeyAsker::ending) game_over = true;
    int turn = 0, score = 0;
    const uint64_t h = hex64(state_hash(&turn, &score));
    const uint32_t at = uint32_t(questions + 1);
    own_hashes[at] = h;
    if (hosting) hash_log.push_back({at, h});
    flush_quiet();
    send(net_hash(at, h));
    compare_hashes(at);
  }
};

reporter report;

// The guest has said hello: it gets the game, and the game so far.
void welcome(ENetPeer* guest, const netmessage& hello) {
  pending = nullptr;
  peer = guest;
  remote_person = (hello.persons >> remote_side) & 1;
  answers.clear();
  last_received = last_done;
  netmessage w = host_game;
  w.done = last_done;
  w.keys = uint32_t(key_log.size());
  w.hashes = uint32_t(hash_log.size());
  send(w);
  for (const auto& [q, k] : key_log) send(net_answer(q, k));
  for (const auto& [q, h] : hash_log) send(net_hash(q, h));
}

void close_net() {
  if (!net) return;
  // Headless runs (tools, tests) say what the game cost the network.
  if (plat_headless())
    std::printf("network: %u bytes sent, %u received\n", net->totalSentData, net->totalReceivedData);
  // The last answers may still wait for their acknowledgement (a datagram
  // lost, a peer busy catching up): the connection ends once they are
  // through, or after CONNECT_MS.
  if (peer) {
    flush_quiet();
    if (!game_over) send(text_message(MSG_BYE, "it ended before the game did"));
    enet_peer_disconnect_later(peer, 0);
    const auto start = clock_type::now();
    ENetEvent e;
    while (ms_since(start) < CONNECT_MS && enet_host_service(net, &e, 50) >= 0) {
      if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
      if (e.type == ENET_EVENT_TYPE_DISCONNECT && e.peer == peer) break;
      e.type = ENET_EVENT_TYPE_NONE;
    }
  }
  enet_host_destroy(net);
  net = nullptr;
  enet_deinitialize();
}

bool is_person(const char* player) { return std::strcmp(player, "human") == 0; }

// ---- host ----

void host_lobby(int port) {
  ENetAddress address;
  address.host = ENET_HOST_ANY;
  address.port = enet_uint16(port);
  net = enet_host_create(&address, 2, 1, 0, 0);
  if (!net) plat_fatal(1, "cannot listen on port %d: %s", port, std::strerror(errno));
  char name[64] = "THIS-MACHINE";
  gethostname(name, sizeof name - 1);
  std::printf("dorplewander: hosting a game on port %u; the other player joins with "
              "--join %s:%u\n", net->address.port, name, net->address.port);
  std::fflush(stdout);
  x_rect_fill(0, 0, KIT_PAGE_WIDTH, KIT_PAGE_HEIGHT, VisiblePageOffs, 0);
  x_printf(40, 80, VisiblePageOffs, 15, "Waiting for the other player on port %u.", net->address.port);
  x_printf(40, 92, VisiblePageOffs, 15, "They join with: --join %s:%u", name, net->address.port);
  x_printf(40, 116, VisiblePageOffs, 15, "Esc: give up");
  while (!peer) {
    pump(5);
    if (key_hold_tick() == KEY_ESC) plat_exit(0);
  }
}

// ---- guest ----

void parse_join(const std::string& what, std::string* host, int* port) {
  *port = NET_DEFAULT_PORT;
  *host = what;
  const size_t colon = what.rfind(':');
  if (what.size() > 1 && what.front() == '[') {  // [address]:port
    const size_t close = what.find(']');
    *host = what.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    if (close != std::string::npos && close + 1 < what.size() && what[close + 1] == ':')
      *port = std::atoi(what.c_str() + close + 2);
    return;
  }
  if (colon != std::string::npos && what.find(':') == colon) {
    *host = what.substr(0, colon);
    char* end = nullptr;
    const long p = std::strtol(what.c_str() + colon + 1, &end, 10);
    if (*end || p < 1 || p > 65535) plat_fatal(2, "bad value '%s' for --join: HOST[:PORT]", what.c_str());
    *port = int(p);
  }
}

// A message the host sent while the guest joins; the guest cannot go on
// without a good one.
netmessage from_host(const ENetEvent& e) {
  netmessage m;
  std::string error;
  const bool ok = net_decode(e.packet->data, e.packet->dataLength, &m, &error);
  enet_packet_destroy(e.packet);
  if (!ok) plat_fatal(1, "the host sent %s", error.c_str());
  return m;
}

// One attempt to join: the welcome, or false when the host turned the
// connection down (it still holds the connection of a guest that is gone,
// until that times out) or did not answer.
bool try_join(const ENetAddress& address, uint8_t persons, netmessage* welcome) {
  ENetPeer* host = enet_host_connect(net, &address, 1, 0);
  if (!host) return false;
  ENetEvent e;
  if (enet_host_service(net, &e, CONNECT_MS) <= 0 || e.type != ENET_EVENT_TYPE_CONNECT) {
    enet_peer_reset(host);
    return false;
  }
  netmessage hello;
  hello.kind = MSG_HELLO;
  hello.program = plat_version();
  hello.data = data_print;
  hello.persons = persons;
  send_to(host, hello);
  const auto start = clock_type::now();
  while (ms_since(start) < CONNECT_MS) {
    if (enet_host_service(net, &e, 50) <= 0) continue;
    if (e.type == ENET_EVENT_TYPE_DISCONNECT) return false;
    if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
    const netmessage m = from_host(e);
    if (m.kind == MSG_REFUSE) plat_fatal(1, "the host refused to play: %s", m.program.c_str());
    if (m.kind != MSG_WELCOME) plat_fatal(1, "the host sent a message out of place");
    peer = host;
    *welcome = m;
    return true;
  }
  enet_peer_reset(host);
  return false;
}

netmessage join_game(const char* what, uint8_t persons) {
  std::string name;
  int port = 0;
  parse_join(what, &name, &port);
  net = enet_host_create(nullptr, 1, 1, 0, 0);
  if (!net) plat_fatal(1, "cannot open a network connection");
  ENetAddress& address = host_address;
  if (enet_address_set_host(&address, name.c_str()) != 0)
    plat_fatal(1, "cannot find the host %s (names and IPv4 addresses only)", name.c_str());
  address.port = enet_uint16(port);
  guest_persons = persons;
  const auto start = clock_type::now();
  netmessage welcome;
  do {
    if (try_join(address, persons, &welcome)) return welcome;
  } while (ms_since(start) < give_up_ms && key_hold_tick() != KEY_ESC);
  plat_fatal(1, "no game is hosted at %s:%d, or it has another player", name.c_str(), port);
}

// The history the host sends after its welcome: keys, then phase hashes.
void catch_up(const netmessage& w) {
  known_through = w.done;
  answers.clear();
  uint32_t keys = 0, hashes = 0;
  const auto start = clock_type::now();
  while (keys < w.keys || hashes < w.hashes) {
    if (ms_since(start) > give_up_ms) plat_fatal(1, "the host did not send the game so far");
    ENetEvent e;
    if (enet_host_service(net, &e, 50) <= 0) continue;
    if (e.type == ENET_EVENT_TYPE_DISCONNECT) plat_fatal(1, "the host ended the connection");
    if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
    const netmessage m = from_host(e);
    if (m.kind == MSG_ANSWER && keys < w.keys && m.question <= w.done) {
      known_keys[m.question] = m.key;
      ++keys;
    } else if (m.kind == MSG_HASH && keys == w.keys && m.question <= w.done + 1) {
      peer_hashes[m.question] = m.hash;
      compare_hashes(m.question);
      ++hashes;
    } else {
      plat_fatal(1, "the host sent the game so far out of order");
    }
  }
  last_received = w.done;
}

}  // namespace

bool net_open(gamesetup* setup, statehash hash, const std::string& (*journal_file)()) {
  const NetOptions& o = plat_net_options();
  if (o.host_port < 0 && !o.join) return false;
  if (enet_initialize() != 0) plat_fatal(1, "cannot start the network");
  std::atexit(close_net);
  state_hash = hash;
  kept_in = journal_file;
  give_up_ms = long(o.wait_seconds) * 1000;
  data_print = hex64(fingerprint_hash(setup->data));
  lost_at = clock_type::now();
  if (o.host_port >= 0) {
    hosting = true;
    local_side = o.side;
    remote_side = 1 - o.side;
    host_game.kind = MSG_WELCOME;
    host_game.game = *setup;
    host_game.host_side = uint8_t(local_side);
    host_game.person = is_person(plat_player(local_side));
    host_lobby(o.host_port);
  } else {
    const uint8_t persons = uint8_t((is_person(plat_player(0)) ? 1 : 0) |
                                    (is_person(plat_player(1)) ? 2 : 0));
    const netmessage w = join_game(o.join, persons);
    remote_side = w.host_side;
    local_side = 1 - remote_side;
    remote_person = w.person;
    // The host's game, with this machine's own player and data (the hello
    // has shown the data to be the host's).
    gamesetup game = w.game;
    game.players[local_side] = setup->players[local_side];
    game.data = setup->data;
    *setup = game;
    catch_up(w);
  }
  // For the journal the other machine's side is a person's: resumed at one
  // keyboard, a person plays it.
  setup->players[remote_side] = "human";
  return true;
}

void net_install() {
  if (!net) return;
  key_set_source(KeySide(remote_side), &remote);
  key_add_observer(&report);
  if (known_through > 0) {
    key_set_override(&catchup, false);
    plat_set_presenting(0);
  }
}
