// kit.h: the graphics kit the game draws with, realised in software.
//
// Video memory is two pages of KIT_PAGE_WIDTH x KIT_PAGE_HEIGHT 8-bit
// pixels. A page is named by its offset (VisiblePageOffs, HiddenPageOffs).
// The screen shows KIT_SCREEN_WIDTH x KIT_SCREEN_HEIGHT pixels of the
// visible page from the origin given to the last x_page_flip
// ((0, 0) before the first flip). Callers never clip; the kit drops whatever
// reaches past the edge of the page it draws on.
#pragma once
#include <cstdint>

constexpr int KIT_PAGE_WIDTH = 380;    // logical line width in pixels
constexpr int KIT_PAGE_HEIGHT = 260;   // lines per page
constexpr int KIT_FRAME_RATE = 70;     // page flips a second: the vertical retrace
constexpr int KIT_SCREEN_WIDTH = 360;  // visible window
constexpr int KIT_SCREEN_HEIGHT = 200;

extern uint16_t VisiblePageOffs;
extern uint16_t HiddenPageOffs;
extern int ScrnLogicalPixelWidth;  // KIT_PAGE_WIDTH once the mode is set
extern int ScrnLogicalByteWidth;   // ScrnLogicalPixelWidth / 4

// Display set-up.
void x_set_mode();          // the screen's mode, both pages cleared
void x_set_doublebuffer();  // two pages, the first one visible
void x_text_init();         // text output with the built-in 8 x 8 font
void x_text_mode();         // back to the console

// Makes the hidden page visible, shown from page pixel (x, y), and the other
// page hidden; waits for the next vertical retrace (70 Hz).
void x_page_flip(int x, int y);

// Fills columns x0..x1-1 of rows y0..y1-1.
void x_rect_fill(int x0, int y0, int x1, int y1, unsigned page, int colour);

// Text in the current font: x_printf leaves the background, x_bgprintf
// paints every character cell in bgcolour first.
void x_printf(int x, int y, unsigned page, int colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void x_bgprintf(int x, int y, unsigned page, int colour, int bgcolour, const char* format, ...)
    __attribute__((format(printf, 6, 7)));

// Fonts: 0 the built-in 8 x 8 font, 2 the registered user font. A user font
// is a 16-bit little-endian word whose low byte is the first character code,
// a height byte, a width byte, then `height` bytes per character (one per row,
// bit 0 the leftmost pixel). The kit keeps the pointer, not a copy.
void x_register_userfont(const uint8_t* font);
void x_set_font(int font);

// Planar bitmaps: byte 0 W / 4, byte 1 the height, then four planes of
// W / 4 bytes per row (plane p holds columns p, p + 4, ...).
void x_put_pbm(int x, int y, unsigned page, const uint8_t* bitmap);         // every pixel
void x_put_masked_pbm(int x, int y, unsigned page, const uint8_t* bitmap);  // colour 0 skipped

// Compiled bitmaps: x_compile_bitmap turns a linear bitmap (byte 0 width,
// byte 1 height, then the pixels row by row) into the kit's own drawing form
// for the given logical line width in bytes, writing only non-zero pixels.
// It writes at most (width * height * 7) / 2 + 25 bytes into out and returns
// the number written. x_put_cbitmap draws it (colour 0 untouched).
int x_compile_bitmap(int logicalbytewidth, const uint8_t* linear, uint8_t* out);
void x_put_cbitmap(int x, int y, unsigned page, const uint8_t* cbitmap);

// Copies the rectangle (x0, y0)-(x1, y1), exclusive of x1 and y1, of srcpage
// to (destx, desty) of destpage; line widths in pixels.
void x_cp_vid_rect(int x0, int y0, int x1, int y1, int destx, int desty,
                   unsigned srcpage, unsigned destpage, int srclinewidth, int destlinewidth);

// Palette records: byte 0 the first colour, byte 1 the count, then count
// RGB triples of 6-bit DAC values (0..63).
void x_get_pal_struc(uint8_t* pal, int numcolours, int firstcolour);
void x_put_pal_struc(const uint8_t* pal);

// For the front ends and the tests: the pixels of a page (null for an offset
// that names no page), the 256 x 3 DAC palette, the visible origin.
uint8_t* kit_page(unsigned page);
const uint8_t* kit_palette();
int kit_origin_x();
int kit_origin_y();

// Page flips since the start (the key script's waits count them).
unsigned long kit_flips();

// Tests: both pages cleared, default palette, page offsets and origin as at
// start, no user font, font 0.
void kit_reset();
