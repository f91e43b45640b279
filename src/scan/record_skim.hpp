// Search before parse: a run of records in their usual written form, the
// form ReadFieldsInPlace reads, proved to be in that form and searched for a
// key or an integer range 64 bytes at a time, without a step per field. The
// few records that may match are handed to the caller, who reads those in
// full; the others are passed over having been only skimmed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "format/field_kind.hpp"

namespace verdant {

// What may make a record worth reading in full.
struct SkimFilter {
  // Empty: every record may match. Else only the records whose bytes hold
  // it with the letters a to z taken as A to Z, in the key and in the bytes
  // alike; every other byte, 128 to 255 included, only as itself.
  std::string_view folded_key;
  // The record's integer field within [first, second], both included. Taken
  // only for kinds with exactly one integer field, as the sort record has;
  // for others it passes every record.
  std::optional<std::pair<int, int>> integer_range;
};

struct SkimResult {
  const char* stop;       // where the first record not skimmed begins
  std::uint32_t records;  // skimmed from start to stop
};

// Where a skim reports a record that may pass its filter: the caller's own
// callable, referred to and not copied, so that the skim allocates nothing.
// It must outlive the call it is given to and must not throw.
class SkimCandidate {
 public:
  template <typename Callable>
  requires(!std::is_same_v<std::remove_cvref_t<Callable>, SkimCandidate> &&
           std::is_invocable_v<Callable&, const char*, std::uint32_t>)
      SkimCandidate(Callable&& callable)  // NOLINT(google-explicit-constructor): a lambda is passed
      : callable_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
        call_([](void* held, const char* record_start, std::uint32_t number) {
          (*static_cast<std::remove_reference_t<Callable>*>(held))(record_start, number);
        }) {}

  void operator()(const char* record_start, std::uint32_t number) const {
    call_(callable_, record_start, number);
  }

 private:
  void* callable_;
  void (*call_)(void* held, const char* record_start, std::uint32_t number);
};

// Skims records of the given field kinds from start, the start of a record, as
// long as each is in its usual form and begins before cut, and calls
// candidate(record_start, number counted from 0) for each one that may pass
// the filter, in file order.
//
// - Every record skimmed is one that consecutive calls of
//   ReadFieldsInPlace(next, end, kinds, ...) from start read with kRead;
//   stop is where the last of them leaves next, and records their count. A
//   record that begins at or after cut is not skimmed.
// - It may stop before a record the plain reader would read, at one it
//   cannot prove (kinds of more than 64 fields, or whose last field is no
//   text, are never skimmed), but never past one it would not read: stop
//   is always a record start the plain reader reaches.
// - A record not reported surely fails the filter: the key does not occur
//   in its bytes from its first to its line feed, or its integer lies
//   outside the range. One reported may still fail; with a key, it holds
//   the key from one of its bytes on, which may run into the next record.
// - The skim's bytes end at end or at the first NUL or byte 26 from start
//   on, whichever comes first: it does as it would were end there. At least
//   kKernelBlockBytes readable bytes follow end, whose values never change
//   the result; nothing before start is read.
// - It allocates nothing and throws nothing.
SkimResult SkimRecords(const char* start, const char* cut, const char* end,
                       std::span<const FieldKind> kinds, const SkimFilter& filter,
                       SkimCandidate candidate);

// Reads the record at next that a skim of the same kinds, from start to end,
// reported: as ReadFieldsInPlace(next, end, kinds, texts, integers) reads it,
// which the skim has proved it does, with kRead; next is left after the
// record's line feed. Faster where the form need not be proved again. Reads
// no byte past the 64 after the line feed, which the skim's bytes hold.
void ReadSkimmedRecord(const char*& next, const char* end, std::span<const FieldKind> kinds,
                       std::string_view* texts, std::int16_t* integers);

}  // namespace verdant
