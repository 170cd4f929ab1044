// The network messages: each kind written and read back, and its bytes;
// damaged, cut, lengthened messages refused; every field held to its range;
// a guest's hello checked against the host's magic, protocol, version and
// data, and a hello of another protocol read no further.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/protocol.h"

namespace {

// Starts a message of one kind and leaves each other field at its default. The tests lean on those
// defaults being readable: a bare hello must decode, and an answer made here must start with a
// count of 1, or the first answer of the round trip test would be refused.
NetMessage of(NetKind kind) {
  NetMessage m;
  m.kind = kind;
  return m;
}

// Each message is encoded, decoded into a fresh NetMessage and encoded again, and the two
// encodings must match. This shows that nothing written is lost in reading, but a field that the
// writer leaves out would go unnoticed, and so would one that both sides lay out wrongly. The
// table of wire bytes in the next test covers the layout.
TEST(NetProtocol, EveryKindReadsBackAsWritten) {
  std::vector<NetMessage> all;
  NetMessage hello = of(MSG_HELLO);
  hello.program = "0.1.0";
  hello.data = 0x0123456789abcdefULL;
  hello.persons = 2;
  hello.token = 0x8877665544332211ULL;
  hello.players[1] = "exec:python3 bot.py grumjugs";
  hello.lacks_from = 4321;
  all.push_back(hello);
  NetMessage w = of(MSG_WELCOME);
  w.game.seed = 65535;
  w.game.points[0] = -5;
  w.game.points[1] = 30000;
  w.host_side = 1;
  w.person = false;
  // The three counts depend on each other, so they can't be picked freely: keys may not exceed
  // done, and hashes may not pass three a question. With 900 done, 12 keys and 3 hashes lie well
  // inside both limits.
  w.done = 900;
  w.keys = 12;
  w.hashes = 3;
  w.game.settings = "aids=on";
  w.token = 99;
  w.host_player = "computer";
  all.push_back(w);
  NetMessage a = of(MSG_ANSWER);
  a.question = 77;
  // Above 255, so the key needs both of its bytes; a key cut to one byte would come back as 0x48.
  a.key = 0x148;
  all.push_back(a);
  // The same message becomes a run of questions that got no key. Only key -1 may carry a count
  // above 1, so the key has to change along with the count.
  a.key = -1;
  a.count = 500;
  all.push_back(a);
  NetMessage h = of(MSG_HASH);
  h.question = 3;
  h.hash = ~0ULL;
  h.phase = PHASE_ENDING;
  all.push_back(h);
  NetMessage bye = of(MSG_BYE);
  // A bye has no text field of its own: its words travel in program, the field that holds the
  // version in a hello.
  bye.program = "the game is over";
  all.push_back(bye);
  for (const NetMessage& m : all) {
    const std::vector<uint8_t> bytes = net_encode(m);
    NetMessage back;
    std::string error;
    ASSERT_TRUE(net_decode(bytes.data(), bytes.size(), &back, &error)) << int(m.kind) << error;
    EXPECT_EQ(net_encode(back), bytes) << int(m.kind);
  }
}

// The bytes of one message of each kind are what every peer reads: the
// fields in their order and widths, little-endian, so that the writer and
// the reader cannot both change unnoticed. The setup's players and data are
// each machine's own and never sent.
TEST(NetProtocol, EveryKindHasItsWireBytes) {
  NetMessage hello = of(MSG_HELLO);
  hello.program = "0.1";
  // Each byte of the number differs, so a swapped order or a wrong width shows up in the expected
  // bytes: this one goes out as 8, 7, 6, 5, 4, 3, 2, 1.
  hello.data = 0x0102030405060708ULL;
  hello.persons = 2;
  hello.token = 0x1112131415161718ULL;
  hello.players[0] = "human";
  hello.players[1] = "greedy";
  // Four different bytes again, but the value must also stay within NET_MAX_QUESTION, because the
  // expected bytes are decoded as well as compared.
  hello.lacks_from = 0x31323334;
  NetMessage w = of(MSG_WELCOME);
  w.game.seed = 0x1234;
  w.game.points[0] = 35;
  // Points are signed and two bytes wide, so -2 goes out as 0xfe, 0xff, while 35 goes out as 35,
  // 0.
  w.game.points[1] = -2;
  w.game.settings = "aids=on";
  w.host_side = 1;
  w.person = true;
  w.done = 0x01020304;
  w.keys = 5;
  w.hashes = 6;
  w.token = 0x2122232425262728ULL;
  w.host_player = "random";
  const NetMessage answer = net_answer(0x01020304, 0x148);
  // Question 9, no key, 300 times: -1 becomes 0xff, 0xff and 300, which is 0x012c, becomes 0x2c,
  // 0x01. The answer above gives no count and is written with 1, 0.
  const NetMessage run = net_answer(9, -1, 300);
  const NetMessage hash = net_hash(0x0a0b0c0d, PHASE_GRUMJUGS, 0xf1f2f3f4f5f6f7f8ULL);
  const NetMessage refuse = net_text(MSG_REFUSE, "no");
  const NetMessage bye = net_text(MSG_BYE, "gone");
  // Copied while w has no map, so w still encodes to a welcome that ends after the host's player.
  // The map's name, fingerprint and size are only added at the end, which is why the two expected
  // rows agree up to that point.
  NetMessage with_map = w;
  with_map.game.map = "fords";
  with_map.game.map_hash = "0123456789abcdef";
  with_map.map_size = 0x0605;
  // Map bytes are sent raw after a four-byte offset and a two-byte length. The newline here must
  // arrive as it is, whereas in a text it would be replaced.
  const NetMessage piece = net_map_piece(0x0300, "9\n24");
  struct Case {
    const char* name;
    NetMessage message;
    std::vector<uint8_t> bytes;
  };
  // The kinds and the phase stand here by name, so the table pins the layout but not the numbers
  // behind those names. The protocol number is a literal 4, which must be changed together with
  // the "the host speaks 4" strings further down. The welcome must stay the second row, as the end
  // of the test looks it up by index.
  const Case cases[] = {
      {"hello", hello,
       {MSG_HELLO, 0x44, 0x57, 0x4e, 0x50, 4, 0, 3, '0', '.', '1', 8, 7, 6, 5, 4, 3, 2, 1, 2,
        0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11, 5, 'h', 'u', 'm', 'a', 'n', 6, 'g', 'r',
        'e', 'e', 'd', 'y', 0x34, 0x33, 0x32, 0x31}},
      {"welcome", w,
       {MSG_WELCOME, 0x34, 0x12, 35, 0, 0xfe, 0xff, 1, 1, 4, 3, 2, 1, 5, 0, 0, 0, 6, 0, 0, 0, 7,
        'a', 'i', 'd', 's', '=', 'o', 'n', 0x28, 0x27, 0x26, 0x25, 0x24, 0x23, 0x22, 0x21, 6, 'r',
        'a', 'n', 'd', 'o', 'm'}},
      {"welcome on a map", with_map,
       {MSG_WELCOME, 0x34, 0x12, 35, 0, 0xfe, 0xff, 1, 1, 4, 3, 2, 1, 5, 0, 0, 0, 6, 0, 0, 0, 7,
        'a', 'i', 'd', 's', '=', 'o', 'n', 0x28, 0x27, 0x26, 0x25, 0x24, 0x23, 0x22, 0x21, 6, 'r',
        'a', 'n', 'd', 'o', 'm', 5, 'f', 'o', 'r', 'd', 's', 16, '0', '1', '2', '3', '4', '5', '6',
        '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f', 0x05, 0x06, 0, 0}},
      {"map piece", piece, {MSG_MAP, 0, 3, 0, 0, 4, 0, '9', '\n', '2', '4'}},
      {"refuse", refuse, {MSG_REFUSE, 2, 'n', 'o'}},
      {"answer, a key", answer, {MSG_ANSWER, 4, 3, 2, 1, 0x48, 0x01, 1, 0}},
      {"answer, a run of none", run, {MSG_ANSWER, 9, 0, 0, 0, 0xff, 0xff, 0x2c, 0x01}},
      {"hash", hash,
       {MSG_HASH, 0x0d, 0x0c, 0x0b, 0x0a, 0xf8, 0xf7, 0xf6, 0xf5, 0xf4, 0xf3, 0xf2, 0xf1,
        PHASE_GRUMJUGS}},
      {"bye", bye, {MSG_BYE, 4, 'g', 'o', 'n', 'e'}},
  };
  // The literal bytes check both directions: the writer must produce them, and the reader must
  // take in enough of them to write them again.
  for (const Case& c : cases) {
    EXPECT_EQ(net_encode(c.message), c.bytes) << c.name;
    NetMessage back;
    std::string error;
    ASSERT_TRUE(net_decode(c.bytes.data(), c.bytes.size(), &back, &error)) << c.name << error;
    EXPECT_EQ(net_encode(back), c.bytes) << c.name;
  }
  // The cases hold copies, so changing w now leaves them alone. With players and data filled in, w
  // must still encode to the bytes of the plain welcome.
  w.game.players[0] = "exec:python3 bot.py";
  w.game.data = {{"dorple.map", "0123456789abcdef"}};
  EXPECT_EQ(net_encode(w), cases[1].bytes);
}

TEST(NetProtocol, DamagedMessagesAreRefused) {
  // Fills in the fields directly, whatever their values. The bad numbers must pass through
  // net_encode unchanged, so that it is net_decode that refuses them.
  auto answer = [](uint32_t q, int16_t key, uint16_t count) {
    NetMessage m = of(MSG_ANSWER);
    m.question = q;
    m.key = key;
    m.count = count;
    return net_encode(m);
  };
  // The shortest hello there is, and a readable one. Taking one byte from its end cuts into
  // lacks_from, and adding one leaves a byte over; the reader must use up a message exactly.
  std::vector<uint8_t> hello = net_encode(of(MSG_HELLO));
  std::vector<uint8_t> long_hello = hello;
  long_hello.push_back(0);
  std::vector<uint8_t> bad_text = net_encode([] {
    NetMessage m = of(MSG_BYE);
    m.program = "ab";
    return m;
  }());
  // Byte 0 is the kind, byte 1 the text's length and byte 2 its first character. The newline is
  // put in after encoding because net_encode would have written it as '?'.
  bad_text[2] = '\n';
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"unknown kind", {99, 1, 2}},
      {"kind zero", {0}},
      {"hello cut short", std::vector<uint8_t>(hello.begin(), hello.end() - 1)},
      {"hello too long", long_hello},
      {"answer to question 0", answer(0, 'a', 1)},
      {"a key out of range", answer(5, 0x200, 1)},
      {"a run of keys", answer(5, 'a', 2)},
      {"a run of nothing", answer(5, -1, 0)},
      {"a question past the range", answer(0x7fffffff, -1, 10)},
      {"a text with a control byte", bad_text},
      {"a text longer than it says", {MSG_BYE, 10, 'a', 'b'}},
      {"a welcome with more keys than questions", [] {
         // Keys are counted among the questions done, so 4 keys for 3 questions can't be true.
         NetMessage m = of(MSG_WELCOME);
         m.done = 3;
         m.keys = 4;
         return net_encode(m);
       }()},
  };
  for (const Case& c : cases) {
    NetMessage m;
    std::string error;
    EXPECT_FALSE(net_decode(c.bytes.data(), c.bytes.size(), &m, &error)) << c.name;
    // A refusal must also give its reason.
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

// Each row changes one field of a hello that the host would accept, and the answer must match word
// for word. An empty string means that the guest may play. The messages go straight to
// net_check_hello and are never encoded here.
TEST(NetProtocol, AHelloIsCheckedAgainstTheHost) {
  NetMessage good = of(MSG_HELLO);
  good.program = "0.1.0";
  good.data = 42;
  struct Case {
    const char* name;
    // A plain function pointer is enough because these lambdas capture nothing; a row that needs a
    // captured value would need std::function, as in the range test below.
    void (*change)(NetMessage&);
    const char* why;
  };
  const Case cases[] = {
      {"the same game", [](NetMessage&) {}, ""},
      {"another magic", [](NetMessage& m) { m.magic = 1; }, "not a Dorplewander game"},
      {"another protocol", [](NetMessage& m) { m.protocol = 9; }, "network protocol 9, the host speaks 4"},
      {"another version", [](NetMessage& m) { m.program = "0.2.0"; },
       "program version 0.2.0, the host runs 0.1.0"},
      {"other data", [](NetMessage& m) { m.data = 43; }, "the data files differ from the host's"},
  };
  for (const Case& c : cases) {
    NetMessage m = good;
    c.change(m);
    EXPECT_EQ(net_check_hello(m, "0.1.0", 42), c.why) << c.name;
  }
}

// A row for every field's range: the last value each field may hold is
// read, the first beyond it refused (a text's length and characters alike
// for every text). Each row changes one field of a good message, or one
// byte of its encoding.
TEST(NetProtocol, EveryFieldIsHeldToItsRange) {
  // A row's change is applied to the message before encoding, and its patch to the bytes after it.
  // The patch is for what net_encode would not write, such as a control character or a text beyond
  // the limit; most rows leave it out and it stays null.
  struct Row {
    const char* field;
    NetKind kind;
    std::function<void(NetMessage&)> change;
    bool read;
    std::function<void(std::vector<uint8_t>&)> patch = nullptr;
  };
  auto text_of = [](size_t length, char c) { return std::string(length, c); };
  // The offset of the welcome's person byte, and of a BYE's first text byte.
  constexpr size_t PERSON = 8, BYE_TEXT = 2;
  // A welcome on a map whose file is `size` bytes; a map piece.
  auto on_map = [](uint32_t size) {
    // The size is captured by value because the lambda runs long after on_map has returned.
    return [size](NetMessage& m) {
      m.game.map = "fords";
      m.game.map_hash = "0123456789abcdef";
      m.map_size = size;
    };
  };
  auto piece = [](uint32_t offset, size_t length) {
    // Replaces the whole message, kind included, so nothing set up before the change remains. The
    // offset and length are copied for the same reason as the size above.
    return [offset, length](NetMessage& m) { m = net_map_piece(offset, std::string(length, 'm')); };
  };
  // Rows mostly come in pairs, the last value accepted and the first refused. The ends differ by
  // field: an answer's question stops at NET_MAX_QUESTION - 1, while a hash's question and a
  // hello's lacks_from may equal NET_MAX_QUESTION. A map piece is held by its end, offset plus
  // length, so a full piece at NET_MAX_MAP - NET_MAP_PIECE just fits and one byte further does
  // not.
  const Row rows[] = {
      {"hello persons 3", MSG_HELLO, [](NetMessage& m) { m.persons = 3; }, true},
      {"hello persons 4", MSG_HELLO, [](NetMessage& m) { m.persons = 4; }, false},
      {"hello program 120 long", MSG_HELLO, [&](NetMessage& m) { m.program = text_of(120, 'v'); },
       true},
      {"hello player 120 long", MSG_HELLO,
       [&](NetMessage& m) { m.players[1] = text_of(120, 'p'); }, true},
      {"hello token any", MSG_HELLO, [](NetMessage& m) { m.token = ~0ULL; }, true},
      {"hello lacks the last question", MSG_HELLO,
       [](NetMessage& m) { m.lacks_from = NET_MAX_QUESTION; }, true},
      {"hello lacks one past it", MSG_HELLO,
       [](NetMessage& m) { m.lacks_from = NET_MAX_QUESTION + 1; }, false},
      {"welcome host_side 1", MSG_WELCOME, [](NetMessage& m) { m.host_side = 1; }, true},
      {"welcome host_side 2", MSG_WELCOME, [](NetMessage& m) { m.host_side = 2; }, false},
      {"welcome person 1", MSG_WELCOME, [](NetMessage&) {}, true,
       [](std::vector<uint8_t>& b) { b[PERSON] = 1; }},
      {"welcome person 2", MSG_WELCOME, [](NetMessage&) {}, false,
       [](std::vector<uint8_t>& b) { b[PERSON] = 2; }},
      {"welcome done at its bound", MSG_WELCOME, [](NetMessage& m) { m.done = NET_MAX_DONE; },
       true},
      {"welcome done past it", MSG_WELCOME, [](NetMessage& m) { m.done = NET_MAX_DONE + 1; },
       false},
      {"welcome done 2^31 - 1", MSG_WELCOME, [](NetMessage& m) { m.done = 0x7fffffff; }, false},
      {"welcome keys = done", MSG_WELCOME, [](NetMessage& m) { m.done = m.keys = 40; }, true},
      {"welcome keys > done", MSG_WELCOME,
       [](NetMessage& m) {
         m.done = 40;
         m.keys = 41;
       },
       false},
      {"welcome keys at their bound", MSG_WELCOME,
       [](NetMessage& m) {
         // Keys are limited by done as well as by their own bound, so done is raised to its
         // greatest value first; with a small done the row would be refused for the wrong reason.
         m.done = NET_MAX_DONE;
         m.keys = NET_MAX_GAME_KEYS;
       },
       true},
      {"welcome keys past it", MSG_WELCOME,
       [](NetMessage& m) {
         m.done = NET_MAX_DONE;
         m.keys = NET_MAX_GAME_KEYS + 1;
       },
       false},
      {"welcome hashes 3 a question", MSG_WELCOME,
       [](NetMessage& m) {
         // The limit is 3 * (done + 1): with 4 done, 3 * 5 = 15 hashes are read and the 16 of the
         // next row are refused.
         m.done = 4;
         m.hashes = 15;
       },
       true},
      {"welcome hashes past 3 a question", MSG_WELCOME,
       [](NetMessage& m) {
         m.done = 4;
         m.hashes = 16;
       },
       false},
      {"welcome hashes at their bound", MSG_WELCOME,
       [](NetMessage& m) {
         // As with the keys, done goes to its greatest value so that the limit of three a question
         // does not come first.
         m.done = NET_MAX_DONE;
         m.hashes = NET_MAX_GAME_PHASES;
       },
       true},
      {"welcome hashes past it", MSG_WELCOME,
       [](NetMessage& m) {
         m.done = NET_MAX_DONE;
         m.hashes = NET_MAX_GAME_PHASES + 1;
       },
       false},
      {"welcome settings 120 long", MSG_WELCOME,
       [&](NetMessage& m) { m.game.settings = text_of(120, 's'); }, true},
      {"answer question 1", MSG_ANSWER, [](NetMessage& m) { m.question = 1; }, true},
      {"answer question 0", MSG_ANSWER, [](NetMessage& m) { m.question = 0; }, false},
      {"answer key 0x1ff", MSG_ANSWER, [](NetMessage& m) { m.key = 0x1ff; }, true},
      {"answer key 0x200", MSG_ANSWER, [](NetMessage& m) { m.key = 0x200; }, false},
      {"answer key -1", MSG_ANSWER, [](NetMessage& m) { m.key = -1; }, true},
      {"answer key -2", MSG_ANSWER, [](NetMessage& m) { m.key = -2; }, false},
      {"answer a run at its bound", MSG_ANSWER,
       [](NetMessage& m) {
         // The question stays 5 from the answer set up in the loop, so a full run still ends
         // inside the range of questions.
         m.key = -1;
         m.count = NET_MAX_RUN;
       },
       true},
      {"answer a run past it", MSG_ANSWER,
       [](NetMessage& m) {
         m.key = -1;
         m.count = NET_MAX_RUN + 1;
       },
       false},
      {"answer count 0", MSG_ANSWER, [](NetMessage& m) { m.count = 0; }, false},
      {"answer a key twice", MSG_ANSWER, [](NetMessage& m) { m.count = 2; }, false},
      {"answer the last question", MSG_ANSWER,
       [](NetMessage& m) { m.question = NET_MAX_QUESTION - 1; }, true},
      {"answer past the last question", MSG_ANSWER,
       [](NetMessage& m) { m.question = NET_MAX_QUESTION; }, false},
      {"hash question 1", MSG_HASH, [](NetMessage& m) { m.question = 1; }, true},
      {"hash question 0", MSG_HASH, [](NetMessage& m) { m.question = 0; }, false},
      {"hash the last question", MSG_HASH, [](NetMessage& m) { m.question = NET_MAX_QUESTION; },
       true},
      {"hash past the last question", MSG_HASH,
       [](NetMessage& m) { m.question = NET_MAX_QUESTION + 1; }, false},
      {"hash the ending", MSG_HASH, [](NetMessage& m) { m.phase = PHASE_ENDING; }, true},
      {"hash a phase past the ending", MSG_HASH, [](NetMessage& m) { m.phase = NUM_PHASES; },
       false},
      {"bye 120 long", MSG_BYE, [&](NetMessage& m) { m.program = text_of(120, 'b'); }, true},
      {"bye 121 long", MSG_BYE, [&](NetMessage& m) { m.program = text_of(120, 'b'); }, false,
       [](std::vector<uint8_t>& b) {
         // A text of 121 can't be had from net_encode, which cuts long texts. The length byte and
         // one more character are added by hand, so the message is complete and only its length is
         // out of range.
         b[1] = 121;
         b.push_back('b');
       }},
      {"bye a space", MSG_BYE, [](NetMessage& m) { m.program.assign(1, 'a'); }, true,
       [](std::vector<uint8_t>& b) { b[BYE_TEXT] = ' '; }},
      {"bye a control byte", MSG_BYE, [](NetMessage& m) { m.program.assign(1, 'a'); }, false,
       [](std::vector<uint8_t>& b) { b[BYE_TEXT] = 31; }},
      {"bye a tilde", MSG_BYE, [](NetMessage& m) { m.program.assign(1, 'a'); }, true,
       [](std::vector<uint8_t>& b) { b[BYE_TEXT] = '~'; }},
      {"bye DEL", MSG_BYE, [](NetMessage& m) { m.program.assign(1, 'a'); }, false,
       [](std::vector<uint8_t>& b) { b[BYE_TEXT] = 127; }},
      {"welcome a map at the largest sent", MSG_WELCOME, on_map(NET_MAX_MAP), true},
      {"welcome a map past it", MSG_WELCOME, on_map(NET_MAX_MAP + 1), false},
      {"map a piece at the bound", MSG_MAP, piece(NET_MAX_MAP - NET_MAP_PIECE, NET_MAP_PIECE), true},
      {"map a piece past it", MSG_MAP, piece(NET_MAX_MAP - NET_MAP_PIECE + 1, NET_MAP_PIECE), false},
      {"map a piece longer than a piece", MSG_MAP, piece(0, NET_MAP_PIECE + 1), false},
      {"map an empty piece", MSG_MAP, piece(0, 0), false},
      {"map a piece shorter than it says", MSG_MAP, piece(0, 4), false,
       [](std::vector<uint8_t>& b) { b.pop_back(); }},
      {"refuse a byte past ASCII", MSG_REFUSE, [](NetMessage& m) { m.program.assign(1, 'a'); },
       false, [](std::vector<uint8_t>& b) { b[BYE_TEXT] = 0xc3; }},
  };
  for (const Row& r : rows) {
    NetMessage m = of(r.kind);
    // Answers and hashes must name a question of at least 1, so both kinds get question 5 before
    // the row's change. Without it, rows that change only the key, count or phase would not be
    // testing that field.
    if (r.kind == MSG_ANSWER) m = net_answer(5, 'a');
    if (r.kind == MSG_HASH) m.question = 5;
    r.change(m);
    std::vector<uint8_t> bytes = net_encode(m);
    if (r.patch) r.patch(bytes);
    NetMessage back;
    std::string error;
    EXPECT_EQ(net_decode(bytes.data(), bytes.size(), &back, &error), r.read) << r.field << ": "
                                                                            << error;
  }
}

// Texts are written so that they read: cut at NET_MAX_TEXT, and a byte
// that is not printable (a player's name from the command line may hold
// any) written as '?'.
TEST(NetProtocol, TextsAreWrittenSoThatTheyRead) {
  NetMessage hello = of(MSG_HELLO);
  // The letter after b is two bytes in UTF-8 and each becomes its own '?', so the expected name
  // has two there and one for the tab. The 't' after \xb8 also ends the escape; a hex digit in its
  // place would be taken into it.
  hello.players[0] = "exec:python3 b\xc3\xb8t.py\tdorples";
  hello.players[1] = std::string(300, 'g');
  const std::vector<uint8_t> bytes = net_encode(hello);
  NetMessage back;
  std::string error;
  ASSERT_TRUE(net_decode(bytes.data(), bytes.size(), &back, &error)) << error;
  EXPECT_EQ(back.players[0], "exec:python3 b??t.py?dorples");
  EXPECT_EQ(back.players[1], std::string(NET_MAX_TEXT, 'g'));
}

// A hello of another protocol is read as far as its protocol: the host
// tells that guest which protocol it speaks, whatever follows.
TEST(NetProtocol, AHelloOfAnotherProtocolIsReadNoFurther) {
  // Protocol 1's hello: magic, protocol, version, data, persons.
  const std::vector<uint8_t> first = {MSG_HELLO, 0x44, 0x57, 0x4e, 0x50, 1, 0, 5, '0', '.',
                                      '1', '.', '0', 1, 2, 3, 4, 5, 6, 7, 8, 3};
  NetMessage m;
  std::string error;
  ASSERT_TRUE(net_decode(first.data(), first.size(), &m, &error)) << error;
  // Reading succeeds although the bytes stop after persons, with no token, players or lacks_from:
  // past the protocol number nothing is required.
  EXPECT_TRUE(net_foreign_hello(m));
  // The data differ from the host's 42 too, yet the protocol is the reason given, since it is
  // checked first.
  EXPECT_EQ(net_check_hello(m, "0.1.0", 42), "network protocol 1, the host speaks 4");
  // Protocol 3's, whose fields this one's are.
  const std::vector<uint8_t> third = {MSG_HELLO, 0x44, 0x57, 0x4e, 0x50, 3, 0, 3, '0', '.', '1',
                                      8, 7, 6, 5, 4, 3, 2, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0,
                                      5, 'h', 'u', 'm', 'a', 'n', 5, 'h', 'u', 'm', 'a', 'n',
                                      0, 0, 0, 0};
  ASSERT_TRUE(net_decode(third.data(), third.size(), &m, &error)) << error;
  // The host's version is given as 0.1 to match this hello, which leaves the protocol as the
  // difference to report ahead of the data.
  EXPECT_EQ(net_check_hello(m, "0.1", 42), "network protocol 3, the host speaks 4");
  // The last byte would announce a text of 255 characters that are not there, so this decodes only
  // because reading stops at the protocol. Both magic and protocol are wrong, and the magic is
  // reported.
  const std::vector<uint8_t> other_game = {MSG_HELLO, 1, 2, 3, 4, 2, 0, 0xff};
  ASSERT_TRUE(net_decode(other_game.data(), other_game.size(), &m, &error)) << error;
  EXPECT_EQ(net_check_hello(m, "0.1.0", 42), "not a Dorplewander game");
  // One byte short of a whole protocol number, so there is nothing to tell the guest about and the
  // message is refused as damaged.
  const std::vector<uint8_t> cut = {MSG_HELLO, 0x44, 0x57, 0x4e, 0x50, 1};
  EXPECT_FALSE(net_decode(cut.data(), cut.size(), &m, &error));
}

}  // namespace
