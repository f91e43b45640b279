// The two kinds of field the flower files hold: a text, written in double
// quotes, or a 16-bit signed integer, written bare. Shared by the records,
// each of whose fields is of one kind, and the field reader, which reads
// the fields of a record of known kinds in one step.
#pragma once

namespace verdant {

enum class FieldKind { kText, kInteger };

}  // namespace verdant
