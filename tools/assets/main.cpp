// main.cpp: dorple_assets, which checks every source in assets/ and writes the
// game's data files: palette, font, title logo, animation frames, terrain
// frames and the map, plus the contact sheet of all the art and the icons
// of the web page and the desktop.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/assets/gamedata.h"
#include "tools/dm256/dm256.h"

namespace fs = std::filesystem;
using namespace assets;

namespace {

struct Options {
  std::string source, out, sheet, icon, icons;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--source") o.source = argv[i + 1];
    else if (flag == "--out") o.out = argv[i + 1];
    else if (flag == "--sheet") o.sheet = argv[i + 1];
    else if (flag == "--icon") o.icon = argv[i + 1];
    else if (flag == "--icons") o.icons = argv[i + 1];
    else throw Failure("unknown option " + flag);
  }
  if (o.source.empty() || o.out.empty() || argc % 2 == 0)
    throw Failure("usage: dorple_assets --source <assets dir> --out <data dir> [--sheet <png>] [--icon <png>] [--icons <dir>]");
  return o;
}

void write(const fs::path& path, const std::vector<uint8_t>& bytes) {
  // The reason comes from errno, which write_file leaves set when it returns false.
  if (!dm256::write_file(path.string(), bytes))
    throw Failure(path.string() + ": cannot be written (" + std::strerror(errno) + ")");
}

// Scales each channel from 0..255 to 0..63, and the added 127 rounds to the nearest step instead
// of down. For example 255 gives 16192 / 255 = 63, 3 gives 316 / 255 = 1 and 2 gives 253 / 255 =
// 0.
std::array<uint8_t, 768> six_bit(const Palette& palette) {
  std::array<uint8_t, 768> rgb6{};
  for (size_t i = 0; i < 256; ++i)
    for (size_t c = 0; c < 3; ++c) rgb6[i * 3 + c] = uint8_t((palette[i][c] * 63 + 127) / 255);
  return rgb6;
}

// Every terrain named by the map must be a terrain animation of the manifest.
void check_terrain_names(const MapSource& map, const std::vector<Animation>& animations,
                         const std::string& map_path) {
  for (size_t code = 0; code < map.names.size(); ++code) {
    const std::string& name = map.names[code];
    // A code without an icon needs no animation.
    if (name == "-") continue;
    bool found = false;
    for (const Animation& a : animations)
      if (a.entry.base == name) {
        if (a.entry.kind != Kind::terrain)
          throw Failure(map_path + ": terrain code " + std::to_string(code) + " names \"" + name +
                        "\", which the manifest lists as a sprite");
        found = true;
      }
    if (!found)
      throw Failure(map_path + ": terrain \"" + name + "\" is not in the manifest");
  }
}

// A view of one picture that owns no pixels. The pointer leads into an Animation's frames, so the
// animations must outlive it and their vector must not grow meanwhile.
struct Frame {
  int width = 0, height = 0;
  const std::vector<uint8_t>* pixels = nullptr;
  std::string owner;
};

// Every frame file by name. Two families may share a file (an 8-letter base
// ending in a digit is also a frame of its neighbour: "grumbomb" frame 4 is
// grumbom4.drw), but only with the very same picture.
std::map<std::string, Frame> frame_files(const std::vector<Animation>& animations,
                                         const fs::path& art) {
  std::map<std::string, Frame> files;
  for (const Animation& a : animations)
    for (size_t f = 0; f < a.frames.size(); ++f) {
      Frame frame{a.entry.frame_width, a.entry.frame_height, &a.frames[f], a.entry.base};
      // emplace leaves an existing entry alone, so the first family to use a name stays its owner
      // and later ones are compared with it.
      auto [it, fresh] = files.emplace(a.files[f], frame);
      if (fresh) continue;
      const Frame& other = it->second;
      // The sizes are compared as well as the bytes, because a 2x8 and a 4x4 picture can hold the
      // same 16 indices.
      if (other.width != frame.width || other.height != frame.height ||
          *other.pixels != *frame.pixels)
        throw Failure((art / (a.entry.base + ".png")).string() + ": frame " + std::to_string(f + 1) +
                      " is the file " + a.files[f] + ", which \"" + other.owner +
                      "\" also writes with a different picture; draw the same picture in both");
    }
  return files;
}

int run(const Options& o) {
  fs::path src(o.source), out(o.out);
  Palette palette = read_gpl((src / "dm256.gpl").string());
  std::string map_path = (src / "dorple.map.txt").string();
  MapSource map = read_map(map_path);
  check_map(map, map_path);
  std::vector<uint8_t> font = read_font((src / "font6x8.txt").string());

  std::vector<Animation> animations;
  for (const ManifestEntry& e : read_manifest((src / "manifest.txt").string())) {
    fs::path png = src / "art" / (e.base + ".png");
    animations.push_back(load_animation(e, png.string(), palette, map.square));
    check_allocation_margin(animations.back(), png.string());
  }
  std::map<std::string, Frame> files = frame_files(animations, src / "art");
  check_terrain_names(map, animations, map_path);

  fs::create_directories(out);
  for (const auto& [name, frame] : files)
    write(out / name, dm256::encode_image(frame.width, frame.height, frame.pixels->data(),
                                          dm256::Coding::rle));
  // Frames left over from an earlier, longer animation would be loaded too.
  for (const fs::directory_entry& d : fs::directory_iterator(out))
    if (d.path().extension() == ".drw" && !files.count(d.path().filename().string()))
      fs::remove(d.path());
  auto rgb6 = six_bit(palette);
  write(out / "dm256.pal", dm256::encode_palette(rgb6.data()));
  write(out / "6x8b.fnt", font);
  write(out / "dorple.map", encode_map(map));
  if (!o.sheet.empty()) write_indexed_png(o.sheet, contact_sheet(animations, palette, font));
  if (!o.icon.empty()) write_indexed_png(o.icon, game_icon(animations, palette, 192));
  // The desktop's icons, in the folders of an icon theme.
  if (!o.icons.empty())
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
      const std::string n = std::to_string(size);
      const fs::path dir = fs::path(o.icons) / (n + "x" + n) / "apps";
      fs::create_directories(dir);
      write_indexed_png((dir / "dorplewander.png").string(), game_icon(animations, palette, size));
    }
  std::printf("dorple_assets: %zu animations, %zu image files written to %s\n", animations.size(),
              files.size(), out.string().c_str());
  return 0;
}

}  // namespace

// Failure has its own handler, and the second one takes other standard exceptions, such as those
// of std::filesystem. Both fall through to the final return of 1.
int main(int argc, char** argv) {
  try {
    return run(parse(argc, argv));
  } catch (const Failure& f) {
    std::fprintf(stderr, "dorple_assets: %s\n", f.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dorple_assets: %s\n", e.what());
  }
  return 1;
}
