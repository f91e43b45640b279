#include "scan/chunk_scan.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "base/byte_kernels.hpp"
#include "base/page_buffer.hpp"
#include "scan/helper_threads.hpp"

namespace verdant {
namespace {

// Read before a chunk, for the scan to see whether a line ends just before it.
constexpr std::size_t kBytesBefore = 2;

constexpr std::size_t kPadding = kKernelBlockBytes;
constexpr unsigned kSlotsForEachThread = 4;
// With fewer workers than this the caller is a good part of the scanning,
// and scans ahead as they do; with more it hands chunks back as soon as
// they are scanned, which keeps them all busy.
constexpr unsigned kFewWorkers = 4;

// How often a caller kept waiting for a chunk looks up from the wait.
constexpr std::chrono::milliseconds kWaitingInterval{20};

// The workers beside the caller: one for each core but the caller's, as
// many as the tuning allows, and one for each stretch of the bytes to scan
// the tuning gives one, or part of one; none on one core, where the caller
// scans every chunk itself.
unsigned WorkersFor(const ChunkScanTuning& tuning, std::uint64_t bytes) {
  const std::uint64_t stretch = std::max<std::uint64_t>(tuning.bytes_for_each_worker, 1);
  const std::uint64_t for_the_bytes = (bytes + stretch - 1) / stretch;
  const unsigned most = std::min(std::max(CoresAvailable(), 1U) - 1, tuning.most_workers);
  return static_cast<unsigned>(std::min<std::uint64_t>(most, for_the_bytes));
}

std::size_t ReadSizeFor(const ChunkScanTuning& tuning, unsigned workers) {
  const std::size_t size = std::max<std::size_t>(tuning.read_size, 1);
  return workers <= tuning.most_workers_of_few_cores
             ? size * std::max<std::size_t>(tuning.few_cores_read_scale, 1)
             : size;
}

}  // namespace

class ChunkScan::Pool {
 public:
  Pool(int fd, std::uint64_t begin, std::uint64_t end, const ChunkScanTuning& tuning, Scan scan,
       std::function<void()> while_waiting, std::size_t kept_most);
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  bool Next(Segment& segment);

 private:
  // Each slot on cache lines of its own: a worker fills one while the
  // caller reads another.
  struct alignas(64) Slot {
    ChunkFindings findings;
    bool found_start = false;
    std::uint64_t start_offset = 0;  // where the chunk's first record starts in the file
    std::uint64_t end_offset = 0;    // and where its last ends
    std::size_t kept_size = 0;       // of findings.kept, before its padding
    std::atomic<bool> scanned = false;
    // The chunk the slot is free for: a worker that has claimed a chunk
    // waits for its slot to be.
    std::atomic<std::uint64_t> free_for = 0;
    // For a thread that has to sleep until one of the two above changes: a
    // sleeper counts itself before it looks at them, and a waker changes one
    // before it looks for sleepers, so one of the two sees the other.
    std::atomic<unsigned> sleepers = 0;
    std::mutex mutex;
    std::condition_variable changed;
    void WakeSleepers();
  };
  static constexpr std::uint64_t kNoChunk = UINT64_MAX;

  void Work(char* bytes);
  // A chunk for the caller to scan while it waits, if one is left with a
  // free slot: beside many workers only the one it is to take next, as a
  // scan of another would keep them waiting for it.
  bool CallerClaims(std::uint64_t& chunk);
  void WaitForSlot(std::uint64_t chunk);
  // Sleeps until done(), or for at most the interval given; whether done().
  template <typename Done>
  static bool SleepUntil(Slot& slot, const Done& done,
                         std::optional<std::chrono::milliseconds> most = std::nullopt);
  void WaitUntilScanned(std::uint64_t chunk);
  void ScanAndHandOver(std::uint64_t chunk, char* bytes);
  void StopWorkers();
  std::size_t HeldMost() const;
  static char* HeldAt(char* buffer, std::uint64_t file_offset);
  void ScanChunk(std::uint64_t chunk, Slot& slot, char* bytes);
  void ScanPieces(std::uint64_t chunk, Slot& slot, char* bytes);
  std::size_t ReadChunk(std::uint64_t from, std::uint64_t to, char* into) const;
  Slot& SlotOf(std::uint64_t chunk) { return slots_[chunk % slot_count_]; }

  int fd_;
  std::uint64_t begin_;
  std::uint64_t end_;
  std::size_t chunk_size_;
  std::size_t read_size_;
  std::size_t record_room_;
  std::size_t kept_most_;
  std::uint64_t chunk_count_;
  Scan scan_;
  std::function<void()> while_waiting_;
  std::size_t slot_count_;
  std::unique_ptr<Slot[]> slots_;

  // Claiming a chunk and handing one back take no lock: a slot's lock is
  // only for a thread that sleeps on it, and is touched only when one does.
  alignas(64) std::atomic<std::uint64_t> next_to_claim_ = 0;
  std::atomic<bool> stopping_ = false;
  std::uint64_t given_back_ = 0;  // by the caller, who holds the next one
  bool holding_ = false;
  // The bytes each thread that scans holds, the caller's last.
  std::vector<PageAlignedBuffer> buffers_;
  std::vector<std::thread> workers_;  // last: started once everything above is ready
};

ChunkScan::Pool::Pool(int fd, std::uint64_t begin, std::uint64_t end, const ChunkScanTuning& tuning,
                      Scan scan, std::function<void()> while_waiting, std::size_t kept_most)
    : fd_(fd),
      begin_(begin),
      end_(std::max(begin, end)),
      chunk_size_(std::max<std::size_t>(tuning.chunk_size, 1)),
      record_room_(tuning.record_room),
      kept_most_(kept_most),
      chunk_count_((end_ - begin_ + chunk_size_ - 1) / chunk_size_),
      scan_(std::move(scan)),
      while_waiting_(std::move(while_waiting)) {
  const unsigned workers = WorkersFor(tuning, end_ - begin_);
  read_size_ = ReadSizeFor(tuning, workers);
  // Chunks are scanned out of order and handed back in order: a thread
  // that finishes one early rarely waits for a slot to take the next when
  // there are a few for each thread that scans, the caller included. A slot
  // holds only what was found; the bytes read are each thread's own.
  slot_count_ = kSlotsForEachThread * (workers + 1);
  slots_ = std::make_unique<Slot[]>(slot_count_);
  for (std::size_t i = 0; i < slot_count_; ++i) {
    slots_[i].free_for = i;
    slots_[i].findings.kept_room = std::min(kept_most_, chunk_size_);
  }
  for (unsigned i = 0; i <= workers; ++i) {
    buffers_.push_back(PageAlignedBytes(2 * kPageBytes + HeldMost() + kPadding));
  }
  const MainThreadSignalsBlocked blocked;
  try {
    for (unsigned i = 0; i < workers; ++i)
      workers_.emplace_back(&ChunkScan::Pool::Work, this, buffers_[i].get());
  } catch (...) {
    StopWorkers();
    throw;
  }
}

ChunkScan::Pool::~Pool() { StopWorkers(); }

void ChunkScan::Pool::StopWorkers() {
  stopping_ = true;
  for (std::size_t i = 0; i < slot_count_; ++i) {
    slots_[i].free_for = kNoChunk;
    slots_[i].WakeSleepers();
  }
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

void ChunkScan::Pool::Slot::WakeSleepers() {
  if (sleepers == 0) return;
  {
    const std::lock_guard lock(mutex);  // a sleeper is either awake or asleep, not between
  }
  changed.notify_all();
}

template <typename Done>
bool ChunkScan::Pool::SleepUntil(Slot& slot, const Done& done,
                                 std::optional<std::chrono::milliseconds> most) {
  ++slot.sleepers;
  bool is_done = true;
  {
    std::unique_lock lock(slot.mutex);
    if (most) {
      is_done = slot.changed.wait_for(lock, *most, done);
    } else {
      slot.changed.wait(lock, done);
    }
  }
  --slot.sleepers;
  return is_done;
}

// A worker: claims chunks in turn, and scans each once its slot is free.
void ChunkScan::Pool::Work(char* bytes) {
  while (!stopping_) {
    const std::uint64_t chunk = next_to_claim_.fetch_add(1);
    if (chunk >= chunk_count_) return;
    WaitForSlot(chunk);
    if (stopping_) return;
    ScanAndHandOver(chunk, bytes);
  }
}

void ChunkScan::Pool::WaitForSlot(std::uint64_t chunk) {
  Slot& slot = SlotOf(chunk);
  const auto free = [&] {
    const std::uint64_t free_for = slot.free_for;
    return free_for == chunk || free_for == kNoChunk;
  };
  if (!free()) SleepUntil(slot, free);
}

bool ChunkScan::Pool::CallerClaims(std::uint64_t& chunk) {
  chunk = next_to_claim_;
  const std::uint64_t most = given_back_ + (workers_.size() < kFewWorkers ? slot_count_ : 1);
  while (chunk < std::min(chunk_count_, most)) {
    if (next_to_claim_.compare_exchange_weak(chunk, chunk + 1)) return true;
  }
  return false;
}

// The caller, kept waiting, looks up from the wait now and then.
void ChunkScan::Pool::WaitUntilScanned(std::uint64_t chunk) {
  Slot& slot = SlotOf(chunk);
  if (!SleepUntil(
          slot, [&] { return slot.scanned.load(); }, kWaitingInterval) &&
      while_waiting_) {
    while_waiting_();
  }
}

void ChunkScan::Pool::ScanAndHandOver(std::uint64_t chunk, char* bytes) {
  Slot& slot = SlotOf(chunk);
  ScanChunk(chunk, slot, bytes);
  slot.scanned = true;
  slot.WakeSleepers();
}

// Where in a buffer the bytes from that place in the file are held: at the
// same place in a page, where they are read fastest, after a page for the
// bytes before them.
char* ChunkScan::Pool::HeldAt(char* buffer, std::uint64_t file_offset) {
  return SamePlaceInPage(buffer + kPageBytes, file_offset);
}

// A record left unread at the end of the bytes held is read again at the
// start of the next piece, read after it.
std::size_t ChunkScan::Pool::HeldMost() const { return read_size_ + record_room_; }

// What is kept of the records found is followed by padding too: a record
// kept whole is read again where it lies.
void ChunkScan::Pool::ScanChunk(std::uint64_t chunk, Slot& slot, char* bytes) {
  ScanPieces(chunk, slot, bytes);
  slot.kept_size = slot.findings.kept.size();
  slot.findings.kept.append(kPadding, '\0');
}

void ChunkScan::Pool::ScanPieces(std::uint64_t chunk, Slot& slot, char* buffer) {
  const std::uint64_t from = begin_ + chunk * chunk_size_;
  const std::uint64_t cut = std::min(from + chunk_size_, end_);
  const std::uint64_t to = std::min(cut + record_room_, end_);
  std::uint64_t held_from = from;  // where held[0] lies in the file
  char* held = HeldAt(buffer, held_from);
  ChunkFindings& findings = slot.findings;
  findings.Clear();
  slot.found_start = false;
  // Fewer bytes before a chunk at the very start of the file: zeros stand
  // in for the others, and end no line.
  const bool first = chunk == 0;
  const std::size_t before =
      first ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(kBytesBefore, from));
  std::fill(held - kBytesBefore, held, '\0');
  ReadChunk(from - before, from, held - before);
  std::size_t count = 0;  // bytes held, a piece's leftover first
  for (bool at_record = first;; at_record = true) {
    // A read that fails or comes short (the file was cut) leaves fewer bytes
    // to scan; the reader that follows meets the failure itself.
    const std::uint64_t wanted_to = std::min<std::uint64_t>(held_from + HeldMost(), to);
    const std::uint64_t read_from = held_from + count;
    count += ReadChunk(read_from, wanted_to, held + count);
    std::fill_n(held + count, kPadding, '\0');
    const bool all_held = held_from + count == wanted_to && wanted_to == to;
    const ChunkBytes bytes{.begin = held,
                           .cut = held + std::min<std::uint64_t>(count, cut - held_from),
                           .end = held + count,
                           .begins_at_record = at_record,
                           .offset = held_from,
                           .kept_most = kept_most_};
    ScannedBytes scanned;
    try {
      scanned = scan_(bytes, findings);
    } catch (...) {
      scanned = {};
      slot.found_start = false;  // nothing of the chunk is used
    }
    if (scanned.start == nullptr) {
      if (!slot.found_start) findings.Clear();
      return;
    }
    if (!slot.found_start) {
      slot.found_start = true;
      slot.start_offset = held_from + static_cast<std::uint64_t>(scanned.start - held);
    }
    slot.end_offset = held_from + static_cast<std::uint64_t>(scanned.stop - held);
    // Done at the chunk's cut, which a piece that ends with a record's last
    // byte before it has not reached; with every byte to the record room
    // held; and where the record that stopped the scan had the whole buffer
    // for it.
    if (slot.end_offset >= cut || all_held || scanned.stop == bytes.begin) return;
    if (findings.kept.size() >= kept_most_) return;
    count = static_cast<std::size_t>(bytes.end - scanned.stop);
    held_from = slot.end_offset;
    char* const moved = HeldAt(buffer, held_from);
    std::memmove(moved, scanned.stop, count);
    held = moved;
  }
}

// Reads the bytes from `from` to `to` of the file; how many it read.
std::size_t ChunkScan::Pool::ReadChunk(std::uint64_t from, std::uint64_t to, char* into) const {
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

bool ChunkScan::Pool::Next(Segment& segment) {
  if (while_waiting_) while_waiting_();
  if (holding_) {
    Slot& taken = SlotOf(given_back_);
    taken.scanned = false;
    taken.free_for = given_back_ + slot_count_;
    taken.WakeSleepers();
    ++given_back_;
    holding_ = false;
  }
  if (given_back_ == chunk_count_) return false;
  Slot& slot = SlotOf(given_back_);
  // The caller scans chunks too rather than wait: on a machine of two cores
  // it is one of the two scanning.
  while (!slot.scanned) {
    if (std::uint64_t chunk = 0; CallerClaims(chunk)) {
      ScanAndHandOver(chunk, buffers_.back().get());
    } else {
      WaitUntilScanned(given_back_);
    }
  }
  holding_ = true;
  const ChunkFindings& findings = slot.findings;
  segment.found_start = slot.found_start;
  segment.start = slot.start_offset;
  segment.end = slot.end_offset;
  segment.records = findings.records;
  segment.found = findings.found;
  segment.kept = std::string_view(findings.kept.data(), slot.kept_size);
  return true;
}

}  // namespace verdant

namespace verdant {

ChunkScan::ChunkScan(int fd, std::uint64_t begin, std::uint64_t end, const ChunkScanTuning& tuning,
                     Scan scan, std::function<void()> while_waiting, std::size_t kept_most)
    : pool_(std::make_unique<Pool>(fd, begin, end, tuning, std::move(scan),
                                   std::move(while_waiting), kept_most)) {}

ChunkScan::~ChunkScan() = default;

bool ChunkScan::Next(Segment& segment) { return pool_->Next(segment); }

}  // namespace verdant
