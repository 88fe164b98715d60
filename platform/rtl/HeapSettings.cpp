#include "HeapSettings.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::size_t kSeparatelyMappedFrom = 32u << 20;
constexpr std::size_t kReturnedToTheSystemAbove = 128u << 20;
// The room grown at the start: 4 blocks just below the size mapped separately, and all of it
// below the size at which the heap's free top goes back to the system.
constexpr std::size_t kRoomBlock = 28u << 20;
constexpr int kRoomBlocks = 4;
static_assert(kRoomBlock < kSeparatelyMappedFrom && kRoomBlock * kRoomBlocks < kReturnedToTheSystemAbove);
constexpr std::uintptr_t kLargePage = 2u << 20;

// A sanitizer's allocator maps blocks of its own and would only mark (and keep in its
// quarantine) the room's blocks: no room is made under it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kHeapOfItsOwn = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kHeapOfItsOwn = true;
#else
constexpr bool kHeapOfItsOwn = false;
#endif
#else
constexpr bool kHeapOfItsOwn = false;
#endif

std::uintptr_t HeapEnd() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

// Grows the heap's top by the room (the blocks are made and freed at once: the heap writes its
// own marks at their starts alone) and marks it for large pages. The bytes marked.
unsigned long MakeRoomInLargePages() {
  if (kHeapOfItsOwn) return 0;
  const std::uintptr_t before = HeapEnd();
  void* blocks[kRoomBlocks] = {};
  for (void*& block : blocks) block = std::malloc(kRoomBlock);
  for (void* block : blocks) std::free(block);
  const std::uintptr_t after = HeapEnd();
  // From the heap's end before (the room's start; large pages come in the whole ones inside).
  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t from = (before + page - 1) & ~(page - 1);
  const std::uintptr_t to = after & ~(page - 1);
  if (before == static_cast<std::uintptr_t>(-1) || to < from + kLargePage) return 0;
  if (madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) != 0) return 0;
  return static_cast<unsigned long>(to - from);
}

}  // namespace

unsigned long KeepFreedBlocksForReuse() {
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kSeparatelyMappedFrom));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kReturnedToTheSystemAbove));
  return MakeRoomInLargePages();
}
