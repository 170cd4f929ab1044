// protocol.h: the messages of a game played over the network, and their
// bytes. Every message is checked as it is read: its size for its kind,
// every field's range, the strings' lengths and characters; a message that
// fails any check is not one.
//
//   HELLO    guest -> host   magic, protocol, program version, data fingerprint,
//                            whether a person plays each side it may get
//   WELCOME  host -> guest   the game: seed, points, the host's side, whether a
//                            person plays it, the settings that change what keys
//                            do (the aids), and how many questions are done;
//                            their keys and phase hashes follow (a guest that
//                            joins again catches up with them)
//   REFUSE   host -> guest   why the guest cannot play (one line)
//   ANSWER   both            the answer of numbered keyboard questions that the
//                            sender's side answered: a key, or none to a run of
//                            `count` questions from `question` on
//   HASH     both            the game state's hash at the start of a phase
//   BYE      both            the game stops: why (one line)
//
// Numbers are little-endian. A key is -1 (none), 0 to 255, or 0x100 | scan.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/setup.h"

constexpr uint32_t NET_MAGIC = 0x504e5744;  // "DWNP"
constexpr uint16_t NET_PROTOCOL = 1;
constexpr size_t NET_MAX_TEXT = 120;        // REFUSE and BYE reasons, versions
constexpr uint32_t NET_MAX_QUESTION = 0x7fffffff;

enum netkind : uint8_t {
  MSG_HELLO = 1, MSG_WELCOME, MSG_REFUSE, MSG_ANSWER, MSG_HASH, MSG_BYE
};

struct netmessage {
  netkind kind = MSG_BYE;
  // HELLO
  uint32_t magic = NET_MAGIC;
  uint16_t protocol = NET_PROTOCOL;
  std::string program;      // HELLO: version; REFUSE, BYE: the reason
  uint64_t data = 0;        // HELLO: the data files' fingerprint
  bool person = true;       // WELCOME: whether a person plays the host's side
  uint8_t persons = 3;      // HELLO: bit 0, 1: a person would play the guest's
                            // Dorples, Grumjugs (the side is the host's choice)
  // WELCOME
  gamesetup game;           // its seed, points and settings (the players and
                            // the data are each machine's own)
  uint8_t host_side = 0;    // 0 Dorples, 1 Grumjugs
  uint32_t done = 0;        // questions already answered (a game joined again)
  uint32_t keys = 0;        // the ANSWER messages of those questions that follow
  uint32_t hashes = 0;      // then the HASH messages of their phases
  // ANSWER, HASH
  uint32_t question = 0;
  int16_t key = -1;
  uint16_t count = 1;       // ANSWER: questions answered alike (more than 1: none)
  uint64_t hash = 0;
};

// An ANSWER (a key, or none to `count` questions) and a HASH.
netmessage net_answer(uint32_t question, int16_t key, uint16_t count = 1);
netmessage net_hash(uint32_t question, uint64_t hash);

std::vector<uint8_t> net_encode(const netmessage& m);

// False, with the reason in *error, when the bytes are not a message.
bool net_decode(const uint8_t* bytes, size_t size, netmessage* m, std::string* error);

// The one-line reason a guest's HELLO cannot join this program's game, or
// empty when it can.
std::string net_check_hello(const netmessage& hello, const std::string& program, uint64_t data);
