// The tallies of --count: the records found and, of them, those whose Class
// is each keyword, as the screens count them below a list.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "commands/record_output.hpp"

namespace verdant {

struct RecordTally {
  std::uint64_t records = 0;
  std::uint64_t annuals = 0;
  std::uint64_t bulbs = 0;
  std::uint64_t perennials = 0;
};

// A record found, as one letter for its class: a run of them is what a
// worker of a chunked search hands back in place of rows, so the tally is
// made in file order on one thread while the records are read on several.
void AppendClassLetter(std::string_view class_text, std::string& letters);
void CountClassLetters(std::string_view letters, RecordTally& tally);

// The one row of counts, fields Records, Annuals, Bulbs and Perennials, in
// the format: with the header row in tsv and csv, as an array of one
// object in json.
void PrintClassTally(const RecordTally& tally, OutputFormat format, std::ostream& out);

}  // namespace verdant
