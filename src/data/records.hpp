// The two record kinds of the flower files and the class keywords.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace verdant {

inline constexpr std::string_view kSortFileName = "bulbs2.dat";
inline constexpr std::string_view kCulturalFileName = "bulbs.dat";

// The class keywords, compared whole and with case significant.
inline constexpr std::string_view kAnnualClass = "ANNUAL";
inline constexpr std::string_view kBulbClass = "BULB";
inline constexpr std::string_view kPerennialClass = "PERENNIAL";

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
};

// One line of the cultural file: names and growing notes.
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
};

using SortRecord = BasicSortRecord<std::string>;
using CulturalRecord = BasicCulturalRecord<std::string>;
// Valid until the next read from the file, or until the record it views
// changes.
using SortRecordView = BasicSortRecord<std::string_view>;
using CulturalRecordView = BasicCulturalRecord<std::string_view>;

// The sort record's texts, in file order, with Height between the first two.
template <typename Text>
inline constexpr std::array kSortTexts = {
    &BasicSortRecord<Text>::LightColorSeason, &BasicSortRecord<Text>::Names,
    &BasicSortRecord<Text>::Uses, &BasicSortRecord<Text>::Class};

// The cultural record's fields in file order, all texts.
template <typename Text>
inline constexpr std::array kCulturalFields = {
    &BasicCulturalRecord<Text>::CommonName,    &BasicCulturalRecord<Text>::ReferTo,
    &BasicCulturalRecord<Text>::BotanicalName, &BasicCulturalRecord<Text>::Class,
    &BasicCulturalRecord<Text>::Sowing1,       &BasicCulturalRecord<Text>::Sowing2,
    &BasicCulturalRecord<Text>::Germination,   &BasicCulturalRecord<Text>::Transplanting,
    &BasicCulturalRecord<Text>::Soil,          &BasicCulturalRecord<Text>::Propagation1,
    &BasicCulturalRecord<Text>::Propagation2,  &BasicCulturalRecord<Text>::Propagation3,
    &BasicCulturalRecord<Text>::Comments1,     &BasicCulturalRecord<Text>::Comments2,
    &BasicCulturalRecord<Text>::Comments3,
};

SortRecordView ViewOf(const SortRecord& record);
CulturalRecordView ViewOf(const CulturalRecord& record);
SortRecord OwnedCopy(const SortRecordView& record);
CulturalRecord OwnedCopy(const CulturalRecordView& record);

}  // namespace verdant
