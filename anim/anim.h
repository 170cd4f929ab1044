// anim.h: the animation library. Images and sprites, animated icons and their
// viewers, command scripts, actors that stand and move on a tile map, facing
// actors, one-shot events, and the tile map with its view.
//
// Plain classes with public fields; lists are intrusive and link objects they
// do not own. Operations report failure by a null pointer or a small negative
// number; nothing here throws.
#pragma once
#include <cstdint>

class animap;
class animactor;

// ---- images and palettes (icon.cpp) --------------------------------------

// One image in a display form: 0 planar bitmap, 1 compiled bitmap.
class icon {
public:
  int16_t width = 0;
  int16_t height = 0;
  uint8_t format = 0;
  uint8_t* bitmap = nullptr;  // owned; null while nothing is loaded

  uint8_t* load(const char* filename, uint8_t format);
  void show(int x, int y, unsigned page);        // opaque
  void showmasked(int x, int y, unsigned page);  // colour 0 transparent
  void hide(int x, int y, unsigned destpage, unsigned srcpage);

  // Reads a DM256 image file into this icon's display form; stores the
  // header's width and height as soon as they are read.
  uint8_t* _load(const char* filename, int& width, int& height);
};

// Expands the run-length stream of a pixel buffer in place. length is the
// length of the data read into the buffer, capacity the buffer's size; the
// expansion never writes past capacity. 0, or -1 without memory.
int _DMdecompress(uint8_t* buffer, unsigned long length, unsigned long capacity);

// Builds a compiled bitmap from a linear bitmap for a logical line width in
// bytes. Null when it cannot.
uint8_t* AllocatedSprite(int bytewidth, uint8_t* linear);

// The size AllocatedSprite reserves for a linear bitmap before shrinking:
// (width * height * 7) / 2 + 25 in 16-bit arithmetic, sides signed 8-bit.
int16_t sprite_estimate(const uint8_t* linear);

// Loads colours 0..254 from a DM256 palette file: 0, -1 (no file), -2 (bad header).
int _DMloadpal(const char* filename);

// ---- animated icons (animicon.cpp) ---------------------------------------

class animicon_node {
public:
  animicon_node* next = nullptr;
  animicon_node* prev = nullptr;
  icon image;
};

// A ring of frames.
class animicon {
public:
  animicon_node* head = nullptr;
  animicon_node* tail = nullptr;
  animicon_node* current = nullptr;

  virtual void show(int x, int y, unsigned page);  // opaque, then steps
  virtual void draw(int x, int y, unsigned page);  // masked, no step
  virtual ~animicon() = default;

  uint8_t* add(const char* filename, uint8_t format);
  int addall(const char* basename, uint8_t format);
  void removetail();
  void hide(int16_t x, int16_t y, uint16_t destpage, uint16_t srcpage);
};

// A viewer of one animation. The virtual destructor comes after the slots
// of the operations so that self-deleting events are freed whole.
class animslave {
public:
  animicon_node* frame = nullptr;  // not owned

  virtual void advance(int n);
  virtual void advance();
  virtual void show(int x, int y, unsigned page);
  virtual ~animslave() = default;

  void draw(int x, int y, unsigned page);
};

// ---- scripts (script.cpp) -------------------------------------------------

// Script command codes (script_node::command).
enum : uint8_t {
  CMD_IDLE = 0,  // one tick in place; a facing actor turns to the front
  CMD_STEP = 1,  // one fine move by (dx, dy)
  CMD_MOVE = 2,  // queued as param steps of (dx, dy) / param each
  CMD_FACE = 3,  // a facing actor turns to facing param
};

class script_node {
public:
  script_node* next = nullptr;
  uint8_t command;
  int16_t param;
  int16_t param2;
  int16_t dx;
  int16_t dy;

  script_node(uint8_t cmd, int p, int p2, int stepx, int stepy)
      : command(cmd), param(int16_t(p)), param2(int16_t(p2)), dx(int16_t(stepx)),
        dy(int16_t(stepy)) {}
};

// A first-in, first-out queue of commands; owns its nodes. A queued command
// wakes the owning actor (the map sweep passes sleeping ones).
class script {
public:
  script_node* head = nullptr;
  script_node* tail = nullptr;
  script_node* current = nullptr;
  animactor* owner = nullptr;  // not owned; null for a queue of no actor

  script() = default;
  script(const script&) = delete;
  script& operator=(const script&) = delete;
  ~script();

  void addcommand(uint8_t command, int param, int param2, int dx, int dy);
  void addline(uint8_t command, int param, int param2, int dx, int dy);
  void advance_line();
  void consume();  // drops the performed front command (the actor's tick)
};

// ---- actors (actor.cpp) ---------------------------------------------------

// The kind given to assign_icon, assign_event or assign_fevent that makes
// the actor's kind equal to its icon or set number.
constexpr uint8_t KIND_OF_SET = 255;

class animactor : public animslave {
public:
  script commands;
  uint8_t iconnum = 0;
  uint8_t kind = 0;
  int16_t x = 0;
  int16_t y = 0;
  uint8_t finex = 0;
  uint8_t finey = 0;
  bool listed = false;          // stands in the occupant list of square (x, y)
  animactor* next = nullptr;    // next occupant of the same square
  animactor* parent = nullptr;  // spawner of this substitute
  animactor* child = nullptr;   // substitute spawned by this actor
  animap* map = nullptr;
  // Known to rest (see resting()) since the map's sweep last looked, with
  // no change since: the sweep passes a square whose occupants all sleep.
  bool asleep = false;

  static animicon actor_icons[20];

  animactor() { commands.owner = this; }

  using animslave::advance;
  void advance() override;
  // True when a tick would change nothing of the actor (no child, no
  // command, a frame that does not step), a search of its square for the
  // map's counted kind aside. An actor's tick searches its square for no
  // other kind; the sweep walks every square holding the counted kind.
  virtual bool resting() const;
  // Ends a sleep: every change of a listed actor that a tick or a draw sees
  // (its frame, facing, child, commands, square) goes through here.
  void wake();
  void show(int x, int y, unsigned page) override;
  virtual animactor* isinsquare(uint8_t kind);
  // Draws the frame (or the child in its place). The map view leaves out an
  // occupant whose frame a later occupant of the square draws at the same
  // offsets, since that draw covers it.
  virtual void draw(int x, int y, unsigned page);
  virtual void spawn(animactor* child);
  virtual void assign_icon(uint8_t icon, uint8_t kind);
  // Changes the kind, keeping the square's count of the map's counted kind;
  // every change of a listed actor's kind goes through here.
  void set_kind(uint8_t kind);

  static int load_actor(int n, const char* basename);
  void put(int x, int y);
  void remove();
  void moveto(int x, int y);
  void finemoverel(int dx, int dy);
};

// ---- facing actors (factor.cpp) ------------------------------------------

class factor : public animactor {
public:
  animicon_node* dirframes[10] = {};
  uint8_t facing = 5;

  static animicon ficon_table[200];  // set * 10 + facing

  // The animation of a set facing the viewer (facing 5), as the screens
  // show a piece.
  static animicon& front_icon(int set) { return ficon_table[set * 10 + 5]; }

  using animactor::advance;
  using animactor::assign_icon;
  void advance() override;
  bool resting() const override;
  void spawn(animactor* child) override;

  // Ten base names, for facings 0 to 9; an empty name loads nothing.
  static void load_factor(int set, const char* const names[10]);
  // kind KIND_OF_SET makes the kind equal to the set.
  void assign_icon(int set, int mode, int kind);
  void turn(uint8_t facing);
};

// ---- events (event.cpp, fevent.cpp) --------------------------------------

// A one-shot animation that removes and deletes itself when it has played.
class event : public animactor {
public:
  static animicon event_icons[10];

  using animactor::advance;
  void advance() override;
  bool resting() const override { return false; }  // plays until it ends

  static int load_event(int n, const char* basename);
  void assign_event(uint8_t icon, uint8_t kind);
  void addat(int x, int y, int finex, int finey);
};

// A one-shot animation of one facing.
class fevent : public factor {
public:
  static animicon fevent_table[200];

  using factor::advance;
  void advance() override;
  bool resting() const override { return false; }  // plays until it ends

  static void load_fevent(int set, const char* const names[10]);
  void assign_fevent(int set, int mode, uint8_t kind);
  void addat(int x, int y, int finex, int finey);
};

// ---- the tile map (animap.cpp: model and file; mapview.cpp: view) ---------

class animapsquare : public animslave {
public:
  uint8_t terrain = 0;
  uint8_t state = 0;
  uint32_t counted = 0;  // occupants of the map's counted kind
  uint32_t awake = 0;    // occupants not asleep
  // Changes whenever the list or a sleeping occupant changes; unique across
  // all squares ever made, so that the view can keep what it worked out
  // about a square whose occupants all sleep.
  uint64_t version = next_version();
  animactor* occupants = nullptr;

  static uint64_t next_version();
  void changed() { version = next_version(); }
};

// Drawn on a square of the view between its terrain and its occupants, so
// that it hides none of the pieces (the player aids use it). (x, y) is the
// square, wrapped onto the map; (left, top) its top-left pixel on the page.
class animapoverlay {
public:
  virtual void square(int x, int y, int left, int top, unsigned page) = 0;
  virtual ~animapoverlay() = default;
};

// Largest maps the file reader accepts.
constexpr int ANIMAP_MAX_WIDTH = 4096;
constexpr int ANIMAP_MAX_HEIGHT = 4096;
constexpr long ANIMAP_MAX_SQUARES = 4194304;

class animap {
public:
  uint8_t squaresize = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t numicons = 0;
  animapsquare** squares = nullptr;  // squares[x][y]
  animicon* icons = nullptr;
  char (*iconnames)[15] = nullptr;
  animapoverlay* overlay = nullptr;  // not owned; null draws the plain view
  // Every occupant drawn inside its square (its fine offset moved the least
  // that keeps it there); false: where the offset says (the classic view).
  bool pieces_inside = false;
  // The kind every square counts among its occupants (-1: none). A search
  // for that kind skips a square that holds none, without walking its list.
  int16_t counted_kind = -1;

  // Empty when the map was built; otherwise why not (names the file and item).
  char error[256] = {};

  animap(int numicons, int squaresize, int width, int height);
  explicit animap(const char* filename);
  animap(const animap&) = delete;
  animap& operator=(const animap&) = delete;

  bool built() const { return squares != nullptr && error[0] == 0; }

  // Gives back the squares, the terrain icon table and the names (the
  // game keeps its map to the end; tests and tools build many). The icons'
  // frames are the caller's to free first.
  void release();

  // Column x and row y wrapped onto the map, negative values counting from
  // the far edge (0 while the map has no width or height).
  int wrapcolumn(int x) const;
  int wraprow(int y) const;

  // Makes kind the counted kind and counts it in every square.
  void count_kind(int kind);
  // True when a search of square sq for kind may find something besides
  // self (null: anyone); false only when the count shows none.
  bool may_hold(const animapsquare& sq, uint8_t kind, const animactor* self = nullptr) const;
  animactor* isinsquare(int x, int y, uint8_t kind);
  animapsquare& square(int x, int y);  // wrapped onto the map
  void setsquare(unsigned x, unsigned y, uint8_t code);
  void reset();
  void randomize();
  void loadicon(int index, const char* name);
  void save(const char* filename);
  int load(const char* filename);  // 0, or -1 with error set

  void draw(int cx, int cy, int px, int py, int rx, int ry, unsigned page);
  void advance();
  void show(int cx, int cy, int px, int py, int rx, int ry, unsigned page);
};
