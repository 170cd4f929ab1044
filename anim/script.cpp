// script.cpp: per-actor command queues.
//
// A script is a first-in, first-out queue of commands; an actor's tick
// performs the current command and then consumes it. A multi-step move
// (CMD_MOVE) is expanded into single steps (CMD_STEP) when queued.
#include <new>

#include "anim/anim.h"

script::~script() {
  while (current) {
    script_node* node = current;
    current = current->next;
    delete node;
  }
  head = tail = nullptr;
}

void script::addcommand(uint8_t command, int param, int param2, int dx, int dy) {
  switch (command) {
    case CMD_IDLE:
    case CMD_STEP:
    case CMD_FACE:
      addline(command, param, param2, dx, dy);
      break;
    case CMD_MOVE: {
      // 16-bit values; the division truncates toward zero and drops the rest.
      int16_t steps = int16_t(param);
      if (steps <= 0) break;
      int16_t stepx = int16_t(int16_t(dx) / steps);
      int16_t stepy = int16_t(int16_t(dy) / steps);
      for (int16_t i = 0; i < steps; ++i) addline(CMD_STEP, 0, 0, stepx, stepy);
      break;
    }
    default:
      break;  // no such command
  }
}

// Without memory for a node the command is dropped.
void script::addline(uint8_t command, int param, int param2, int dx, int dy) {
  script_node* node = new (std::nothrow) script_node(command, param, param2, dx, dy);
  if (!node) return;
  if (owner) owner->wake();
  if (!head) {
    head = tail = current = node;
  } else {
    tail->next = node;
    tail = node;
  }
  node->next = nullptr;
}

void script::advance_line() {
  if (current) current = current->next;
}

// Drops the command just performed; an emptied queue has head (and tail) null.
void script::consume() {
  if (!current) return;
  script_node* done = current;
  advance_line();
  head = current;
  if (!current) tail = nullptr;
  delete done;
}
