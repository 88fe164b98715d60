// The simulator as a separate process on a pseudo-terminal (instrument-sim --pty), reached
// through its COM number as an instrument on a serial port: the console connects over the
// RS-232 port and its packet matcher, streams, and runs a test; a simulator killed with SIGKILL
// leaves no usable COM entry behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <chrono>
#include <vector>

#include "ComPortMap.h"
#include "ConsoleRun.h"
#include "ProgramState.h"
#include "Schema.h"
#include "PrivateTempFolder.h"

namespace fs = std::filesystem;

namespace {

using SteadyClock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, 0 to 1000: one poll slice, after which the caller looks
// at the deadline again.
int MsLeft(SteadyClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left > 0 ? static_cast<int>(std::min<long long>(left, 1000)) : 0;
}

// Waits for `pid` to end until `deadline`; true when it was reaped.
bool ReapBy(pid_t pid, SteadyClock::time_point deadline, int* status = nullptr) {
  for (;;) {
    const pid_t r = ::waitpid(pid, status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) return true;
    if (SteadyClock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// In a child just forked: it gets `signal` when the test program ends, however it ends. A child
// left running would keep the program's stderr open, and CTest waits for that pipe to close
// until its own time-out, long after the program itself has gone.
void EndWithParent(int signal, pid_t parent) {
  ::prctl(PR_SET_PDEATHSIG, signal);
  if (::getppid() != parent) ::_exit(127);
}

// A program run to its end with stdout and stderr in one pipe, read all the while (a child
// blocked writing into a full pipe would never end); one still running at `limit` is killed.
struct ProgramRun {
  std::string output;
  int status = -1;  // the exit code, -1 when it did not exit on its own
  bool timedOut = false;
};

ProgramRun RunProgram(const std::vector<std::string>& args, std::chrono::seconds limit) {
  ProgramRun run;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return run;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    EndWithParent(SIGKILL, parent);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(out[1], STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  if (pid < 0) {
    ::close(out[0]);
    return run;
  }
  const auto deadline = SteadyClock::now() + limit;
  std::array<char, 4096> chunk{};
  for (;;) {
    if (SteadyClock::now() >= deadline) {
      run.timedOut = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, MsLeft(deadline)) <= 0) continue;
    const ssize_t n = ::read(out[0], chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // every writer has gone
    run.output.append(chunk.data(), static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  if (run.timedOut || !ReapBy(pid, deadline, &status)) {
    run.timedOut = true;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return run;
  }
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

// instrument-sim --pty as a child process; its first two output lines are the device and "COMn".
class PtySimulator {
public:
  PtySimulator() {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      EndWithParent(SIGTERM, parent);
      ::dup2(out[1], STDOUT_FILENO);
      ::execl(SARNIX_INSTRUMENT_SIM, SARNIX_INSTRUMENT_SIM, "--pty", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    if (pid_ < 0) {
      ::close(out[0]);
      return;
    }
    // A simulator that never says where it is would otherwise hold the test in its read.
    std::string text;
    const auto deadline = SteadyClock::now() + kStartLimit;
    std::array<char, 256> chunk{};
    while (std::count(text.begin(), text.end(), '\n') < 2) {
      if (SteadyClock::now() >= deadline) {
        ADD_FAILURE() << "instrument-sim --pty did not print its device and COM number within "
                      << kStartLimit.count() << " s; it printed \"" << text << "\"";
        break;
      }
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, MsLeft(deadline)) <= 0) continue;
      const ssize_t n = ::read(out[0], chunk.data(), chunk.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // it ended, or failed to start
      text.append(chunk.data(), static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    std::istringstream lines(text);
    std::string com;
    std::getline(lines, device_);
    std::getline(lines, com);
    if (com.rfind("COM", 0) == 0) com_ = std::atoi(com.c_str() + 3);
  }
  ~PtySimulator() { Kill(SIGTERM); }
  // Ends the simulator with `signal`; one that has not ended within its limit is killed.
  void Kill(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    if (!ReapBy(pid_, SteadyClock::now() + kEndLimit)) {
      ADD_FAILURE() << "instrument-sim --pty had not ended " << kEndLimit.count() << " s after signal " << signal
                    << "; killed";
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  int Com() const { return com_; }
  const std::string& Device() const { return device_; }

private:
  static constexpr std::chrono::seconds kStartLimit{30};
  static constexpr std::chrono::seconds kEndLimit{30};
  pid_t pid_ = -1;
  int com_ = 0;
  std::string device_;
};

// Sets `stop` once a line containing `text` has been written.
class StopOnLine : public std::stringbuf {
public:
  StopOnLine(std::string text, std::atomic<bool>& stop) : text_(std::move(text)), stop_(stop) {}
  int sync() override {
    if (str().find(text_) != std::string::npos) stop_ = true;
    return 0;
  }

private:
  std::string text_;
  std::atomic<bool>& stop_;
};

class PtySimulatorTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = testsupport::MakePrivateTempFolder("sarnix_pty_sim");
    fs::create_directories(folder);
    // A COM map of the test's own, inherited by the simulator.
    ::setenv("SARNIX_COMPORTS", (folder / "comports").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("SARNIX_COMPORTS");
    fs::remove_all(folder);
    ResetProgramState();
  }
  fs::path folder;
};

// A console run of one second ends in a few; more than this under any load is a hang.
constexpr std::chrono::seconds kConsoleLimit{120};

TEST_F(PtySimulatorTest, TheConsoleStreamsFromTheSimulatorOnItsComNumber) {
  PtySimulator sim;
  ASSERT_GT(sim.Com(), 0);
  const ProgramRun run =
      RunProgram({SARNIX_INSTRUMENT_CONSOLE, "--com", std::to_string(sim.Com()), "--seconds", "1"}, kConsoleLimit);
  const std::string& out = run.output;
  ASSERT_FALSE(run.timedOut) << "instrument-console --com " << sim.Com() << " --seconds 1 had not ended after "
                             << kConsoleLimit.count() << " s; killed\n" << out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_NE(out.find("(RS-232)"), std::string::npos) << out;
  EXPECT_NE(out.find("Received ScratchPad"), std::string::npos) << out;
  EXPECT_NE(out.find("\nConnected\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Load "), std::string::npos) << out;
  EXPECT_EQ(out.find("No Instrument Connected."), std::string::npos) << out;
}

TEST_F(PtySimulatorTest, AComNumberWithoutDeviceSaysWhichPortFailedAndWhy) {
  const ProgramRun run = RunProgram({SARNIX_INSTRUMENT_CONSOLE, "--com", "240", "--seconds", "1"}, kConsoleLimit);
  const std::string& out = run.output;
  ASSERT_FALSE(run.timedOut) << "instrument-console --com 240 --seconds 1 had not ended after "
                             << kConsoleLimit.count() << " s; killed\n" << out;
  EXPECT_EQ(run.status, 1) << out;
  EXPECT_NE(out.find("Cannot open COM240 (RS-232): ie_BadId"), std::string::npos) << out;
  EXPECT_NE(out.find("No Instrument Connected."), std::string::npos) << out;
}

// Installed, the console is sarnix-console: its usage texts name it as it was started.
TEST_F(PtySimulatorTest, TheUsageNamesTheConsoleAsItWasStarted) {
  const fs::path installed = folder / "sarnix-console";
  fs::create_symlink(SARNIX_INSTRUMENT_CONSOLE, installed);
  struct Case {
    std::vector<std::string> args;
    std::string firstLine;
  };
  const Case cases[] = {
      {{}, "usage: sarnix-console --sim [--seconds N]\n"},
      {{"--run"}, "usage: sarnix-console --list-templates\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{installed.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = RunProgram(args, kConsoleLimit);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_EQ(run.output.substr(0, run.output.find('\n') + 1), c.firstLine) << run.output;
    EXPECT_EQ(run.output.find("instrument-console"), std::string::npos) << run.output;
  }
}

// A test template run over the serial line on real time: homing, start finding, the first step
// loaded and its load reached, then stopped as Ctrl-C stops it (a whole test takes minutes).
TEST_F(PtySimulatorTest, ATestRunsOverTheSerialLineUntilStopped) {
  CreateDatabaseFile((folder / kDatabaseFileName).string());
  PtySimulator sim;
  ASSERT_GT(sim.Com(), 0);
  std::atomic<bool> stop{false};
  StopOnLine watch("Load stable; Shearing begins", stop);
  std::ostream out(&watch);
  std::ostringstream err;
  // A run that never reaches its line is stopped after four minutes (it takes about one), so a
  // stuck run fails with its log instead of holding the whole suite.
  // The console gives a stopped run three minutes to come to rest; a run that has not returned
  // five minutes after its stop is stuck where no stop reaches it, and the program is ended
  // here, naming the test, rather than at CTest's time-out with nothing said (the simulator
  // ends with it).
  std::atomic<bool> done{false}, timedOut{false};
  std::thread deadline([&] {
    for (int i = 0; i < 2400 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (done) return;
    timedOut = true;
    stop = true;
    for (int i = 0; i < 3000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (done) return;
    std::fprintf(stderr, "PtySimulatorTest.ATestRunsOverTheSerialLineUntilStopped: the run over COM%d had not "
                         "returned five minutes after it was stopped; aborting\n", sim.Com());
    std::fflush(stderr);
    std::abort();
  });
  const int code = RunConsoleTemplateModes({"--run", "{Quick Vuzi Function Test}", "--com", std::to_string(sim.Com()),
                                            "--db", folder.string()},
                                           out, err, &stop)
                       .value_or(-1);
  done = true;
  deadline.join();
  const std::string log = watch.str();
  EXPECT_FALSE(timedOut) << "the run did not reach its first shear within four minutes\n" << log;
  EXPECT_EQ(code, 1) << err.str();  // stopped, not complete
  for (const char* line : {"Finding Home", "Home found; Finding Start", "Start found", "Step Number = 1",
                           "Load stable; Shearing begins", "TEST STOPPED BY USER", "Lid Lifted"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log << err.str();
  EXPECT_EQ(err.str().find("Error"), std::string::npos) << err.str();
}

TEST_F(PtySimulatorTest, AKilledSimulatorLeavesNoComEntry) {
  PtySimulator sim;
  ASSERT_GT(sim.Com(), 0);
  EXPECT_EQ(RegisteredComPorts().count(sim.Com()), 1u);
  sim.Kill(SIGKILL);
  EXPECT_EQ(RegisteredComPorts().count(sim.Com()), 0u);
  EXPECT_EQ(FirstFreeComNumber(sim.Com()), sim.Com());
}

}  // namespace
