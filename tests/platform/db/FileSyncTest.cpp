// The durable-replacement helpers open a temporary file again by its name: what another account
// put at that name is never waited on.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "DbTestSupport.h"
#include "Exceptions.h"
#include "FileSync.h"

namespace {

// A FIFO nobody writes at the name: SyncFile refuses it naming it and HoldTempFile answers -1,
// each at once (the call runs in a child that is ended if it is still waiting after a second).
TEST(FileSync, AFifoAtTheNameIsRefusedAtOnce) {
  TempFolder dir;
  const std::string fifo = dir.File("Limestone_L-7_2.RAW.tmp-0a1b2c3d");
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  const std::pair<const char*, std::function<std::string()>> calls[] = {
      {"SyncFile",
       [&]() -> std::string {
         try {
           dbfile::SyncFile(fifo);
           return "flushed";
         } catch (const EDatabaseError& e) {
           return e.Message();
         }
       }},
      {"HoldTempFile", [&] { return dbfile::HoldTempFile(fifo) < 0 ? std::string("not held") : std::string("held"); }},
  };
  const std::pair<const char*, std::string> expected[] = {
      {"SyncFile", "Cannot open \"" + fifo + "\": it is a FIFO, not a regular file; it was not opened."},
      {"HoldTempFile", "not held"},
  };
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    int channel[2];
    ASSERT_EQ(0, ::pipe(channel));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const std::string said = calls[i].second();
      ::_exit(::write(channel[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    pollfd done{channel[0], POLLIN, 0};
    const bool answered = ::poll(&done, 1, 1000) == 1;
    std::string said;
    char buffer[512];
    ssize_t n = 0;
    while (answered && (n = ::read(channel[0], buffer, sizeof buffer)) > 0) said.append(buffer, static_cast<std::size_t>(n));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(channel[0]);
    EXPECT_TRUE(answered) << calls[i].first << " still waits on the FIFO after a second";
    EXPECT_EQ(said, expected[i].second) << calls[i].first;
  }
}

}  // namespace
