// animicon.cpp: animations as rings of frames, and their viewers.
//
// An animicon owns a circular doubly linked ring of frames loaded from a
// numbered family of image files; an animslave points at one frame of some
// ring and steps around it.
#include <cstdlib>
#include <cstring>
#include <new>

#include "anim/anim.h"
#include "anim/framename.h"

uint8_t* animicon::add(const char* filename, uint8_t format) {
  animicon_node* node = new (std::nothrow) animicon_node;
  if (!node) return nullptr;
  if (!head) {
    head = tail = node;
    node->next = node->prev = node;
    node->image.load(filename, format);
    current = head;
  } else {
    tail->next = node;
    node->prev = tail;
    tail = node;
    node->next = head;
    node->image.load(filename, format);
    head->prev = node;
  }
  return node->image.bitmap;
}

int animicon::addall(const char* basename, uint8_t format) {
  size_t length = std::strlen(basename);
  char* name = static_cast<char*>(std::malloc(length + 6));
  if (!name) return head != nullptr;
  animicon_node* before = tail;
  bool wasempty = head == nullptr;
  frame_file_name(name, basename, length, 1);
  uint8_t* loaded = add(name, format);
  // The counter stops before wrapping to the terminator.
  for (int n = 2; loaded && n <= MAX_FRAME_NUMBER; ++n) {
    before = tail;
    wasempty = false;
    frame_file_name(name, basename, length, n);
    loaded = add(name, format);
  }
  std::free(name);
  if (!loaded && tail != before) {  // drop the frame that did not load
    if (wasempty) {
      delete head;
      head = tail = current = nullptr;
    } else {
      removetail();
    }
  }
  return head != nullptr;
}

void animicon::removetail() {
  if (!head || head == tail) return;
  animicon_node* old = tail;
  tail = old->prev;
  tail->next = head;
  head->prev = tail;
  if (current == old) current = head;  // the frame that followed it
  delete old;
}

void animicon::show(int x, int y, unsigned page) {
  if (!current) return;
  current->image.show(x, y, page);
  current = current->next;
}

void animicon::draw(int x, int y, unsigned page) {
  if (current) current->image.showmasked(x, y, page);
}

// The frame drawn by the last show is the one before current.
void animicon::hide(int16_t x, int16_t y, uint16_t destpage, uint16_t srcpage) {
  if (current) current->prev->image.hide(x, y, destpage, srcpage);
}

void animslave::advance(int n) {
  for (int i = 0; i < n; ++i) advance();
}

void animslave::advance() {
  if (frame) frame = frame->next;
}

void animslave::show(int x, int y, unsigned page) {
  draw(x, y, page);
  advance();
}

void animslave::draw(int x, int y, unsigned page) {
  if (frame) frame->image.showmasked(x, y, page);
}
