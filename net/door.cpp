// door.cpp: the host's door, held to its bounds.
#include "net/door.h"

#include <algorithm>

// Keeps the connections at the host's door in order of arrival and holds the list to its bounds.
// arrived() makes room by pushing out the oldest before it appends the newcomer; show_out() sets a
// new deadline but leaves the entry in its place, so deadlines need not be in order and expired()
// looks through the whole list.
void Door::push_out_oldest(uint32_t address, bool same_address, std::vector<NetLink>* out) {
  for (auto it = links_.begin(); it != links_.end(); ++it)
    if (!same_address || it->address == address) {
      out->push_back(it->link);
      links_.erase(it);
      return;
    }
}

void Door::arrived(NetLink link, uint32_t address, Time now, std::vector<NetLink>* out) {
  // Counted afresh for each test, as every push-out shrinks the list. A fifth link from one
  // address pushes out that address's oldest.
  const auto from_address = [&] {
    return size_t(std::count_if(links_.begin(), links_.end(),
                                [&](const Entry& e) { return e.address == address; }));
  };
  while (from_address() >= PER_ADDRESS) push_out_oldest(address, true, out);
  while (links_.size() >= MAX_LINKS) push_out_oldest(address, false, out);
  links_.push_back({link, address, now + HELLO_MS, false});
}

bool Door::waiting(NetLink link) const {
  return std::any_of(links_.begin(), links_.end(),
                     [&](const Entry& e) { return e.link == link && !e.leaving; });
}

bool Door::holds(NetLink link) const {
  return std::any_of(links_.begin(), links_.end(), [&](const Entry& e) { return e.link == link; });
}

void Door::show_out(NetLink link, Time now) {
  for (Entry& e : links_)
    if (e.link == link) {
      e.leaving = true;
      e.deadline = now + LEAVE_MS;
    }
}

void Door::forget(NetLink link) {
  std::erase_if(links_, [&](const Entry& e) { return e.link == link; });
}

void Door::expired(Time now, std::vector<NetLink>* out) {
  for (const Entry& e : links_)
    if (e.deadline <= now) out->push_back(e.link);
  std::erase_if(links_, [&](const Entry& e) { return e.deadline <= now; });
}
