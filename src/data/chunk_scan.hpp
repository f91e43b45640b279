// A large file searched in chunks by several threads at once. Each worker
// reads a chunk of its own with pread() and scans it, beginning where a
// record seems to begin; the chunks are handed back in file order. Nothing
// here knows the line format: what a scan finds in a chunk is the caller's,
// and so is the check that a chunk's records are the file's records, by
// whether each chunk begins where the one before it ended.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace verdant {

struct ChunkScanTuning {
  // The bytes of the file a worker takes at a time: large enough that a
  // pread() costs little next to scanning its bytes, small enough that the
  // bytes are still in the core's cache when the scan reaches them (twice
  // this size measured markedly slower).
  std::size_t chunk_size = std::size_t{64} * 1024;
  // How far a chunk's last record may reach past the chunk and still be
  // read in it; a longer one is left to the reader that follows.
  std::size_t record_room = std::size_t{4} * 1024;
  // At most this many workers beside the caller, who scans chunks too, and
  // never more than the cores the program may run on besides its own;
  // memory grows with them.
  unsigned most_workers = 4;
};

// A chunk's bytes as a worker holds them, each readable, with padding after
// end for the block kernels.
struct ChunkBytes {
  const char* begin;      // the chunk's first byte
  const char* cut;        // where the next chunk begins: its records start before it
  const char* end;        // after the last byte read: up to record_room past cut, or the scan's end
  bool begins_at_record;  // begin is known to be the start of a record
  // The two bytes before begin are readable too, unless begins_at_record.
};

// What a scan found in one chunk, as places in its bytes.
struct ChunkFindings {
  // The records read lie from start to end; start is null when none was
  // found to begin in the chunk.
  const char* start = nullptr;
  const char* end = nullptr;
  std::uint32_t records = 0;
  // The records sought: where each starts, counted from start, and its
  // number among the records read, from 0.
  struct Found {
    std::uint32_t offset;
    std::uint32_t number;
  };
  std::vector<Found> found;
};

class ChunkScan {
 public:
  // Runs on a worker for each chunk, findings cleared. It must not throw.
  using Scan = std::function<void(const ChunkBytes& bytes, ChunkFindings& findings)>;

  // A chunk's findings as places in the file.
  struct Segment {
    bool found_start = false;  // else nothing of this chunk can be used
    std::uint64_t start = 0;   // where its first record starts
    std::uint64_t end = 0;     // and where its last ends
    std::uint32_t records = 0;
    const char* start_bytes = nullptr;  // the bytes at start
    std::span<const ChunkFindings::Found> found;
  };

  // Starts workers scanning the bytes of the descriptor from begin, a
  // record's start, to end. Throws std::system_error when the system starts
  // no thread. while_waiting is called before each chunk is handed back and
  // now and then while its workers are late with it; it may throw.
  ChunkScan(int fd, std::uint64_t begin, std::uint64_t end, const ChunkScanTuning& tuning,
            Scan scan, std::function<void()> while_waiting);
  ~ChunkScan();
  ChunkScan(const ChunkScan&) = delete;
  ChunkScan& operator=(const ChunkScan&) = delete;

  // Gives back the chunk taken last and takes the next, once it is scanned.
  // False when every chunk has been taken. The segment's bytes stay valid
  // until the next call.
  bool Next(Segment& segment);

 private:
  struct Slot {
    std::unique_ptr<char[]> bytes;
    ChunkFindings findings;
    bool scanned = false;
    std::uint64_t start_offset = 0;  // where findings.start lies in the file
  };

  void Work();
  bool AllClaimed() const;
  bool CanClaim() const;
  void ScanNextChunk(std::unique_lock<std::mutex>& lock);
  void StopWorkers();
  void ScanChunk(std::uint64_t chunk, Slot& slot);
  std::size_t ReadChunk(std::uint64_t from, std::uint64_t to, char* into) const;
  Slot& SlotOf(std::uint64_t chunk) { return slots_[chunk % slots_.size()]; }

  int fd_;
  std::uint64_t begin_;
  std::uint64_t end_;
  std::size_t chunk_size_;
  std::size_t record_room_;
  std::uint64_t chunk_count_;
  Scan scan_;
  std::function<void()> while_waiting_;
  std::vector<Slot> slots_;

  std::mutex mutex_;
  std::condition_variable slot_freed_;  // or stopping
  std::condition_variable chunk_scanned_;
  std::uint64_t next_to_claim_ = 0;  // by a worker
  std::uint64_t given_back_ = 0;     // by the caller, who holds the next one
  bool holding_ = false;
  bool caller_waiting_ = false;
  bool stopping_ = false;
  std::vector<std::thread> workers_;  // last: started once everything above is ready
};

}  // namespace verdant
