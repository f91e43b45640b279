// The two record kinds of the flower files and the class keywords.
#pragma once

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

// One line of the sort file: the short fields the searches filter on.
struct SortRecord {
  std::string LightColorSeason;
  std::int16_t Height = 0;
  std::string Names;
  std::string Uses;
  std::string Class;
  bool operator==(const SortRecord&) const = default;
};

// One line of the cultural file: names and growing notes.
struct CulturalRecord {
  std::string CommonName;
  std::string ReferTo;
  std::string BotanicalName;
  std::string Class;
  std::string Sowing1;
  std::string Sowing2;
  std::string Germination;
  std::string Transplanting;
  std::string Soil;
  std::string Propagation1;
  std::string Propagation2;
  std::string Propagation3;
  std::string Comments1;
  std::string Comments2;
  std::string Comments3;
  bool operator==(const CulturalRecord&) const = default;
};

}  // namespace verdant
