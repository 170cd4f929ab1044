// phase.h: the phases of a game: who the keyboard asks while each runs and
// its name, which the state dump and the journal's phase lines both use.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "platform/keysource.h"

enum class gamephase : uint8_t { title, allocation, dorple, grumjug, ending, count };

struct phaseinfo {
  gamephase phase;
  KeyAsker asker;    // who the keyboard asks while the phase runs
  const char* name;  // in the state dump and the journal
};

// One row a phase, in the enum's order.
inline constexpr phaseinfo PHASES[] = {
    {gamephase::title, KeyAsker::title, "title"},
    {gamephase::allocation, KeyAsker::allocation, "allocation"},
    {gamephase::dorple, KeyAsker::dorple_phase, "dorple"},
    {gamephase::grumjug, KeyAsker::grumjug_phase, "grumjug"},
    {gamephase::ending, KeyAsker::ending, "ending"},
};

constexpr bool phases_in_order() {
  for (size_t i = 0; i < std::size(PHASES); ++i)
    if (PHASES[i].phase != gamephase(i)) return false;
  return true;
}
static_assert(std::size(PHASES) == size_t(gamephase::count) && phases_in_order(),
              "PHASES holds one row a phase, in the order of gamephase");

// The row of a phase; a value outside the enum is taken for the title.
constexpr const phaseinfo& phase_info(gamephase p) {
  return size_t(p) < std::size(PHASES) ? PHASES[size_t(p)] : PHASES[0];
}

// The name of the phase whose asker this is; null for a still screen,
// which is no phase.
constexpr const char* asker_phase_name(KeyAsker a) {
  for (const phaseinfo& p : PHASES)
    if (p.asker == a) return p.name;
  return nullptr;
}
