// animap.cpp: the tile map model (squares, terrain icons and names, queries
// and changes of squares) and the map file: its reader, which checks a whole
// file before anything is built, its writer, and re-reading into a map.
//
// A map file holds the icon count, the square size, the width and the height
// as integers (optional sign; 0x hexadecimal, leading 0 octal, else decimal),
// then one terrain base name per icon, then one raw byte per square, rows
// from the top, whitespace (bytes 9 to 13 and 32) skipped before every item
// and every code byte. Bounds of a file the reader accepts: 1 to 256 icons
// (codes are bytes), squares of 1 to 255 pixels (the size is kept in 8 bits),
// 1 to ANIMAP_MAX_WIDTH columns, 1 to ANIMAP_MAX_HEIGHT rows and at most
// ANIMAP_MAX_SQUARES squares; names of 1 to 14 bytes, none of them zero;
// codes below the icon count; names are plain base names (no '/', no "..",
// no leading '.'). Anything else is refused with a message in
// `error`.
#include <sys/mman.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "anim/anim.h"
#include "platform/safefile.h"
#include "platform/stdlib16.h"

namespace {

constexpr long MAX_ICONS = 256;
constexpr long MAX_SQUARESIZE = 255;
constexpr int NAME_LENGTH = 14;

bool is_space(int c) { return c == ' ' || (c >= 9 && c <= 13); }

// Byte-wise reading of an open file, with the extraction rules of the map
// file: numbers, words and single non-whitespace bytes.
class filereader {
public:
  explicit filereader(FILE* f) : file(f) {}

  int get() { return pushed ? back[--pushed] : getc(file); }
  void unget(int c) {
    if (c != EOF) back[pushed++] = c;
  }

  // Skips whitespace; the next byte, or EOF.
  int peek_item() {
    int c = get();
    while (c != EOF && is_space(c)) c = get();
    unget(c);
    return c;
  }

  int byte() {
    peek_item();
    return get();
  }

  // 1 read, 0 end of file, -1 no number here. Large values saturate.
  int number(long& value) {
    int c = byte();
    if (c == EOF) return 0;
    bool negative = c == '-';
    if (c == '-' || c == '+') c = get();
    if (digit(c, 10) < 0) return -1;
    int base = 10;
    if (c == '0') {
      base = 8;
      c = get();
      if (c == 'x' || c == 'X') {
        int d = get();
        if (digit(d, 16) >= 0) {
          base = 16;
          c = d;
        } else {
          unget(d);  // "0x" without a hex digit is the number 0
        }
      }
    }
    constexpr long long most = 1LL << 40;
    long long v = 0;
    for (; digit(c, base) >= 0; c = get()) {
      v = v * base + digit(c, base);
      if (v > most) v = most;
    }
    unget(c);
    value = long(negative ? -v : v);
    return 1;
  }

  // Length of the word read into out (at most max bytes kept), 0 at the end
  // of the file; a length above max means the word was longer.
  int word(char* out, int max) {
    if (peek_item() == EOF) return 0;
    int n = 0;
    int c = get();
    for (; c != EOF && !is_space(c); c = get()) {
      if (n < max) out[n] = char(c);
      n++;
    }
    unget(c);
    out[n < max ? n : max] = 0;
    return n;
  }

private:
  static int digit(int c, int base) {
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : 99;
    return d < base ? d : -1;
  }

  FILE* file;
  int back[2] = {};
  int pushed = 0;
};

// A map file as read and checked, before anything is built from it.
struct mapfile {
  long numicons = 0, squaresize = 0, width = 0, height = 0;
  std::vector<char> names;     // numicons slots of 15 bytes
  std::vector<uint8_t> codes;  // row by row, each row from x = 0
};

struct limit {
  const char* item;
  long mapfile::*field;
  long most;
};
constexpr limit limits[] = {
    {"icon count", &mapfile::numicons, MAX_ICONS},
    {"square size", &mapfile::squaresize, MAX_SQUARESIZE},
    {"width", &mapfile::width, ANIMAP_MAX_WIDTH},
    {"height", &mapfile::height, ANIMAP_MAX_HEIGHT},
};

using message = char[256];

// Writes the reason for a refusal: the prefix (the file's name, or nothing)
// and the formatted text, cut to the message's size.
__attribute__((format(printf, 3, 4))) void report(message& error, const char* prefix,
                                                  const char* format, ...) {
  size_t n = strlen(prefix);
  if (n > sizeof error / 2) n = sizeof error / 2;
  memcpy(error, prefix, n);
  va_list args;
  va_start(args, format);
  vsnprintf(error + n, sizeof error - n, format, args);
  va_end(args);
}

// Checks the four sizes; prefix names the file ("" for none).
bool check_sizes(const mapfile& m, const char* prefix, message& error) {
  for (const limit& l : limits) {
    long v = m.*l.field;
    if (v < 1 || v > l.most) {
      report(error, prefix, "%s %ld is out of range (1 to %ld)", l.item, v, l.most);
      return false;
    }
  }
  if (m.width * m.height > ANIMAP_MAX_SQUARES) {
    report(error, prefix, "width %ld by height %ld makes %ld squares, more than %ld", m.width,
           m.height, m.width * m.height, ANIMAP_MAX_SQUARES);
    return false;
  }
  return true;
}

bool read_header(filereader& in, mapfile& m, const char* prefix, message& error) {
  for (const limit& l : limits) {
    int r = in.number(m.*l.field);
    if (r <= 0) {
      report(error, prefix, "%s %s", l.item,
             r == 0 ? "is missing (the file ends early)" : "is not a number");
      return false;
    }
  }
  return check_sizes(m, prefix, error);
}

bool read_names(filereader& in, mapfile& m, const char* prefix, message& error) {
  m.names.assign(size_t(m.numicons) * 15, 0);
  for (long i = 0; i < m.numicons; i++) {
    char* name = &m.names[size_t(i) * 15];
    int n = in.word(name, NAME_LENGTH);
    if (n == 0 || n > NAME_LENGTH) {
      report(error, prefix, "the name of terrain %ld %s", i,
             n == 0 ? "is missing (the file ends early)" : "is longer than 14 characters");
      return false;
    }
    // A zero byte would cut the name short: a file name cannot hold one,
    // and a save would write a different name.
    if (strlen(name) != size_t(n)) {
      report(error, prefix, "the name of terrain %ld holds a zero byte", i);
      return false;
    }
    // A name is a file's base name in the data directory: nothing that
    // reaches elsewhere or names a hidden file.
    if (name[0] == '.' || strchr(name, '/') || strstr(name, "..")) {
      report(error, prefix,
             "the name of terrain %ld is not a plain file name (no '/', \"..\" or leading '.')", i);
      return false;
    }
  }
  return true;
}

bool read_codes(filereader& in, mapfile& m, const char* prefix, message& error) {
  m.codes.resize(size_t(m.width * m.height));
  size_t i = 0;
  for (long y = 0; y < m.height; y++) {
    for (long x = 0; x < m.width; x++, i++) {
      int c = in.byte();
      if (c == EOF || c >= m.numicons) {
        if (c == EOF)
          report(error, prefix,
                 "the terrain code of square (%ld, %ld) is missing "
                 "(the file ends early)",
                 x, y);
        else
          report(error, prefix,
                 "the terrain code %d of square (%ld, %ld) is not "
                 "below the icon count %ld",
                 c, x, y, m.numicons);
        return false;
      }
      m.codes[i] = uint8_t(c);
    }
  }
  return true;
}

// Reads and checks a whole map from an open file (closed here); false with
// error set when it is refused. `filename` names it in the messages.
bool read_open_mapfile(FILE* file, const char* filename, mapfile& m, message& error) {
  char prefix[200];
  snprintf(prefix, sizeof prefix, "%s: ", filename);
  filereader in(file);
  bool ok = read_header(in, m, prefix, error) && read_names(in, m, prefix, error) &&
            read_codes(in, m, prefix, error);
  fclose(file);
  return ok;
}

// Reads and checks a whole map file; false with error set when it is refused.
bool read_mapfile(const char* filename, mapfile& m, message& error) {
  FILE* file = plat::open_regular(filename);
  if (!file) {
    report(error, filename, ": cannot be opened: %s", plat::open_error(errno));
    return false;
  }
  return read_open_mapfile(file, filename, m, error);
}

// All squares in one block, the columns one after the other. The advance
// sweep walks rows, one column's length apart in memory, so a large map asks
// for huge pages to keep that stride from missing the address cache at every
// square.
animapsquare* allocate_squares(long count) {
  constexpr size_t HUGE_PAGE = size_t(2) << 20;
  size_t bytes = size_t(count) * sizeof(animapsquare);
  bool large = bytes >= HUGE_PAGE;
  size_t rounded = large ? (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE : bytes;
  void* memory = large ? std::aligned_alloc(HUGE_PAGE, rounded) : std::malloc(bytes);
  if (!memory) return nullptr;
#ifdef MADV_HUGEPAGE
  if (large) madvise(memory, rounded, MADV_HUGEPAGE);
#endif
  auto* block = static_cast<animapsquare*>(memory);
  for (long i = 0; i < count; i++) new (&block[i]) animapsquare;
  return block;
}

// Allocates the storage of a map whose sizes are set; false without memory
// (nothing is kept then).
bool allocate(animap& map) {
  map.squares = new (std::nothrow) animapsquare*[map.width]();
  map.icons = new (std::nothrow) animicon[map.numicons];
  map.iconnames = new (std::nothrow) char[map.numicons][15]();
  animapsquare* block = map.squares ? allocate_squares(long(map.width) * map.height) : nullptr;
  if (block && map.icons && map.iconnames) {
    for (int x = 0; x < map.width; x++) map.squares[x] = block + long(x) * map.height;
    return true;
  }
  std::free(block);
  map.release();
  return false;
}

// Loads the names' terrain icons and sets every square from a checked file.
void fill(animap& map, const mapfile& m) {
  for (int i = 0; i < m.numicons; i++) map.loadicon(i, &m.names[size_t(i) * 15]);
  size_t i = 0;
  for (int y = 0; y < m.height; y++)
    for (int x = 0; x < m.width; x++) map.setsquare(unsigned(x), unsigned(y), m.codes[i++]);
}

void set_sizes(animap& map, const mapfile& m) {
  map.numicons = uint16_t(m.numicons);
  map.squaresize = uint8_t(m.squaresize);
  map.width = uint16_t(m.width);
  map.height = uint16_t(m.height);
}

}  // namespace

void animap::release() {
  if (squares) std::free(squares[0]);  // the block of all squares
  delete[] squares;
  delete[] icons;
  delete[] iconnames;
  squares = nullptr;
  icons = nullptr;
  iconnames = nullptr;
}

animap::animap(int nicons, int size, int columns, int rows) {
  mapfile m;
  m.numicons = nicons;
  m.squaresize = size & 0xff;  // kept in 8 bits
  m.width = columns;
  m.height = rows;
  if (!check_sizes(m, "", error)) return;
  set_sizes(*this, m);
  if (!allocate(*this)) report(error, "", "no memory for a map of %d by %d", columns, rows);
}

animap::animap(const char* filename) {
  mapfile m;
  if (!read_mapfile(filename, m, error)) return;
  set_sizes(*this, m);
  if (!allocate(*this)) {
    report(error, filename, ": no memory for a map of %ld by %ld", m.width, m.height);
    return;
  }
  fill(*this, m);
}

animap::animap(const char* name, const std::string& bytes) {
  mapfile m;
  // A map held in memory is read as the same checked file would be.
  FILE* file = bytes.empty() ? nullptr : fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  if (!file) {
    report(error, name, ": %s", bytes.empty() ? "the map is empty" : "cannot be read");
    return;
  }
  if (!read_open_mapfile(file, name, m, error)) return;
  set_sizes(*this, m);
  if (!allocate(*this)) {
    report(error, name, ": no memory for a map of %ld by %ld", m.width, m.height);
    return;
  }
  fill(*this, m);
}

// Re-reads a map file into the existing storage. A file whose icon count,
// width or height exceeds the map's changes nothing; a smaller one is taken,
// and its sizes become the map's.
int animap::load(const char* filename) {
  if (!squares) {
    report(error, filename, ": the map has no storage to load into");
    return -1;
  }
  mapfile m;
  message why;
  if (!read_mapfile(filename, m, why)) {
    memcpy(error, why, sizeof error);
    return -1;
  }
  if (m.numicons > numicons || m.width > width || m.height > height) {
    report(error, filename,
           ": %ld by %ld squares with %ld terrain icons do not fit "
           "this map of %d by %d squares with %d",
           m.width, m.height, m.numicons, width, height, numicons);
    return -1;
  }
  set_sizes(*this, m);
  fill(*this, m);
  error[0] = 0;
  return 0;
}

// Written whole or not at all (safefile.h); a failure is said on stderr.
void animap::save(const char* filename) {
  if (!squares) return;
  plat::write_file(filename, "the map ", [this](FILE* file) {
    fprintf(file, "%u\n%u\n%u\n%u\n", unsigned(numicons), unsigned(squaresize), unsigned(width),
            unsigned(height));
    for (int i = 0; i < numicons; i++) fprintf(file, "%s\n", iconnames[i]);
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++) putc(squares[x][y].terrain, file);
    return ferror(file) == 0;
  });
}

namespace {

int wrap(int v, int size) {
  if (size <= 0) return 0;
  v %= size;
  return v < 0 ? v + size : v;
}

}  // namespace

uint64_t animapsquare::next_version() {
  static uint64_t last = 0;
  return ++last;
}

int animap::wrapcolumn(int x) const { return wrap(x, width); }

int animap::wraprow(int y) const { return wrap(y, height); }

animapsquare& animap::square(int x, int y) { return squares[wrapcolumn(x)][wraprow(y)]; }

void animap::count_kind(int kind) {
  counted_kind = int16_t(kind);
  if (!squares) return;
  for (int x = 0; x < width; x++)
    for (int y = 0; y < height; y++) {
      animapsquare& sq = squares[x][y];
      sq.counted = 0;
      for (const animactor* a = sq.occupants; a; a = a->next) sq.counted += a->kind == kind;
    }
}

bool animap::may_hold(const animapsquare& sq, uint8_t kind, const animactor* self) const {
  if (kind != counted_kind) return true;
  const uint32_t own = self && self->listed && self->kind == kind ? 1 : 0;
  return sq.counted != own;
}

animactor* animap::isinsquare(int x, int y, uint8_t kind) {
  if (!squares) return nullptr;
  const animapsquare& sq = square(x, y);
  if (!may_hold(sq, kind)) return nullptr;
  for (animactor* a = sq.occupants; a; a = a->next)
    if (a->kind == kind) return a;
  return nullptr;
}

// Squares outside the map and codes without a terrain icon change nothing.
void animap::setsquare(unsigned x, unsigned y, uint8_t code) {
  if (!squares || x >= width || y >= height || code >= numicons) return;
  animapsquare& s = squares[x][y];
  s.terrain = code;
  s.state = code;
  s.frame = icons[code].head;
}

void animap::reset() {
  if (!squares) return;
  for (int x = 0; x < width; x++)
    for (int y = 0; y < height; y++) setsquare(unsigned(x), unsigned(y), squares[x][y].terrain);
}

void animap::randomize() {
  if (!squares) return;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      setsquare(unsigned(x), unsigned(y), uint8_t(dw::random(numicons)));
}

void animap::loadicon(int index, const char* name) {
  if (!icons || index < 0 || index >= numicons) return;
  icons[index].addall(name, 1);
  snprintf(iconnames[index], sizeof iconnames[index], "%s", name);
}
