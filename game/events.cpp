// events.cpp: an event goes to the aids and to the game's listener.
#include "game/events.h"

#include "game/aids/aids.h"

namespace {

gamelistener* listener = nullptr;

}  // namespace

void listen_to_game(gamelistener* l) { listener = l; }

void note_event(gameevent what, dorplepiece* piece, dorplepiece* other) {
  aids_note_event(what, piece, other);
  if (listener) listener->heard(what, piece, other);
}
