#include "data/chunk_scan.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include "base/byte_kernels.hpp"
#include "data/helper_threads.hpp"

namespace verdant {
namespace {

// Read before a chunk, for the scan to see whether a line ends just before it.
constexpr std::size_t kBytesBefore = 2;
constexpr std::size_t kPadding = kKernelBlockBytes;

// How often a caller kept waiting for a chunk looks up from the wait.
constexpr std::chrono::milliseconds kWaitingInterval{20};

// The workers beside the caller: one for each core but the caller's, as
// many as the tuning allows, and at least one.
unsigned WorkersFor(const ChunkScanTuning& tuning) {
  return std::max(1U, std::min(CoresAvailable() - 1, tuning.most_workers));
}

}  // namespace

ChunkScan::ChunkScan(int fd, std::uint64_t begin, std::uint64_t end, const ChunkScanTuning& tuning,
                     Scan scan, std::function<void()> while_waiting)
    : fd_(fd),
      begin_(begin),
      end_(std::max(begin, end)),
      chunk_size_(std::max<std::size_t>(tuning.chunk_size, 1)),
      record_room_(tuning.record_room),
      chunk_count_((end_ - begin_ + chunk_size_ - 1) / chunk_size_),
      scan_(std::move(scan)),
      while_waiting_(std::move(while_waiting)) {
  const unsigned workers = WorkersFor(tuning);
  // Two slots for each thread that scans, the caller included: chunks are
  // scanned out of order and handed back in order, and a thread that
  // finishes one early rarely waits for a slot to take the next.
  slots_.resize(2 * (workers + 1));
  for (Slot& slot : slots_) {
    slot.bytes = std::make_unique<char[]>(kBytesBefore + chunk_size_ + record_room_ + kPadding);
  }
  const MainThreadSignalsBlocked blocked;
  try {
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back(&ChunkScan::Work, this);
  } catch (...) {
    StopWorkers();
    throw;
  }
}

ChunkScan::~ChunkScan() { StopWorkers(); }

void ChunkScan::StopWorkers() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  slot_freed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

// A worker: claims the next chunk once its slot is free, and scans it.
void ChunkScan::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    slot_freed_.wait(lock, [&] { return stopping_ || AllClaimed() || CanClaim(); });
    if (stopping_ || AllClaimed()) return;
    ScanNextChunk(lock);
  }
}

bool ChunkScan::AllClaimed() const { return next_to_claim_ == chunk_count_; }

// Whether the next chunk to claim has a free slot.
bool ChunkScan::CanClaim() const {
  return !AllClaimed() && next_to_claim_ < given_back_ + slots_.size();
}

// Claims the next chunk and scans it, the lock let go meanwhile.
void ChunkScan::ScanNextChunk(std::unique_lock<std::mutex>& lock) {
  const std::uint64_t chunk = next_to_claim_++;
  Slot& slot = SlotOf(chunk);
  lock.unlock();
  ScanChunk(chunk, slot);
  lock.lock();
  slot.scanned = true;
  if (chunk == given_back_ && caller_waiting_) chunk_scanned_.notify_one();
}

void ChunkScan::ScanChunk(std::uint64_t chunk, Slot& slot) {
  const std::uint64_t from = begin_ + chunk * chunk_size_;
  const std::uint64_t cut = std::min(from + chunk_size_, end_);
  const std::uint64_t to = std::min(cut + record_room_, end_);
  const bool first = chunk == 0;
  // Fewer bytes before a chunk at the very start of the file: zeros stand
  // in for the others, and end no line.
  const std::uint64_t before = first ? 0 : std::min<std::uint64_t>(kBytesBefore, from);
  const std::uint64_t read_from = from - before;
  char* const bytes = slot.bytes.get() + (kBytesBefore - before);
  std::fill(slot.bytes.get(), bytes, '\0');
  // A read that fails or comes short (the file was cut) leaves fewer bytes
  // to scan; the reader that follows meets the failure itself.
  const std::size_t count = ReadChunk(read_from, to, bytes);
  char* const data_end = bytes + count;
  const char* const begin = std::min<const char*>(slot.bytes.get() + kBytesBefore, data_end);
  std::fill_n(data_end, kPadding, '\0');
  ChunkBytes chunk_bytes{.begin = begin,
                         .cut = std::min<const char*>(begin + (cut - from), data_end),
                         .end = data_end,
                         .begins_at_record = first};
  slot.findings.start = nullptr;
  slot.findings.end = nullptr;
  slot.findings.records = 0;
  slot.findings.found.clear();
  try {
    scan_(chunk_bytes, slot.findings);
  } catch (...) {
    slot.findings.start = nullptr;  // nothing of it is used
  }
  slot.start_offset =
      slot.findings.start ? from + static_cast<std::uint64_t>(slot.findings.start - begin) : 0;
}

// Reads the bytes from `from` to `to` of the file; how many it read.
std::size_t ChunkScan::ReadChunk(std::uint64_t from, std::uint64_t to, char* into) const {
  std::size_t done = 0;
  const auto wanted = static_cast<std::size_t>(to - from);
  while (done < wanted) {
    const ssize_t count = ::pread(fd_, into + done, wanted - done, static_cast<off_t>(from + done));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    done += static_cast<std::size_t>(count);
  }
  return done;
}

bool ChunkScan::Next(Segment& segment) {
  if (while_waiting_) while_waiting_();
  std::unique_lock lock(mutex_);
  if (holding_) {
    SlotOf(given_back_).scanned = false;
    ++given_back_;
    holding_ = false;
    slot_freed_.notify_one();
  }
  if (given_back_ == chunk_count_) return false;
  Slot& slot = SlotOf(given_back_);
  // The caller scans chunks too rather than wait: on a machine of two cores
  // it is one of the two scanning.
  while (!slot.scanned) {
    if (CanClaim()) {
      ScanNextChunk(lock);
      continue;
    }
    caller_waiting_ = true;
    const bool scanned =
        chunk_scanned_.wait_for(lock, kWaitingInterval, [&] { return slot.scanned; });
    caller_waiting_ = false;
    if (!scanned && while_waiting_) {
      lock.unlock();
      while_waiting_();
      lock.lock();
    }
  }
  holding_ = true;
  lock.unlock();
  const ChunkFindings& findings = slot.findings;
  segment.found_start = findings.start != nullptr;
  segment.start = slot.start_offset;
  segment.end = findings.start
                    ? slot.start_offset + static_cast<std::uint64_t>(findings.end - findings.start)
                    : 0;
  segment.records = findings.records;
  segment.start_bytes = findings.start;
  segment.found = findings.found;
  return true;
}

}  // namespace verdant
