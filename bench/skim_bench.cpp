// The skim of a large sort file in memory against a loop of the plain
// reader over the same bytes: for a key that no record holds, for one whose
// first two letters many records hold, for one in 1 record in 7, for an
// integer range, and with no filter, where every record is reported.
// Reports bytes/s.
//
// The bytes are those of a generated file of a million records (about 95
// MB, far past the caches), or of the file VERDANT_SKIM_BENCH_FILE names,
// read once into memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/byte_kernels.hpp"
#include "flower_file_generator.hpp"
#include "format/in_place_reader.hpp"
#include "format/records.hpp"
#include "scan/record_skim.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kGeneratedRecords = 1'000'000;
constexpr auto& kSortForms = verdant::kFieldKinds<verdant::SortRecordView>;

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string GeneratedSortFile() {
  const fs::path path =
      fs::temp_directory_path() / ("verdant_skim_bench_" + std::to_string(::getpid()) + ".dat");
  verdant::bench::WriteSortFile(path, kGeneratedRecords);
  std::string bytes = FileBytes(path);
  fs::remove(path);
  return bytes;
}

// The file's bytes followed by the padding the kernels may read.
const std::string& SortBytes() {
  static const std::string bytes = [] {
    const char* const named = std::getenv("VERDANT_SKIM_BENCH_FILE");
    std::string file = named != nullptr ? FileBytes(named) : GeneratedSortFile();
    return file + std::string(verdant::kKernelBlockBytes, '\0');
  }();
  return bytes;
}

std::size_t FileSize() { return SortBytes().size() - verdant::kKernelBlockBytes; }

void ReportBytes(benchmark::State& state, std::uint32_t records, std::uint32_t candidates) {
  state.SetBytesProcessed(static_cast<std::int64_t>(FileSize()) * state.iterations());
  state.counters["records"] = records;
  state.counters["candidates"] = candidates;
}

void Skim(benchmark::State& state, const verdant::SkimFilter& filter) {
  const char* const start = SortBytes().data();
  const char* const end = start + FileSize();
  verdant::SkimResult result{start, 0};
  std::uint32_t candidates = 0;
  const auto count = [&](const char*, std::uint32_t) { ++candidates; };
  for (auto _ : state) {
    candidates = 0;
    result = verdant::SkimRecords(start, end, end, kSortForms, filter, count);
    benchmark::DoNotOptimize(result);
  }
  if (result.stop != end) state.SkipWithError("the skim stopped before the end");
  ReportBytes(state, result.records, candidates);
}

void BM_SkimKeyNoRecordHolds(benchmark::State& state) { Skim(state, {"ZZQX", std::nullopt}); }
BENCHMARK(BM_SkimKeyNoRecordHolds)->Unit(benchmark::kMillisecond);

// "LI" stands in every Tulipa and Tulip: each of those is looked at in full.
void BM_SkimKeyOftenBegun(benchmark::State& state) { Skim(state, {"LILY", std::nullopt}); }
BENCHMARK(BM_SkimKeyOftenBegun)->Unit(benchmark::kMillisecond);

// "TULIP" stands in about 1 generated record in 7: many blocks hold a
// record that is reported.
void BM_SkimKeyInOneRecordInSeven(benchmark::State& state) { Skim(state, {"TULIP", std::nullopt}); }
BENCHMARK(BM_SkimKeyInOneRecordInSeven)->Unit(benchmark::kMillisecond);

// Heights run from 1 to 99.
void BM_SkimIntegerRangeNoRecordHolds(benchmark::State& state) {
  Skim(state, {"", std::pair{100, 200}});
}
BENCHMARK(BM_SkimIntegerRangeNoRecordHolds)->Unit(benchmark::kMillisecond);

void BM_SkimIntegerRangeOfOne(benchmark::State& state) { Skim(state, {"", std::pair{50, 50}}); }
BENCHMARK(BM_SkimIntegerRangeOfOne)->Unit(benchmark::kMillisecond);

void BM_SkimEveryRecordReported(benchmark::State& state) { Skim(state, {}); }
BENCHMARK(BM_SkimEveryRecordReported)->Unit(benchmark::kMillisecond);

// The plain reader over the same bytes: a chunk scan's reading before the skim.
void BM_PlainReadFieldsInPlace(benchmark::State& state) {
  const char* const start = SortBytes().data();
  const char* const end = start + FileSize();
  std::array<std::string_view, 4> texts;
  std::array<std::int16_t, 1> integers{};
  std::uint32_t records = 0;
  for (auto _ : state) {
    records = 0;
    const char* next = start;
    while (next < end &&
           verdant::ReadFieldsInPlace(next, end, kSortForms, texts.data(), integers.data()) ==
               verdant::InPlaceResult::kRead) {
      benchmark::DoNotOptimize(texts);
      ++records;
    }
    if (next != end) state.SkipWithError("the plain reader stopped before the end");
  }
  ReportBytes(state, records, records);
}
BENCHMARK(BM_PlainReadFieldsInPlace)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
