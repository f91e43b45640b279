// Reading a file front to back on a thread of its own, a few stretches ahead
// of the parsing: the system's copying of the next stretches out of the page
// cache, a large part of the cost of a search through a large file, then
// runs beside the parsing of this one instead of before it.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace verdant {

class ReadAhead {
 public:
  // Bytes of the file with room before them and padding after them.
  struct Stretch {
    const char* begin;
    const char* end;
    bool file_ended;  // nothing comes after these bytes
  };

  // Starts reading the descriptor from its current position, stretch_size
  // bytes a time. Throws std::system_error when the system starts no thread;
  // the caller then reads the file itself. The descriptor stays open for
  // this object's life. while_waiting is called now and then while the
  // reader waits for a stretch that is slow to come, and may throw.
  ReadAhead(int fd, std::size_t stretch_size, std::size_t carry_room, std::size_t padding,
            std::function<void()> while_waiting = {});
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  std::size_t CarryRoom() const { return carry_room_; }

  // Gives back the stretch taken last and takes the next one, with the
  // bytes from keep_begin to keep_end of the last (at most CarryRoom of
  // them) copied in front of it; waits while the thread still reads it. A
  // failed read ends the program through FatalReport with its message.
  Stretch Next(const char* keep_begin, const char* keep_end);

 private:
  struct Slot {
    std::unique_ptr<char[]> bytes;
    bool filled = false;  // by the thread; the reader's until given back
    long count = 0;       // what read() returned
    int error = 0;
  };

  void ReadFile();
  bool WaitForWriter(int attempt);
  void AwaitFilled(const Slot& slot);

  // Enough stretches ahead that the reader rarely waits for the thread to
  // wake up, at a few hundred KiB for the whole file.
  static constexpr int kSlots = 4;

  int fd_;
  std::function<void()> while_waiting_;
  std::size_t stretch_size_;
  std::size_t carry_room_;
  std::array<Slot, kSlots> slots_;
  int taken_ = -1;  // the slot the reader holds
  int next_ = 0;
  bool file_ended_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::thread thread_;  // last: started once everything above is ready
};

}  // namespace verdant
