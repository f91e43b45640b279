// The two record kinds of the flower files and the class keywords. Each
// kind is described once, beside its members: the file whose lines its
// records are, and its fields in file order, each with its name and where
// its value lies (its form follows from the value's type). Reading,
// appending and copying records all walk that description.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "format/field_kind.hpp"

namespace verdant {

// The class keywords, compared whole and with case significant.
inline constexpr std::string_view kAnnualClass = "ANNUAL";
inline constexpr std::string_view kBulbClass = "BULB";
inline constexpr std::string_view kPerennialClass = "PERENNIAL";

// One field of a record kind: the name of its member, and the member in a
// Record. A 16-bit integer member is an integer field, any other a text.
template <typename Record, typename Value>
struct Field {
  static constexpr FieldKind kKind =
      std::is_same_v<Value, std::int16_t> ? FieldKind::kInteger : FieldKind::kText;
  std::string_view name;
  Value Record::*member;
};
template <typename Record, typename Value>
Field(std::string_view, Value Record::*) -> Field<Record, Value>;

// One line of the sort file: the short fields the searches filter on. Text
// is std::string for a record that owns its texts (the forms fill one in, an
// append writes one) and std::string_view for one the read loop hands out,
// whose texts may lie in the file's read buffer.
template <typename Text>
struct BasicSortRecord {
  Text LightColorSeason;
  std::int16_t Height = 0;
  Text Names;
  Text Uses;
  Text Class;
  bool operator==(const BasicSortRecord&) const = default;

  static constexpr std::string_view kFileName = "bulbs2.dat";
  static constexpr std::tuple kFields{
      Field{"LightColorSeason", &BasicSortRecord::LightColorSeason},
      Field{"Height", &BasicSortRecord::Height},
      Field{"Names", &BasicSortRecord::Names},
      Field{"Uses", &BasicSortRecord::Uses},
      Field{"Class", &BasicSortRecord::Class},
  };
};

// One line of the cultural file: names and growing notes, all texts.
template <typename Text>
struct BasicCulturalRecord {
  Text CommonName;
  Text ReferTo;
  Text BotanicalName;
  Text Class;
  Text Sowing1;
  Text Sowing2;
  Text Germination;
  Text Transplanting;
  Text Soil;
  Text Propagation1;
  Text Propagation2;
  Text Propagation3;
  Text Comments1;
  Text Comments2;
  Text Comments3;
  bool operator==(const BasicCulturalRecord&) const = default;

  static constexpr std::string_view kFileName = "bulbs.dat";
  static constexpr std::tuple kFields{
      Field{"CommonName", &BasicCulturalRecord::CommonName},
      Field{"ReferTo", &BasicCulturalRecord::ReferTo},
      Field{"BotanicalName", &BasicCulturalRecord::BotanicalName},
      Field{"Class", &BasicCulturalRecord::Class},
      Field{"Sowing1", &BasicCulturalRecord::Sowing1},
      Field{"Sowing2", &BasicCulturalRecord::Sowing2},
      Field{"Germination", &BasicCulturalRecord::Germination},
      Field{"Transplanting", &BasicCulturalRecord::Transplanting},
      Field{"Soil", &BasicCulturalRecord::Soil},
      Field{"Propagation1", &BasicCulturalRecord::Propagation1},
      Field{"Propagation2", &BasicCulturalRecord::Propagation2},
      Field{"Propagation3", &BasicCulturalRecord::Propagation3},
      Field{"Comments1", &BasicCulturalRecord::Comments1},
      Field{"Comments2", &BasicCulturalRecord::Comments2},
      Field{"Comments3", &BasicCulturalRecord::Comments3},
  };
};

using SortRecord = BasicSortRecord<std::string>;
using CulturalRecord = BasicCulturalRecord<std::string>;
// Valid until the next read from the file, or until the record it views
// changes.
using SortRecordView = BasicSortRecord<std::string_view>;
using CulturalRecordView = BasicCulturalRecord<std::string_view>;

inline constexpr std::string_view kSortFileName = SortRecord::kFileName;
inline constexpr std::string_view kCulturalFileName = CulturalRecord::kFileName;

// Calls visit(field, value) for each field of the record, in file order:
// the field's description, then its value in this record.
template <typename Record, typename Visit>
constexpr void ForEachField(Record& record, Visit&& visit) {
  std::apply([&](auto... field) { (visit(field, record.*field.member), ...); },
             std::remove_const_t<Record>::kFields);
}

template <typename Record>
inline constexpr std::size_t kFieldCount = std::tuple_size_v<decltype(Record::kFields)>;

// The kinds of the record's fields, in file order.
template <typename Record>
inline constexpr std::array<FieldKind, kFieldCount<Record>> kFieldKinds =
    std::apply([](auto... field) { return std::array{field.kKind...}; }, Record::kFields);

// The names of the record kind's fields, in file order.
template <typename Record>
inline constexpr std::array<std::string_view, kFieldCount<Record>> kFieldNames =
    std::apply([](auto... field) { return std::array{field.name...}; }, Record::kFields);

// The record kind of Record with its texts held as Text.
template <typename Record, typename Text>
struct WithTextsAs;
template <template <typename> class BasicRecord, typename Held, typename Text>
struct WithTextsAs<BasicRecord<Held>, Text> {
  using type = BasicRecord<Text>;
};
template <typename Record>
using OwnedRecord = typename WithTextsAs<Record, std::string>::type;
template <typename Record>
using RecordView = typename WithTextsAs<Record, std::string_view>::type;

// A record of type To with the values of from, a record of the same kind:
// a view of an owned record's texts, or an owned copy of a view's.
template <typename To, typename From>
To RecordCopy(const From& from) {
  To to;
  const auto copy_field = [&]<typename ToValue, typename FromValue>(Field<To, ToValue> to_field,
                                                                    Field<From, FromValue> field) {
    to.*to_field.member = ToValue(from.*field.member);
  };
  std::apply(
      [&](auto... to_fields) {
        std::apply([&](auto... fields) { (copy_field(to_fields, fields), ...); }, From::kFields);
      },
      To::kFields);
  return to;
}

// A view of the owned record's texts, valid while the record is unchanged.
template <typename Record>
RecordView<Record> ViewOf(const Record& record) {
  return RecordCopy<RecordView<Record>>(record);
}

}  // namespace verdant
