// door.h: the host's door: the connections that have not said hello yet,
// and those being shown out after a refusal. Each must say hello within
// HELLO_MS and is gone LEAVE_MS after it was shown out; no address holds
// more than PER_ADDRESS of them and all together no more than MAX_LINKS:
// past either bound the oldest goes, so that a flood of connections that
// say nothing cannot keep a real guest out (the newest always gets its
// chance to say hello).
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/transport.h"

class Door {
 public:
  using Time = std::chrono::steady_clock::time_point;
  static constexpr size_t MAX_LINKS = 16;
  static constexpr size_t PER_ADDRESS = 4;
  static constexpr std::chrono::milliseconds HELLO_MS{2000};
  static constexpr std::chrono::milliseconds LEAVE_MS{1000};

  // A new connection from `address`; the connections it pushes out (to be
  // dropped at once) are added to *out.
  void arrived(NetLink link, uint32_t address, Time now, std::vector<NetLink>* out);
  // True for a connection that has not said hello yet.
  bool waiting(NetLink link) const;
  // True for any connection at the door.
  bool holds(NetLink link) const;
  // A connection refused or dropped: it is closing.
  void show_out(NetLink link, Time now);
  // The connection has gone, or was let in.
  void forget(NetLink link);
  // Connections past their time, to be dropped at once.
  void expired(Time now, std::vector<NetLink>* out);
  size_t size() const { return links_.size(); }

 private:
  struct Entry {
    NetLink link;
    uint32_t address;
    Time deadline;
    bool leaving;
  };
  void push_out_oldest(uint32_t address, bool same_address, std::vector<NetLink>* out);

  std::vector<Entry> links_;  // oldest first
};
