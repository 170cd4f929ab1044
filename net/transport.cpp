// transport.cpp: the ENet host behind the network game's connections. Each
// slot of ENet's peer table keeps the id of its newest connection; a slot
// that ENet hands to a new connection gets a new id.
#include "net/transport.h"

#include <chrono>
#include <cstring>
#include <vector>

// Carries the game's messages over one ENet host, opened by listen for many links or by open_guest
// for one. Callers hold a NetLink, a slot plus an id, and peer() turns it back into an ENet peer
// only while that id is the slot's current one. poll drives the traffic and yields one event a
// call; send, close and drop do nothing for a stale link.
NetTransport::~NetTransport() { shut(); }

// The host goes before ENet itself is deinitialized, and the reset fields make a second call do
// nothing.
void NetTransport::shut() {
  if (host_) enet_host_destroy(host_);
  host_ = nullptr;
  ids_.clear();
  if (started_) enet_deinitialize();
  started_ = false;
}

bool NetTransport::start() {
  if (!started_) started_ = enet_initialize() == 0;
  return started_;
}

// A packet larger than any message, or a peer holding more than a few
// hundred messages' worth it has not delivered, is refused by ENet itself.
void NetTransport::limit() {
  host_->maximumPacketSize = MAX_PACKET;
  host_->maximumWaitingData = MAX_WAITING;
  ids_.assign(host_->peerCount, 0);
}

bool NetTransport::listen(uint16_t port, size_t links) {
  if (!start()) return false;
  ENetAddress address;
  address.host = ENET_HOST_ANY;
  address.port = port;
  host_ = enet_host_create(&address, links, 1, 0, 0);
  // Tells poll that connections come from outside and need an id on arrival.
  hosting_ = true;
  if (host_) limit();
  return host_ != nullptr;
}

bool NetTransport::open_guest() {
  if (!start()) return false;
  host_ = enet_host_create(nullptr, 1, 1, 0, 0);
  if (host_) limit();
  return host_ != nullptr;
}

uint16_t NetTransport::port() const { return host_ ? host_->address.port : 0; }

bool NetTransport::resolve(const std::string& name, uint16_t port, ENetAddress* address) {
  if (enet_address_set_host(address, name.c_str()) != 0) return false;
  address->port = port;
  return true;
}

ENetPeer* NetTransport::peer(NetLink link) const {
  if (!host_ || !link || link.slot >= host_->peerCount) return nullptr;
  // If slot 2 had id 7 and was reused as id 9, the old link {2, 7} no longer matches and gives
  // null.
  return ids_[link.slot] == link.id ? &host_->peers[link.slot] : nullptr;
}

NetLink NetTransport::link_of(const ENetPeer* p) const {
  const auto slot = uint32_t(p - host_->peers);
  return {slot, ids_[slot]};
}

void NetTransport::new_id(const ENetPeer* p) { ids_[size_t(p - host_->peers)] = ++last_id_; }

NetLink NetTransport::connect(const ENetAddress& address) {
  ENetPeer* p = host_ ? enet_host_connect(host_, &address, 1, 0) : nullptr;
  if (!p) return {};
  // The id is set before the connection is up, so the caller can already match later events to
  // this link.
  new_id(p);
  return link_of(p);
}

// A link still connecting or disconnecting counts as alive.
bool NetTransport::alive(NetLink link) const {
  const ENetPeer* p = peer(link);
  return p && p->state != ENET_PEER_STATE_DISCONNECTED && p->state != ENET_PEER_STATE_ZOMBIE;
}

uint32_t NetTransport::address_of(NetLink link) const {
  const ENetPeer* p = peer(link);
  return p ? p->address.host : 0;
}

bool NetTransport::poll(uint32_t ms, NetEvent* event) {
  ENetEvent e;
  // Zero (nothing within ms) and a negative result (failure) both come back as false.
  if (!host_ || enet_host_service(host_, &e, ms) <= 0) return false;
  *event = NetEvent();
  switch (e.type) {
    case ENET_EVENT_TYPE_CONNECT:
      // An incoming connection gets its id here; an outgoing one has it.
      if (hosting_) new_id(e.peer);
      // The zeros keep ENet's defaults; only the longest silence is changed.
      enet_peer_timeout(e.peer, 0, 0, SILENT_MS);
      event->type = NetEvent::Type::connected;
      break;
    case ENET_EVENT_TYPE_RECEIVE: {
      // Decoding reads the packet's memory, so the packet is destroyed afterwards.
      const bool ok =
          net_decode(e.packet->data, e.packet->dataLength, &event->message, &event->error);
      enet_packet_destroy(e.packet);
      event->type = ok ? NetEvent::Type::message : NetEvent::Type::bad_message;
      break;
    }
    case ENET_EVENT_TYPE_DISCONNECT:
      event->type = NetEvent::Type::disconnected;
      event->code = e.data;
      break;
    default:
      return false;
  }
  // A disconnected slot keeps its id until reuse, so this event still names the link the caller
  // knows.
  event->link = link_of(e.peer);
  return true;
}

void NetTransport::send(NetLink link, const NetMessage& m) {
  ENetPeer* p = peer(link);
  // Once close has been called the state is no longer connected, so later messages are dropped
  // silently.
  if (!p || p->state != ENET_PEER_STATE_CONNECTED) return;
  const std::vector<uint8_t> bytes = net_encode(m);
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  // ENet owns the packet once it is queued; after a failure it is still ours to free.
  if (packet && enet_peer_send(p, 0, packet) != 0) enet_packet_destroy(packet);
  enet_host_flush(host_);
}

// Packets already queued are delivered before the disconnect.
void NetTransport::close(NetLink link, uint32_t code) {
  if (ENetPeer* p = peer(link)) enet_peer_disconnect_later(p, code);
}

// Cuts at once, losing queued packets, and poll reports no disconnected event for it.
void NetTransport::drop(NetLink link) {
  if (ENetPeer* p = peer(link)) enet_peer_disconnect_now(p, 0);
}

void NetTransport::wait_closed(NetLink link, uint32_t ms) {
  using clock = std::chrono::steady_clock;
  const auto end = clock::now() + std::chrono::milliseconds(ms);
  NetEvent e;
  // Short polls keep the deadline within about 50 ms; events of other links met here are
  // discarded.
  while (alive(link) && clock::now() < end)
    if (poll(50, &e) && e.type == NetEvent::Type::disconnected && e.link == link) return;
}

uint32_t NetTransport::bytes_sent() const { return host_ ? host_->totalSentData : 0; }

uint32_t NetTransport::bytes_received() const { return host_ ? host_->totalReceivedData : 0; }
