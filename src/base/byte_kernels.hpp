// Byte-scanning kernels: small pure functions that test many bytes in one
// step, sixteen to a vector register where the processor has SSE2 and eight
// to a 64-bit word elsewhere. The data reader and the search look at every
// byte of a file; in these steps they spend little per byte and take few of
// the branches per byte that the processor could not foresee.
//
// Each kernel answers for a range of bytes and says which bytes it reads.
// Where that reaches past the range, the caller keeps those bytes readable
// (the data reader's windows are followed by padding for it); their values
// never change the answer.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace verdant {

// How many bytes a block kernel looks at in one call.
inline constexpr std::size_t kKernelBlockBytes = 64;

// Bit i is set when block[i] is c, for i from 0 to 63. Reads the 64 bytes
// from block.
std::uint64_t BitsOfByte(const char* block, char c);

// Bit i is set when block[i] is a or b, for i from 0 to 63. Reads the 64
// bytes from block.
std::uint64_t BitsOfEitherByte(const char* block, char a, char b);

// What a ByteFinder looks for: one byte, or either of two.
struct OneByte {
  char c;
  std::uint64_t BitsOf(const char* block) const { return BitsOfByte(block, c); }
};
struct EitherByte {
  char a;
  char b;
  std::uint64_t BitsOf(const char* block) const { return BitsOfEitherByte(block, a, b); }
};

// Finds the bytes sought between begin and end, front to back, from the bits
// of 64 bytes at a time: the finds that fall in a block already looked at
// cost one test of bits at hand, not a scan whose length changes from find
// to find. Reads up to the 64 bytes from end on, which must be readable.
template <typename Sought>
class ByteFinder {
 public:
  ByteFinder(const char* begin, const char* end, Sought sought)
      : block_(begin), bits_(sought.BitsOf(begin)), end_(end), sought_(sought) {}

  // The first byte sought from `from` on, before end; end if there is none.
  // from lies between begin and end; a from at or after the last one's
  // reuses the bits of the block looked at last.
  const char* Find(const char* from) {
    while (true) {
      const auto offset = static_cast<std::size_t>(from - block_);
      if (offset < kKernelBlockBytes) {
        if (const std::uint64_t bits = bits_ >> offset) {
          const char* const hit = from + std::countr_zero(bits);
          if (hit < end_) return hit;
          return end_;
        }
        from = block_ + kKernelBlockBytes;
      }
      if (from >= end_) return end_;
      block_ = from;
      bits_ = sought_.BitsOf(from);
    }
  }

 private:
  const char* block_;
  std::uint64_t bits_;
  const char* end_;
  Sought sought_;
};

// The first byte from `from` on, before end, that is a or b; end if there is
// none. Reads up to the 64 bytes from end on, which must be readable.
inline const char* FindEitherByte(const char* from, const char* end, char a, char b) {
  return ByteFinder(from, end, EitherByte{a, b}).Find(from);
}

// The decimal digits 0 to 9 at the start of eight bytes.
struct DigitRun {
  int count;            // before the first byte that is no digit; 8 when all are
  std::uint32_t value;  // of those digits; 0 when there are none
};

// The digit run of the 8 bytes from bytes, which it reads, found and valued
// without a step per digit.
DigitRun LeadingDigitsOf8(const char* bytes);

// How many bytes text starts with that are printable ASCII, 0x20 to 0x7E,
// and neither stop nor also_stop: sixteen a step, eight for a text shorter
// than that, one at a time for one shorter still. Reads only the bytes of
// text.
std::size_t PrintableRun(std::string_view text, char stop, char also_stop);

// A byte sought with the letters a to z taken as their capitals A to Z: a
// letter matches in either case, every other byte (those from 128 up
// included) only itself.
struct FoldedByte {
  FoldedByte() = default;
  explicit FoldedByte(char byte);

  // Set in every byte looked at before it is compared with wanted: the bit
  // that tells a capital from its small letter, when a letter is sought.
  std::uint64_t case_bits = 0;
  std::uint64_t wanted = 0;
};

// Bit i is set when bytes[i] is the byte sought, for i from 0 to 15. Reads
// the 16 bytes from bytes.
std::uint32_t FoldedMatchBits16(const char* bytes, FoldedByte sought);

// Bit i is set when bytes[i] is the byte sought, for i from 0 to 7. Reads the
// 8 bytes from bytes.
std::uint32_t FoldedMatchBits8(const char* bytes, FoldedByte sought);

}  // namespace verdant
