/*
 * Builds synthetic flower files one record at a time from fixed word lists. WriteFile starts a
 * Choices, hands it to a record maker, turns the record into fields with FieldsOf and writes the
 * line FormRecordLine gives back. All draws for a file come from that one generator, so adding,
 * removing or moving a draw changes what follows it. The word lists matter as much, since
 * benchmarks search for texts picked to suit them.
 */
#include "flower_file_generator.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/line_writer.hpp"
#include "format/records.hpp"

namespace verdant::bench {
namespace {

// splitmix64: fixed output on every platform, unlike the standard
// distributions.
class Choices {
 public:
  std::uint64_t Next() {
    // The state wraps modulo 2^64; because the step is odd, it passes through every 64-bit value
    // before repeating.
    state_ += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // The list must not be empty, or the remainder divides by zero. The view returned points into
  // the list's own text, so it outlives the call.
  template <typename List>
  std::string_view Pick(const List& list) {
    return list[Next() % std::size(list)];
  }
  // Both ends are included: Between(1, 99) takes a remainder of 0 to 98 and adds 1. low must not
  // exceed high.
  int Between(int low, int high) { return low + static_cast<int>(Next() % (high - low + 1)); }

 private:
  std::uint64_t state_ = 20240611;
};

constexpr std::string_view kLights[] = {"Sun", "Part Sun", "Shade"};
constexpr std::string_view kColours[] = {"Yes",  "Yellow", "Red",    "White",   "Blue",
                                         "Pink", "Purple", "Orange", "Lavender"};
constexpr std::string_view kSeasons[] = {"Spring", "Summer", "Fall"};
// No entry here or in the other name lists holds "lily", which the no-match search relies on.
// "Tulip" (1 of 15) and "Tulipa" (1 of 12 genera) together put "tulip" in 1 - 14/15 * 11/12, or
// about 1 record in 7.
constexpr std::string_view kCommonNames[] = {
    "Bearded Iris", "Oriental Poppy", "Tulip",      "Daffodil", "Black-eyed Susan",
    "Snapdragon",   "Marigold",       "Peony",      "Crocus",   "Shasta Daisy",
    "Hyacinth",     "Cosmos",         "Delphinium", "Zinnia",   "Grape Hyacinth"};
constexpr std::string_view kQualifiers[] = {"Tall", "Dwarf", "Giant", "Early", "Late", "Double"};
constexpr std::string_view kGenera[] = {"Iris",      "Papaver",      "Tulipa",     "Narcissus",
                                        "Rudbeckia", "Antirrhinum",  "Tagetes",    "Paeonia",
                                        "Crocus",    "Leucanthemum", "Hyacinthus", "Cosmos"};
constexpr std::string_view kSpecies[] = {"germanica", "orientale", "hybrida",    "fulgida",
                                         "majus",     "erecta",    "lactiflora", "vernus"};
constexpr std::string_view kUses[] = {"Border",  "Cut Flowers",  "Rock Garden",
                                      "Edging",  "Containers",   "Naturalizing",
                                      "Bedding", "Ground Cover", "Fragrance"};
constexpr std::string_view kClasses[] = {kAnnualClass, kBulbClass, kPerennialClass};
constexpr std::string_view kNotes[] = {"Sow indoors 6 to 8 weeks before last frost",
                                       "Plant 4 inches deep in the fall",
                                       "Germinates in 10 to 14 days at 70 degrees",
                                       "Transplant after all danger of frost is past",
                                       "Well-drained, moderately rich soil",
                                       "Divide clumps every three years in late summer",
                                       "Take stem cuttings in early summer",
                                       "Deadhead to prolong the bloom season",
                                       "Mulch lightly in colder areas",
                                       "Keep evenly moist during the growing season"};

std::string Joined(std::string_view a, std::string_view separator, std::string_view b) {
  std::string text(a);
  text.append(separator).append(b);
  return text;
}

std::string CommonName(Choices& choices) {
  return Joined(choices.Pick(kQualifiers), " ", choices.Pick(kCommonNames));
}

std::string BotanicalName(Choices& choices) {
  return Joined(choices.Pick(kGenera), " ", choices.Pick(kSpecies));
}

SortRecord MakeSortRecord(Choices& choices) {
  SortRecord record;
  // Gives texts such as "Sun/Yellow/Fall". The inner string is a temporary that lives to the end
  // of the statement, so the outer Joined may view it.
  record.LightColorSeason = Joined(Joined(choices.Pick(kLights), "/", choices.Pick(kColours)), "/",
                                   choices.Pick(kSeasons));
  record.Height = static_cast<std::int16_t>(choices.Between(1, 99));
  // The " / " puts a slash in every Names field, which the first-page run searches for.
  record.Names = Joined(CommonName(choices), " / ", BotanicalName(choices));
  // The two picks are independent, so the same use can appear twice.
  record.Uses = Joined(choices.Pick(kUses), ", ", choices.Pick(kUses));
  record.Class = choices.Pick(kClasses);
  return record;
}

CulturalRecord MakeCulturalRecord(Choices& choices) {
  CulturalRecord record;
  record.CommonName = CommonName(choices);
  // About one record in four gets a cross-reference; the others keep the field empty and make no
  // further draws for it.
  record.ReferTo = choices.Next() % 4 == 0 ? CommonName(choices) : "";
  record.BotanicalName = BotanicalName(choices);
  record.Class = choices.Pick(kClasses);
  // Pointers let one loop fill the eleven note fields in place; notes may repeat within a record.
  for (std::string* note :
       {&record.Sowing1, &record.Sowing2, &record.Germination, &record.Transplanting, &record.Soil,
        &record.Propagation1, &record.Propagation2, &record.Propagation3, &record.Comments1,
        &record.Comments2, &record.Comments3}) {
    *note = choices.Pick(kNotes);
  }
  return record;
}

std::vector<LineField> FieldsOf(const SortRecord& record) {
  // The order is the file's field order: the benchmark parser expects the integer second, between
  // texts.
  return {record.LightColorSeason, record.Height, record.Names, record.Uses, record.Class};
}

std::vector<LineField> FieldsOf(const CulturalRecord& record) {
  return {record.CommonName, record.ReferTo,      record.BotanicalName, record.Class,
          record.Sowing1,    record.Sowing2,      record.Germination,   record.Transplanting,
          record.Soil,       record.Propagation1, record.Propagation2,  record.Propagation3,
          record.Comments1,  record.Comments2,    record.Comments3};
}

// unique_ptr skips its deleter for a null pointer, so a failed open never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

template <typename MakeRecord>
void WriteFile(const std::filesystem::path& path, std::size_t count, MakeRecord make_record) {
  // "wb" empties an existing file and keeps line ends from being translated.
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) throw std::runtime_error("cannot create " + path.string());
  // A fresh generator per file makes the content depend on count alone, and a shorter file is the
  // beginning of a longer one.
  Choices choices;
  for (std::size_t i = 0; i < count; ++i) {
    // The temporary record lasts until FormRecordLine returns, so fields may refer to its texts.
    const std::string line = FormRecordLine(FieldsOf(make_record(choices)));
    if (std::fwrite(line.data(), 1, line.size(), file.get()) != line.size()) {
      throw std::runtime_error("cannot write " + path.string());
    }
  }
}

}  // namespace

void WriteSortFile(const std::filesystem::path& path, std::size_t count) {
  WriteFile(path, count, MakeSortRecord);
}

// The maker's return type also selects the fifteen-field FieldsOf overload.
void WriteCulturalFile(const std::filesystem::path& path, std::size_t count) {
  WriteFile(path, count, MakeCulturalRecord);
}

}  // namespace verdant::bench
