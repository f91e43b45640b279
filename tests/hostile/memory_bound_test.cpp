// Data files built to exhaust memory or patience: a 10 MB field, and 100,000
// plants of one cultural page each. Each run is the whole program in a fresh
// process (memory_probe), whose peak resident memory may grow with the
// largest field, never with the number of records.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <string_view>

#include "format/records.hpp"
#include "memory_probe.hpp"
#include "support/console_fixture.hpp"
#include "support/fixture_lines.hpp"
#include "support/temp_folder.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define VERDANT_MEMORY_FIGURES_DISTORTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VERDANT_MEMORY_FIGURES_DISTORTED 1
#endif
#endif

namespace verdant::testing {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kLargeField = 10 * kMiB;
constexpr long kLargeFieldKib = kLargeField / 1024;
constexpr int kOnePagePlants = 100'000;
constexpr std::string_view kKeysFile = "keys";

// Runs memory_probe over the folder's data files with the keys typed ahead.
ProbeFigures Probe(const TempFolder& folder, const std::string& keys) {
  folder.Write(kKeysFile, keys);
  const std::string command = std::string(VERDANT_MEMORY_PROBE) + " '" + folder.Path().string() +
                              "' '" + (folder.Path() / kKeysFile).string() + "'";
  ProbeFigures figures;
  FILE* output = ::popen(command.c_str(), "r");
  if (output == nullptr) return figures;
  if (std::fscanf(output, "%d %d %d %ld", &figures.exit_status, &figures.pages,
                  &figures.numbered_pages, &figures.peak_kib) != 4) {
    figures = {};
  }
  ::pclose(output);
  return figures;
}

// A cultural line: the common name, then the other fields all the same.
std::string CulturalLineOf(const std::string& name, const std::string& notes) {
  return CulturalLine({name, notes, notes, notes, notes, notes, notes, notes, notes, notes, notes,
                       notes, notes, notes, notes});
}

std::string SortLineOf(const std::string& names) {
  return SortLine({"Sun, Yes, Summer", 18, names, "Border", "PERENNIAL"});
}

// A name search, the cultural pages and the listing, each answered with as
// many Enters as it pauses, then Quit.
std::string EveryFeature(int search_pauses, int cultural_pauses, int listing_pauses) {
  return "1hostile\r" + Enters(search_pauses) + "5hostile\r" + Enters(cultural_pauses) + "6y\r" +
         Enters(listing_pauses) + "8";
}

class MemoryBound : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef VERDANT_MEMORY_FIGURES_DISTORTED
    GTEST_SKIP() << "AddressSanitizer holds freed memory back: peak memory says nothing here";
#endif
  }

  // The peak memory of a run over ten small plants: the program's own.
  long SmallFilesPeakKib() {
    TempFolder folder;
    std::string cultural;
    std::string sort;
    for (int i = 0; i < 10; ++i) {
      cultural += CulturalLineOf(NumberedName(i), "notes");
      sort += SortLineOf(NumberedName(i));
    }
    folder.Write(kCulturalFileName, cultural);
    folder.Write(kSortFileName, sort);
    // The list of ten and its tallies; ten pages and the closing pause; the
    // listing's closing pause.
    const ProbeFigures figures = Probe(folder, EveryFeature(1, 11, 1));
    EXPECT_EQ(figures.exit_status, 0);
    EXPECT_EQ(figures.numbered_pages, 10);
    return figures.peak_kib;
  }
};

TEST_F(MemoryBound, ATenMegabyteFieldCostsAFewTimesItsSizeAndIsShown) {
  const long small_files_peak = SmallFilesPeakKib();
  TempFolder folder;
  const std::string large_name = std::string(kProbeNamePrefix) + std::string(kLargeField, 'x');
  folder.Write(kCulturalFileName,
               CulturalLineOf(large_name, "notes") + CulturalLineOf(NumberedName(1), "notes"));
  folder.Write(kSortFileName, SortLineOf(large_name) + SortLineOf(NumberedName(1)));
  // The large plant fills the window before the second one in both lists.
  const ProbeFigures figures = Probe(folder, EveryFeature(2, 3, 2));
  EXPECT_EQ(figures.exit_status, 0);
  EXPECT_EQ(figures.pages, 2) << "both plants get their cultural page";
  EXPECT_EQ(figures.numbered_pages, 1) << "the plant after the large one comes second";
  const long growth = figures.peak_kib - small_files_peak;
  RecordProperty("peak_growth_kib", growth);
  // The record, the upper-cased copy a search makes, and the string's room to grow.
  constexpr long kCopiesOfTheField = 4;
  EXPECT_GE(growth, kLargeFieldKib) << "the field was not read whole";
  EXPECT_LE(growth, kCopiesOfTheField * kLargeFieldKib);
}

TEST_F(MemoryBound, AHundredThousandPagesAreEachShownInFlatMemory) {
  const long small_files_peak = SmallFilesPeakKib();
  TempFolder folder;
  std::string cultural;
  for (int i = 0; i < kOnePagePlants; ++i) {
    cultural += CulturalLineOf(NumberedName(i), "a page of notes");
  }
  folder.Write(kCulturalFileName, cultural);
  folder.Write(kSortFileName, "");
  // One Enter per page and one for the closing pause.
  const ProbeFigures figures = Probe(folder, "5hostile\r" + Enters(kOnePagePlants + 1) + "8");
  EXPECT_EQ(figures.exit_status, 0);
  EXPECT_EQ(figures.pages, kOnePagePlants);
  EXPECT_EQ(figures.numbered_pages, kOnePagePlants) << "every page in its turn";
  const long growth = figures.peak_kib - small_files_peak;
  RecordProperty("peak_growth_kib", growth);
  // The keys typed ahead take room of their own; the records none.
  constexpr long kSlackKib = 4 * 1024;
  EXPECT_LE(growth, kSlackKib);
}

}  // namespace
}  // namespace verdant::testing
