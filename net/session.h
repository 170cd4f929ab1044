// session.h: the network session: the connection to the other machine and
// its states, the host's door and seat, the guest's joining and joining
// again, and the lockstep's waiting for the other machine.
//
//   waiting      host: the lobby, no guest yet; guest: no connection yet
//   hello        guest: a connection to the host is being made and the
//                handshake (hello, welcome, the game so far) is under way
//   catching_up  guest: the game so far is played back, unseen
//   playing      both games in step
//   lost         the connection is gone; the host holds the seat for its
//                guest, the guest joins again about once a second
//   closed       the game is over or stopped
//
// Everything the other machine sends is held to bounds: answers ahead of
// the game, phase hashes ahead, the history and its counts, the
// connections at the host's door. A guest past them loses its connection
// (the host waits for it to join again); a host past them ends the
// guest's game.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "net/door.h"
#include "net/history.h"
#include "net/lockstep.h"
#include "net/netplay.h"
#include "net/transport.h"

enum class NetState : uint8_t { waiting, hello, catching_up, playing, lost, closed };
const char* net_state_name(NetState state);

class NetSession final : public NetGame, private Lockstep {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr long SHOW_WAITING_MS = 2000;  // the line of a wait for the other player after this
  static constexpr long CONNECT_MS = 5000;       // a handshake's silence before it is given up
  static constexpr long REJOIN_MS = 1000;        // a guest's attempts to join, at most this often
  static constexpr long CONNECT_TRY_MS = 1500;   // a connection not up by then is tried anew
  static constexpr size_t LINKS = Door::MAX_LINKS + 4;  // the door, the seat and its successor

  NetSession(plat::KeyRouter& keys, NetConfig config);
  ~NetSession() override;
  NetSession(const NetSession&) = delete;
  NetSession& operator=(const NetSession&) = delete;

  // Hosts or joins as the config says (see net_open).
  void open(gamesetup* setup);
  void install() override;
  void name_players(std::string players[2]) const override;
  int remote_side() const override { return remote_side_; }
  void finish() override;
  NetState state() const { return state_; }
  // The connection ends: what was sent goes through first, and the other
  // machine is told when the game has not ended. Also at the program's exit.
  void close();

 private:
  // Lockstep
  int remote_answer(const KeyQuestion& q) override;
  bool remote_person() const override { return remote_person_; }
  int replayed_answer(const KeyQuestion& q) override;
  bool replays(unsigned long number) const override { return number <= replay_through_; }
  int history_key(unsigned long number) const override { return told_.key_at(number); }
  void asked(const KeyQuestion& q, int key, const KeySource* by) override;
  void took(const KeyQuestion& q, int key) override;
  void phase_began(KeyAsker asker, unsigned long questions) override;

  void enter(NetState next);
  bool connected() const;
  void send(const NetMessage& m);
  void service(uint32_t ms);
  void handle(const NetEvent& e);
  void tick();
  bool lockstep_message(const NetMessage& m);
  void accept_answer(const NetMessage& m);
  void their_phase(const PhaseMark& m);
  void fault(const std::string& why);
  void show_waiting(long* shown);
  [[noreturn]] void stop(const std::string& why);

  // host
  void host(const gamesetup& setup);
  void at_door(const NetEvent& e);
  void from_guest(const NetEvent& e);
  void seat(NetLink link, const NetMessage& hello);
  void refuse(NetLink link, const std::string& why);
  void show_out(NetLink link, const std::string& why);
  void drop_guest(const std::string& why);
  // guest
  void join(gamesetup* setup);
  void attempt();
  void handshake(const NetEvent& e);
  void welcomed(const NetMessage& w);
  void map_piece(const NetMessage& m);
  void handshake_done();
  void from_host(const NetEvent& e);

  plat::KeyRouter& keys_;
  NetConfig config_;
  NetTransport net_;
  NetState state_ = NetState::waiting;
  bool hosting_ = false;
  int local_side_ = 0, remote_side_ = 1;
  bool remote_person_ = true;
  std::string remote_player_ = "human";
  uint64_t data_print_ = 0;
  NetLink peer_;  // the connection to the other machine, once it has shaken hands
  Clock::time_point lost_at_;
  long lost_shown_ = -1;  // the outage line over a person's own read (show_waiting)
  bool game_over_ = false;  // the ending is shown: the other machine may go

  // What the other machine has said, in order.
  Inbox inbox_;
  PhaseCheck phases_;
  Outbox outbox_;
  Pace pace_;
  unsigned shown_every_ = 1;  // as last given to the key router

  // Host: the game so far, the seat and the game as a guest is told it.
  GameLog log_;
  Door door_;
  uint64_t seat_token_ = 0;  // 0 until the first guest is welcomed
  bool seat_heard_ = false;  // the seated guest has sent something since its welcome
  NetMessage welcome_;
  std::string map_bytes_;  // the map's file a first-time guest is sent (or none)

  // Guest: where the host is, the seat, the handshake and the history.
  ENetAddress host_address_{};
  std::string join_name_;
  int join_port_ = 0;
  std::string seat_file_;
  uint64_t token_ = 0;
  NetMessage hello_;
  NetLink attempt_;
  Clock::time_point attempt_at_, heard_at_;
  bool welcomed_now_ = false;  // this attempt has its welcome
  bool attempt_up_ = false;    // this attempt's connection is up
  bool ever_welcomed_ = false;
  NetMessage first_welcome_;
  HistoryTold told_;
  MapTold map_told_;
  uint32_t replay_through_ = 0;  // a first join plays the game back up to this question
  unsigned long replayed_ = 0;
  Clock::time_point progress_at_;

  RemotePlayer remote_{*this};
  CatchingUp catch_up_{*this};
  Reporter reporter_{*this};
  plat::KeyObservation observation_;
};
