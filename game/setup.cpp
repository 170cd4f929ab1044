// setup.cpp: a game's setup from the command line, and the hashes of the
// game's data files and of its state.
#include "game/setup.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/dorple.h"
#include "game/aids/aids.h"
#include "game/maps.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/stdlib16.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk, which the hashes depend on. A file that can't
// be opened gives an empty string.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A host offers fair maps only: it says so before it waits for a guest.
void refuse_unfair(const char* value, const std::string& bytes) {
  mapgen::Grid grid;
  std::string why;
  std::vector<mapgen::Failure> unfair;
  if (mapgen::decode(bytes, &grid, &why)) unfair = mapgen::check_fair(grid, mapgen::DEFAULT_ROOM);
  else unfair.push_back({why});
  // A map that doesn't decode was given its reason as a single failure above, so both refusals
  // share this message. Only the first broken rule is told.
  if (!unfair.empty())
    plat_fatal(1, "%.60s: a network game is played on fair maps only: %s", value,
               unfair[0].rule.c_str());
}

}  // namespace

// The computer at each level against itself, the Dorples at 35: the
// Grumjug points where each side wins about half (the computer's
// Grumjugs need about three times the classic points).
const fairpoints FAIR_POINTS[10] = {
    {0, 1, {35, 160}}, {0, 2, {35, 114}}, {0, 3, {35, 111}}, {0, 4, {35, 88}}, {0, 5, {35, 87}},
    {1, 1, {35, 160}}, {1, 2, {35, 114}}, {1, 3, {35, 111}}, {1, 4, {35, 88}}, {1, 5, {35, 87}},
};

// Level 0 stands for a side the computer doesn't play. Levels 3 and 0 pick side 0 at level 3,
// giving 35 and 111; levels 3 and 3 pick the same row; levels 2 and 4 match no case and return
// false.
bool fair_points(const std::string players[2], int16_t points[2]) {
  const int levels[2] = {plat::player_level(players[0]), plat::player_level(players[1])};
  int side = -1;
  if (levels[0] && !levels[1]) side = 0;
  if (levels[1] && !levels[0]) side = 1;
  if (levels[0] && levels[0] == levels[1]) side = 0;
  if (side < 0) return false;
  for (const fairpoints& f : FAIR_POINTS)
    if (f.computer_side == side && f.level == levels[side]) {
      points[0] = f.points[0];
      points[1] = f.points[1];
      return true;
    }
  return false;
}

gamesetup command_line_setup(int argc, char** argv) {
  gamesetup setup;
  for (int side = 0; side < 2; ++side) setup.players[side] = plat_player(side);
  // Two numbers after the program's name win over the fair points, which are looked up only
  // without them.
  if (argc == 3) {
    setup.points[0] = int16_t(dw::atoi(argv[1]));
    setup.points[1] = int16_t(dw::atoi(argv[2]));
  } else if (plat_fair()) {
    // The result can be ignored: on false the points keep the defaults that gamesetup gave them.
    fair_points(setup.players, setup.points);
  }
  dw::randomize();
  // Read after randomize, which settles the seed that the setup records.
  setup.seed = uint16_t(dw::seed());
  setup.settings = aids_setting();
  setup.data = data_fingerprint(".");
  if (const char* value = plat_map_option()) {
    std::string bytes, error;
    if (!set_setup_map(value, &setup, &bytes, &error)) plat_fatal(2, "%s", error.c_str());
    // An empty map name is the classic map, which needs neither the name check nor the fairness
    // check.
    if (!setup.map.empty() && plat_net_options().host_port >= 0) {
      if (!map_by_name(setup.map))
        plat_fatal(2,
                   "a network game plays maps by name: put %.60s in "
                   "~/.local/share/dorplewander/maps/ and give its name",
                   value);
      refuse_unfair(value, bytes);
    }
  }
  return setup;
}

std::string settings_without_questions(const std::string& settings) {
  std::istringstream in(settings);
  std::string out;
  // Reading by words drops only a whole word equal to AID_QUESTIONS and joins the rest with single
  // spaces, whatever spacing came in.
  for (std::string word; in >> word;)
    if (word != AID_QUESTIONS) out += (out.empty() ? "" : " ") + word;
  return out;
}

std::string hash_bytes(std::string_view bytes) {
  uint64_t h = 14695981039346656037ULL;
  // The unsigned char matters: a byte of 0x80 or more would otherwise be sign-extended where char
  // is signed, and change the high bits of the hash. The product wraps modulo 2 to the 64th, as
  // the algorithm needs.
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

std::vector<datafile> data_fingerprint(const std::string& dir) {
  std::vector<datafile> files;
  std::error_code ec;
  // Subdirectories are not entered. With the error code, a directory that can't be opened gives an
  // empty list, not an exception.
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_regular_file(ec)) continue;
    files.push_back({e.path().filename().string(), hash_bytes(read_file(e.path()))});
  }
  // Directory order is unspecified and differs between machines; fingerprint_hash depends on the
  // order, so the list is sorted by name.
  std::sort(files.begin(), files.end(),
            [](const datafile& a, const datafile& b) { return a.name < b.name; });
  return files;
}

std::string fingerprint_hash(const std::vector<datafile>& files) {
  std::string all;
  // The name is hashed along with the contents, so a renamed file changes the result too.
  for (const datafile& f : files) all += f.name + " " + f.hash + "\n";
  return hash_bytes(all);
}

std::string state_dump_hash(int* turn, int* game_score) {
  *turn = game.turns;
  *game_score = game.score;
  // Always the one-line form with no extra fields: the spacing is part of what is hashed, and the
  // aids' message must not count.
  return hash_bytes(state_json(true, ""));
}
