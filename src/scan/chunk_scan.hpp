// A large file searched in chunks by several threads at once. Each worker
// claims a chunk of its own, reads it with pread() a piece at a time and
// scans it, beginning where a record seems to begin; the chunks are handed
// back in file order. Nothing here knows the line format: what a scan finds
// and keeps of a chunk is the caller's, and so is the check that a chunk's
// records are the file's records, by whether each chunk begins where the
// one before it ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace verdant {

struct ChunkScanTuning {
  // The bytes of the file a worker claims at a time: enough that handing
  // chunks back in order costs little next to scanning them, the caller
  // seldom sleeping till the next is scanned, which on a quick search takes
  // longer than its scan; few enough that the rows a search prints are
  // handed back in step with the scan.
  std::size_t chunk_size = std::size_t{2} * 1024 * 1024;
  // The bytes a worker reads into its buffer at a time: large enough that a
  // pread() costs little next to scanning its bytes, small enough that the
  // bytes are still in the core's cache when the scan reaches them, and
  // that the buffers of every worker take little memory.
  std::size_t read_size = std::size_t{64} * 1024;
  // With at most most_workers_of_few_cores workers (on one core or two) a
  // read's system call counts for more than the cache it fills, and reads
  // are this many times read_size: a scan of 950 MB with 256 KiB reads took
  // 0.96 times as long on one core and on two, but 1.06 times as long on 15.
  std::size_t few_cores_read_scale = 4;
  unsigned most_workers_of_few_cores = 1;
  // How far a chunk's last record may reach past the chunk and still be
  // read in it; a longer one is left to the reader that follows. A record
  // longer than a read and this is left to the reader too.
  std::size_t record_room = std::size_t{4} * 1024;
  // At most this many workers beside the caller, who scans chunks too, and
  // never more than the cores the program may run on besides its own.
  unsigned most_workers = 64;
  // A worker for each this many bytes of the file to scan, or part of them:
  // each one costs its buffer, a stack and a start, worth it only for bytes
  // that keep it busy for a while.
  std::uint64_t bytes_for_each_worker = std::uint64_t{64} << 20;
};

// The bytes of a chunk a worker holds at once, each readable, with padding
// after end for the block kernels.
struct ChunkBytes {
  const char* begin;  // the first byte held
  const char*
      cut;  // where the next chunk begins, or end: records that start before it are the chunk's
  const char* end;        // after the last byte held
  bool begins_at_record;  // begin is known to be the start of a record
  std::uint64_t offset;   // where begin lies in the file
  // The scan stops after the record with which what it kept of the chunk's
  // records found reaches this many bytes.
  std::size_t kept_most;
  // The two bytes before begin are readable too, unless begins_at_record.
};

// Where a scan of the bytes held began and where it stopped: at the first
// record it could not read there, or at the first one that starts at or
// after cut. start is null when no record was found to begin in them.
struct ScannedBytes {
  const char* start = nullptr;
  const char* stop = nullptr;
};

// What the scans of one chunk found, over all the pieces of it read.
struct ChunkFindings {
  std::uint32_t records = 0;  // read so far
  // The records sought: where each starts in the file, its number among the
  // records read, from 0, and where what was kept of it begins in kept.
  struct Found {
    std::uint64_t offset;
    std::uint32_t number;
    std::uint32_t kept_at;
  };
  std::vector<Found> found;
  std::string kept;  // what the scan keeps of each record found, in turn
  // The room kept takes at once when a chunk keeps its first record: a text
  // grown by doubling is copied and handed back to the system again and
  // again, and each time every thread of the process stops for its pages to
  // be forgotten.
  std::size_t kept_room = 0;

  void MakeRoomToKeep() {
    if (kept.capacity() < kept_room) kept.reserve(kept_room);
  }

  void Clear() {
    records = 0;
    found.clear();
    kept.clear();
  }
};

class ChunkScan {
 public:
  // Runs on a worker for each piece of a chunk held, the findings of the
  // pieces before it kept. It must not throw.
  using Scan = std::function<ScannedBytes(const ChunkBytes& bytes, ChunkFindings& findings)>;

  // A chunk's findings as places in the file.
  struct Segment {
    bool found_start = false;  // else nothing of this chunk can be used
    std::uint64_t start = 0;   // where its first record starts
    std::uint64_t end = 0;     // and where its last ends
    std::uint32_t records = 0;
    std::span<const ChunkFindings::Found> found;
    // What was kept of the records found, followed by padding for the
    // block kernels.
    std::string_view kept;
  };

  // Starts workers scanning the bytes of the descriptor from begin, a
  // record's start, to end. Throws std::system_error when the system starts
  // no thread. while_waiting is called before each chunk is handed back and
  // now and then while its workers are late with it; it may throw. A chunk
  // ends once kept_most bytes are kept of it: what is kept of every chunk
  // scanned waits for the caller.
  ChunkScan(int fd, std::uint64_t begin, std::uint64_t end, const ChunkScanTuning& tuning,
            Scan scan, std::function<void()> while_waiting,
            std::size_t kept_most = std::numeric_limits<std::size_t>::max());
  ~ChunkScan();
  ChunkScan(const ChunkScan&) = delete;
  ChunkScan& operator=(const ChunkScan&) = delete;

  // Gives back the chunk taken last and takes the next, once it is scanned.
  // False when every chunk has been taken. The segment's findings stay
  // valid until the next call.
  bool Next(Segment& segment);

 private:
  // The workers and the slots they fill, apart from this header: what the
  // read loop sees of the scan needs no thread library.
  class Pool;
  std::unique_ptr<Pool> pool_;
};

}  // namespace verdant
