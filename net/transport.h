// transport.h: the network game's connections over ENet (reliable, ordered
// delivery over UDP, IPv4). One transport is either a host listening on a
// port or a guest connecting out; it hands out events one at a time, each
// received message already read (protocol.h). A connection is named by a
// NetLink, which stays apart from every later connection in the same slot,
// so that a link kept after its connection ended never reaches another.
#pragma once
#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/protocol.h"

// One connection: its slot in the host's table and the connection's id.
struct NetLink {
  uint32_t slot = UINT32_MAX;
  uint32_t id = 0;
  bool operator==(const NetLink&) const = default;
  explicit operator bool() const { return slot != UINT32_MAX; }
};

struct NetEvent {
  enum class Type : uint8_t { none, connected, message, bad_message, disconnected };
  Type type = Type::none;
  NetLink link;
  NetMessage message;  // message
  std::string error;   // bad_message: why the bytes are no message
  uint32_t code = 0;   // disconnected: the code the other end gave
};

class NetTransport {
 public:
  // The disconnect code of a connection the host ended.
  static constexpr uint32_t DROPPED = 1;
  // The largest packet either side takes, a few times the largest message,
  // and what a connection may hold of packets not yet taken.
  static constexpr size_t MAX_PACKET = 1024;
  static constexpr size_t MAX_WAITING = size_t{256} * 1024;
  // A connection that hears nothing this long is ended (the game joins
  // again): ENet's resends, slowing as they fail, would otherwise leave a
  // link that came back unused for seconds.
  static constexpr uint32_t SILENT_MS = 3000;

  NetTransport() = default;
  ~NetTransport();
  NetTransport(const NetTransport&) = delete;
  NetTransport& operator=(const NetTransport&) = delete;

  // A host on `port` (0: any free one) keeping up to `links` connections at
  // once. False, with errno, when the port cannot be had.
  bool listen(uint16_t port, size_t links);
  // A guest, with one connection at a time. False when ENet cannot start.
  bool open_guest();
  // The port listened on (the one the system picked for port 0).
  uint16_t port() const;
  // False when the name cannot be found (names and IPv4 addresses only).
  static bool resolve(const std::string& name, uint16_t port, ENetAddress* address);

  // Starts a connection; it is up at its `connected` event. A null link
  // when no slot is free.
  NetLink connect(const ENetAddress& address);
  // Waits up to `ms` for the next event (0: only what has arrived).
  bool poll(uint32_t ms, NetEvent* event);

  void send(NetLink link, const NetMessage& m);
  // Ends the connection once what was sent is through (a disconnected
  // event follows), with `code` for the other end.
  void close(NetLink link, uint32_t code = 0);
  // Ends the connection at once, without waiting (no event follows).
  void drop(NetLink link);
  // True while the link's connection is up or being set up.
  bool alive(NetLink link) const;
  // The other end's IPv4 address (0 for a link that is gone).
  uint32_t address_of(NetLink link) const;

  // Takes and drops every event until `link` has closed or `ms` passed.
  void wait_closed(NetLink link, uint32_t ms);

  // Ends every connection at once and the transport with them.
  void shut();

  uint32_t bytes_sent() const;
  uint32_t bytes_received() const;
  bool open() const { return host_ != nullptr; }

 private:
  bool start();
  void limit();
  ENetPeer* peer(NetLink link) const;
  NetLink link_of(const ENetPeer* p) const;
  void new_id(const ENetPeer* p);

  ENetHost* host_ = nullptr;
  bool started_ = false;
  bool hosting_ = false;
  std::vector<uint32_t> ids_;  // by slot: the id of its newest connection
  uint32_t last_id_ = 0;
};
