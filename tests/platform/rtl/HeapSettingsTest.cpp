#include "HeapSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Whether the system gives large pages at all (transparent huge pages not "never").
bool LargePagesOffered() {
  std::ifstream enabled("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(enabled, modes);
  return !modes.empty() && modes.find("[never]") == std::string::npos;
}

// The flags (smaps' VmFlags) of the mapping that holds `address`; empty when none does.
std::string FlagsOfMappingHolding(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool holds = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
      holds = from <= at && at < to;
      continue;
    }
    if (holds && line.rfind("VmFlags:", 0) == 0) return line.substr(8) + " ";
  }
  return {};
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kHeapOfItsOwn = true;
#else
constexpr bool kHeapOfItsOwn = false;
#endif

TEST(HeapSettings, TheBlocksOfADataSetLieInMemoryMarkedForLargePagesAndNoneOfTheRoomIsResidentBeforeUse) {
  if (kHeapOfItsOwn) GTEST_SKIP() << "a sanitizer's allocator keeps a heap of its own";
  if (!LargePagesOffered()) GTEST_SKIP() << "the system gives no large pages";
  const unsigned long marked = KeepFreedBlocksForReuse();
  ASSERT_GE(marked, 64ul << 20);
  // Blocks of a data set's store and graph, as an Open makes them after the start: a column of
  // 10^5 readings, the graph's channel of 10^5 points, a column of 10^6 readings.
  for (const std::size_t bytes : {std::size_t{800000}, std::size_t{2400000}, std::size_t{8000000}}) {
    void* block = std::malloc(bytes);
    ASSERT_NE(block, nullptr);
    const std::string flags = FlagsOfMappingHolding(static_cast<char*>(block) + bytes / 2);
    EXPECT_NE(flags.find(" hg "), std::string::npos) << bytes << " bytes in a mapping flagged" << flags;
    std::free(block);
  }
  // The room costs nothing resident until it is used: the heap's mapping is not filled in.
  std::ifstream status("/proc/self/status");
  std::string line;
  long residentKb = 0;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) residentKb = std::strtol(line.c_str() + 6, nullptr, 10);
  EXPECT_LT(residentKb * 1024l, static_cast<long>(marked));
}

}  // namespace
