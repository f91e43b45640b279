// The usual written forms of fields, read where they lie in memory, without
// a copy: a quoted text with no NUL, or an integer of at most five digits
// after an optional minus, within 16 bits; each followed by a comma, the
// last field of a record by CR LF, so that a record read so is one line. Each reads exactly as the
// field reader's general rules would read it; anything else is left to them. The bytes are those of
// a reader's window, whose padding makes the looks past its end safe.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "format/field_kind.hpp"

namespace verdant {

// The most digits an integer field in its usual form has: a longer number
// takes the general rules.
inline constexpr int kMostPlainIntegerDigits = 5;

// The value of an integer field in its usual form, and where the next field
// starts.
struct PlainInteger {
  std::int16_t value;
  const char* after_comma;
};

// The integer field at next in its usual form, from the bytes before end and
// the padding after them; empty for any other form.
std::optional<PlainInteger> ReadPlainInteger(const char* next, const char* end);

enum class InPlaceResult { kRead, kOtherForm, kRanOut };

// Reads fields of the given forms from next, all in their usual forms, the
// last one ending the line:
// kRead, with next moved past them, texts given the text fields in order and
// integers the integer fields. kOtherForm when one is in another form, and
// kRanOut when one runs, or an integer may run, past end, with next where it
// was. The bytes must hold no NUL: a text is not searched for one.
InPlaceResult ReadFieldsInPlace(const char*& next, const char* end,
                                std::span<const FieldKind> kinds, std::string_view* texts,
                                std::int16_t* integers);

// Where a record seems to begin, found without reading from the file's
// start: the first quote from `from` on, before end, that follows a CR LF,
// as a record in its usual form begins after the one before it ends; end if
// there is none. A quoted text may hold the same bytes, so a place found is
// a guess until the records before it are read up to it. The two bytes
// before from are read too.
const char* FindLikelyRecordStart(const char* from, const char* end);

}  // namespace verdant
