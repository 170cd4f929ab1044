// rogue.h: a peer that breaks the rules, for the trust tests: an ENet
// client or host in the test binary that says what the test tells it, in
// the network game's own messages or in any bytes.
#pragma once
#include <enet/enet.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/setup.h"
#include "net/protocol.h"
#include "platform/platform.h"
#include "support/support.h"

namespace rogue {

class Rogue {
 public:
  // A client, not connected yet.
  Rogue() : Rogue(false) {}
  // A host on a free loopback port (port()).
  static Rogue host() { return Rogue(true); }
  Rogue(Rogue&& o) noexcept : me_(o.me_), peer_(o.peer_), dropped_(o.dropped_) {
    o.me_ = nullptr;
    o.peer_ = nullptr;
  }
  Rogue(const Rogue&) = delete;
  Rogue& operator=(const Rogue&) = delete;
  ~Rogue() {
    if (me_) enet_host_destroy(me_);
  }

  int port() const { return me_->address.port; }

  // Connects to the host at `port` on loopback (retrying while it starts: a
  // slow build takes a while); false when it never answers.
  bool connect(int port, int attempts = 10) {
    ENetAddress a;
    enet_address_set_host(&a, "127.0.0.1");
    a.port = uint16_t(port);
    ENetEvent e;
    for (int i = 0; i < attempts; ++i) {
      if (peer_) enet_peer_reset(peer_);
      peer_ = enet_host_connect(me_, &a, 1, 0);
      if (enet_host_service(me_, &e, 2000) > 0 && e.type == ENET_EVENT_TYPE_CONNECT) return true;
    }
    return false;
  }

  // Host: waits up to `ms` for a guest and its first message.
  bool accept(NetMessage* first, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    ENetEvent e;
    while (std::chrono::steady_clock::now() < end)
      if (enet_host_service(me_, &e, 20) > 0) {
        if (e.type == ENET_EVENT_TYPE_CONNECT) peer_ = e.peer;
        if (e.type == ENET_EVENT_TYPE_RECEIVE) return take(e, first);
      }
    return false;
  }

  void send(const NetMessage& m) { send_bytes(net_encode(m)); }
  void send_bytes(const std::vector<uint8_t>& bytes) {
    if (!peer_) return;
    enet_peer_send(peer_, 0,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(me_);
  }

  // Sends `n` messages as fast as the connection takes them, many to a
  // datagram; stops early when the other end ends the connection.
  template <class Make>
  void flood(uint32_t n, Make make) {
    constexpr uint32_t BATCH = 2000;
    for (uint32_t i = 0; i < n && peer_ && !dropped_; ++i) {
      const std::vector<uint8_t> bytes = net_encode(make(i));
      enet_peer_send(peer_, 0,
                     enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
      if ((i + 1) % BATCH == 0 || i + 1 == n) drain();
    }
  }

  // What arrives within `ms` (until the first message with `one`), read as
  // messages; dropped() tells whether the other end ended the connection.
  std::vector<NetMessage> receive(int ms, bool one = false) {
    std::vector<NetMessage> got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    ENetEvent e;
    while (!dropped_ && std::chrono::steady_clock::now() < end) {
      if (enet_host_service(me_, &e, 10) <= 0) continue;
      if (e.type == ENET_EVENT_TYPE_DISCONNECT) dropped_ = true;
      NetMessage m;
      if (e.type == ENET_EVENT_TYPE_RECEIVE && take(e, &m)) {
        got.push_back(m);
        if (one) break;
      }
    }
    return got;
  }
  // Keeps the connection up (answering the other end's pings) for `ms`.
  void idle(int ms) { receive(ms); }
  bool dropped() const { return dropped_; }

 private:
  explicit Rogue(bool hosting) {
    enet_initialize();
    if (hosting) {
      ENetAddress a;
      enet_address_set_host(&a, "127.0.0.1");
      a.port = 0;
      me_ = enet_host_create(&a, 4, 1, 0, 0);
    } else {
      me_ = enet_host_create(nullptr, 1, 1, 0, 0);
    }
  }
  // Services the connection until what was sent is acknowledged (or the
  // other end is gone).
  void drain() {
    enet_host_flush(me_);
    ENetEvent e;
    for (int i = 0; i < 2000 && !dropped_; ++i) {
      if (enet_list_empty(&peer_->outgoingCommands) &&
          enet_list_empty(&peer_->sentReliableCommands))
        return;
      if (enet_host_service(me_, &e, 5) <= 0) continue;
      if (e.type == ENET_EVENT_TYPE_DISCONNECT) dropped_ = true;
      if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
    }
  }
  static bool take(ENetEvent& e, NetMessage* m) {
    std::string error;
    const bool ok = net_decode(e.packet->data, e.packet->dataLength, m, &error);
    enet_packet_destroy(e.packet);
    return ok;
  }

  ENetHost* me_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool dropped_ = false;
};

// The hello a guest of this very program and data says.
inline NetMessage good_hello(uint64_t token = 0) {
  NetMessage m;
  m.kind = MSG_HELLO;
  m.program = plat_version();
  m.data = std::strtoull(fingerprint_hash(data_fingerprint(support::dorple_data())).c_str(),
                         nullptr, 16);
  m.persons = 3;
  m.token = token;
  return m;
}

}  // namespace rogue
