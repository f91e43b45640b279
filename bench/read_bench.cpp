// Reading generated flower files through the program's own read loop.
// Reports bytes/s (MB/s) and records/s. The files are generated once per run
// in a scratch folder and read from the page cache.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/data_files.hpp"
#include "flower_file_generator.hpp"
#include "format/line_reader.hpp"

namespace {

namespace fs = std::filesystem;

// One scratch folder per run, removed at exit.
class ScratchFolder {
 public:
  ScratchFolder()
      : path_(fs::temp_directory_path() / ("verdant_read_bench_" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~ScratchFolder() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& Folder() {
  static const ScratchFolder folder;
  return folder.Path();
}

// A generated file of count records of the kind, made once per run.
template <typename Write>
std::string GeneratedFile(std::string_view kind, std::size_t count, Write write) {
  const std::string name = std::string(kind) + std::to_string(count) + ".dat";
  if (!fs::exists(Folder() / name)) write(Folder() / name, count);
  return name;
}

void ReportThroughput(benchmark::State& state, std::uintmax_t bytes, std::size_t records) {
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.SetItemsProcessed(static_cast<std::int64_t>(records) * state.iterations());
}

// The whole read loop over a generated file: open, every record, end of data.
template <typename Write, typename ForEach, typename Touch>
void ReadWholeFile(benchmark::State& state, std::string_view kind, Write write, ForEach for_each,
                   Touch touch) {
  const std::string name = GeneratedFile(kind, state.range(0), write);
  verdant::DataFiles files(Folder());
  std::size_t records = 0;
  for (auto _ : state) {
    records = 0;
    files.CloseAllFiles();
    files.OpenForReading(name);
    for_each(files, [&](const auto& record) {
      touch(record);
      ++records;
    });
  }
  ReportThroughput(state, fs::file_size(Folder() / name), records);
}

void BM_ReadSortFile(benchmark::State& state) {
  ReadWholeFile(
      state, "sort", verdant::bench::WriteSortFile,
      [](verdant::DataFiles& files, auto visit) { files.ForEach<verdant::SortRecordView>(visit); },
      [](const verdant::SortRecordView& record) { benchmark::DoNotOptimize(record.Height); });
}
BENCHMARK(BM_ReadSortFile)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_ReadCulturalFile(benchmark::State& state) {
  ReadWholeFile(
      state, "cultural", verdant::bench::WriteCulturalFile,
      [](verdant::DataFiles& files, auto visit) {
        files.ForEach<verdant::CulturalRecordView>(visit);
      },
      [](const verdant::CulturalRecordView& record) {
        benchmark::DoNotOptimize(record.CommonName.data());
      });
}
BENCHMARK(BM_ReadCulturalFile)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The field reader alone over bytes in memory, small enough to stay in the
// cache: the parsing cost without read() and without memory traffic.
void BM_ParseSortBytes(benchmark::State& state) {
  const std::string name = GeneratedFile("sort", state.range(0), verdant::bench::WriteSortFile);
  std::ifstream in(Folder() / name, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string text;
  std::size_t records = 0;
  for (auto _ : state) {
    records = 0;
    verdant::LineReader reader(bytes);
    while (!reader.AtEndOfData()) {
      for (int field = 0; field < 5; ++field) {
        if (field == 1) {
          benchmark::DoNotOptimize(reader.ReadIntegerField());
        } else {
          reader.ReadTextField(text);
        }
      }
      ++records;
    }
  }
  ReportThroughput(state, bytes.size(), records);
}
BENCHMARK(BM_ParseSortBytes)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
