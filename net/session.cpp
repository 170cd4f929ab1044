// session.cpp: the network session's states and what moves it between
// them: the host's lobby, door and seat; the guest's join, handshake and
// joining again; the waiting for the other machine's answers; the stop.
#include "net/session.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "game/maps.h"
#include "game/netscreens.h"
#include "mapgen/mapgen.h"
#include "net/seat.h"
#include "platform/options.h"
#include "platform/platform.h"

// The largest map of the game's own maps, with 255 terrain names of 64
// bytes and its four number lines, is sent whole.
static_assert(NET_MAX_MAP >= 4 * 8 + 255 * 65 + mapgen::MAX_WIDTH * mapgen::MAX_HEIGHT);

namespace {

using Clock = NetSession::Clock;

long ms_since(Clock::time_point t) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

uint64_t hex64(const std::string& hex) { return std::strtoull(hex.c_str(), nullptr, 16); }

bool is_person(const std::string& player) { return player == "human"; }

// The one session the program's exit closes. The program ends from deep
// inside the game (plat_exit, plat_fatal) without unwinding, and the other
// machine must still be told and its last answers let through.
NetSession* exiting_session = nullptr;

void close_at_exit() {
  if (exiting_session) exiting_session->close();
}

// The states each state may move to.
constexpr size_t NUM_STATES = 6;
constexpr bool MOVES[NUM_STATES][NUM_STATES] = {
    //  waiting hello  catch  playing lost   closed
    {false, true, false, true, false, true},   // waiting: a guest's attempt, the host's first guest
    {true, false, true, true, true, true},     // hello: an attempt failed, or the handshake is done
    {false, false, false, true, true, true},   // catching_up
    {false, false, false, false, true, true},  // playing
    {false, true, false, true, false, true},   // lost: an attempt, the guest back
    {false, false, false, false, false, true},  // closed
};

// A --join value: HOST[:PORT] or [ADDRESS]:PORT.
void parse_join(const std::string& what, std::string* host, int* port) {
  *port = NET_DEFAULT_PORT;
  *host = what;
  const size_t colon = what.rfind(':');
  if (what.size() > 1 && what.front() == '[') {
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
    if (*end || p < 1 || p > 65535)
      plat_fatal(2, "bad value '%s' for --join: HOST[:PORT]", what.c_str());
    *port = int(p);
  }
}

// Two welcomes of one game: a guest that joins again must find the game
// it left.
bool same_game(const NetMessage& a, const NetMessage& b) {
  return a.host_side == b.host_side && a.game.seed == b.game.seed &&
         a.game.points[0] == b.game.points[0] && a.game.points[1] == b.game.points[1] &&
         a.game.settings == b.game.settings && a.game.map == b.game.map &&
         a.game.map_hash == b.game.map_hash;
}

}  // namespace

const char* net_state_name(NetState s) {
  static const char* const names[] = {"waiting", "hello", "catching up",
                                      "playing", "lost",  "closed"};
  return size_t(s) < NUM_STATES ? names[size_t(s)] : "?";
}

NetSession::NetSession(plat::KeyRouter& keys, NetConfig config)
    : keys_(keys), config_(std::move(config)), outbox_([this](const NetMessage& m) { send(m); }) {
  static bool registered = false;
  if (!registered) std::atexit(close_at_exit);
  registered = true;
  exiting_session = this;
}

NetSession::~NetSession() {
  keys_.while_waiting(nullptr);
  close();
  if (exiting_session == this) exiting_session = nullptr;
}

void NetSession::enter(NetState next) {
  if (!MOVES[size_t(state_)][size_t(next)])
    plat_fatal(1, "the network session cannot go from %s to %s", net_state_name(state_),
               net_state_name(next));
  // A lost connection counts from the game's last connection: a failed
  // attempt to join again does not start the count anew.
  if (next == NetState::lost && state_ != NetState::hello) lost_at_ = Clock::now();
  state_ = next;
}

bool NetSession::connected() const {
  return (state_ == NetState::playing || state_ == NetState::catching_up) && net_.alive(peer_);
}

void NetSession::send(const NetMessage& m) {
  if (peer_) net_.send(peer_, m);
}

// ---- the network ------------------------------------------------------------------

// Takes what the network brings, waiting up to `ms` for the first event.
void NetSession::service(uint32_t ms) {
  NetEvent e;
  while (net_.poll(ms, &e)) {
    ms = 0;
    handle(e);
  }
  tick();
}

void NetSession::handle(const NetEvent& e) {
  if (!hosting_) {
    const bool handshaking = state_ == NetState::hello && e.link == attempt_;
    if (e.type == NetEvent::Type::connected && handshaking) {
      heard_at_ = Clock::now();
      attempt_up_ = true;
      net_.send(attempt_, hello_);
    } else if (e.type == NetEvent::Type::disconnected && handshaking) {
      if (e.code == NetTransport::DROPPED) stop("the host ended the connection");
      attempt_ = peer_ = {};
      enter(ever_welcomed_ ? NetState::lost : NetState::waiting);
    } else if (handshaking) {
      handshake(e);
    } else if (e.link == peer_) {
      from_host(e);
    }
    return;
  }
  switch (e.type) {
    case NetEvent::Type::connected: {
      std::vector<NetLink> out;
      door_.arrived(e.link, net_.address_of(e.link), Clock::now(), &out);
      for (NetLink l : out) net_.drop(l);
      return;
    }
    case NetEvent::Type::disconnected:
      door_.forget(e.link);
      if (e.link == peer_) {
        peer_ = {};
        if (state_ == NetState::playing) enter(NetState::lost);
      }
      return;
    default:
      if (e.link == peer_) return from_guest(e);
      if (door_.waiting(e.link)) return at_door(e);
      return;
  }
}

// What is due by the clock: the door's connections past their time, the
// guest's attempts to join and their handshakes.
void NetSession::tick() {
  if (hosting_) {
    std::vector<NetLink> out;
    door_.expired(Clock::now(), &out);
    for (NetLink l : out) net_.drop(l);
    return;
  }
  // A connection not up within CONNECT_TRY_MS is tried anew: one begun
  // while the link was down would wait for ENet's slowing resends.
  const bool stuck = !attempt_up_ && ms_since(attempt_at_) > CONNECT_TRY_MS;
  if (state_ == NetState::hello && (stuck || ms_since(heard_at_) > CONNECT_MS)) {
    net_.drop(attempt_);
    attempt_ = peer_ = {};
    enter(ever_welcomed_ ? NetState::lost : NetState::waiting);
  }
  if ((state_ == NetState::waiting || state_ == NetState::lost) &&
      ms_since(attempt_at_) >= REJOIN_MS)
    attempt();
}

// ---- what the other machine says during the game ------------------------------------

void NetSession::accept_answer(const NetMessage& m) {
  if (const char* wrong = inbox_.accept(m)) fault(wrong);
}

void NetSession::their_phase(const PhaseMark& m) {
  uint32_t at = 0;
  switch (phases_.theirs(m, &at)) {
    case PhaseCheck::Result::differ: {
      char why[128];
      std::snprintf(why, sizeof why, "the two games differ at the phase that began at question %u",
                    at);
      stop(why);
    }
    case PhaseCheck::Result::too_far:
      return fault("sent phase hashes too far ahead");
    default:
      return;
  }
}

// The other machine broke the protocol: a guest loses its connection (the
// host goes on waiting for it to join again); a guest cannot go on.
void NetSession::fault(const std::string& why) {
  if (hosting_) return drop_guest(why);
  stop("the host " + why);
}

// The game cannot go on: the other machine is told, one line, status 1.
void NetSession::stop(const std::string& why) {
  send(net_text(MSG_BYE, why));
  net_.drop(peer_);
  peer_ = {};
  enter(NetState::closed);
  const std::string journal = config_.kept_in ? config_.kept_in() : std::string();
  if (journal.empty()) plat_fatal(1, "%s", why.c_str());
  plat_fatal(1, "%s; the game is kept in %s", why.c_str(), journal.c_str());
}

// ---- the lockstep -------------------------------------------------------------------

int NetSession::remote_answer(const KeyQuestion& q) {
  outbox_.flush();
  const uint32_t number = uint32_t(q.number);
  const auto start = Clock::now();
  long shown = -1;
  for (;;) {
    service(0);
    int key = KEY_NONE;
    const Inbox::Take taken = inbox_.take(number, &key);
    if (taken == Inbox::Take::answered) return key;
    if (taken == Inbox::Take::not_asked) {
      fault("answered a question that was not asked");
      inbox_.restart(inbox_.last());
    }
    if (!connected() && ms_since(lost_at_) > config_.give_up_ms)
      stop("the other player has not come back");
    const long waited = ms_since(start);
    if (waited < 100) {
      service(1);
      continue;
    }
    if (waited > SHOW_WAITING_MS) show_waiting(&shown);
    service(2);
    if (keys_.hold_tick() == KEY_ESC)
      stop("the game was stopped while waiting for the other player");
  }
}

// The line over the game while it waits: the other side thinking while
// the connection is up, else the seconds the connection has been lost;
// drawn when it changes (*shown: what was drawn, -1 none, 0 thinking, else
// the seconds lost plus one).
void NetSession::show_waiting(long* shown) {
  const long now = connected() ? 0 : ms_since(lost_at_) / 1000 + 1;
  if (now == *shown) return;
  *shown = now;
  if (now == 0)
    show_net_thinking(remote_side_ == 0 ? "Dorples" : "Grumjugs");
  else
    show_net_lost(now - 1);
}

// The game so far, unseen: now and then a line says how far it has come,
// the network is heard and Esc stops it.
int NetSession::replayed_answer(const KeyQuestion& q) {
  constexpr long PROGRESS_MS = 250;
  if (++replayed_ % 1024 == 0 && ms_since(progress_at_) >= PROGRESS_MS) {
    show_net_catching_up(int(uint64_t(q.number) * 100 / replay_through_));
    progress_at_ = Clock::now();
    service(0);
    if (keys_.hold_tick() == KEY_ESC) stop("the game was stopped while it caught up");
  }
  return told_.key_at(q.number);
}

// This machine sends the answers its own players give; not the other
// machine's, nor the history's, nor a still screen's (each player's own).
// The network is read after the question is done (and its key logged, in
// took), so that a guest welcomed then gets the game up to it.
void NetSession::asked(const KeyQuestion& q, int key, const KeySource* by) {
  const bool sent = by != &remote_ && by != &catch_up_ && !screen_question(q.asker) &&
                    !replays(q.number);
  log_.asked(uint32_t(q.number));
  // The history holds each answer as its answerer gave it: a guest that
  // catches up gives it to the same buying turns (a Q that ends one turn
  // is no key to the game).
  if (hosting_ && key != KEY_NONE) log_.took(uint32_t(q.number), int16_t(key));
  if (replay_through_ && q.number == replay_through_) {
    keys_.set_presenting(1);
    if (state_ == NetState::catching_up) enter(NetState::playing);
  }
  if (sent) outbox_.answer(uint32_t(q.number), key);
  // A backlog of the other's answers is played unpaced (Pace).
  if (!replays(q.number)) {
    const unsigned every = pace_.every(uint32_t(q.number), by == &remote_ ? inbox_.last() : 0);
    if (every != shown_every_) keys_.set_presenting(shown_every_ = every);
  }
  if (key == KEY_NONE) service(0);
}

void NetSession::took(const KeyQuestion&, int) { service(0); }

void NetSession::phase_began(KeyAsker asker, unsigned long questions) {
  if (asker == KeyAsker::ending) {
    game_over_ = true;
    forget_seat(seat_file_);
  }
  int turn = 0, score = 0;
  const PhaseMark m{uint32_t(questions + 1), net_phase_of(asker),
                    hex64(config_.hash(&turn, &score))};
  if (hosting_) log_.began(m);
  outbox_.flush();
  send(net_hash(m.question, m.phase, m.hash));
  uint32_t at = 0;
  if (phases_.own(m, &at) == PhaseCheck::Result::differ) {
    char why[128];
    std::snprintf(why, sizeof why, "the two games differ at the phase that began at question %u",
                  at);
    stop(why);
  }
}

// ---- the host ---------------------------------------------------------------------

void NetSession::host(const gamesetup& setup) {
  hosting_ = true;
  local_side_ = config_.side;
  remote_side_ = 1 - config_.side;
  welcome_.kind = MSG_WELCOME;
  welcome_.game = setup;
  welcome_.host_side = uint8_t(local_side_);
  welcome_.person = is_person(setup.players[local_side_]);
  welcome_.host_player = setup.players[local_side_];
  // A map found by its name goes to a guest that joins for the first time,
  // which may not have it (a generated one it makes itself).
  std::string found, error;
  if (plain_map_name(setup.map) && find_map(setup.map, setup.seed, &found, &map_bytes_, &error) &&
      map_bytes_.size() <= NET_MAX_MAP && hash_bytes(map_bytes_) == setup.map_hash)
    welcome_.map_size = uint32_t(map_bytes_.size());
  else
    map_bytes_.clear();
  const int port = config_.host_port;
  if (!net_.listen(uint16_t(port), LINKS))
    plat_fatal(1, "cannot listen on port %d: %s", port, std::strerror(errno));
  char name[64] = "THIS-MACHINE";
  gethostname(name, sizeof name - 1);
  std::printf(
      "dorplewander: hosting a game on port %u; the other player joins with "
      "--join %s:%u\n",
      net_.port(), name, net_.port());
  std::fflush(stdout);
  show_net_lobby(net_.port(), name);
  while (state_ == NetState::waiting) {
    service(5);
    if (keys_.hold_tick() == KEY_ESC) plat_exit(0);
  }
}

// A connection that has not said hello: only a good hello from the guest
// that holds the seat (or, in the lobby, from anyone) is let in. Anything
// else is that connection's problem: it is shown out and the game goes on.
void NetSession::at_door(const NetEvent& e) {
  if (e.type == NetEvent::Type::bad_message) return show_out(e.link, "sent " + e.error);
  const NetMessage& m = e.message;
  if (m.kind != MSG_HELLO) return show_out(e.link, "spoke before saying hello");
  const std::string why = net_check_hello(m, config_.program, data_print_);
  if (!why.empty()) return refuse(e.link, why);
  // A guest whose welcome was lost comes back without its token: the
  // seat is still its own while nothing has come from it.
  const bool lost_welcome = m.token == 0 && !seat_heard_;
  if (seat_token_ != 0 && m.token != seat_token_ && !lost_welcome)
    return refuse(e.link, "this game already has its other player");
  if (!log_.tellable()) return refuse(e.link, "the game so far is too long to be sent");
  seat(e.link, m);
}

void NetSession::refuse(NetLink link, const std::string& why) {
  plat_message("refused the guest: %s", why.c_str());
  net_.send(link, net_text(MSG_REFUSE, why));
  net_.close(link, NetTransport::DROPPED);
  door_.show_out(link, Clock::now());
}

void NetSession::show_out(NetLink link, const std::string& why) {
  plat_message("ended the guest's connection: it %s", why.c_str());
  net_.send(link, net_text(MSG_BYE, "the host ended the connection: you " + why));
  net_.close(link, NetTransport::DROPPED);
  door_.show_out(link, Clock::now());
}

// The guest that holds the seat (or takes it, in the lobby) gets the game
// and the game so far. A connection of its that is still up is ended: a
// dead one, or a second program of the same guest, which then stops.
void NetSession::seat(NetLink link, const NetMessage& hello) {
  if (seat_token_ == 0 && !draw_seat_token(&seat_token_))
    plat_fatal(1, "cannot draw the guest's seat token: %s", std::strerror(errno));
  door_.forget(link);
  if (peer_ && peer_ != link) net_.close(peer_, NetTransport::DROPPED);
  peer_ = link;
  remote_person_ = (hello.persons >> remote_side_) & 1;
  remote_player_ = hello.players[size_t(remote_side_)];
  // The first guest fixes the game: with a program on either side, the
  // aids ask no questions (settings_without_questions).
  if (state_ == NetState::waiting && (!remote_person_ || !welcome_.person))
    welcome_.game.settings = settings_without_questions(welcome_.game.settings);
  inbox_.restart(log_.done());
  seat_heard_ = false;
  NetMessage w = welcome_;
  w.token = seat_token_;
  log_.count_into(&w);
  if (hello.lacks_from != 0) w.map_size = 0;
  send(w);
  for (uint32_t at = 0; at < w.map_size; at += NET_MAP_PIECE)
    send(net_map_piece(at, map_bytes_.substr(at, NET_MAP_PIECE)));
  log_.tell([this](const NetMessage& m) { send(m); });
  // A guest that joins again goes on from its own game: it is sent this
  // machine's answers from the first it lacks. One that joins for the
  // first time plays the history, which holds them all.
  if (hello.lacks_from == 0) {
    outbox_.discard();
    outbox_.confirm(log_.done());
  } else {
    outbox_.resend_after(hello.lacks_from - 1);
  }
  if (state_ != NetState::playing) enter(NetState::playing);
}

void NetSession::drop_guest(const std::string& why) {
  plat_message("ended the guest's connection: it %s", why.c_str());
  send(net_text(MSG_BYE, "the host ended the connection: you " + why));
  net_.close(peer_, NetTransport::DROPPED);
  peer_ = {};
  inbox_.restart(inbox_.last());
  if (state_ == NetState::playing) enter(NetState::lost);
}

// An answer or a phase hash of the other machine's, taken into the
// lockstep; false for any other message.
// Either says the other game has reached its question, and so has taken
// every answer of this machine's before it.
bool NetSession::lockstep_message(const NetMessage& m) {
  if (m.kind != MSG_ANSWER && m.kind != MSG_HASH) return false;
  outbox_.confirm(m.question - 1);
  if (m.kind == MSG_ANSWER) accept_answer(m);
  else their_phase({m.question, m.phase, m.hash});
  return true;
}

void NetSession::from_guest(const NetEvent& e) {
  if (e.type == NetEvent::Type::bad_message) return drop_guest("sent " + e.error);
  const NetMessage& m = e.message;
  seat_heard_ = true;
  if (lockstep_message(m)) return;
  if (m.kind != MSG_BYE) return drop_guest("sent a message out of place");
  if (game_over_) return;
  stop("the other player's game stopped: " + m.program);
}

// ---- the guest --------------------------------------------------------------------

void NetSession::join(gamesetup* setup) {
  parse_join(config_.join, &join_name_, &join_port_);
  // ENet speaks IPv4 only; an IPv6 address would not be found as a name.
  if (join_name_.find(':') != std::string::npos)
    plat_fatal(1, "IPv6 is not supported; use an IPv4 address or a name");
  if (!net_.open_guest()) plat_fatal(1, "cannot open a network connection");
  if (!NetTransport::resolve(join_name_, uint16_t(join_port_), &host_address_))
    plat_fatal(1, "cannot find the host %s (names and IPv4 addresses only)", join_name_.c_str());
  seat_file_ = seat_file(config_.seat_dir, config_.join);
  token_ = read_seat(seat_file_);
  hello_.kind = MSG_HELLO;
  hello_.program = config_.program;
  hello_.data = data_print_;
  hello_.persons =
      uint8_t((is_person(setup->players[0]) ? 1 : 0) | (is_person(setup->players[1]) ? 2 : 0));
  hello_.players[0] = setup->players[0];
  hello_.players[1] = setup->players[1];
  attempt_at_ = Clock::now() - std::chrono::milliseconds(REJOIN_MS);
  const auto start = Clock::now();
  // Up to the welcome; the game so far that follows it has the handshake's
  // own deadline (CONNECT_MS of silence).
  while (state_ == NetState::waiting || state_ == NetState::hello) {
    service(10);
    const bool gave_up = !welcomed_now_ && ms_since(start) > config_.give_up_ms;
    if (gave_up || keys_.hold_tick() == KEY_ESC)
      plat_fatal(1, "no game is hosted at %s:%d, or it has another player", join_name_.c_str(),
                 join_port_);
  }
  // The host's game, with this machine's own players and data (the hello
  // has shown the data to be the host's).
  gamesetup hosts = first_welcome_.game;
  hosts.players[0] = setup->players[0];
  hosts.players[1] = setup->players[1];
  hosts.data = setup->data;
  *setup = hosts;
}

// One attempt to join: the handshake follows its connection.
void NetSession::attempt() {
  attempt_at_ = heard_at_ = Clock::now();
  hello_.token = token_;
  hello_.lacks_from = ever_welcomed_ ? inbox_.last() + 1 : 0;
  welcomed_now_ = false;
  attempt_up_ = false;
  attempt_ = net_.connect(host_address_);
  if (attempt_) enter(NetState::hello);
}

void NetSession::handshake(const NetEvent& e) {
  heard_at_ = Clock::now();
  if (e.type == NetEvent::Type::bad_message) stop("the host sent " + e.error);
  const NetMessage& m = e.message;
  if (m.kind == MSG_REFUSE) {
    forget_seat(seat_file_);
    plat_fatal(1, "the host refused to play: %s", m.program.c_str());
  }
  if (m.kind == MSG_BYE) {
    forget_seat(seat_file_);
    plat_fatal(1, "%s", m.program.c_str());
  }
  if (m.kind == MSG_WELCOME && !welcomed_now_) return welcomed(m);
  if (!welcomed_now_) stop("the host sent a message out of place");
  if (!map_told_.complete()) return map_piece(m);
  PhaseMark mark;
  bool is_phase = false;
  const HistoryTold::Take t = told_.take(m, &mark, &is_phase);
  if (t == HistoryTold::Take::out_of_order) stop("the host sent the game so far out of order");
  if (is_phase) their_phase(mark);
  if (t == HistoryTold::Take::complete) handshake_done();
}

void NetSession::welcomed(const NetMessage& w) {
  if (ever_welcomed_ && !same_game(w, first_welcome_))
    stop("the host that answered plays another game");
  if (!ever_welcomed_) {
    first_welcome_ = w;
    remote_side_ = w.host_side;
    local_side_ = 1 - remote_side_;
  }
  remote_person_ = w.person;
  remote_player_ = w.host_player;
  welcomed_now_ = true;
  token_ = w.token;
  keep_seat(seat_file_, token_);
  peer_ = attempt_;
  // The first time, the host's answers follow the history; after that they
  // go on from the first this machine lacked (its hello said which).
  if (!ever_welcomed_) inbox_.restart(w.done);
  told_.begin(w);
  map_told_.begin(w.map_size);
  phases_.allow(w.hashes);
  // The host's game has taken this machine's answers up to its last
  // question: the rest, and the phases begun since, go again.
  outbox_.resend_after(w.done);
  phases_.own_after(w.done, [this](const PhaseMark& o) { send(net_hash(o.question, o.phase, o.hash)); });
  if (told_.complete() && map_told_.complete()) handshake_done();
}

// A piece of the host's map: the whole, once here, is checked against the
// welcome's fingerprint and kept under it (keep_received_map); nothing is
// written before.
void NetSession::map_piece(const NetMessage& m) {
  switch (map_told_.take(m)) {
    case MapTold::Take::out_of_order:
      stop("the host sent its map out of order");
    case MapTold::Take::too_long:
      stop("the host sent more of its map than its welcome said");
    case MapTold::Take::more:
      return;
    case MapTold::Take::complete:
      break;
  }
  if (!plain_map_name(first_welcome_.game.map))
    stop("the host sent a map that is not one of a name");
  std::string error;
  if (!keep_received_map(first_welcome_.game, map_told_.bytes(), &error)) stop(error);
  if (told_.complete()) handshake_done();
}

// The game so far is here: a guest that joins for the first time plays it
// back; one that joins again takes the host's answers it missed from it.
void NetSession::handshake_done() {
  attempt_ = {};
  const bool first = !ever_welcomed_;
  ever_welcomed_ = true;
  if (first && told_.done() > 0) {
    replay_through_ = told_.done();
    progress_at_ = Clock::now();
    return enter(NetState::catching_up);
  }
  enter(NetState::playing);
}

void NetSession::from_host(const NetEvent& e) {
  if (e.type == NetEvent::Type::disconnected) {
    if (e.code == NetTransport::DROPPED) stop("the host ended the connection");
    peer_ = {};
    return enter(NetState::lost);
  }
  if (e.type == NetEvent::Type::bad_message) stop("the host sent " + e.error);
  const NetMessage& m = e.message;
  if (lockstep_message(m)) return;
  if (m.kind != MSG_BYE) stop("the host sent a message out of place");
  if (game_over_) return;
  forget_seat(seat_file_);
  stop("the other player's game stopped: " + m.program);
}

// ---- the session's life -----------------------------------------------------------

void NetSession::open(gamesetup* setup) {
  data_print_ = hex64(fingerprint_hash(setup->data));
  lost_at_ = Clock::now();
  // A person may think as long as they like: the connection is served
  // while their read waits.
  keys_.while_waiting([this] {
    service(0);
    if (!connected() && state_ != NetState::closed) show_waiting(&lost_shown_);
    if (connected()) lost_shown_ = -1;
  });
  if (config_.host_port >= 0) {
    host(*setup);
    setup->settings = welcome_.game.settings;
  } else {
    join(setup);
  }
  // For the journal the other machine's side is a person's: resumed at one
  // keyboard, a person plays it.
  setup->players[remote_side_] = "human";
}

void NetSession::install() {
  keys_.set_source(KeySide(remote_side_), &remote_);
  observation_ = keys_.observe(reporter_);
  if (replay_through_ > 0) {
    keys_.follow_override(&catch_up_, true);
    keys_.set_presenting(0);
  }
}

void NetSession::name_players(std::string players[2]) const {
  players[remote_side_] = remote_player_;
}

// The other machine confirms this one's answers by going past them (its
// answers and phases, its hello or welcome when it joins again).
void NetSession::finish() {
  outbox_.flush();
  while (outbox_.kept() > 0) {
    service(10);
    if (!connected() && ms_since(lost_at_) > config_.give_up_ms)
      stop("the other player has not come back to take the end of the game");
    if (keys_.hold_tick() == KEY_ESC) stop("the game was stopped before the other player had its end");
  }
}

// The last answers may still wait for their acknowledgement (a datagram
// lost, a peer busy catching up): the connection ends once they are
// through, or after CONNECT_MS.
void NetSession::close() {
  if (!net_.open()) return;
  // Headless runs (tools, tests) say what the game cost the network.
  if (config_.headless)
    std::printf("network: %u bytes sent, %u received\n", net_.bytes_sent(), net_.bytes_received());
  if (state_ != NetState::closed && net_.alive(peer_)) {
    outbox_.flush();
    if (!game_over_) send(net_text(MSG_BYE, "it ended before the game did"));
    net_.close(peer_);
    net_.wait_closed(peer_, CONNECT_MS);
  }
  if (state_ != NetState::closed) enter(NetState::closed);
  net_.shut();
}

std::unique_ptr<NetGame> net_open(plat::KeyRouter& keys, const NetConfig& config,
                                  gamesetup* setup) {
  if (config.host_port < 0 && config.join.empty()) return nullptr;
  auto session = std::make_unique<NetSession>(keys, config);
  session->open(setup);
  return session;
}
