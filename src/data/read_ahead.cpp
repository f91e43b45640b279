#include "data/read_ahead.hpp"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "data/end_of_file.hpp"
#include "data/file_errors.hpp"
#include "data/helper_threads.hpp"

namespace verdant {
namespace {

// How often a reader kept waiting for a stretch looks up from the wait.
constexpr std::chrono::milliseconds kWaitingInterval{20};

}  // namespace

ReadAhead::ReadAhead(int fd, std::size_t stretch_size, std::size_t carry_room, std::size_t padding,
                     std::function<void()> while_waiting)
    : fd_(fd),
      while_waiting_(std::move(while_waiting)),
      stretch_size_(stretch_size),
      carry_room_(carry_room) {
  for (Slot& slot : slots_) {
    // Zeroed: the padding may be looked at, never used.
    slot.bytes = std::make_unique<char[]>(carry_room + stretch_size + padding);
  }
  const MainThreadSignalsBlocked blocked;
  thread_ = std::thread(&ReadAhead::ReadFile, this);
}

ReadAhead::~ReadAhead() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

// The thread: fills the slots in turn, each once the reader has given it
// back, until the end of the file or a failed read.
void ReadAhead::ReadFile() {
  for (int index = 0;; index = (index + 1) % kSlots) {
    Slot& slot = slots_[index];
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || !slot.filled; });
      if (stopping_) return;
    }
    const ssize_t count =
        ReadUpToWholeLines(fd_, slot.bytes.get() + carry_room_, stretch_size_,
                           [this](int attempt) { return WaitForWriter(attempt); });
    const int error = count < 0 ? errno : 0;
    {
      const std::lock_guard lock(mutex_);
      slot.count = count;
      slot.error = error;
      slot.filled = true;
    }
    changed_.notify_all();
    if (count <= 0) return;
  }
}

// The thread, at the end of the file while a writer holds it: waits, or
// gives up when the reader is being closed.
bool ReadAhead::WaitForWriter(int attempt) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(LockWaitMilliseconds(attempt)),
                    [this] { return stopping_; });
  return !stopping_;
}

void ReadAhead::AwaitFilled(const Slot& slot) {
  std::unique_lock lock(mutex_);
  while (!changed_.wait_for(lock, kWaitingInterval, [&] { return slot.filled; })) {
    if (!while_waiting_) continue;
    lock.unlock();
    while_waiting_();
    lock.lock();
  }
}

ReadAhead::Stretch ReadAhead::Next(const char* keep_begin, const char* keep_end) {
  const auto kept = static_cast<std::size_t>(keep_end - keep_begin);
  Slot& slot = slots_[next_];
  if (file_ended_) return {keep_begin, keep_end, true};
  AwaitFilled(slot);
  char* const data = slot.bytes.get() + carry_room_;
  if (kept != 0) std::memcpy(data - kept, keep_begin, kept);
  if (taken_ >= 0) {
    {
      const std::lock_guard lock(mutex_);
      slots_[taken_].filled = false;
    }
    changed_.notify_all();
  }
  taken_ = next_;
  next_ = (next_ + 1) % kSlots;
  if (slot.count < 0) ReportFileError(slot.error);
  file_ended_ = slot.count == 0;
  return {data - kept, data + slot.count, file_ended_};
}

}  // namespace verdant
