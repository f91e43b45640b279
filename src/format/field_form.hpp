// The two forms a field of the flower files takes: a text, written in double
// quotes, or a 16-bit signed integer, written bare. Shared by the record
// kinds, each of whose fields has one, and the field reader, which reads the
// fields of a record of known forms in one step.
#pragma once

namespace verdant {

enum class FieldForm { kText, kInteger };

}  // namespace verdant
