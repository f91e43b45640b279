// libFuzzer target over the skim: skims the input's bytes as sort records
// and as cultural records, with a cut, an end and a filter that its first
// bytes choose, and stops the run where the skim does otherwise than the
// plain reader reads and the filter asks (see skim_reference.hpp).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "format/record_reading.hpp"
#include "scan/record_skim.hpp"
#include "scan/skim_reference.hpp"

namespace verdant {
namespace {

// The ranges an input chooses from: one Height, none, all, odd ones, and
// one across lengths.
const std::optional<std::pair<int, int>> kRanges[] = {
    std::nullopt,    std::pair{12, 12},         std::pair{0, 0},         std::pair{-1, 1},
    std::pair{5, 4}, std::pair{-32768, -32768}, std::pair{32767, 32767}, std::pair{-100, 99},
    std::pair{7, 35}};

// What the input's first bytes choose: a range; the size of the key, taken
// from the bytes that follow; and where the cut and the end lie, as parts of
// 255 of the body.
struct SkimChoice {
  std::optional<std::pair<int, int>> range;
  std::string_view key;
  std::size_t cut;
  std::size_t end;
  std::string_view body;
};

constexpr std::size_t kChoiceBytes = 4;
constexpr std::size_t kLongestKey = 8;
constexpr unsigned kWhole = 255;

std::size_t PartOf(std::size_t size, unsigned char part) { return size * part / kWhole; }

std::optional<SkimChoice> ChoiceOf(std::string_view bytes) {
  if (bytes.size() < kChoiceBytes) return std::nullopt;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const std::size_t key_size =
      std::min<std::size_t>(byte(1) % (kLongestKey + 1), bytes.size() - kChoiceBytes);
  const std::string_view key = bytes.substr(kChoiceBytes, key_size);
  const std::string_view body = bytes.substr(kChoiceBytes + key_size);
  return SkimChoice{kRanges[byte(0) % std::size(kRanges)], key, PartOf(body.size(), byte(2)),
                    PartOf(body.size(), byte(3)), body};
}

void CheckSkimAgrees(const SkimChoice& choice, std::string_view kinds) {
  const std::string_view body = choice.body;
  const testing::PaddedBytes bytes(body, "\",\r\n-9");
  const std::size_t end = std::min(choice.end, body.size());
  const std::size_t cut = std::min(choice.cut, body.size());
  for (const SkimFilter& filter : {SkimFilter{choice.key, choice.range}, SkimFilter{}}) {
    const std::string difference =
        testing::SkimDifference(bytes.At(0), bytes.At(cut), bytes.At(end), kinds, filter);
    if (!difference.empty()) {
      std::fprintf(stderr,
                   "the skim and the plain reader disagree on %s records, cut %zu, end %zu: %s\n",
                   std::string(kinds).c_str(), cut, end, difference.c_str());
      std::abort();
    }
  }
}

}  // namespace
}  // namespace verdant

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<verdant::SkimChoice> choice = verdant::ChoiceOf(bytes);
  if (!choice) return 0;
  verdant::CheckSkimAgrees(*choice, verdant::testing::kSortRecordKinds);
  verdant::CheckSkimAgrees(*choice, verdant::testing::kCulturalRecordKinds);
  return 0;
}
