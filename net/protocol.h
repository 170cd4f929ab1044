// protocol.h: the messages of a game played over the network, and their
// bytes. Every message is checked as it is read: its size for its kind,
// every field's range, the strings' lengths and characters; a message that
// fails any check is not one.
//
//   HELLO    guest -> host   magic, protocol, program version, data fingerprint,
//                            whether a person plays each side it may get, the
//                            seat's token when it joins again (0 the first
//                            time), the names of the players it would give
//                            each side, and the first question whose host's
//                            answer it still lacks (0: it has none and plays
//                            the game so far from the history)
//   WELCOME  host -> guest   the game: seed, points, the host's side, whether a
//                            person plays it, the settings that change what keys
//                            do (the aids), how many questions are done, the
//                            seat's token and the host's player, and for a
//                            map other than the classic one its name and
//                            fingerprint and the size of the map's file that
//                            follows (0: none; a classic welcome ends before);
//                            then the map's pieces, and the keys and
//                            phase hashes of those questions (a guest
//                            that joins for the first time catches up with
//                            them; one that joins again is sent the host's
//                            answers from the first it lacks, and sends its
//                            own after the welcome's count of questions)
//   REFUSE   host -> guest   why the guest cannot play (one line)
//   MAP      host -> guest   a piece of the map's file: where it begins in the
//                            file, its bytes (the welcome said the file's size,
//                            at most NET_MAX_MAP; the pieces come in order and
//                            the whole is checked against the fingerprint)
//   ANSWER   both            the answer of numbered keyboard questions that the
//                            sender's side answered: a key, or none to a run of
//                            `count` questions from `question` on
//   HASH     both            the game state's hash at the start of a phase, and
//                            which phase it is
//   BYE      both            the game stops: why (one line)
//
// Numbers are little-endian. A key is -1 (none), 0 to 255, or 0x100 | scan.
// A HELLO's magic and protocol come first in every protocol; the rest of a
// HELLO of another protocol is not read (its layout is that protocol's), so
// that the host can tell its guest which protocol it speaks.
//
// Protocol 2 (after 1) added the HELLO's token and players, the WELCOME's
// token and host player, and the HASH's phase; protocol 3 the HELLO's first
// question it lacks; protocol 4 the WELCOME's map size and the MAP.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/setup.h"

constexpr uint32_t NET_MAGIC = 0x504e5744;  // "DWNP"
constexpr uint16_t NET_PROTOCOL = 4;
constexpr size_t NET_MAX_TEXT = 120;  // REFUSE and BYE reasons, versions, player names
constexpr uint32_t NET_MAX_QUESTION = 0x7fffffff;
// The most questions one ANSWER of none covers (the sender's runs).
constexpr uint16_t NET_MAX_RUN = 1024;
// What a game can have, which bounds what a peer may claim or send ahead
// of this machine's game: questions (at about one a frame, 11 days of
// play), keys (at one a second, six days of play; 40 games of two random
// players to their 500 turns) and phases (each at most one a question; a
// question begins at most three phases: an empty Grumjug phase, the next
// Dorple phase, and the ending).
constexpr uint32_t NET_MAX_DONE = 1u << 26;
constexpr uint32_t NET_MAX_GAME_KEYS = 1u << 19;
constexpr uint32_t NET_MAX_GAME_PHASES = 1u << 16;
constexpr uint32_t NET_PHASES_PER_QUESTION = 3;

// The largest map file a host sends: one of the largest map the game's
// maps may be (mapgen's MAX_WIDTH x MAX_HEIGHT squares, 255 terrain names of
// 64 bytes) fits, with room to spare (session.cpp checks it). A host whose
// map is larger sends none; a guest refuses a larger one.
constexpr uint32_t NET_MAX_MAP = 24 * 1024;
// The bytes of one MAP message, well inside a packet.
constexpr uint16_t NET_MAP_PIECE = 768;

enum NetKind : uint8_t {
  MSG_HELLO = 1, MSG_WELCOME, MSG_REFUSE, MSG_ANSWER, MSG_HASH, MSG_BYE, MSG_MAP
};

// The phases a HASH names, as on the wire.
enum NetPhase : uint8_t {
  PHASE_TITLE = 0, PHASE_ALLOCATION, PHASE_DORPLES, PHASE_GRUMJUGS, PHASE_ENDING, NUM_PHASES
};

struct NetMessage {
  NetKind kind = MSG_BYE;
  // HELLO
  uint32_t magic = NET_MAGIC;
  uint16_t protocol = NET_PROTOCOL;
  std::string program;      // HELLO: version; REFUSE, BYE: the reason
  uint64_t data = 0;        // HELLO: the data files' fingerprint
  bool person = true;       // WELCOME: whether a person plays the host's side
  uint8_t persons = 3;      // HELLO: bit 0, 1: a person would play the guest's
                            // Dorples, Grumjugs (the side is the host's choice)
  uint64_t token = 0;       // HELLO: the seat it held (0: none); WELCOME: its seat
  std::array<std::string, 2> players = {"human", "human"};  // HELLO: the guest's players by side
  uint32_t lacks_from = 0;  // HELLO: the first question whose host's answer it lacks (0: all)
  // WELCOME
  gamesetup game;           // its seed, points and settings (the players and
                            // the data are each machine's own)
  uint8_t host_side = 0;    // 0 Dorples, 1 Grumjugs
  std::string host_player = "human";  // the host's player of its side
  uint32_t done = 0;        // questions already answered (a game joined again)
  uint32_t keys = 0;        // the ANSWER messages of those questions that follow
  uint32_t hashes = 0;      // then the HASH messages of their phases
  uint32_t map_size = 0;    // the map's file that comes first (0: none)
  // MAP
  uint32_t offset = 0;      // where the piece begins in the map's file
  std::string piece;        // its bytes (1 to NET_MAP_PIECE)
  // ANSWER, HASH
  uint32_t question = 0;
  int16_t key = -1;
  uint16_t count = 1;       // ANSWER: questions answered alike (more than 1: none)
  uint64_t hash = 0;
  uint8_t phase = PHASE_TITLE;  // HASH
};

// An ANSWER (a key, or none to `count` questions), a HASH and a text
// message (REFUSE, BYE).
NetMessage net_answer(uint32_t question, int16_t key, uint16_t count = 1);
NetMessage net_hash(uint32_t question, uint8_t phase, uint64_t hash);
NetMessage net_text(NetKind kind, const std::string& text);
NetMessage net_map_piece(uint32_t offset, std::string bytes);

std::vector<uint8_t> net_encode(const NetMessage& m);

// False, with the reason in *error, when the bytes are not a message.
bool net_decode(const uint8_t* bytes, size_t size, NetMessage* m, std::string* error);

// True for a HELLO of another protocol, whose fields after the protocol
// were not read.
bool net_foreign_hello(const NetMessage& m);

// The one-line reason a guest's HELLO cannot join this program's game, or
// empty when it can.
std::string net_check_hello(const NetMessage& hello, const std::string& program, uint64_t data);
