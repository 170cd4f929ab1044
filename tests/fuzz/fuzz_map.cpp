// fuzz_map: the map file reader, re-reading into an existing map, and what
// is done with a built map: the view drawn and stepped, wrapped look-ups,
// reset, and a save read back; the same bytes read from memory (a chosen
// map) to the same map or the same refusal; and the fairness rules' reader
// and checks on them. Input: a map file. The scratch directory
// holds terrain images "a" (one frame) and "b" (two frames), so names in
// the corpus load real frames.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "mapgen/mapgen.h"
#include "tools/dm256/dm256.h"

namespace {

// A map built in the target, freed with the storage it was built with
// (re-reading may lower the sizes the map reports).
struct ownedmap {
  animap map;
  uint16_t width, height, numicons;
  template <class... A>
  explicit ownedmap(A... a) : map(a...), width(map.width), height(map.height), numicons(map.numicons) {}
  ~ownedmap() {
    map.width = width;
    map.height = height;
    map.numicons = numicons;
    fuzz::free_map(map);
  }
};

bool is_space(uint8_t c) { return c == ' ' || (c >= 9 && c <= 13); }

// A built map keeps its promises: codes below the icon count, states equal
// to codes, and a save that reads back the same (unless a code is a
// whitespace byte, which the file cannot hold).
void check_built(animap& m, fuzz::memfile& copy) {
  bool savable = true;
  for (int x = 0; x < m.width; ++x)
    for (int y = 0; y < m.height; ++y) {
      const animapsquare& s = m.squares[x][y];
      if (s.terrain >= m.numicons || s.state != s.terrain) std::abort();
      savable = savable && !is_space(s.terrain);
    }
  m.isinsquare(-1, -1, 0);
  m.isinsquare(m.width, m.height, 0);
  m.show(0, 0, 180, 100, 7, 4, HiddenPageOffs);
  m.reset();
  if (!savable) return;
  copy.set(nullptr, 0);
  m.save(copy.path());
  ownedmap back(copy.path());
  if (!back.map.built() || back.map.width != m.width || back.map.height != m.height ||
      back.map.numicons != m.numicons || back.map.squaresize != m.squaresize)
    std::abort();
  for (int x = 0; x < m.width; ++x)
    for (int y = 0; y < m.height; ++y)
      if (back.map.squares[x][y].terrain != m.squares[x][y].terrain) std::abort();
  for (int i = 0; i < m.numicons; ++i)
    if (std::strcmp(back.map.iconnames[i], m.iconnames[i]) != 0) std::abort();
}

void write_terrain(const char* name, uint8_t colour) {
  std::vector<uint8_t> px(24 * 24, colour);
  for (int i = 0; i < 24; ++i) px[size_t(i) * 25] = 0;  // a transparent diagonal
  dm256::write_file(name, dm256::encode_image(24, 24, px.data()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::enter_scratch(argc, argv);
  fuzz::display_up();
  write_terrain("a.drw", 40);
  write_terrain("b.drw", 41);
  write_terrain("b2.drw", 42);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::memfile file, copy;
  file.set(data, size);
  {
    ownedmap m(file.path());
    if (m.map.built()) check_built(m.map, copy);
    else if (!m.map.error[0] || std::memchr(m.map.error, 0, sizeof m.map.error) == nullptr)
      std::abort();  // a refusal always says why
  }
  {
    // From memory, as a chosen map is read: the same map or a refusal.
    ownedmap file_map(file.path());
    ownedmap memory_map("fuzz", std::string(reinterpret_cast<const char*>(data), size));
    if (file_map.map.built() != memory_map.map.built()) std::abort();
    if (memory_map.map.built()) {
      if (memory_map.map.width != file_map.map.width || memory_map.map.height != file_map.map.height)
        std::abort();
      for (int x = 0; x < memory_map.map.width; ++x)
        for (int y = 0; y < memory_map.map.height; ++y)
          if (memory_map.map.squares[x][y].terrain != file_map.map.squares[x][y].terrain) std::abort();
    }
  }
  {
    // The fairness rules take whatever the reader of their own takes, and
    // a grid read writes back to a grid of the same codes.
    mapgen::Grid g;
    std::string why;
    if (mapgen::decode(std::string(reinterpret_cast<const char*>(data), size), &g, &why)) {
      const std::vector<mapgen::Failure> unfair = mapgen::check_fair(g, mapgen::DEFAULT_ROOM);
      bool own_terrain = true;
      for (uint8_t c : g.codes) own_terrain = own_terrain && c < mapgen::NUM_TERRAIN;
      mapgen::Grid back;
      if (own_terrain && (!mapgen::decode(mapgen::encode(g), &back, &why) || back.codes != g.codes))
        std::abort();
      for (const mapgen::Failure& f : unfair)
        if (f.rule.empty() || f.x >= g.width || f.y >= g.height) std::abort();
    } else if (why.empty()) {
      std::abort();
    }
  }
  {
    ownedmap m(4, 24, 40, 20);
    m.map.loadicon(0, "a");
    m.map.loadicon(1, "b");
    if (m.map.load(file.path()) == 0) check_built(m.map, copy);
  }
  return 0;
}
