// maps.cpp: a --map value found (a shipped or player's map by name, a file,
// a generated map), and the chosen map made the running game's.
#include "game/maps.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "anim/anim.h"
#include "platform/platform.h"
#include "platform/safefile.h"

namespace fs = std::filesystem;

// The fairness rules' room for the Grumjugs holds every piece the game lets
// them have.
static_assert(mapgen::DEFAULT_ROOM >= MAX_GRUMJUGS);

namespace {

constexpr const char* RANDOM = "random";
constexpr int RANDOM_WIDTH = mapgen::MIN_WIDTH, RANDOM_HEIGHT = mapgen::MIN_HEIGHT;

// A name is letters, digits, '-' and '_': nothing that reaches another folder.
bool plain_name(const std::string& s) {
  // With no dot or slash let through below, a name cannot be ".." or hold a path, so joining it to
  // a folder stays in that folder.
  if (s.empty() || s.size() > 40) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '_'))
      return false;
  return true;
}

// The folders maps are found in by name, in order: the data's, the player's.
std::vector<fs::path> map_folders() {
  std::vector<fs::path> folders = {fs::path("maps")};
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // A relative or empty XDG_DATA_HOME is passed over in favour of HOME. When neither is an
  // absolute path the list holds the data's folder alone, which received_map takes as the player
  // having none.
  if (xdg && xdg[0] == '/') folders.push_back(fs::path(xdg) / "dorplewander" / "maps");
  else if (home && home[0] == '/')
    folders.push_back(fs::path(home) / ".local" / "share" / "dorplewander" / "maps");
  return folders;
}

// A fingerprint as hash_bytes writes it: sixteen lowercase hex digits.
bool fingerprint_name(const std::string& s) {
  // The test is strict because received_map turns the text into a file name, and the text may come
  // from a host.
  return s.size() == 16 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Where a map received from a host with this fingerprint is kept ("" when
// the player has no maps folder).
fs::path received_map(const std::string& hash) {
  const std::vector<fs::path> folders = map_folders();
  // A single folder is the data's own, where nothing received is kept. The player's folder is the
  // last in the list.
  if (folders.size() < 2 || !fingerprint_name(hash)) return {};
  return folders.back() / "received" / (hash + ".map");
}

// Reads the whole file into bytes. On failure it returns false with error set, and bytes may hold
// part of the file, so callers use them only after true. The shown text is what messages call the
// file, which may differ from the path opened.
bool read_map_file(const std::string& path, const std::string& shown, std::string* bytes,
                   std::string* error) {
  FILE* f = plat::open_regular(path.c_str());
  if (!f) return *error = shown + ": cannot be opened: " + plat::open_error(errno), false;
  bytes->clear();
  char buf[65536];
  size_t n = 0;
  // The size is tested after each read, so a huge file is dropped at most one buffer past the
  // limit. A file of exactly MAP_FILE_MAX bytes passes; one byte more is still appended, which
  // lets the size test below notice it.
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes->size() <= MAP_FILE_MAX)
    bytes->append(buf, n);
  // The error flag belongs to the stream and has to be read before fclose.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return *error = shown + ": cannot be read", false;
  if (bytes->size() > MAP_FILE_MAX)
    return *error = shown + ": larger than " + std::to_string(MAP_FILE_MAX >> 20) + " MB; no map is",
           false;
  return true;
}

// Takes plain decimal digits only; stoul alone would also accept leading spaces, a sign, or "12x"
// as 12. A value above most is still stored in v, but the result is false.
bool number(const std::string& s, unsigned long most, unsigned long* v) {
  if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  *v = std::stoul(s);
  return *v <= most;
}

// "random[:SEED[:WxH[:vN]]]": the generated map and its full name.
bool random_map(const std::string& value, uint16_t seed, std::string* name, std::string* bytes,
                std::string* error) {
  std::vector<std::string> parts;
  size_t at = 0;
  // Each colon closes a part and the rest becomes the last one: "random:7:90x60" gives "random",
  // "7" and "90x60". "random:" gives an empty second part, which number refuses.
  for (size_t colon; (colon = value.find(':', at)) != std::string::npos; at = colon + 1)
    parts.push_back(value.substr(at, colon - at));
  parts.push_back(value.substr(at));
  // Parts left out keep these defaults, the seed being the caller's. The name handed back spells
  // out all four values, so looking it up again gives the same map whatever seed is passed then.
  unsigned long s = seed, w = RANDOM_WIDTH, h = RANDOM_HEIGHT, v = mapgen::GENERATOR_VERSION;
  const std::string usage = "random, random:SEED or random:SEED:WIDTHxHEIGHT";
  bool ok = parts.size() <= 4 && (parts.size() < 2 || number(parts[1], 4294967295UL, &s));
  if (ok && parts.size() >= 3) {
    const size_t x = parts[2].find('x');
    // A missing side, as in "90x", is an empty string and fails in number. The 9999 bound keeps
    // the values small enough for the casts to int further down; the real limits are tested next.
    ok = x != std::string::npos && number(parts[2].substr(0, x), 9999, &w) &&
         number(parts[2].substr(x + 1), 9999, &h);
    ok = ok && w >= unsigned(mapgen::MIN_WIDTH) && w <= unsigned(mapgen::MAX_WIDTH) &&
         h >= unsigned(mapgen::MIN_HEIGHT) && h <= unsigned(mapgen::MAX_HEIGHT);
  }
  if (ok && parts.size() == 4) ok = parts[3].size() > 1 && parts[3][0] == 'v' && number(parts[3].substr(1), 9999, &v);
  if (!ok)
    return *error = "bad map '" + value.substr(0, 60) + "': " + usage + " (sizes " +
                    std::to_string(mapgen::MIN_WIDTH) + "x" + std::to_string(mapgen::MIN_HEIGHT) +
                    " to " + std::to_string(mapgen::MAX_WIDTH) + "x" +
                    std::to_string(mapgen::MAX_HEIGHT) + ")",
           false;
  // The same seed may draw different land under another generator, so a name with another version
  // is refused instead of quietly giving a different map.
  if (v != unsigned(mapgen::GENERATOR_VERSION))
    return *error = "the map " + value.substr(0, 60) + " was made by generator version " +
                    std::to_string(v) + "; this game has version " +
                    std::to_string(mapgen::GENERATOR_VERSION),
           false;
  *name = std::string(RANDOM) + ":" + std::to_string(s) + ":" + std::to_string(w) + "x" +
          std::to_string(h) + ":v" + std::to_string(v);
  *bytes = mapgen::encode(mapgen::generate(uint32_t(s), int(w), int(h)));
  return true;
}

}  // namespace

// Tries the readings of a value in a fixed order: the classic map, a generated one, a name in the
// map folders, then a file path. On success name holds the form to store and look up later, and
// bytes the map's contents. The classic map is reported as success with both empty, so callers
// test name before using bytes.
bool find_map(const std::string& value, uint16_t seed, std::string* name, std::string* bytes,
              std::string* error) {
  if (value.empty() || value == "classic") return name->clear(), bytes->clear(), true;
  // rfind from position 0 is a prefix test, so "randomly" is not taken for a generated map.
  if (value == RANDOM || value.rfind(std::string(RANDOM) + ":", 0) == 0)
    return random_map(value, seed, name, bytes, error);
  // A plain name found in no folder is not an error yet: it falls through and is tried as a file
  // in the start directory.
  if (plain_name(value)) {
    for (const fs::path& folder : map_folders()) {
      const fs::path file = folder / (value + ".map");
      std::error_code ec;
      if (fs::exists(file, ec)) {
        *name = value;
        // The first folder holding the name decides. If that file cannot be read the search ends
        // with its error and does not go on to the next folder.
        return read_map_file(file.string(), value, bytes, error);
      }
    }
  }
  // A file, named from the directory the game was started in.
  const fs::path file = (fs::path(plat_start_directory()) / value).lexically_normal();
  // Passing an error code keeps exists from throwing; a path that cannot be examined is reported
  // as not found.
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    // The first dozen names, so that the line stays one line.
    std::string known;
    const std::vector<std::string> names = map_names();
    for (size_t i = 0; i < names.size() && i < 12; ++i) known += (known.empty() ? "" : ", ") + names[i];
    if (names.size() > 12) known += ", ...";
    return *error = "no map named '" + value.substr(0, 60) + "' and no such file (maps: classic" +
                    (known.empty() ? "" : ", " + known) + ", random)",
           false;
  }
  *name = file.string();
  return read_map_file(file.string(), value.substr(0, 60), bytes, error);
}

// Stores the map's name and fingerprint together, since use_map later compares the two. The
// classic map gets an empty fingerprint. After false the setup may already hold the new name
// beside the old fingerprint, so it should not be used.
bool set_setup_map(const std::string& value, gamesetup* setup, std::string* bytes,
                   std::string* error) {
  if (!find_map(value, setup->seed, &setup->map, bytes, error)) return false;
  setup->map_hash = setup->map.empty() ? std::string() : hash_bytes(*bytes);
  return true;
}

// Tells names that can be looked up on another machine from file paths. find_map stores a path
// joined to the start directory, whose slashes make plain_name refuse it.
bool map_by_name(const std::string& name) {
  return name.empty() || plain_name(name) || name.rfind(std::string(RANDOM) + ":", 0) == 0;
}

// "classic" is left out because find_map answers it before looking in any folder, so a file of
// that name would not be reached by it.
bool plain_map_name(const std::string& name) { return plain_name(name) && name != "classic"; }

std::vector<std::string> map_names() {
  std::vector<std::string> names;
  for (const fs::path& folder : map_folders()) {
    std::vector<std::string> here;
    std::error_code ec;
    // With the error code a missing folder gives an empty range, so a player without a maps folder
    // adds no names. Subfolders are not entered, which keeps the maps under "received" out of the
    // list.
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
      const std::string stem = e.path().stem().string();
      if (e.path().extension() == ".map" && plain_name(stem) && e.is_regular_file(ec)) here.push_back(stem);
    }
    std::sort(here.begin(), here.end());
    // Names are sorted within a folder, with the data's folder first. A name in both is listed
    // once, as find_map would open only the first.
    for (const std::string& n : here)
      if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  }
  return names;
}

// Makes sure the host's map can be found later by use_map, writing a file only when no matching
// copy exists. The bytes are checked against the fingerprint before anything else, so a file is
// never stored under a fingerprint it does not have.
bool keep_received_map(const gamesetup& setup, const std::string& bytes, std::string* error) {
  if (!fingerprint_name(setup.map_hash) || hash_bytes(bytes) != setup.map_hash)
    return *error = "the host's map does not match its fingerprint", false;
  std::string name, mine, why;
  // A map of the player's own with the same name but other contents does not count. The host's is
  // then kept under its fingerprint, and the player's file stays untouched.
  if (find_map(setup.map, setup.seed, &name, &mine, &why) && hash_bytes(mine) == setup.map_hash)
    return true;
  const fs::path file = received_map(setup.map_hash);
  if (file.empty()) return *error = "no maps folder to keep the host's map in (HOME is not set)", false;
  std::error_code ec;
  if (fs::exists(file, ec)) {
    std::string kept;
    // A kept copy that is damaged or unreadable falls through and is written again.
    if (read_map_file(file.string(), file.string(), &kept, &why) && hash_bytes(kept) == setup.map_hash)
      return true;
  }
  // The error code is not looked at: if the folder could not be made, the write below fails and
  // reports it.
  fs::create_directories(file.parent_path(), ec);
  if (!plat::write_file(file.string().c_str(), "the host's map", [&](FILE* f) {
        return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
      }))
    return *error = "cannot keep the host's map in " + file.parent_path().string(), false;
  return true;
}

// Takes the fingerprint of the file as it is now. use_map reads the file again and stops if it has
// changed in between.
void use_edited_map(const std::string& path, gamesetup* setup) {
  std::string bytes, error;
  if (!find_map(path, setup->seed, &setup->map, &bytes, &error)) plat_fatal(1, "%s", error.c_str());
  setup->map_hash = hash_bytes(bytes);
}

mapgen::Grid map_grid(const animap& map) {
  mapgen::Grid g(map.width, map.height, mapgen::T_GRASS);
  for (int y = 0; y < map.height; ++y)
    for (int x = 0; x < map.width; ++x) g.set(x, y, map.squares[x][y].terrain);
  return g;
}

battlefield field_of_map(const animap& map) {
  const mapgen::Field f = mapgen::field_of(map_grid(map));
  battlefield b{};
  // The areas include both end columns. With left 3 and right 20, west is 3 to 4, east is 19 to 20
  // and ground is 4 to 18: it shares the second west column but stops short of the east zone.
  b.west = {f.left, f.top, f.left + 1, f.bottom};
  b.east = {f.right - 1, f.top, f.right, f.bottom};
  b.ground = {f.left + 1, f.top, f.right - 2, f.bottom};
  b.king_x = f.king_x();
  b.king_y = f.top;
  b.arrive_x = f.arrive_x();
  b.arrive_y = f.top;
  return b;
}

// Returns the map to play on, or ends the program with a message. For a chosen map it also sets
// game_map and game_field; the classic map is returned with both left as they were.
animap* use_map(animap* classic, const gamesetup& setup, bool network) {
  if (setup.map.empty()) return classic;
  if (network && !map_by_name(setup.map))
    plat_fatal(1, "the host's map is a file of its own, not a map's name: %.60s", setup.map.c_str());
  std::string name, bytes, error;
  bool found = find_map(setup.map, setup.seed, &name, &bytes, &error);
  // A map of that name that is not the setup's, or none: the one a host
  // sent, kept under its fingerprint.
  if ((!found || hash_bytes(bytes) != setup.map_hash) && map_by_name(setup.map)) {
    // A kept copy replaces the bytes only if its fingerprint matches. Otherwise what find_map gave
    // stays, and the checks below report that error, not the one in why.
    const fs::path kept = received_map(setup.map_hash);
    std::string other, why;
    std::error_code ec;
    if (!kept.empty() && fs::exists(kept, ec) && read_map_file(kept.string(), setup.map, &other, &why) &&
        hash_bytes(other) == setup.map_hash)
      bytes = other, found = true;
  }
  if (!found) plat_fatal(1, "%s", error.c_str());
  const std::string shown = setup.map.substr(0, 60);
  // An empty fingerprint means there is nothing to compare with, and the map is taken as found.
  if (!setup.map_hash.empty() && hash_bytes(bytes) != setup.map_hash)
    plat_fatal(1, "the map %s is not the one this game was set up with (its fingerprint differs)",
               shown.c_str());
  auto* map = new animap(shown.c_str(), bytes);
  game_map = map;  // the running game's from here on, whatever follows
  if (!map->built()) plat_fatal(1, "%s", map->error[0] ? map->error : "the map cannot be read");
  const mapgen::Grid grid = map_grid(*map);
  const mapgen::Field f = mapgen::field_of(grid);
  // The size is tested before field_of_map, whose columns are counted inwards from both edges and
  // would cross on a field that is too narrow.
  if (map->width < mapgen::MIN_WIDTH || map->height < mapgen::MIN_HEIGHT ||
      f.columns() < mapgen::MIN_FIELD_COLUMNS || f.rows() < mapgen::MIN_FIELD_ROWS)
    plat_fatal(1,
               "%s: the map is %d x %d squares with open ground over %d x %d; the game needs at "
               "least %d x %d squares and %d x %d of ground",
               shown.c_str(), map->width, map->height, f.empty() ? 0 : f.columns(),
               f.empty() ? 0 : f.rows(), mapgen::MIN_WIDTH, mapgen::MIN_HEIGHT,
               mapgen::MIN_FIELD_COLUMNS, mapgen::MIN_FIELD_ROWS);
  // Set before the square checks below, which take their positions from it.
  game_field = field_of_map(*map);
  if (network) {
    const std::vector<mapgen::Failure> unfair = mapgen::check_fair(grid, mapgen::DEFAULT_ROOM);
    if (!unfair.empty())
      plat_fatal(1, "%s: a network game is played on fair maps only: %s", shown.c_str(),
                 unfair[0].rule.c_str());
  }
  // One row serves both squares, because field_of_map puts the king and the arrivals on the
  // field's top row.
  for (int x : {game_field.king_x, game_field.arrive_x})
    if (map->square(x, game_field.king_y).state != CLASS_OPEN)
      plat_fatal(1, "%s: square (%d, %d) must be open ground (GrumKing, reinforcements)",
                 shown.c_str(), x, game_field.king_y);
  if (!has_grumjug_ground(map))
    plat_fatal(1, "%s: no open square for the Grumjugs between the start and safe columns",
               shown.c_str());
  return map;
}
