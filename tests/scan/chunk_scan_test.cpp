// A search's way through a large file, in chunks read and matched by several
// threads, against the plain read loop: the same records visited, with the
// same values, places and numbers, in the same order, and the same failure,
// whatever the sizes of the buffer and the chunks and wherever irregular
// bytes lie. The buffer and the chunks are tiny, to put every byte of a file
// at their boundaries.
#include "scan/chunk_scan.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/fatal.hpp"
#include "base/search_key.hpp"
#include "files/data_files.hpp"
#include "files/read_buffer.hpp"
#include "format/record_in_place.hpp"
#include "format/records.hpp"
#include "loop_reading.hpp"
#include "scan/chunk_records.hpp"
#include "scan/helper_threads.hpp"
#include "support/fixture_lines.hpp"
#include "support/temp_folder.hpp"

namespace verdant {
namespace {

using testing::DifferenceOf;
using testing::FieldsOf;
using testing::LeadIn;
using testing::Loop;
using testing::LoopReading;
using testing::ReadThrough;
using testing::TempFolder;
using testing::Visit;

// ---------------------------------------------------------------------------
// The records of the test files, each line different: texts of different
// lengths with commas and bytes from 128 up, Heights across the whole range.

constexpr std::string_view kClasses[] = {kAnnualClass, kBulbClass, kPerennialClass, kBulbClass};

std::string Filler(int i, int most) { return std::string(static_cast<std::size_t>(i % most), 'x'); }

template <typename View>
struct Kind;

template <>
struct Kind<SortRecordView> {
  static constexpr std::string_view kName = "sort";
  static constexpr bool kHasInteger = true;
  static std::string Line(int i, std::string_view first_text) {
    return testing::SortLine({.LightColorSeason = std::string(first_text),
                              .Height = static_cast<std::int16_t>((i * 7919) % 65536 - 32768),
                              .Names = "\x82" + Filler(i, 7),
                              .Uses = i % 5 == 0 ? "" : "Bed",
                              .Class = std::string(kClasses[i % 4])});
  }
  static std::string Line(int i) { return Line(i, "S, " + std::to_string(i)); }
};

template <>
struct Kind<CulturalRecordView> {
  static constexpr std::string_view kName = "cultural";
  static constexpr bool kHasInteger = false;
  static std::string Line(int i, std::string_view first_text) {
    CulturalRecord record;
    int field = 0;
    ForEachField(record, [&](auto, std::string& value) {
      ++field;
      value = "n" + Filler(i + field, 5);
    });
    record.CommonName = std::string(first_text);
    record.ReferTo = i % 4 == 0 ? "See" : "";
    record.Class = std::string(kClasses[i % 4]);
    return testing::CulturalLine(record);
  }
  static std::string Line(int i) { return Line(i, "Plant " + std::to_string(i)); }
};

template <typename View>
std::vector<std::string> RegularLines(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(Kind<View>::Line(i));
  return lines;
}

std::size_t Longest(std::span<const std::string> lines) {
  return std::ranges::max(lines, {}, &std::string::size).size();
}

std::string Joined(std::span<const std::string> lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line;
  return bytes;
}

// ---------------------------------------------------------------------------
// The searches, each a predicate on a record's first text and its class.

struct Predicate {
  std::string_view name;
  bool (*takes)(std::string_view first_text, std::string_view class_text, int height);
  // Passes every record the predicate takes; the chunks skim the others.
  SkimFilter filter = {};
};

// The number at the end of the text; -1 when it ends in none.
int TrailingNumber(std::string_view text) {
  const auto digits = text.find_last_not_of("0123456789") + 1;
  if (digits == text.size()) return -1;
  return std::stoi(std::string(text.substr(digits, 5)));
}

bool Holds(std::string_view text, std::string_view key) { return SearchKey(key).FoundIn(text); }

constexpr std::pair<int, int> kSomeHeights{-1000, 20000};

const Predicate kPredicates[] = {
    {"every record", [](std::string_view, std::string_view, int) { return true; }},
    {"every third",
     [](std::string_view first, std::string_view, int) { return TrailingNumber(first) % 3 == 0; }},
    {"none", [](std::string_view, std::string_view, int) { return false; }},
    {"class BULB",
     [](std::string_view, std::string_view klass, int) { return klass == kBulbClass; }},
    // A key in some first texts of either kind; one in cultural ones only,
    // in another case; and a range of Heights, which cultural records lack.
    {"first text holds 3",
     [](std::string_view first, std::string_view, int) { return Holds(first, "3"); },
     {.folded_key = "3", .integer_range = std::nullopt}},
    {"first text holds T 1",
     [](std::string_view first, std::string_view, int) { return Holds(first, "T 1"); },
     {.folded_key = "T 1", .integer_range = std::nullopt}},
    {"some heights",
     [](std::string_view, std::string_view, int height) {
       return kSomeHeights.first <= height && height <= kSomeHeights.second;
     },
     {.folded_key = {}, .integer_range = kSomeHeights}},
};

// The record's Height; a value no Height has for a cultural record.
template <typename View>
int HeightOf(const View& record) {
  if constexpr (requires { record.Height; }) {
    return record.Height;
  } else {
    return INT_MIN;
  }
}

template <typename View>
std::string_view FirstText(const View& record) {
  return record.*std::get<0>(View::kFields).member;
}

// ---------------------------------------------------------------------------
// The tunings, and the two readings compared.

ReadTuning Tiny(std::size_t chunk_size, std::size_t record_room, std::size_t buffer_size,
                unsigned most_workers, std::size_t read_size) {
  return {.buffer_size = buffer_size,
          .chunk_scan = {.chunk_size = chunk_size,
                         .read_size = read_size,
                         .record_room = record_room,
                         .most_workers = most_workers,
                         .bytes_for_each_worker = 1}};
}

// The tuning with a buffer no smaller than the kind's lead-in needs: 12
// bytes for a cultural record, whose fields take more bytes than four
// reads of 8 hold.
template <typename View>
ReadTuning ForKind(ReadTuning tuning) {
  tuning.buffer_size = std::max(tuning.buffer_size, testing::LeastLeadInBuffer<View>());
  return tuning;
}

std::string Described(const ReadTuning& tuning) {
  return "chunks of " + std::to_string(tuning.chunk_scan.chunk_size) + " read " +
         std::to_string(tuning.chunk_scan.read_size) + " at a time, record room " +
         std::to_string(tuning.chunk_scan.record_room) + ", buffer " +
         std::to_string(tuning.buffer_size) + ", at most " +
         std::to_string(tuning.chunk_scan.most_workers) + " workers";
}

class ChunkedSearch : public ::testing::Test {
 public:
  // Writes the file, the lead-in for the tuning's buffer before the lines,
  // and compares the chunked reading with the plain one; false after a
  // difference, reported with where it was found.
  template <typename View>
  bool SameReadings(std::span<const std::string> lines, const ReadTuning& kind_tuning,
                    const Predicate& predicate, const std::string& what) {
    const ReadTuning tuning = ForKind<View>(kind_tuning);
    const std::string lead_in = LeadIn<View>(tuning.buffer_size);
    EXPECT_EQ(lead_in.size(), kBuffersBeforeChunks * tuning.buffer_size - 2) << what;
    const std::string bytes = lead_in + Joined(lines);
    // Else the file is not large, and never read in chunks.
    EXPECT_GT(bytes.size(), kChunksFromBuffers * tuning.buffer_size) << what;
    folder_.Write(View::kFileName, bytes);
    const auto matches = [&](const View& record) {
      return predicate.takes(FirstText(record), record.Class, HeightOf(record));
    };
    const LoopReading plain = ReadThrough<View>(folder_.Path(), {}, matches, Loop::kPlain);
    const LoopReading chunked = ReadThrough<View>(folder_.Path(), tuning, matches, Loop::kChunked,
                                                  /*note_chunks=*/true, predicate.filter);
    const LoopReading printed = ReadThrough<View>(folder_.Path(), tuning, matches, Loop::kPrinted,
                                                  /*note_chunks=*/false, predicate.filter);
    for (const auto& [loop, difference] :
         {std::pair{"chunked", DifferenceOf(plain, chunked)},
          std::pair{"printed", DifferenceOf(WithoutPlaces(plain), printed)}}) {
      if (difference.empty()) continue;
      ADD_FAILURE() << Kind<View>::kName << " file, " << what << ", " << Described(tuning)
                    << ", predicate " << predicate.name << ", " << loop << ": " << difference;
      return false;
    }
    if (chunked.took_chunks) took_chunks_.insert(Described(tuning));
    if (!plain.visits.empty()) found_some_.insert(Described(tuning));
    return true;
  }

  // Each tuning whose chunk and record room hold twice the longest record,
  // and whose searches found records, took records from chunks in one of
  // the readings at least: else the files were too small, or the buffer,
  // for the read loop to take them in chunks, and the readings compared the
  // plain loop with itself.
  template <typename View>
  void ExpectEachTookChunks(std::span<const ReadTuning> tunings, std::size_t longest_record) const {
    for (const ReadTuning& tuning : tunings) {
      const std::size_t held = std::min(tuning.chunk_scan.chunk_size, tuning.chunk_scan.read_size);
      if (held + tuning.chunk_scan.record_room < 2 * longest_record ||
          !found_some_.contains(Described(ForKind<View>(tuning)))) {
        continue;
      }
      EXPECT_TRUE(took_chunks_.contains(Described(ForKind<View>(tuning)))) << Described(tuning);
    }
  }

 protected:
  TempFolder folder_;

 private:
  std::set<std::string> took_chunks_;  // the tunings of the readings that did
  std::set<std::string> found_some_;   // and of those whose searches found records
};

// ---------------------------------------------------------------------------
// Files of usual records only: every chunk size with every record room,
// with each search.

constexpr std::size_t kChunkSizes[] = {1, 2, 3, 7, 64, 100, 1000};
constexpr std::size_t kRecordRooms[] = {0, 1, 50, 4096};

// The reads a chunk is held in: a record or so at a time, or the whole chunk.
constexpr std::size_t kReadSizes[] = {1, 40, 150, 400, 1 << 16};

// Each chunk size with each record room, the buffer from 8 to 40 bytes, no
// worker (the caller alone, as on one core) to 4, and the read sizes going
// round beside them.
std::vector<ReadTuning> EveryChunkSizeWithEveryRoom() {
  std::vector<ReadTuning> tunings;
  std::size_t i = 0;
  for (const std::size_t chunk_size : kChunkSizes) {
    for (const std::size_t record_room : kRecordRooms) {
      tunings.push_back(Tiny(chunk_size, record_room, 8 + (i * 5) % 33,
                             1 + static_cast<unsigned>(i % 4),
                             kReadSizes[i % std::size(kReadSizes)]));
      ++i;
    }
  }
  return tunings;
}

template <typename View>
void CheckUsualRecords(ChunkedSearch& test, int records) {
  const std::vector<std::string> lines = RegularLines<View>(records);
  const std::vector<ReadTuning> tunings = EveryChunkSizeWithEveryRoom();
  // The searches that find records in turn, each with every chunk size and
  // every record room, and the one that finds none with every chunk size.
  const Predicate finding[] = {kPredicates[0], kPredicates[1], kPredicates[3],
                               kPredicates[4], kPredicates[5], kPredicates[6]};
  for (std::size_t i = 0; i < tunings.size(); ++i) {
    const Predicate& predicate = finding[(i + i / std::size(kRecordRooms)) % std::size(finding)];
    if (!test.SameReadings<View>(lines, tunings[i], predicate, "usual records")) return;
    if (i % std::size(kRecordRooms) == 0 &&
        !test.SameReadings<View>(lines, tunings[i], kPredicates[2], "usual records")) {
      return;
    }
  }
  test.ExpectEachTookChunks<View>(tunings, Longest(lines));
}

TEST_F(ChunkedSearch, OfUsualSortRecordsReadsAsThePlainLoop) {
  CheckUsualRecords<SortRecordView>(*this, 100);
}

TEST_F(ChunkedSearch, OfUsualCulturalRecordsReadsAsThePlainLoop) {
  CheckUsualRecords<CulturalRecordView>(*this, 40);
}

// A visit keeps few records of a chunk waiting: a chunk that finds more
// ends at the record that filled its room, and the reader reads on from
// there, in chunks of every size and from files whose records fill that
// room many times over.
template <typename View>
void CheckChunksThatFillTheirRoom(ChunkedSearch& test, int records) {
  const std::vector<std::string> lines = RegularLines<View>(records);
  for (const ReadTuning& tuning :
       {Tiny(1 << 16, 4096, 64, 2, 1 << 16), Tiny(20000, 50, 40, 3, 3000),
        Tiny(1 << 16, 4096, 64, 0, 1 << 16)}) {
    for (const Predicate& predicate : {kPredicates[0], kPredicates[1]}) {
      if (!test.SameReadings<View>(lines, tuning, predicate, "chunks that fill their room")) return;
    }
  }
}

TEST_F(ChunkedSearch, ChunksThatFillTheRoomForVisitsReadAsThePlainLoop) {
  CheckChunksThatFillTheirRoom<SortRecordView>(*this, 3000);
  CheckChunksThatFillTheirRoom<CulturalRecordView>(*this, 1500);
}

// ---------------------------------------------------------------------------
// Files with an irregular record, at each record in turn.

// Each case is read with the next tuning and the next search in turn, so
// that every tuning meets every search and irregularities at every place.
const ReadTuning kIrregularTunings[] = {
    Tiny(1, 50, 8, 2, 1 << 16),   Tiny(20, 4096, 9, 1, 40),   Tiny(3, 50, 8, 4, 150),
    Tiny(7, 1, 8, 3, 1 << 16),    Tiny(64, 50, 10, 2, 40),    Tiny(100, 0, 11, 4, 150),
    Tiny(1000, 4096, 10, 1, 400), Tiny(1000, 50, 10, 3, 150), Tiny(64, 50, 10, 0, 150),
};
const Predicate kIrregularPredicates[] = {kPredicates[0], kPredicates[1], kPredicates[2],
                                          kPredicates[4], kPredicates[6]};

enum class Placement {
  kEachRecord,  // in place of each record in turn
  kOneRecord,   // in place of one record well inside the file
  kLastRecord,  // in place of the file's last record
};

struct Irregularity {
  std::string_view name;
  Placement placement;
  // The ways the record's line is written instead, for a kind with an
  // integer field or without.
  std::vector<std::string> (*variants)(const std::string& line, bool has_integer);
  bool needs_integer = false;
  // Of many variants each is put in every this many records only, a
  // different one at each.
  std::size_t every = 1;
};

// Where the first field's closing quote lies: the record generator's texts
// hold no quotes.
std::size_t FirstClose(const std::string& line) { return line.find('"', 1); }

std::string Inserted(std::string line, std::size_t at, std::string_view bytes) {
  return line.insert(at, bytes);
}

std::string Replaced(std::string line, std::size_t at, std::size_t count, std::string_view by) {
  return line.replace(at, count, by);
}

constexpr std::string_view kNul("\0", 1);
constexpr std::string_view kEndMark = "\x1a";

// The places in a line where bytes are put in or the file is cut: every
// byte of a sort line, of a cultural one the first and the last few fields,
// as its middle ones are of the same shape.
bool IsSwept(const std::string& line, std::size_t at) {
  constexpr std::size_t kFirstBytes = 32;
  constexpr std::size_t kLastBytes = 16;
  return at < kFirstBytes || at + kLastBytes >= line.size();
}

std::vector<std::string> AtEachByte(const std::string& line, std::string_view bytes) {
  std::vector<std::string> variants;
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (IsSwept(line, at)) variants.push_back(Inserted(line, at, bytes));
  }
  return variants;
}

// The sort line with its Height written as text.
std::string WithHeight(const std::string& line, std::string_view text) {
  const std::size_t from = FirstClose(line) + 2;
  return Replaced(line, from, line.find(',', from) - from, text);
}

// Heights past the ends of the range, at them, and in forms other than the
// usual one, each read by the general rules.
constexpr std::string_view kHeightTexts[] = {
    "32768", "-32769", "99999", "32767", "-32768", "00042", "000042", "-0",
    "1.5E1", " 12",    "12 ",   "+12",   "12.5",   "-",     "",       "\t7",
};

std::vector<std::string> EachHeightText(const std::string& line, bool) {
  std::vector<std::string> variants;
  for (const std::string_view text : kHeightTexts) variants.push_back(WithHeight(line, text));
  return variants;
}

// Every text after the first a comma alone, the first ending in CR LF: read
// from the quote after that CR LF, fields of the same shape follow.
std::string CommaTextsAfterCrLf(bool has_integer) {
  std::string line = has_integer ? "\"a\r\n\",5" : "\"a\r\n\"";
  for (std::size_t i = 0; i < (has_integer ? 3 : 14); ++i) line += ",\",\"";
  return line + "\r\n";
}

const Irregularity kIrregularities[] = {
    {"NulAtEachByte", Placement::kOneRecord,
     [](const std::string& line, bool) { return AtEachByte(line, kNul); }},
    {"EndMarkAtEachByte", Placement::kOneRecord,
     [](const std::string& line, bool) { return AtEachByte(line, kEndMark); }},
    {"NulAtTheStartOrInTheFirstText", Placement::kEachRecord,
     [](const std::string& line, bool) {
       return std::vector{Inserted(line, 0, kNul), Inserted(line, 1, kNul)};
     }},
    {"EndMarkAtTheStartOrInTheFirstText", Placement::kEachRecord,
     [](const std::string& line, bool) {
       return std::vector{Inserted(line, 0, kEndMark), Inserted(line, 1, kEndMark)};
     }},
    {"UnquotedOrBlankLedField", Placement::kEachRecord,
     [](const std::string& line, bool) {
       const std::size_t close = FirstClose(line);
       const std::size_t last_open = line.rfind('"', line.size() - 4);
       return std::vector{
           Replaced(Replaced(line, close, 1, ""), 0, 1, ""),  // its commas split it
           Replaced(line, 0, close + 1, "Sun"),
           Replaced(line, 0, close + 1, ""),
           Replaced(Replaced(line, line.size() - 3, 1, ""), last_open, 1, ""),
           Inserted(line, 0, " "),
           Inserted(line, close + 1, " "),
           Inserted(line, line.size() - 2, "  "),
       };
     },
     false, 3},
    {"OtherLineEnds", Placement::kEachRecord,
     [](const std::string& line, bool) {
       const std::size_t line_end = line.size() - 2;
       return std::vector{
           Replaced(line, line_end, 2, "\n"),
           Replaced(line, line_end, 2, "\r"),
           Replaced(line, line_end, 2, ",\r\n"),
           Replaced(line, line_end, 2, "\r\r\n"),
           line + "\r\n",
           line + "  \r\n",
       };
     },
     false, 3},
    {"OneFieldTooFewOrTooMany", Placement::kEachRecord,
     [](const std::string& line, bool) {
       const std::size_t last_comma = line.rfind(',');
       return std::vector{Replaced(line, last_comma, line.size() - 2 - last_comma, ""),
                          Inserted(line, line.size() - 2, ",\"extra\"")};
     }},
    {"CrLfQuoteInAText", Placement::kEachRecord,
     [](const std::string& line, bool has_integer) {
       const std::size_t close = FirstClose(line);
       return std::vector{Inserted(line, close, "\r\n"), Inserted(line, close, "\n"),
                          Inserted(line, close, "\r\n\r\n"), CommaTextsAfterCrLf(has_integer)};
     },
     false, 2},
    {"HeightInOtherForms", Placement::kEachRecord, EachHeightText, true, 4},
    {"LongerThanTheRecordRoom", Placement::kEachRecord,
     [](const std::string& line, bool) {
       return std::vector{Inserted(line, 1, std::string(60, 'l')),
                          Inserted(line, 1, std::string(300, 'l')),
                          Inserted(line, 1, std::string(4200, 'l'))};
     },
     false, 3},
    {"FileEndsInOrAfterTheRecord", Placement::kLastRecord,
     [](const std::string& line, bool) {
       std::vector<std::string> variants;
       for (std::size_t kept = 1; kept < line.size(); ++kept) {
         if (IsSwept(line, kept)) variants.push_back(line.substr(0, kept));
       }
       for (const std::string_view after : {"\r\n", " ", "\r\n\r\n", "\x1a", "\x1a\"x\",1,"}) {
         variants.push_back(line + std::string(after));
       }
       return variants;
     }},
};

// The records the irregular files are made of: enough that a file stays
// large with each of the irregular tunings.
template <typename View>
constexpr int kIrregularFileRecords = std::is_same_v<View, SortRecordView> ? 26 : 12;
// The record of Placement::kOneRecord.
constexpr std::size_t kOneRecord = 6;

// The file's lines with the irregular one in place of the record's, and
// as many regular ones after it as keep the file large with the buffer, or
// before it when it is to be the last.
template <typename View>
std::vector<std::string> FileLines(std::span<const std::string> lines, std::size_t record,
                                   const std::string& irregular, const ReadTuning& tuning,
                                   bool last) {
  const std::size_t large = kChunksFromBuffers * tuning.buffer_size;
  std::size_t size = LeadIn<View>(tuning.buffer_size).size() + irregular.size();
  std::vector<std::string> file;
  const auto add = [&](std::size_t line) {
    file.push_back(lines[line]);
    size += lines[line].size();
  };
  std::size_t next = 0;
  while (next < record) add(next++);
  if (!last) {
    file.push_back(irregular);
    ++next;
  }
  do {
    add(next++);
  } while (size <= large && next < lines.size());
  if (last) file.push_back(irregular);
  return file;
}

template <typename View>
void CheckIrregularity(ChunkedSearch& test, const Irregularity& irregularity) {
  const std::vector<std::string> lines = RegularLines<View>(kIrregularFileRecords<View>);
  // The files of the cases, but for their irregular record, are taken in
  // chunks with each tuning.
  for (const ReadTuning& tuning : kIrregularTunings) {
    test.SameReadings<View>(FileLines<View>(lines, 0, lines[0], ForKind<View>(tuning), false),
                            tuning, kPredicates[0], "no irregular record");
  }
  test.ExpectEachTookChunks<View>(kIrregularTunings, Longest(lines));
  std::size_t case_number = 0;
  for (std::size_t record = 0; record + 1 < lines.size(); ++record) {
    const bool last = irregularity.placement == Placement::kLastRecord;
    if (irregularity.placement == Placement::kOneRecord && record != kOneRecord) continue;
    if (last && record != 0) continue;
    const auto variants = irregularity.variants(lines[record], Kind<View>::kHasInteger);
    for (std::size_t variant = 0; variant < variants.size(); ++variant) {
      if ((record + variant) % irregularity.every != 0) continue;
      const ReadTuning& tuning = kIrregularTunings[case_number % std::size(kIrregularTunings)];
      const Predicate& predicate =
          kIrregularPredicates[case_number % std::size(kIrregularPredicates)];
      ++case_number;
      const std::vector<std::string> file =
          FileLines<View>(lines, record, variants[variant], ForKind<View>(tuning), last);
      const std::size_t at = last ? file.size() - 1 : record;
      const std::string what = std::string(irregularity.name) + " " + std::to_string(variant) +
                               " in record " + std::to_string(at + 2);  // after the lead-in
      if (!test.SameReadings<View>(file, tuning, predicate, what)) return;
    }
  }
}

// An irregularity in a file of one kind.
struct IrregularCase {
  const Irregularity* irregularity;
  bool sort_kind;
};

void PrintTo(const IrregularCase& value, std::ostream* out) {
  *out << value.irregularity->name << (value.sort_kind ? " (sort)" : " (cultural)");
}

std::vector<IrregularCase> IrregularCases() {
  std::vector<IrregularCase> cases;
  for (const Irregularity& irregularity : kIrregularities) {
    cases.push_back({&irregularity, true});
    if (!irregularity.needs_integer) cases.push_back({&irregularity, false});
  }
  return cases;
}

class IrregularRecord : public ChunkedSearch,
                        public ::testing::WithParamInterface<IrregularCase> {};

TEST_P(IrregularRecord, ReadsAsThePlainLoop) {
  if (GetParam().sort_kind) {
    CheckIrregularity<SortRecordView>(*this, *GetParam().irregularity);
  } else {
    CheckIrregularity<CulturalRecordView>(*this, *GetParam().irregularity);
  }
}

INSTANTIATE_TEST_SUITE_P(ChunkedSearch, IrregularRecord, ::testing::ValuesIn(IrregularCases()),
                         [](const auto& info) {
                           return std::string(info.param.sort_kind ? "Sort" : "Cultural") +
                                  std::string(info.param.irregularity->name);
                         });

// ---------------------------------------------------------------------------
// Records appended while the search runs: past the end the chunks were cut
// for, the reader takes them.

TEST_F(ChunkedSearch, TakesWhatIsAppendedWhileItRuns) {
  const std::vector<std::string> lines = RegularLines<SortRecordView>(60);
  const std::string appended = Joined(std::span(lines).subspan(40));
  const auto read_appending = [&](const ReadTuning& tuning, Loop loop) {
    folder_.Write(kSortFileName, LeadIn<SortRecordView>(16) + Joined(std::span(lines).first(40)));
    DataFiles files(folder_.Path(), tuning);
    files.OpenForReading(kSortFileName);
    std::vector<Visit> visits;
    const auto visit = [&](const SortRecordView& record) {
      visits.push_back({FieldsOf(record), files.RecordStart(), files.RecordNumber()});
      if (visits.size() != 3) return;
      const int fd = ::open((folder_.Path() / kSortFileName).c_str(), O_WRONLY | O_APPEND);
      ASSERT_EQ(::write(fd, appended.data(), appended.size()),
                static_cast<ssize_t>(appended.size()));
      ::close(fd);
    };
    if (loop == Loop::kChunked) {
      files.ForEachMatching<SortRecordView>([](const SortRecordView&) { return true; }, visit);
    } else {
      files.ForEach<SortRecordView>(visit);
    }
    return visits;
  };
  const std::vector<Visit> plain = read_appending({}, Loop::kPlain);
  ASSERT_EQ(plain.size(), lines.size() + 1);
  for (const ReadTuning& tuning : {Tiny(7, 50, 16, 2, 1 << 16), Tiny(100, 4096, 16, 1, 150)}) {
    EXPECT_EQ(read_appending(tuning, Loop::kChunked), plain) << Described(tuning);
  }
}

// ---------------------------------------------------------------------------
// Where a chunk's scan begins and ends: at the first quote after a CR LF,
// the CR perhaps in the bytes before the chunk, up to the first record in
// another form, a NUL or a byte 26. A start missed or guessed wrong leaves
// the chunk to the reader: the same records, read more slowly.

const std::string kRecord = "\"a\",1,\"b\",\"c\",\"d\"\r\n";
const std::size_t kRecordSize = kRecord.size();

struct ScanCase {
  std::string_view name;
  std::string before;  // the two bytes before the chunk
  std::string bytes;
  std::size_t cut;
  std::optional<std::size_t> start;  // where the records read start; none found
  std::uint32_t records;
};

void PrintTo(const ScanCase& value, std::ostream* out) { *out << value.name; }

const ScanCase kScanCases[] = {
    {"CrLfJustBeforeTheChunk", "\r\n", kRecord + kRecord, 2 * kRecordSize, 0, 2},
    {"CrBeforeTheChunkLfInIt", "x\r", "\n" + kRecord, kRecordSize, 1, 1},
    {"LfAloneBeforeTheChunk", "x\n", kRecord + kRecord, 2 * kRecordSize, kRecordSize, 1},
    {"LfAloneInTheChunk", "xx", "y\n" + kRecord + kRecord, 2 * kRecordSize, 2 + kRecordSize, 1},
    {"NoStartBeforeTheCut", "xx", "y\r\n" + kRecord, 3, std::nullopt, 0},
    {"LastRecordPastTheCut", "\r\n", kRecord + kRecord, kRecordSize + 1, 0, 2},
    {"LastRecordPastTheEnd", "\r\n", kRecord + kRecord.substr(0, kRecordSize - 1), kRecordSize + 1,
     0, 1},
    {"StopsBeforeANul", "\r\n", kRecord + Inserted(kRecord, 8, kNul) + kRecord, 3 * kRecordSize, 0,
     1},
    {"StopsBeforeAnEndMark", "\r\n", kRecord + "\x1a" + kRecord, 2 * kRecordSize, 0, 1},
    {"StopsBeforeANulPastTheCut", "\r\n", kRecord + Inserted(kRecord, 8, kNul), kRecordSize + 1, 0,
     1},
    {"StopsAtARecordInAnotherForm", "\r\n", kRecord + " " + kRecord + kRecord, 3 * kRecordSize, 0,
     1},
};

class ChunkScanStart : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ChunkScanStart, IsTheFirstQuoteAfterACrLf) {
  const ScanCase& scan = GetParam();
  const std::string held = scan.before + scan.bytes + std::string(kKernelBlockBytes, '\0');
  const char* const begin = held.data() + scan.before.size();
  const ChunkBytes bytes{.begin = begin,
                         .cut = begin + scan.cut,
                         .end = begin + scan.bytes.size(),
                         .begins_at_record = false,
                         .offset = 0,
                         .kept_most = std::numeric_limits<std::size_t>::max()};
  ChunkFindings findings;
  const ScannedBytes scanned = ScanChunkRecords<SortRecordView>(
      bytes, SkimFilter{}, [](const SortRecordView&) { return true; },
      [](const SortRecordView&, std::string_view record, std::string& kept) { kept += record; },
      findings);
  if (!scan.start) {
    EXPECT_EQ(scanned.start, nullptr);
    return;
  }
  ASSERT_NE(scanned.start, nullptr);
  EXPECT_EQ(scanned.start - begin, static_cast<std::ptrdiff_t>(*scan.start));
  EXPECT_EQ(findings.records, scan.records);
  EXPECT_EQ(scanned.stop - scanned.start, static_cast<std::ptrdiff_t>(scan.records * kRecordSize));
  EXPECT_EQ(findings.found.size(), scan.records);
  EXPECT_EQ(findings.kept, std::string(scanned.start, scanned.stop)) << "the records found, kept";
}

INSTANTIATE_TEST_SUITE_P(Chunks, ChunkScanStart, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A chunk read in pieces goes on to its cut when a piece ends with a
// record's last byte, as each piece of a read and the record room does
// here: its records and those of the next chunk meet, and none is left for
// the reader between them.
TEST(ChunkScanPieces, MeetAtTheCutWhenAPieceEndsWithARecord) {
  constexpr std::size_t kRecords = 60;
  constexpr std::size_t kRecordsInAPiece = 3;
  std::string file;
  for (std::size_t i = 0; i < kRecords; ++i) file += kRecord;
  const TempFolder folder;
  folder.Write(kSortFileName, file);
  const int fd = ::open((folder.Path() / kSortFileName).c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const ChunkScanTuning tuning{.chunk_size = 10 * kRecordSize + 3,
                               .read_size = (kRecordsInAPiece - 1) * kRecordSize,
                               .record_room = kRecordSize,
                               .most_workers = 2,
                               .bytes_for_each_worker = 1};
  ChunkScan scan(fd, 0, file.size(), tuning,
                 [](const ChunkBytes& bytes, ChunkFindings& findings) {
                   return ScanChunkRecords<SortRecordView>(
                       bytes, SkimFilter{}, [](const SortRecordView&) { return true; },
                       [](const SortRecordView&, std::string_view, std::string&) {}, findings);
                 },
                 {});
  std::uint64_t records = 0;
  std::uint64_t end = 0;
  ChunkScan::Segment segment;
  while (scan.Next(segment)) {
    ASSERT_TRUE(segment.found_start);
    EXPECT_EQ(segment.start, end) << "the chunk before ended short of its cut";
    end = segment.end;
    records += segment.records;
  }
  ::close(fd);
  EXPECT_EQ(end, file.size());
  EXPECT_EQ(records, kRecords);
}

}  // namespace
}  // namespace verdant
