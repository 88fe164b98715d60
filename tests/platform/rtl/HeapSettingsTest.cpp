#include "HeapSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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

// The program's start as it is: the settings made once, in a process whose heap holds nothing
// freed before them. Each miss is written to standard error; exits 0 when nothing was missed.
[[noreturn]] void StartAndMakeTheBlocksOfADataSet() {
  bool held = true;
  const unsigned long marked = KeepFreedBlocksForReuse();
  if (marked < (64ul << 20)) {
    std::fprintf(stderr, "the room marked for large pages is %lu bytes\n", marked);
    std::_Exit(1);
  }
  // Blocks of a data set's store and graph, as an Open makes them after the start: a column of
  // 10^5 readings, the graph's channel of 10^5 points, a column of 10^6 readings.
  for (const std::size_t bytes : {std::size_t{800000}, std::size_t{2400000}, std::size_t{8000000}}) {
    void* block = std::malloc(bytes);
    const std::string flags = FlagsOfMappingHolding(static_cast<char*>(block) + bytes / 2);
    if (flags.find(" hg ") == std::string::npos) {
      std::fprintf(stderr, "a block of %zu bytes lies in a mapping flagged%s\n", bytes, flags.c_str());
      held = false;
    }
    std::free(block);
  }
  // The room costs nothing resident until it is used: the heap's mapping is not filled in.
  std::ifstream status("/proc/self/status");
  std::string line;
  long residentKb = 0;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) residentKb = std::strtol(line.c_str() + 6, nullptr, 10);
  if (residentKb * 1024l >= static_cast<long>(marked)) {
    std::fprintf(stderr, "%ld kB resident beside a room of %lu bytes\n", residentKb, marked);
    held = false;
  }
  std::_Exit(held ? 0 : 1);
}

TEST(HeapSettings, TheBlocksOfADataSetLieInMemoryMarkedForLargePagesAndNoneOfTheRoomIsResidentBeforeUse) {
  if (kHeapOfItsOwn) GTEST_SKIP() << "a sanitizer's allocator keeps a heap of its own";
  if (!LargePagesOffered()) GTEST_SKIP() << "the system gives no large pages";
  // In a process of its own, started afresh: blocks the other tests freed would take the blocks.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartAndMakeTheBlocksOfADataSet(), testing::ExitedWithCode(0), "");
}

}  // namespace
