// The bytes that mean something to the data files' line format, named once
// for the readers and the line writer so that all of them keep one format.
#pragma once

#include <string_view>

namespace verdant::line_format {

inline constexpr char kQuote = '"';           // opens and closes a text field
inline constexpr char kFieldSeparator = ',';  // ends a field outside quotes
inline constexpr char kCarriageReturn = '\r';
inline constexpr char kLineFeed = '\n';
inline constexpr std::string_view kLineEnd = "\r\n";  // what the writer ends a line with

// Byte 26 (Ctrl-Z): where the data of a file ends, even if more bytes follow.
inline constexpr char kEndOfDataMark = '\x1a';

}  // namespace verdant::line_format
