// The tab-separated row of a record straight from its line, for the search
// whose workers print the records they find: most records found stand in
// their usual written form with every byte plain, and their row is then the
// line with the quotes dropped, the separators made tabs and the line end a
// line feed, made 64 bytes a step on processors with AVX-512 (VBMI2).
#pragma once

#include <string>
#include <string_view>

namespace verdant {

// Appends the tsv row of line, one record's bytes as the in-place reader
// reads them (every text quoted and holding no quote, every integer plain,
// the fields separated by commas, the line ending in CR LF), and returns
// true: when every byte before its CR is printable ASCII but the backslash,
// so that tsv escapes none, and every integer is written as its value
// prints (no leading zero, no minus before 0). Returns false with out as it
// was otherwise, or where the processor lacks the instructions; the row is
// then made field by field.
bool AppendTsvRowOfUsualLine(std::string_view line, std::string& out);

// Whether AppendTsvRowOfUsualLine can make rows on this processor.
bool MakesRowsOfUsualLines();

}  // namespace verdant
