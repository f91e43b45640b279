/*
 * Turns a record's class into one letter, adds runs of letters to a RecordTally, and prints the
 * tally as a single row. The first two steps share the four letters, which must stay distinct.
 * Printing follows two tables: kCounts sets the fields and their order, RowForm the punctuation.
 */
#include "commands/class_tally.hpp"

#include <array>
#include <string>

#include "format/records.hpp"

namespace verdant {
namespace {

constexpr char kAnnualLetter = 'A';
constexpr char kBulbLetter = 'B';
constexpr char kPerennialLetter = 'P';
constexpr char kOtherLetter = '-';

struct Count {
  std::string_view name;
  std::uint64_t RecordTally::*value;
};
// The first entry's member must not recur below: PrintClassTally recognises the first field by it
// and puts no separator there.
constexpr std::array<Count, 4> kCounts{{
    {"Records", &RecordTally::records},
    {"Annuals", &RecordTally::annuals},
    {"Bulbs", &RecordTally::bulbs},
    {"Perennials", &RecordTally::perennials},
}};

// How each format writes a row: what goes before and after it and between
// its fields, and whether a field's name goes before its value.
struct RowForm {
  std::string_view header_end;  // none for json, which has no header
  std::string_view before;
  std::string_view between;
  std::string_view after;
  bool names_values;
};

RowForm FormOf(OutputFormat format) {
  switch (format) {
    case OutputFormat::kCsv:
      return {"\r\n", "", ",", "\r\n", false};
    case OutputFormat::kJson:
      return {"", "[\n{", ",", "}\n]\n", true};
    case OutputFormat::kTsv:
      break;
  }
  return {"\n", "", "\t", "\n", false};
}

}  // namespace

// A class that matches no keyword still adds a letter, '-', so the run grows by one for each
// record.
void AppendClassLetter(std::string_view class_text, std::string& letters) {
  char letter = kOtherLetter;
  if (class_text == kAnnualClass) letter = kAnnualLetter;
  if (class_text == kBulbClass) letter = kBulbLetter;
  if (class_text == kPerennialClass) letter = kPerennialLetter;
  letters.push_back(letter);
}

// Adds to the tally without clearing it, so runs can be counted in turn: "AB-" raises records by
// 3, annuals and bulbs by 1 each.
void CountClassLetters(std::string_view letters, RecordTally& tally) {
  for (const char letter : letters) {
    ++tally.records;
    if (letter == kAnnualLetter) ++tally.annuals;
    if (letter == kBulbLetter) ++tally.bulbs;
    if (letter == kPerennialLetter) ++tally.perennials;
  }
}

void PrintClassTally(const RecordTally& tally, OutputFormat format, std::ostream& out) {
  const RowForm form = FormOf(format);
  std::string text;
  if (!form.names_values) {
    for (const Count& count : kCounts) {
      if (count.value != kCounts.front().value) text += form.between;
      text += count.name;
    }
    text += form.header_end;
  }
  text += form.before;
  // Counts of 3, 1, 2 and 0 give 3,1,2,0 in csv and
  // {"Records":3,"Annuals":1,"Bulbs":2,"Perennials":0} in json.
  for (const Count& count : kCounts) {
    if (count.value != kCounts.front().value) text += form.between;
    if (form.names_values) text += "\"" + std::string(count.name) + "\":";
    text += std::to_string(tally.*count.value);
  }
  text += form.after;
  out << text;
  out.flush();
}

}  // namespace verdant
