#include "base/search_key.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

// Fields and keys over a small alphabet of letters in both cases, their
// neighbours outside a..z and code page 437 letters, at every length around
// the eight- and sixteen-byte steps the matcher works in; each answer is
// checked against folding the whole field and looking for the key in it.
TEST(SearchKeyTest, AgreesWithFoldingTheWholeField) {
  constexpr std::string_view kAlphabet = "aAbB[{@`\x82\x90 ";
  std::uint32_t state = 12345;
  auto next = [&state](std::size_t below) {
    state = state * 1664525u + 1013904223u;
    return static_cast<std::size_t>(state >> 8) % below;
  };
  auto text = [&](std::size_t length) {
    std::string result;
    for (std::size_t i = 0; i < length; ++i) result.push_back(kAlphabet[next(kAlphabet.size())]);
    return result;
  };
  int found = 0;
  for (int round = 0; round < 20000; ++round) {
    // Now and then a field of more than 64 starts, or a key of more than
    // 64 bytes, which take the steps of 16 bytes.
    const bool long_one = next(8) == 0;
    const std::string field = text(next(long_one ? 160 : 80));
    std::string search_text = text(1 + next(long_one ? 72 : 6));
    // Plant the key now and then, in either case, to have matches at all places.
    std::string planted = field;
    if (next(2) == 0 && search_text.size() <= field.size()) {
      planted.replace(next(field.size() - search_text.size() + 1), search_text.size(),
                      next(2) == 0 ? search_text : FoldAsciiUpper(search_text));
    }
    const SearchKey key(search_text);
    const bool expected =
        FoldAsciiUpper(planted).find(FoldAsciiUpper(search_text)) != std::string::npos;
    found += expected;
    ASSERT_EQ(key.FoundIn(planted), expected) << '"' << search_text << "\" in \"" << planted << '"';
  }
  EXPECT_GT(found, 5000);  // the table really holds both outcomes
}

}  // namespace
}  // namespace verdant
