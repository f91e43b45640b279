// Deterministic flower files of any size, for benchmarks: the same count
// always gives the same bytes. Lines are written by the program's own line
// writer, so they are what the program itself would append.
#pragma once

#include <cstddef>
#include <filesystem>

namespace verdant::bench {

// A sort file of count records: LightColorSeason ~20 bytes, Names ~30,
// Uses ~25, Height 1 to 99, Class one of the three keywords.
void WriteSortFile(const std::filesystem::path& path, std::size_t count);

// A cultural file of count records: names ~15-20 bytes, notes ~30-45 each.
void WriteCulturalFile(const std::filesystem::path& path, std::size_t count);

}  // namespace verdant::bench
