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
#include "game/setup.h"
#include "mapgen/mapgen.h"


bool aids_on();
void aids_toggle();  // Tab: on or off, kept in the settings file

// The aids' word on a journal's settings line ("aids=on" or "aids=off"),
// and the aids set for this run as a journal's line says (a replayed or
// resumed game plays as it was recorded; a line without the word changes
// nothing).
// The setting also says that the aids ask their questions (the fight
// preview, E, the end of the buying; "aidkeys=2"): a journal kept before
// they did plays without them.
std::string aids_setting();
void aids_take_setting(const std::string& settings);

// The aids are on and ask their questions (they change which keys the game
// reads, so the game's setup says so).
bool aids_keys();

// The game's players by side, Dorples first, as its setup names them: the
// status line names who leads which side, and the questions are asked only
// of the person's sides.
void aids_take_players(const std::string players[2]);
// A network game: the status line names the sides' leaders "You", "Friend"
// (a person at the other machine) or "Computer", from the players each side
// really has (Dorples first) and the side the other machine plays. Only
// the words shown change.
void aids_take_network(const std::string players[2], int remote_side);
bool aids_person_leads(int side);

// The message of an event a rule told of (events.h); nothing happens with
// the aids off or for an event without a message.
void aids_note_event(gameevent what, dorplepiece* piece, dorplepiece* other);

// One frame of display(): before the view is drawn (sets or clears the
// map's overlay), the panel's additions, and after the flip (an explosion
// noted during the frame is watched until it has played).
void aids_view(dorplepiece* piece, animap* map);
void aids_panel(const dorplepiece* piece, unsigned page);
void aids_after_flip();

// The recap of the computer's Grumjug phase (the person leading the
// Dorples, the aids asking): begun with the phase, told of each piece that
// moved (the rules' events count too), shown after the phase for three
// seconds or until a key (the key stays for the game), with the squares of
// its fights marked on the map.
void aids_recap_begin();
// In that phase, the view slides to the next piece over a fifth of a second
// when it is at most 8 squares from the last one (farther: it jumps).
void aids_slide_to(dorplepiece* piece, animap* map);
void aids_note_moved(const dorplepiece* piece);
void aids_recap(animap* map);

// F12 saved the window's picture: "Saved dorplewander-001.png" on the line.
void aids_tell_saved(const char* name);

// The event message the line shows now, or null (for the state dump).
const char* aids_message();

// "Quit the game? Y/N" in the message line; true for Y (or Q again).
bool aids_confirm_quit();

// The chance that a fight `striker` starts against `target` ends with the
// target fallen, in lowest terms ("wins in in"), from the pieces' own blow
// rules (blow_wins_up_to), blow for blow.
struct fightodds {
  int wins = 0, in = 1;
};
fightodds fight_odds(const dorplepiece* striker, const dorplepiece* target);

// A step of the piece in command in direction dir would attack: with the
// aids asking and a person leading the side, the message line shows the
// fight and its chance ("Attack the GrumJug: you win 2 in 3. Enter/N") and
// the next key decides: true for Enter (or Y), false (the piece stays) for
// any other. True at once for every other step.
bool aids_confirm_attack(dorplepiece* piece, uint8_t dir);

// E: "End the Dorples' phase? Enter/N"; true for Enter (or Y). False at once
// when the aids do not ask or the side is not the person's.
bool aids_confirm_phase_end();

// The buying ended (by itself: `all_spent`; or by Q): the final counters
// stay until a key, which is used up.
void aids_buying_done(bool all_spent);

// The one-screen hint of the first start (Tab and ?); waits for a key.
void aids_first_start_hint();

// The tactical map with its legend; returns the key that closed it.
int aids_tactical_map(animap* map, const dorplepiece* piece);
// A small picture of the map's ground in the tactical map's colours,
// fitted into the rectangle (at least a pixel a square; a map larger than
// the rectangle shows every n-th square) and centred there.
void aids_map_preview(const animap& map, int left, int top, int width, int height);
void aids_map_preview(const mapgen::Grid& grid, int left, int top, int width, int height);

// After the ending's story card: who won, the score, the turns, the pieces
// each side lost and brought home; waits for a key.
void aids_ending_page();

// After the key help: the rules pages when the player asks for them.
void aids_after_help();
