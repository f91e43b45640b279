#include "console/key_decoder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace verdant {

// Keys print as "scan 72" or "char 27" in failure messages.
void PrintTo(const Key& key, std::ostream* out) {
  *out << (key.extended ? "scan " : "char ") << int{key.code};
}

namespace {

using Keys = std::vector<Key>;

constexpr Key Scan(std::uint8_t code) { return Key::Scan(code); }
constexpr Key Char(std::uint8_t code) { return Key::Char(code); }
constexpr std::uint8_t F(int n) {
  return n <= 10 ? static_cast<std::uint8_t>(scan::kF1 + n - 1) : n == 11 ? scan::kF11 : scan::kF12;
}
const Key kEscape = Char(keycode::kEscape);

Keys Drain(KeyDecoder& decoder) {
  Keys keys;
  while (const std::optional<Key> key = decoder.Next()) keys.push_back(*key);
  return keys;
}

// Feeds the bytes one at a time, as a slow tty would deliver them.
Keys Decode(KeyDecoder& decoder, std::string_view bytes) {
  for (const char byte : bytes) decoder.Feed(static_cast<std::uint8_t>(byte));
  return Drain(decoder);
}

struct SequenceCase {
  const char* bytes;
  Keys keys;
};

// Complete input: each decodes without waiting for a timeout.
const SequenceCase kCompleteSequences[] = {
    // Cursor keys, normal (CSI) and application (SS3) mode.
    {"\x1b[A", {Scan(scan::kUp)}},
    {"\x1b[B", {Scan(scan::kDown)}},
    {"\x1b[C", {Scan(scan::kRight)}},
    {"\x1b[D", {Scan(scan::kLeft)}},
    {"\x1bOA", {Scan(scan::kUp)}},
    {"\x1bOB", {Scan(scan::kDown)}},
    {"\x1bOC", {Scan(scan::kRight)}},
    {"\x1bOD", {Scan(scan::kLeft)}},
    // Home and End in the forms of xterm, VT220, the Linux console and rxvt.
    {"\x1b[H", {Scan(scan::kHome)}},
    {"\x1b[F", {Scan(scan::kEnd)}},
    {"\x1bOH", {Scan(scan::kHome)}},
    {"\x1bOF", {Scan(scan::kEnd)}},
    {"\x1b[1~", {Scan(scan::kHome)}},
    {"\x1b[4~", {Scan(scan::kEnd)}},
    {"\x1b[7~", {Scan(scan::kHome)}},
    {"\x1b[8~", {Scan(scan::kEnd)}},
    {"\x1b[2~", {Scan(scan::kInsert)}},
    {"\x1b[3~", {Scan(scan::kDelete)}},
    {"\x1b[5~", {Scan(scan::kPageUp)}},
    {"\x1b[6~", {Scan(scan::kPageDown)}},
    // Function keys.
    {"\x1bOP", {Scan(F(1))}},
    {"\x1bOQ", {Scan(F(2))}},
    {"\x1bOR", {Scan(F(3))}},
    {"\x1bOS", {Scan(F(4))}},
    {"\x1b[11~", {Scan(F(1))}},
    {"\x1b[12~", {Scan(F(2))}},
    {"\x1b[13~", {Scan(F(3))}},
    {"\x1b[14~", {Scan(F(4))}},
    {"\x1b[[A", {Scan(F(1))}},
    {"\x1b[[B", {Scan(F(2))}},
    {"\x1b[[C", {Scan(F(3))}},
    {"\x1b[[D", {Scan(F(4))}},
    {"\x1b[[E", {Scan(F(5))}},
    {"\x1b[15~", {Scan(F(5))}},
    {"\x1b[17~", {Scan(F(6))}},
    {"\x1b[18~", {Scan(F(7))}},
    {"\x1b[19~", {Scan(F(8))}},
    {"\x1b[20~", {Scan(F(9))}},
    {"\x1b[21~", {Scan(F(10))}},
    {"\x1b[23~", {Scan(F(11))}},
    {"\x1b[24~", {Scan(F(12))}},
    // Ctrl forms: xterm's modifier parameter, rxvt's own finals.
    {"\x1b[1;5D", {Scan(scan::kCtrlLeft)}},
    {"\x1b[1;5C", {Scan(scan::kCtrlRight)}},
    {"\x1b[1;5H", {Scan(scan::kCtrlHome)}},
    {"\x1b[1;5F", {Scan(scan::kCtrlEnd)}},
    {"\x1b[4;5~", {Scan(scan::kCtrlEnd)}},
    {"\x1b[1;5~", {Scan(scan::kCtrlHome)}},
    {"\x1b[5;5~", {Scan(scan::kCtrlPageUp)}},
    {"\x1b[6;5~", {Scan(scan::kCtrlPageDown)}},
    {"\x1bOd", {Scan(scan::kCtrlLeft)}},
    {"\x1bOc", {Scan(scan::kCtrlRight)}},
    {"\x1b[8^", {Scan(scan::kCtrlEnd)}},
    {"\x1b[7^", {Scan(scan::kCtrlHome)}},
    {"\x1b[7@", {Scan(scan::kCtrlHome)}},    // rxvt Ctrl+Shift
    {"\x1b[1;6D", {Scan(scan::kCtrlLeft)}},  // Ctrl+Shift
    {"\x1bO5D", {Scan(scan::kCtrlLeft)}},    // older xterm
    // Modifiers other than Ctrl, and Ctrl where the PC has no Ctrl form: the plain key.
    {"\x1b[1;2A", {Scan(scan::kUp)}},
    {"\x1b[1;3C", {Scan(scan::kRight)}},
    {"\x1b[1;5A", {Scan(scan::kUp)}},
    {"\x1b[3;2~", {Scan(scan::kDelete)}},
    {"\x1b[3;5~", {Scan(scan::kDelete)}},
    {"\x1b[15;2~", {Scan(F(5))}},
    {"\x1b[1;2P", {Scan(F(1))}},
    {"\x1b[a", {Scan(scan::kUp)}},     // rxvt Shift+Up
    {"\x1b[7$", {Scan(scan::kHome)}},  // rxvt Shift+Home
    {"\x1bOa", {Scan(scan::kUp)}},     // rxvt Ctrl+Up
    {"\x1b[Z", {Scan(scan::kShiftTab)}},
    // Alt with a letter.
    {"\x1b"
     "a",
     {Scan(scan::AltLetter('a'))}},
    {"\x1bQ", {Scan(scan::AltLetter('Q'))}},
    {"\x1bz", {Scan(scan::AltLetter('z'))}},
    // Escape followed by another key: both.
    {"\x1b\x1b[A", {kEscape, Scan(scan::kUp)}},
    {"\x1b"
     "1",
     {kEscape, Char('1')}},
    {"\x1b\r", {kEscape, Char(keycode::kEnter)}},
    // Characters.
    {"\r", {Char(keycode::kEnter)}},
    {"\n", {Char(keycode::kEnter)}},
    {"\x7f", {Char(keycode::kBackspace)}},
    {"\b", {Char(keycode::kBackspace)}},
    {"\t", {Char(keycode::kTab)}},
    {"\x03", {Char(keycode::kBreak)}},
    {"aZ ~", {Char('a'), Char('Z'), Char(' '), Char('~')}},
    {"\xc3\xa9", {Char(130)}},      // é
    {"\xe2\x96\x88", {Char(219)}},  // █
    {"\xc3\x9f", {Char(225)}},      // ß
    {"\xc2\xa0", {Char(255)}},      // no-break space
    {"x\x1b[Ay\x1bOPz", {Char('x'), Scan(scan::kUp), Char('y'), Scan(F(1)), Char('z')}},
    // What no key sends is dropped whole: unknown keys, focus events, mouse
    // reports, terminal answers and strings.
    {"\x1b[99~x", {Char('x')}},
    {"\x1b[Ix", {Char('x')}},
    {"\x1b[Ox", {Char('x')}},
    {"\x1b[<0;10;5Mx", {Char('x')}},
    {"\x1b[<0;10;5mx", {Char('x')}},
    {"\x1b[M !!x", {Char('x')}},
    {"\x1b[M\xff\x1b\rx", {Char('x')}},
    {"\x1b[32;10;5Mx", {Char('x')}},
    {"\x1b[12;40Rx", {Char('x')}},
    {"\x1b[?1;2cx", {Char('x')}},
    {"\x1b[?1;2$yx", {Char('x')}},
    {"\x1b[1:5Ax", {Char('x')}},
    {"\x1b[1;2;3;4;5;6Ax", {Char('x')}},
    {"\x1b[2 qx", {Char('x')}},
    {"\x1b]11;rgb:0000/0000/0000\x07x", {Char('x')}},
    {"\x1b]0;t\xc3\xa9tle\x1b\\x", {Char('x')}},
    {"\x1bP1$r0m\x1b\\x", {Char('x')}},
    {"\x1b_Gi=1;OK\x1b\\x", {Char('x')}},
    {"\x1b^private\x1b\\x", {Char('x')}},
    {"\x1b[[Zx", {Char('x')}},
    {"\x1bO~x", {Char('x')}},
    // A control byte cuts a sequence short and counts as itself; an ESC
    // starts the next sequence.
    {"\x1b[1;5\r", {Char(keycode::kEnter)}},
    {"\x1b[1;\x1b[B", {Scan(scan::kDown)}},
    {"\x1b]0;cut\x1b[A", {Scan(scan::kUp)}},
    {"\x1b[\x7f", {Char(keycode::kBackspace)}},
};

TEST(KeyDecoderTest, DecodesCompleteInputWithoutWaiting) {
  for (const SequenceCase& c : kCompleteSequences) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
    KeyDecoder decoder;
    EXPECT_EQ(Decode(decoder, c.bytes), c.keys);
    EXPECT_FALSE(decoder.Waiting());
    EXPECT_EQ(decoder.TakeBells(), 0);
  }
}

TEST(KeyDecoderTest, AKeyIsOnlyEmittedWithTheLastByteOfItsSequence) {
  const std::string bytes = "\x1b[1;5D";
  KeyDecoder decoder;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    decoder.Feed(static_cast<std::uint8_t>(bytes[i]));
    EXPECT_FALSE(decoder.HasKey()) << "after byte " << i;
    EXPECT_TRUE(decoder.Waiting()) << "after byte " << i;
  }
  decoder.Feed(static_cast<std::uint8_t>(bytes.back()));
  EXPECT_EQ(Drain(decoder), Keys{Scan(scan::kCtrlLeft)});
}

struct TimeoutCase {
  const char* bytes;  // fed, then the escape delay passes, then "x"
  Keys at_once;       // before the timeout
  Keys keys;          // at the timeout
  int bells;
};

const TimeoutCase kTimeoutCases[] = {
    {"\x1b", {}, {kEscape}, 0},
    {"\x1b\x1b", {kEscape}, {kEscape}, 0},
    {"\x1bO", {}, {Scan(scan::AltLetter('O'))}, 0},
    {"\x1bP", {}, {Scan(scan::AltLetter('P'))}, 0},
    {"\x1b[", {}, {}, 0},
    {"\x1b[1;5", {}, {}, 0},
    {"\x1b[M!", {}, {}, 0},
    {"\x1b]0;unfinished", {}, {}, 0},
    {"\x1bPq", {}, {}, 0},
    {"\xc3", {}, {}, 1},
    {"\xe2\x96", {}, {}, 1},
};

TEST(KeyDecoderTest, AStartedSequenceEndsAtTheTimeout) {
  for (const TimeoutCase& c : kTimeoutCases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
    KeyDecoder decoder;
    EXPECT_EQ(Decode(decoder, c.bytes), c.at_once);
    EXPECT_TRUE(decoder.Waiting());
    decoder.Elapse(KeyDecoder::kEscapeDelay);
    EXPECT_FALSE(decoder.Waiting());
    Keys expected = c.keys;
    expected.push_back(Char('x'));
    EXPECT_EQ(Decode(decoder, "x"), expected);
    EXPECT_EQ(decoder.TakeBells(), c.bells);
  }
}

// The decoder is told the time; no clock, no sleep. A lone Escape becomes
// a key once the delay has passed since its byte, however the quiet comes in.
TEST(KeyDecoderTest, ASequenceEndsOnceTheQuietSinceItsLastByteReachesTheDelay) {
  using std::chrono::milliseconds;
  const milliseconds delay = KeyDecoder::kEscapeDelay;
  KeyDecoder decoder;
  EXPECT_EQ(decoder.PatienceLeft(), std::nullopt);
  decoder.Feed(std::string_view("\x1b"));
  EXPECT_EQ(decoder.PatienceLeft(), delay);
  decoder.Elapse(delay - milliseconds(10));
  EXPECT_EQ(decoder.PatienceLeft(), milliseconds(10));
  decoder.Elapse(milliseconds(9));
  EXPECT_TRUE(decoder.Waiting()) << "a millisecond early";
  decoder.Elapse(milliseconds(1));
  EXPECT_FALSE(decoder.Waiting());
  EXPECT_EQ(Drain(decoder), Keys{kEscape});

  // A byte starts the quiet again: ESC [ with a pause before the [ is
  // still one sequence.
  decoder.Feed(std::string_view("\x1b"));
  decoder.Elapse(delay - milliseconds(1));
  decoder.Feed(std::string_view("["));
  decoder.Elapse(delay - milliseconds(1));
  decoder.Feed(std::string_view("A"));
  EXPECT_EQ(Drain(decoder), Keys{Scan(scan::kUp)});
  // Quiet with nothing started is no timeout.
  decoder.Elapse(delay * 10);
  EXPECT_FALSE(decoder.HasKey());
}

TEST(KeyDecoderTest, ATimeoutWithNothingStartedChangesNothing) {
  KeyDecoder decoder;
  decoder.Elapse(KeyDecoder::kEscapeDelay);
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_EQ(Decode(decoder, "\x1b[A"), Keys{Scan(scan::kUp)});
}

struct RefusedCase {
  const char* bytes;  // then "x"
  const char* why;
};

const RefusedCase kRefusedCharacters[] = {
    {"\xe2\x82\xac", "the euro sign has no code page 437 byte"},
    {"\xe4\xb8\xad", "a CJK character"},
    {"\xf0\x9f\x98\x80", "an emoji"},
    {"\xe2\x99\xa5", "the heart is the glyph of Ctrl+C, not a typed character"},
    {"\xe2\x86\x90", "the left arrow is the glyph of Escape"},
    {"\xff", "a byte that never starts UTF-8"},
    {"\x80", "a stray continuation byte"},
    {"\xc0\xaf", "an overlong slash"},
    {"\xed\xa0\x80", "a surrogate"},
    {"\xf4\x90\x80\x80", "beyond U+10FFFF"},
    {"\xc3", "a lead byte cut short by the next character"},
};

TEST(KeyDecoderTest, CharactersWithoutAByteRingTheBellAndAreDropped) {
  for (const RefusedCase& c : kRefusedCharacters) {
    SCOPED_TRACE(c.why);
    KeyDecoder decoder;
    EXPECT_EQ(Decode(decoder, std::string(c.bytes) + "x"), Keys{Char('x')});
    EXPECT_GE(decoder.TakeBells(), 1);
    EXPECT_EQ(decoder.TakeBells(), 0) << "bells are counted once";
  }
}

TEST(KeyDecoderTest, ALongFloodOfParameterBytesIsDroppedWhole) {
  KeyDecoder decoder;
  const std::string flood = "\x1b[" + std::string(100000, '1') + ";" + std::string(1000, '5') + "~";
  EXPECT_EQ(Decode(decoder, flood + "x"), Keys{Char('x')});
}

TEST(KeyDecoderTest, AFullQueueRefusesKeysWithABell) {
  KeyDecoder decoder;
  const std::size_t extra = 10;
  decoder.Feed(std::string(KeyDecoder::kMaxQueuedKeys + extra, 'a'));
  EXPECT_EQ(Drain(decoder).size(), KeyDecoder::kMaxQueuedKeys);
  EXPECT_EQ(decoder.TakeBells(), static_cast<int>(extra));
}

TEST(KeyDecoderTest, ClearForgetsQueuedKeysAndAStartedSequence) {
  KeyDecoder decoder;
  decoder.Feed("ab\x1b[1;");
  decoder.Clear();
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_FALSE(decoder.Waiting());
  EXPECT_EQ(Decode(decoder, "5D"), (Keys{Char('5'), Char('D')}));
}

// A terminal of one byte a character: the byte is the character in the
// terminal's set, taken into the code page where it has one.
struct EightBitCase {
  TerminalCharset charset;
  const char* bytes;  // then "x"
  Keys keys;          // "x" left out
  int bells;
};

const EightBitCase kEightBitInput[] = {
    {TerminalCharset::Latin1, "\xe9", {Char(130)}, 0},                                // é
    {TerminalCharset::Latin1, "\xfc\xf1\xc7", {Char(129), Char(164), Char(128)}, 0},  // ü ñ Ç
    {TerminalCharset::Latin1, "\xa3\xbd\xb0\xdf", {Char(156), Char(171), Char(248), Char(225)}, 0},
    {TerminalCharset::Latin1, "\xa0", {Char(255)}, 0},  // no-break space
    {TerminalCharset::Latin1, "\xc0", {}, 1},           // À: not in the code page
    {TerminalCharset::Latin1, "\x85\x9b", {}, 2},       // C1 controls are no characters
    {TerminalCharset::Latin1, "\xc3\xa9", {}, 2},       // UTF-8's é, read as Ã and ©
    {TerminalCharset::Latin1,
     "\x1b[A\x1b[1;5D\r",
     {Scan(scan::kUp), Scan(scan::kCtrlLeft), Char(keycode::kEnter)},
     0},
    {TerminalCharset::Ascii, "\xe9", {}, 1},
    {TerminalCharset::Ascii, "\xc3\xa9", {}, 2},
    {TerminalCharset::Ascii, "a\x1bOP\x7f", {Char('a'), Scan(F(1)), Char(keycode::kBackspace)}, 0},
};

TEST(KeyDecoderTest, AnEightBitTerminalsBytesAreItsCharacters) {
  for (const EightBitCase& c : kEightBitInput) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
    KeyDecoder decoder(c.charset);
    Keys expected = c.keys;
    expected.push_back(Char('x'));
    EXPECT_EQ(Decode(decoder, std::string(c.bytes) + "x"), expected);
    EXPECT_FALSE(decoder.Waiting()) << "no byte starts a character of several";
    EXPECT_EQ(decoder.TakeBells(), c.bells);
  }
}

// Keys and noise mixed in any order decode to the keys alone, in order.
TEST(KeyDecoderTest, MixedKeysAndNoiseDecodeToTheKeysInOrder) {
  std::vector<const SequenceCase*> pool;
  for (const SequenceCase& c : kCompleteSequences) pool.push_back(&c);
  std::mt19937 random(20240611);
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    Keys expected;
    for (int part = 0; part < 20; ++part) {
      const SequenceCase& c = *pool[random() % pool.size()];
      bytes += c.bytes;
      expected.insert(expected.end(), c.keys.begin(), c.keys.end());
    }
    KeyDecoder decoder;
    ASSERT_EQ(Decode(decoder, bytes), expected) << ::testing::PrintToString(bytes);
  }
}

// What a fuzzer would check: any bytes with timeouts between them leave the
// decoder sound, never with more keys than bytes, never waiting after a timeout.
TEST(KeyDecoderTest, ArbitraryBytesKeepTheDecoderSound) {
  std::mt19937 random(7);
  const std::string interesting = "\x1b[O];~^$@?<M0123456789ABCDPQRSZabcd\x07\\\r\x7f";
  KeyDecoder decoder;
  std::size_t fed_since_drain = 0;
  for (int i = 0; i < 200000; ++i) {
    const unsigned choice = random() % 8;
    const auto byte = choice < 5
                          ? static_cast<std::uint8_t>(interesting[random() % interesting.size()])
                          : static_cast<std::uint8_t>(random());
    decoder.Feed(byte);
    ++fed_since_drain;
    if (random() % 50 == 0) {
      decoder.Elapse(KeyDecoder::kEscapeDelay);
      ASSERT_FALSE(decoder.Waiting());
      ASSERT_LE(Drain(decoder).size(), fed_since_drain);
      fed_since_drain = 0;
    }
  }
}

}  // namespace
}  // namespace verdant
