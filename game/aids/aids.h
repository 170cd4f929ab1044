// aids.h: the player aids, a layer over the classic screens that a player
// turns on (Tab during play, --aids for one run, the settings file): a
// status line, the piece under command marked, the squares it can reach and
// the squares the Grumjugs threaten, the spell marks, event messages, a
// readable tactical map, a rules page, the quit question and the end of the
// buying. With the aids off the game calls none of the drawing and asks
// nothing: every picture, rule and key is the classic one.
//
// The game reaches the aids through these calls only; the aids read the
// game's state and ask its own step rules (dorplepiece::step_from).
#pragma once
#include <cstdint>
#include <string>

#include "game/dorple.h"
#include "game/events.h"


bool aids_on();
void aids_toggle();  // Tab: on or off, kept in the settings file

// The aids' word on a journal's settings line ("aids=on" or "aids=off"),
// and the aids set for this run as a journal's line says (a replayed or
// resumed game plays as it was recorded; a line without the word changes
// nothing).
const char* aids_setting();
void aids_take_setting(const std::string& settings);

// The message of an event a rule told of (events.h); nothing happens with
// the aids off or for an event without a message.
void aids_note_event(gameevent what, dorplepiece* piece, dorplepiece* other);

// One frame of display(): before the view is drawn (sets or clears the
// map's overlay), the panel's additions, and after the flip (an explosion
// noted during the frame is watched until it has played).
void aids_view(dorplepiece* piece, animap* map);
void aids_panel(const dorplepiece* piece, unsigned page);
void aids_after_flip();

// The event message the line shows now, or null (for the state dump).
const char* aids_message();

// "Quit the game? Y/N" in the message line; true for Y (or Q again).
bool aids_confirm_quit();

// The buying ended by itself: the final counters stay until a key.
void aids_buying_done();

// The one-screen hint of the first start (Tab and ?); waits for a key.
void aids_first_start_hint();

// The tactical map with its legend; returns the key that closed it.
int aids_tactical_map(animap* map, const dorplepiece* piece);

// After the key help: the rules pages when the player asks for them.
void aids_after_help();
