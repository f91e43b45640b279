// The line writer of the data files: one record per line, texts in double
// quotes, integers bare (a minus before a negative one), commas between, CR
// LF at the end.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "files/file_lock.hpp"

namespace verdant {

// One field of a line to write: a text or a 16-bit signed integer.
using LineField = std::variant<std::string_view, std::int16_t>;

// What a double quote inside a text is written as: the line format has no
// escape for it, and a quote would end the field early when read back.
inline constexpr char kQuoteStandIn = '\'';

// The written line of the fields, CR LF included. A double quote in a text
// becomes kQuoteStandIn and a byte 26 is left out, so the line reads back as
// the same number of fields and hides nothing after it.
std::string FormRecordLine(std::span<const LineField> fields);
// The same line, appended to line.
void AppendRecordLine(std::span<const LineField> fields, std::string& line);

// A record's fields, of either kind, as the line writer takes them, viewing
// its texts.
template <typename Record>
auto LineFieldsOf(const Record& record) {
  return std::apply(
      [&](auto... field) {
        return std::array<LineField, sizeof...(field)>{LineField(record.*field.member)...};
      },
      Record::kFields);
}

// Where the next line goes: the first byte 26 within the file's last 128
// bytes (the whole file if shorter), else the physical end.
off_t FindAppendPosition(int fd);

// Appends the fields' line at the append position, found under an exclusive
// lock at the moment of writing, so that two programs appending to the same
// file never overwrite each other's lines. The bytes after that position,
// hidden behind a byte 26, are cut off first. The line is in the file when
// this returns; if it cannot be written whole, the file is cut back to where
// the line started and the program ends with the message for the failure.
// still_named is asked once the lock is held: a file whose name now belongs
// to another (one renamed over it while this waited) is not written, and
// false returned, for the caller to write to the file under the name. While
// another program holds the lock, wait is called, and may throw to end the
// append with nothing written.
bool WriteRecordLine(int fd, std::span<const LineField> fields,
                     const std::function<bool()>& still_named, const LockWait& wait);

// When the lines appended are on the disk: once the file is closed, or
// before the lock is let go.
enum class LinesSync { kAtClose, kUnderTheLock };

// Appends whole lines already formed as WriteRecordLine appends one, all
// under the one lock and at the one place found under it, the runs of
// lines one after another: nothing another program appends comes between
// them. If they cannot be written whole (or, with kUnderTheLock, synced),
// the file is cut back to where they began.
bool WriteLines(int fd, std::span<const std::string_view> runs,
                const std::function<bool()>& still_named, const LockWait& wait, LinesSync sync);

}  // namespace verdant
