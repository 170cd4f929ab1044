// relay.h: a UDP relay between a guest and the host on loopback that breaks
// the link as a test's fault plan says: a share of the datagrams lost each
// way, a delay on the rest, and cuts (every datagram dropped) of a given
// length, each begun by the first datagram that carries a chosen message
// one way (an answer to a chosen question: a side in command, the buying),
// which is lost with the rest.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "net/protocol.h"
#include "support/support.h"

namespace netgame {

class Relay {
 public:
  using Clock = std::chrono::steady_clock;
  // A cut of `ms` that begins with the first datagram towards the host
  // (`to_host`) or the guest that carries `message`'s bytes.
  struct Cut {
    NetMessage message;
    bool to_host = true;
    int ms = 0;
  };

  Relay(int to_port, double loss, int delay_ms, std::vector<Cut> plan = {})
      : to_(to_port), loss_(loss), delay_(delay_ms), plan_(std::move(plan)) {
    sock_ = support::loopback_udp_socket(&port);
    back_ = socket(AF_INET, SOCK_DGRAM, 0);
    timeval tv{0, 2000};
    setsockopt(sock_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(back_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    worker_ = std::thread([this] { run(); });
  }
  ~Relay() {
    stop_ = true;
    worker_.join();
    close(sock_);
    close(back_);
  }
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  int port = 0;
  // The cuts of the plan begun so far, and when the last one ended.
  int cuts_begun() const { return begun_; }
  // Datagrams towards the host that carried a guest's hello (a join, and
  // every join again; ENet's resends count too).
  int hellos() const { return hellos_; }
  Clock::time_point healed_at() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return healed_at_;
  }

 private:
  struct Held {
    Clock::time_point due;
    bool to_host;
    std::string bytes;
  };

  // True while a cut is on; the plan's next cut begins with `datagram`
  // when it carries the cut's message.
  bool cutting(Clock::time_point now, const std::string* datagram = nullptr, bool to_host = false) {
    if (now < cut_until_) return true;
    if (cut_on_) {
      cut_on_ = false;
      std::lock_guard<std::mutex> lock(mutex_);
      healed_at_ = now;
    }
    if (!datagram || size_t(begun_) >= plan_.size()) return false;
    const Cut& c = plan_[size_t(begun_)];
    const std::vector<uint8_t> m = net_encode(c.message);
    if (c.to_host != to_host ||
        datagram->find(std::string(m.begin(), m.end())) == std::string::npos)
      return false;
    cut_until_ = now + std::chrono::milliseconds(c.ms);
    cut_on_ = true;
    ++begun_;
    return true;
  }

  bool passes(std::mt19937& pick, Clock::time_point now, const std::string& datagram, bool to_host) {
    return !cutting(now, &datagram, to_host) && pick() % 1000 >= loss_ * 1000;
  }

  void run() {
    std::mt19937 pick(7);
    std::vector<Held> queue;
    sockaddr_in guest{}, host{};
    host.sin_family = AF_INET;
    host.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    host.sin_port = htons(uint16_t(to_));
    char buf[4096];
    while (!stop_) {
      sockaddr_in from{};
      socklen_t len = sizeof from;
      ssize_t n = recvfrom(sock_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
      auto now = Clock::now();
      if (n > 0) {
        guest = from;
        std::string d(buf, size_t(n));
        if (d.find(HELLO_BYTES) != std::string::npos) ++hellos_;
        if (passes(pick, now, d, true)) queue.push_back({due(now), true, std::move(d)});
      }
      n = recv(back_, buf, sizeof buf, 0);
      now = Clock::now();
      if (n > 0) {
        std::string d(buf, size_t(n));
        if (passes(pick, now, d, false)) queue.push_back({due(now), false, std::move(d)});
      }
      const bool cut = cutting(now);
      for (size_t i = 0; i < queue.size();) {
        if (queue[i].due > now && !cut) {
          ++i;
          continue;
        }
        const Held& h = queue[i];
        if (cut)
          ;  // what was under way when the link went is lost with it
        else if (h.to_host)
          sendto(back_, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<sockaddr*>(&host), sizeof host);
        else
          sendto(sock_, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<sockaddr*>(&guest), sizeof guest);
        queue.erase(queue.begin() + long(i));
      }
    }
  }
  Clock::time_point due(Clock::time_point now) const { return now + std::chrono::milliseconds(delay_); }

  int to_, sock_ = -1, back_ = -1;
  double loss_;
  int delay_;
  std::vector<Cut> plan_;
  // A hello's kind and magic, as on the wire.
  inline static const std::string HELLO_BYTES = {char(MSG_HELLO), 0x44, 0x57, 0x4e, 0x50};
  std::atomic<int> begun_{0}, hellos_{0};
  Clock::time_point cut_until_{};
  bool cut_on_ = false;
  mutable std::mutex mutex_;
  Clock::time_point healed_at_{};
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace netgame
