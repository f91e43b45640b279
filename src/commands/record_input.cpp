/*
 * Turns tsv, csv or json bytes back into records, one for each call of Next. InputBytes hands the
 * bytes over in one forward pass, counting lines and bytes as they go; the row reader for the
 * format splits them into fields_, with quoting and escapes undone but texts still in UTF-8. Store
 * then makes a 16-bit number or code page 437 text of each field. The row readers share line_,
 * row_start_ and fields_, so line_ and row_start_ have to be set before a row's fields are read.
 * Problems found in the input leave through Fail, which throws, so a helper that returns has taken
 * what it looked for.
 */
#include "commands/record_input.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <variant>

#include "base/byte_kernels.hpp"
#include "charset/cp437.hpp"
#include "format/line_format.hpp"

namespace verdant {
namespace {

// The buffer size of an InputBytes that reads through a function, and so the most one call of that
// function is asked for.
constexpr std::size_t kReadBlock = std::size_t{1} << 20;

constexpr char kTab = '\t';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kBackslash = '\\';
constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kFirstNonAscii = 0x80;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kPastSurrogates = 0xE000;
constexpr char32_t kPastUnicode = 0x110000;
constexpr int kHexDigitsOfEscape = 4;
// Also the mark for "not a hex digit" in TakeHexQuad, as real digits have values from 0 to 15.
constexpr char32_t kHex = 16;
constexpr char32_t kTen = 10;
constexpr char32_t kFirstPastBasicPlane = 0x10000;
// Each half of a surrogate pair carries ten bits, so the first half is shifted by this many to
// make room for the second.
constexpr int kSurrogateBits = 10;

using StopTable = std::array<bool, 256>;

// A table indexed by byte value, so that TakeRun tests a byte with one lookup. The cast to
// unsigned char matters where char is signed: a byte from 0x80 up would otherwise give a negative
// index.
constexpr StopTable StopsAt(std::string_view bytes) {
  StopTable stops{};
  for (const char c : bytes) stops[static_cast<unsigned char>(c)] = true;
  return stops;
}

// Inside quotes only a quote can end the run; commas and line ends pass through as text.
constexpr StopTable kCsvQuotedStops = StopsAt("\"");
// The quote is a stop here too, not to end the field but so that TakeCsvField sees it and refuses
// it.
constexpr StopTable kCsvPlainStops = StopsAt(",\"\r\n");
// A json number is taken as far as its characters go, to be judged whole.
constexpr StopTable kJsonNumberStops = [] {
  // Starts with every byte a stop and clears the number characters. So 1.5e3 is taken whole and
  // WholeHeight refuses it, while 12abc gives 12 and leaves the a, which fails where a comma or
  // brace is due.
  StopTable stops{};
  stops.fill(true);
  for (const char c : std::string_view("-+.eE0123456789"))
    stops[static_cast<unsigned char>(c)] = false;
  return stops;
}();
// A json text runs to its closing quote or an escape; a control character
// may not stand in it as itself.
constexpr StopTable kJsonTextStops = [] {
  StopTable stops = StopsAt("\"\\");
  for (unsigned c = 0; c < ' '; ++c) stops[c] = true;
  return stops;
}();

// The one byte the output writes as each character: the ASCII it keeps as
// itself (printable ASCII, and the tab and line ends the formats escape or
// quote), and the glyph of every other byte. Byte 0 shows as a blank too,
// which reads back as the blank, byte 32.
struct GlyphByte {
  char32_t glyph;
  std::uint8_t byte;
};
constexpr bool KeptAsItself(unsigned byte) {
  return byte == static_cast<unsigned char>(kTab) ||
         byte == static_cast<unsigned char>(kLineFeed) ||
         byte == static_cast<unsigned char>(kCarriageReturn) || (byte >= ' ' && byte < kDelete);
}
// Built at the first call and kept for the life of the program. ByteOfGlyph searches it by halves,
// so it must stay sorted by glyph.
const std::vector<GlyphByte>& GlyphBytes() {
  static const std::vector<GlyphByte> table = [] {
    std::vector<GlyphByte> glyphs;
    // Byte 0 is left out so that a blank is not read back as it.
    for (unsigned byte = 1; byte < 256; ++byte) {
      if (!KeptAsItself(byte)) {
        glyphs.push_back(
            {cp437::ToUnicode(static_cast<std::uint8_t>(byte)), static_cast<std::uint8_t>(byte)});
      }
    }
    std::ranges::sort(glyphs, {}, &GlyphByte::glyph);
    return glyphs;
  }();
  return table;
}

std::optional<std::uint8_t> ByteOfGlyph(char32_t glyph) {
  const auto& glyphs = GlyphBytes();
  const auto found = std::ranges::lower_bound(glyphs, glyph, {}, &GlyphByte::glyph);
  // lower_bound gives the first glyph not less than the one sought, which may be a greater one or
  // the end, so only an exact match counts.
  if (found == glyphs.end() || found->glyph != glyph) return std::nullopt;
  return found->byte;
}

// Pads to at least four digits, as in U+00E9; the highest code point, U+10FFFF, still fits the
// array with its closing zero.
std::string CodePointName(char32_t code_point) {
  std::array<char, 16> name{};
  std::snprintf(name.data(), name.size(), "U+%04X", static_cast<unsigned>(code_point));
  return name.data();
}

// A byte of the input in a message: as itself when printable ASCII, else
// in hexadecimal, so that no message acts on the terminal it reaches.
std::string Shown(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    // Unsigned, so that byte 0xE9 prints as \xe9 and is not widened with its sign to eight digits.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= ' ' && byte < kDelete) {
      shown.push_back(c);
    } else {
      std::array<char, 8> hex{};
      std::snprintf(hex.data(), hex.size(), "\\x%02x", byte);
      shown += hex.data();
    }
  }
  return shown;
}

// Takes a code point below 0x110000 that is no surrogate, which TakeJsonCodePoint ensures; nothing
// is checked here. For example U+00E9 becomes 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The code point of the UTF-8 sequence at text's front, which is dropped;
// none for bytes that are not one (overlong forms and surrogates
// included).
std::optional<char32_t> TakeUtf8(std::string_view& text) {
  // The text must not be empty. When the sequence is refused text is left as it was, so DecodeText
  // can still show the byte it began with.
  const auto lead = static_cast<unsigned char>(text.front());
  std::size_t length = 0;
  char32_t c = 0;
  // The smallest code point that needs a sequence of this length; a smaller result means an
  // overlong form. Two-byte overlong forms never get this far, as their leads C0 and C1 are below
  // 0xC2.
  char32_t least = 0;
  if (lead >= 0xC2 && lead < 0xE0) {
    length = 2, c = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3, c = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4, c = lead & 0x07u, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3Fu);
  }
  // E0 9F BF decodes to 0x7FF, under the 0x800 due for three bytes, and is refused; F4 90 80 80
  // gives 0x110000, just past the last code point.
  if (c < least || c >= kPastUnicode || (c >= kFirstSurrogate && c < kPastSurrogates)) {
    return std::nullopt;
  }
  text.remove_prefix(length);
  return c;
}

// The text in code page 437, the exact inverse of the output's UTF-8; or
// what in it has no byte, or no byte a data file may hold.
std::optional<std::string> DecodeText(std::string_view text, std::string& out) {
  // A returned string is the complaint, worded to follow a field's name; none means success. After
  // a complaint out may hold the part decoded so far.
  out.clear();
  while (!text.empty()) {
    // Printable ASCII is the same byte in UTF-8 and in code page 437, so whole runs are copied
    // without decoding.
    const std::size_t run = PrintableRun(text, kTab, kTab);
    out.append(text.substr(0, run));
    text.remove_prefix(run);
    if (text.empty()) break;
    const auto byte = static_cast<unsigned char>(text.front());
    // An ASCII byte that ended the run is either a tab or line end, kept as it is, or a control
    // character, refused.
    if (byte < kFirstNonAscii) {
      if (!KeptAsItself(byte)) {
        return "holds the control character " + Shown(text.substr(0, 1)) +
               ", which the commands print as its glyph, never as itself";
      }
      out.push_back(text.front());
      text.remove_prefix(1);
      continue;
    }
    const auto c = TakeUtf8(text);
    if (!c) return "holds " + Shown(text.substr(0, 1)) + ", which begins no UTF-8 character";
    const auto glyph_byte = ByteOfGlyph(*c);
    if (!glyph_byte) return "holds " + CodePointName(*c) + ", a character code page 437 has not";
    // The glyph has a byte, but one that reading the file back would take for the end of its data.
    if (*glyph_byte == static_cast<unsigned char>(line_format::kEndOfDataMark)) {
      return "holds " + CodePointName(*c) + ", byte 26, which would end the data of the file";
    }
    out.push_back(static_cast<char>(*glyph_byte));
  }
  // Measured after decoding, when each character is one byte: 255 glyphs of three UTF-8 bytes each
  // are 765 bytes of input and still fit.
  if (out.size() > kLongestText) {
    return "is " + std::to_string(out.size()) + " characters long, more than the " +
           std::to_string(kLongestText) + " a field of choice 7 takes";
  }
  return std::nullopt;
}

// A whole number in digits, with a minus when negative, in the 16 bits of
// Height; or what is wrong with it.
std::variant<std::int16_t, std::string> WholeHeight(std::string_view text) {
  // The digits are checked before parsing so that "1.5", "+5", a lone minus and an empty text are
  // called no whole number, and what fails later can only be out of range. Leading zeros are
  // accepted: 007 is 7.
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
    return "'" + Shown(text) + "' is not a whole number";
  }
  // Wider than the result, so that 40000 parses and is then refused by the comparison below; a
  // number too long even for int comes back as an error from from_chars.
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() ||
      value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    return Shown(text) + " is out of range: a Height is from " +
           std::to_string(std::numeric_limits<std::int16_t>::min()) + " to " +
           std::to_string(std::numeric_limits<std::int16_t>::max());
  }
  return static_cast<std::int16_t>(value);
}

// Takes an int so that the end mark, -1, can be passed: it is no blank, which is what stops the
// skipping loops at the input's end.
bool IsJsonBlank(int c) { return c == ' ' || c == kTab || c == kLineFeed || c == kCarriageReturn; }

// Three names come out as "a, b and c": a comma before the second, "and" before the last.
std::string JoinedNames(std::span<const std::string_view> names) {
  std::string joined;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) joined += i + 1 == names.size() ? " and " : ", ";
    joined += names[i];
  }
  return joined;
}

template <typename Record>
constexpr std::string_view kPrintedBy =
    std::is_same_v<Record, SortRecord> ? "search" : "show or list";

}  // namespace

// The three pointers stay null, and so equal, which makes the first Peek fill the buffer.
InputBytes::InputBytes(Read read) : read_(std::move(read)), buffer_(kReadBlock) {}

// With no read function Refill reports the end as soon as these bytes are used up. They are not
// copied, so they must outlive this object.
InputBytes::InputBytes(std::string_view bytes)
    : begin_(bytes.data()), next_(bytes.data()), end_(bytes.data() + bytes.size()) {}

// To be called only when next_ has reached end_, as the new block overwrites the old one and
// unread bytes would be lost.
bool InputBytes::Refill() {
  if (!read_) return false;
  // The finished block is added before the pointers move, so that Taken goes on from the same
  // count. At the first call the block is empty and adds 0.
  taken_ += static_cast<std::uint64_t>(end_ - begin_);
  const std::size_t count = read_(buffer_.data(), buffer_.size());
  begin_ = next_ = buffer_.data();
  end_ = begin_ + count;
  return count > 0;
}

// The end is not consumed: taking it again gives kEnd again. Only a line feed adds to the line
// count, so CR LF counts as one line.
int InputBytes::Take() {
  const int c = Peek();
  if (c == kEnd) return c;
  ++next_;
  if (c == kLineFeed) ++line_;
  return c;
}

// Leaves the stopping byte for the caller to take. The result alone does not tell a stop from the
// end or from a spent most, so the callers look at the next byte and call Budget.
void InputBytes::TakeRun(const StopTable& stops, std::string& out, std::size_t most) {
  while (most > 0 && Peek() != kEnd) {
    const char* run = next_;
    const char* const last = next_ + std::min(most, static_cast<std::size_t>(end_ - next_));
    while (run != last && !stops[static_cast<unsigned char>(*run)]) ++run;
    out.append(next_, run);
    // A run may span lines, as in a quoted csv field, and these bytes never pass through Take,
    // which counts the others.
    line_ += static_cast<std::uint64_t>(std::count(next_, run, kLineFeed));
    most -= static_cast<std::size_t>(run - next_);
    next_ = run;
    // Stopped short of the block's end, so at a stop or at the limit. At the block's end the run
    // may go on in the next block.
    if (run != end_) return;
  }
}

// Leaves the line feed itself to Take, which counts it; the run holds none, so line_ needs no
// update here.
void InputBytes::TakeLine(std::string& out, std::size_t most) {
  while (most > 0 && Peek() != kEnd) {
    const auto held = std::min(most, static_cast<std::size_t>(end_ - next_));
    const void* line_feed = std::memchr(next_, kLineFeed, held);
    const char* const run =
        line_feed == nullptr ? next_ + held : static_cast<const char*>(line_feed);
    out.append(next_, run);
    most -= static_cast<std::size_t>(run - next_);
    next_ = run;
    if (run != end_) return;
  }
}

// Keeps a reference to bytes, which must outlive this object. Nothing is read until the first
// Next.
template <typename Record>
RecordInput<Record>::RecordInput(InputBytes& bytes, OutputFormat format, InputStart start)
    : bytes_(bytes),
      format_(format),
      start_(start),
      fields_(kFieldCount<Record>),
      given_(kFieldCount<Record>) {}

template <typename Record>
void RecordInput<Record>::Fail(std::string what) const {
  // line_ is where the row or element began, so a problem further down in an element of several
  // lines is still reported at its first line.
  throw InputProblem{line_, in_element_ ? element_ : 0, std::move(what)};
}

// Fills record only once a whole row has been split and its fields counted. Store can still refuse
// a value, and then the fields before it have already been written.
template <typename Record>
bool RecordInput<Record>::Next(Record& record) {
  if (!started_) {
    started_ = true;
    if (start_ == InputStart::kWithHeader) ReadHeader();
  }
  if (ended_) return false;
  // Cleared before reading on, so that a problem between two elements, such as a missing comma, is
  // not blamed on the one before.
  in_element_ = false;
  bool row = false;
  switch (format_) {
    case OutputFormat::kTsv:
      row = NextTsvRow();
      break;
    case OutputFormat::kCsv:
      row = NextCsvRow();
      break;
    case OutputFormat::kJson:
      row = NextJsonElement();
      break;
  }
  if (!row) {
    ended_ = true;
    return false;
  }
  // Matters for tsv and csv, since a json element always leaves the full count. A blank line is
  // one empty field, not none.
  if (fields_.size() != kFieldCount<Record>) {
    Fail(std::to_string(fields_.size()) + (fields_.size() == 1 ? " field" : " fields") +
         " where a record has " + std::to_string(kFieldCount<Record>));
  }
  Store(record);
  return true;
}

// The header row of tsv and csv, which names the fields in file order; the
// opening bracket of json's array.
template <typename Record>
void RecordInput<Record>::ReadHeader() {
  if (bytes_.Peek() == InputBytes::kEnd) {
    Fail(format_ == OutputFormat::kJson
             ? "the input is empty, where a json array of records was due"
             : "the input is empty, where the header row of field names was due");
  }
  if (format_ == OutputFormat::kJson) {
    while (IsJsonBlank(bytes_.Peek())) bytes_.Take();
    line_ = bytes_.Line();
    if (bytes_.Take() != '[') Fail("the input is not a json array of records");
    return;
  }
  // The header goes through the same reader as the rows, so a quoted name or a CR LF end is
  // understood here too. Names, order and count must all match.
  const bool row = format_ == OutputFormat::kTsv ? NextTsvRow() : NextCsvRow();
  const auto& names = kFieldNames<Record>;
  if (!row || !std::ranges::equal(fields_, names)) {
    Fail("the header row must name the fields " + JoinedNames(names) + " in this order, as " +
         std::string(kPrintedBy<Record>) + " prints them");
  }
}

// A line of fields between tabs, with \t, \n, \r and \\ for the bytes the
// output escapes; its LF end may follow a CR, as a spreadsheet may write it.
template <typename Record>
bool RecordInput<Record>::NextTsvRow() {
  line_ = bytes_.Line();
  if (bytes_.Peek() == InputBytes::kEnd) return false;
  scratch_.clear();
  // Asks for one byte more than is allowed, to tell a line of exactly 65536 bytes, which passes,
  // from a longer one, without reading the rest of it.
  bytes_.TakeLine(scratch_, kLongestRow + 1);
  if (scratch_.size() > kLongestRow) {
    Fail("the line is longer than " + std::to_string(kLongestRow) + " bytes, more than a record");
  }
  // Drops the line feed; at the input's end it takes nothing, so the last line may go without one.
  bytes_.Take();
  std::string_view line(scratch_);
  // Only one CR goes, and no text loses one of its own, as the output writes that as \r.
  if (line.ends_with(kCarriageReturn)) line.remove_suffix(1);
  // A tab within a text is written as \t, so each real tab here parts two fields. Resizing keeps
  // the strings, whose memory the next row can use again.
  fields_.resize(static_cast<std::size_t>(std::ranges::count(line, kTab)) + 1);
  std::size_t field = 0;
  fields_[0].clear();
  // Each pass copies a plain run and then deals with the one byte that ended it; the loop's own
  // step moves past that byte.
  for (std::size_t i = 0; i < line.size(); ++i) {
    const std::size_t run = PrintableRun(line.substr(i), kTab, kBackslash);
    fields_[field].append(line.substr(i, run));
    i += run;
    if (i == line.size()) break;
    const char c = line[i];
    if (c == kTab) {
      fields_[++field].clear();
    } else if (c != kBackslash) {
      // UTF-8 bytes and stray control characters go in unjudged; DecodeText decides on them in
      // Store.
      fields_[field].push_back(c);
    } else {
      // Steps on to the letter of the escape. After a backslash that ends the line, i equals the
      // line's size, which TsvEscaped checks for.
      fields_[field].push_back(TsvEscaped(line, ++i));
    }
  }
  return true;
}

// The byte the escape that ends at line[at] stands for.
template <typename Record>
char RecordInput<Record>::TsvEscaped(std::string_view line, std::size_t at) const {
  // Pairs of a letter and the byte it stands for. The letter n is found at 2, and the line feed at
  // 3 is returned; a real tab after a backslash is found at 1, an odd place, and refused.
  constexpr std::string_view kEscapes = "t\tn\nr\r\\\\";
  const std::size_t found = at < line.size() ? kEscapes.find(line[at]) : std::string_view::npos;
  if (found == std::string_view::npos || found % 2 != 0) {
    Fail(
        "a backslash before " +
        (at < line.size() ? "'" + Shown(line.substr(at, 1)) + "'" : std::string("the line's end")) +
        ", where the output writes only \\t, \\n, \\r and \\\\");
  }
  return kEscapes[found + 1];
}

// What is left of a row's bytes, from where it began; past them, the row
// is refused.
template <typename Record>
std::size_t RecordInput<Record>::Budget() const {
  // Returns one more than what is left, so it is never 0 and an overrun shows up at the next call.
  // With 65500 bytes used it gives 37; a run that takes them all brings the count to 65537, which
  // is refused. This keeps an unclosed quote from filling memory.
  const std::uint64_t used = bytes_.Taken() - row_start_;
  if (used > kLongestRow) {
    Fail("the " + std::string(format_ == OutputFormat::kJson ? "element" : "row") +
         " is longer than " + std::to_string(kLongestRow) + " bytes, more than a record");
  }
  return kLongestRow + 1 - static_cast<std::size_t>(used);
}

// RFC 4180: fields between commas, those in double quotes with their quotes
// doubled and maybe line ends inside; rows ended by CR LF, or LF alone.
template <typename Record>
bool RecordInput<Record>::NextCsvRow() {
  line_ = bytes_.Line();
  if (bytes_.Peek() == InputBytes::kEnd) return false;
  // Set before any field is read, as Budget measures from here.
  row_start_ = bytes_.Taken();
  std::size_t count = 0;
  for (;;) {
    // Strings from earlier rows are used again; the list grows only when this row has more fields,
    // and is cut to count at the end. A comma just before the row's end gives one more, empty
    // field.
    if (count == fields_.size()) fields_.emplace_back();
    TakeCsvField(fields_[count++]);
    const int end = bytes_.Take();
    if (end == kComma) continue;
    // The LF is taken by this test, and only after a CR. The input's end is also accepted as the
    // end of a row.
    if (end == kCarriageReturn && bytes_.Take() != kLineFeed) {
      Fail("a CR outside double quotes that no LF follows");
    }
    // Only a quoted field leads here, as in "ab"c: a plain one ends at a comma, a line end or the
    // input's end, or has been refused.
    if (end != kCarriageReturn && end != kLineFeed && end != InputBytes::kEnd) {
      Fail("more after a field's closing double quote than a comma or the row's end");
    }
    break;
  }
  fields_.resize(count);
  return true;
}

template <typename Record>
void RecordInput<Record>::TakeCsvField(std::string& field) {
  field.clear();
  if (bytes_.Peek() != kQuote) {
    bytes_.TakeRun(kCsvPlainStops, field, Budget());
    // Called for its check alone: a run cut off by the limit must be refused here, before its next
    // byte is taken for something misplaced.
    Budget();
    if (bytes_.Peek() == kQuote) Fail("a double quote inside a field that is not in double quotes");
    return;
  }
  bytes_.Take();
  for (;;) {
    bytes_.TakeRun(kCsvQuotedStops, field, Budget());
    // Not a quote means either the input's end or a run cut off by the limit; Budget throws for
    // the second, leaving the first to the message below.
    if (bytes_.Take() != kQuote) {
      Budget();
      Fail("a field in double quotes is not closed before the input's end");
    }
    // A second quote right after the first stands for one quote in the text. In "a""b" the a is
    // taken, one quote is added, then b, and the comma after the last quote ends the field.
    if (bytes_.Peek() != kQuote) return;
    field.push_back(static_cast<char>(bytes_.Take()));
  }
}

template <typename Record>
void RecordInput<Record>::SkipJsonBlanks() {
  while (IsJsonBlank(bytes_.Peek())) bytes_.Take();
}

template <typename Record>
void RecordInput<Record>::ExpectJson(char wanted, std::string_view where) {
  SkipJsonBlanks();
  if (bytes_.Take() != wanted)
    Fail("expected '" + std::string(1, wanted) + "' " + std::string(where));
}

// One object of json's array, its members the fields in any order, each
// once: a text for each text field, a whole number for Height.
template <typename Record>
bool RecordInput<Record>::NextJsonElement() {
  // Comes before the count goes up, because StartJsonElement tells the first element by element_
  // being 0.
  if (!StartJsonElement()) return false;
  ++element_;
  in_element_ = true;
  // Values of the last element may still be in fields_. None can reach a record: a given field is
  // cleared before it is filled, and one not given is refused below.
  std::fill(given_.begin(), given_.end(), false);
  fields_.resize(kFieldCount<Record>);
  SkipJsonBlanks();
  if (bytes_.Peek() == '}') {
    bytes_.Take();
  } else {
    // After a comma a member must follow, so a comma before the closing brace fails on the missing
    // quote.
    for (;;) {
      TakeJsonMember();
      SkipJsonBlanks();
      const int after = bytes_.Take();
      if (after == '}') break;
      if (after != kComma) Fail("expected ',' or '}' after a field");
    }
  }
  for (std::size_t i = 0; i < given_.size(); ++i) {
    if (!given_[i]) Fail("the field " + std::string(kFieldNames<Record>[i]) + " is missing");
  }
  return true;
}

// Takes what comes before an element, up to its opening brace; false at
// the array's end, which only blanks may follow.
template <typename Record>
bool RecordInput<Record>::StartJsonElement() {
  SkipJsonBlanks();
  line_ = bytes_.Line();
  const int first = bytes_.Take();
  if (first == ']') {
    SkipJsonBlanks();
    if (bytes_.Peek() != InputBytes::kEnd) Fail("more after the json array's closing bracket");
    return false;
  }
  if (element_ > 0) {
    if (first != kComma) Fail("expected ',' or ']' after an element of the json array");
    SkipJsonBlanks();
    // Set again because the element may start on a later line than its comma, as it does in the
    // output, where a line feed follows the comma.
    line_ = bytes_.Line();
    row_start_ = bytes_.Taken();
    ExpectJson('{', "for an element of the json array, an object of fields");
    return true;
  }
  if (first != '{') {
    Fail(first == InputBytes::kEnd ? "the json array is not closed before the input's end"
                                   : "expected '{' or ']' after the json array's opening bracket");
  }
  // The brace has already been taken here; one less makes it count towards the element's length,
  // as it does for later elements.
  row_start_ = bytes_.Taken() - 1;
  return true;
}

// "Name": value, the value into the named field's place.
template <typename Record>
void RecordInput<Record>::TakeJsonMember() {
  ExpectJson(kQuote, "before a field's name");
  TakeJsonText(scratch_);
  const auto& names = kFieldNames<Record>;
  const auto named = std::ranges::find(names, scratch_);
  if (named == names.end()) Fail("no record has a field named '" + Shown(scratch_) + "'");
  const auto index = static_cast<std::size_t>(named - names.begin());
  if (given_[index]) Fail(std::string(*named) + " is given twice");
  given_[index] = true;
  ExpectJson(':', "after a field's name");
  SkipJsonBlanks();
  std::string& value = fields_[index];
  value.clear();
  // Only looked at, not taken, so that a value of the wrong kind can be refused with the field's
  // name.
  const bool quoted = bytes_.Peek() == kQuote;
  if (kFieldKinds<Record>[index] == FieldKind::kText) {
    if (!quoted) Fail(std::string(*named) + " must be a text in double quotes");
    bytes_.Take();
    TakeJsonText(value);
    return;
  }
  if (quoted) Fail(std::string(*named) + " must be a number, not in quotes");
  bytes_.TakeRun(kJsonNumberStops, value, Budget());
  Budget();
  // Nothing was taken when the value starts with another character, as true, null or a bracket do.
  // Whether what was taken is a whole number is left to WholeHeight.
  if (value.empty()) Fail(std::string(*named) + " must be a whole number");
}

// The rest of a json text after its opening quote, its escapes undone, in
// UTF-8.
template <typename Record>
void RecordInput<Record>::TakeJsonText(std::string& text) {
  text.clear();
  for (;;) {
    bytes_.TakeRun(kJsonTextStops, text, Budget());
    const int c = bytes_.Take();
    if (c == kQuote) return;
    // Left are the input's end, a control character, or whatever byte follows a run cut off by the
    // limit; Budget goes first to refuse the last case as too long.
    if (c != kBackslash) {
      Budget();
      Fail(c == InputBytes::kEnd ? "a json text is not closed before the input's end"
                                 : "a control character inside a json text, which json escapes");
    }
    const int escaped = bytes_.Take();
    // Pairs as in TsvEscaped: n at 10 gives the line feed at 11. The backspace and form feed are
    // valid json and pass here, but DecodeText refuses them as control characters.
    constexpr std::string_view kSimple = "\"\"\\\\//b\bf\fn\nr\rt\t";
    const std::size_t at = escaped == InputBytes::kEnd ? std::string_view::npos
                                                       : kSimple.find(static_cast<char>(escaped));
    if (at != std::string_view::npos && at % 2 == 0) {
      text.push_back(kSimple[at + 1]);
    } else if (escaped == 'u') {
      AppendUtf8(TakeJsonCodePoint(), text);
    } else {
      Fail("an escape in a json text that json has not");
    }
  }
}

// The character of a \u escape, after its u: a pair of them for one past
// the first 65536.
template <typename Record>
char32_t RecordInput<Record>::TakeJsonCodePoint() {
  constexpr std::string_view kHalf = "a \\u escape of half a character that no other half follows";
  const char32_t first = TakeHexQuad();
  // A second half may not come first. Outside the surrogates the four digits are the character
  // itself.
  if (first >= kFirstLowSurrogate && first < kPastSurrogates) Fail(std::string(kHalf));
  if (first < kFirstSurrogate || first >= kFirstLowSurrogate) return first;
  if (bytes_.Take() != kBackslash || bytes_.Take() != 'u') Fail(std::string(kHalf));
  const char32_t second = TakeHexQuad();
  if (second < kFirstLowSurrogate || second >= kPastSurrogates) Fail(std::string(kHalf));
  return kFirstPastBasicPlane + ((first - kFirstSurrogate) << kSurrogateBits) +
         (second - kFirstLowSurrogate);
}

template <typename Record>
char32_t RecordInput<Record>::TakeHexQuad() {
  char32_t value = 0;
  for (int i = 0; i < kHexDigitsOfEscape; ++i) {
    // The input's end is in none of the ranges below and so fails like any other wrong character.
    // The digits 00e9 add up to 14 * 16 + 9, or 233.
    const int d = bytes_.Take();
    const char32_t digit = d >= '0' && d <= '9'   ? d - '0'
                           : d >= 'a' && d <= 'f' ? d - 'a' + kTen
                           : d >= 'A' && d <= 'F' ? d - 'A' + kTen
                                                  : kHex;
    if (digit == kHex) Fail("a \\u escape in a json text without its four hex digits");
    value = value * kHex + digit;
  }
  return value;
}

template <typename Record>
void RecordInput<Record>::Store(Record& record) const {
  std::size_t index = 0;
  // Fields are matched by position alone, so ForEachField has to visit them in the order of
  // kFieldNames, by which fields_ was filled.
  ForEachField(record, [&](const auto& field, auto& value) {
    const std::string& text = fields_[index++];
    // Chosen at compile time because value has another type in each branch, and neither branch
    // would compile for the other's.
    if constexpr (std::remove_cvref_t<decltype(field)>::kKind == FieldKind::kInteger) {
      auto height = WholeHeight(text);
      if (auto* problem = std::get_if<std::string>(&height))
        Fail(std::string(field.name) + " " + *problem);
      value = std::get<std::int16_t>(height);
    } else {
      // Decodes straight into the record, replacing what the field held.
      if (auto problem = DecodeText(text, value)) Fail(std::string(field.name) + " " + *problem);
    }
  });
}

// The member templates are defined in this source file, so a further kind of record needs its own
// line here, or its users will not link.
template class RecordInput<SortRecord>;
template class RecordInput<CulturalRecord>;

}  // namespace verdant
