#include "search/search_key.hpp"

#include <gtest/gtest.h>

namespace verdant {
namespace {

TEST(FoldAsciiUpperTest, FoldsOnlyTheLettersAToZ) {
  EXPECT_EQ(FoldAsciiUpper("Part Sun, az"), "PART SUN, AZ");
  // The neighbours of a and z, and the code page 437 accented letters, stay.
  EXPECT_EQ(FoldAsciiUpper("`{|}~@[\\]^"), "`{|}~@[\\]^");
  EXPECT_EQ(FoldAsciiUpper("caf\x82 \x84\x94\x81"), "CAF\x82 \x84\x94\x81");
  EXPECT_EQ(FoldAsciiUpper(""), "");
}

TEST(SearchKeyTest, FindsTheKeyAnywhereRegardlessOfLetterCase) {
  const struct {
    std::string_view search_text;
    std::string_view field;
    bool found;
  } kCases[] = {
      {"sun", "Part Sun, Yellow, Spring", true},
      {"SUN", "sun", true},
      {"sUn", "SUNFLOWER", true},
      {"spring", "Part Sun, Yellow, Spring", true},
      {"sun ", "Part Sun", false},           // runs past the field's end
      {"sun yellow", "Sun, Yellow", false},  // not consecutive
      {"rose", "Ros", false},
      {"rose", "", false},
      {"{", "a[b", false},  // [ is not a folded {
      {"`", "@home", false},
      {"\x82", "caf\x90", false},  // é does not match É
      {"caf\x82", "CAF\x82 au lait", true},
  };
  for (const auto& c : kCases) {
    SearchKey key(c.search_text);
    EXPECT_EQ(key.FoundIn(c.field), c.found) << c.search_text << " in " << c.field;
  }
}

TEST(SearchKeyTest, ReusedKeyAnswersEachFieldOnItsOwn) {
  SearchKey key("lily");
  EXPECT_TRUE(key.FoundIn("Calla Lily and a long tail of text after it"));
  EXPECT_FALSE(key.FoundIn("Li"));  // a shorter field after a longer one
  EXPECT_FALSE(key.FoundIn("Tulip / Tulipa"));
  EXPECT_TRUE(key.FoundIn("LILY"));
  EXPECT_EQ(key.Text(), "LILY");
}

}  // namespace
}  // namespace verdant
