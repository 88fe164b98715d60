// The simulator as a separate process on a pseudo-terminal (instrument-sim --pty), reached
// through its COM number as an instrument on a serial port: the console connects over the
// RS-232 port and its packet matcher, streams, and runs a test; a simulator killed with SIGKILL
// leaves no usable COM entry behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "ComPortMap.h"
#include "ConsoleRun.h"
#include "ProgramState.h"
#include "Schema.h"

namespace fs = std::filesystem;

namespace {

// instrument-sim --pty as a child process; its first two output lines are the device and "COMn".
class PtySimulator {
public:
  PtySimulator() {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      ::execl(SARNIX_INSTRUMENT_SIM, SARNIX_INSTRUMENT_SIM, "--pty", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    FILE* in = ::fdopen(out[0], "r");
    std::array<char, 256> line{};
    if (in && std::fgets(line.data(), line.size(), in)) device_ = Trim(line.data());
    if (in && std::fgets(line.data(), line.size(), in)) {
      const std::string com = Trim(line.data());
      if (com.rfind("COM", 0) == 0) com_ = std::atoi(com.c_str() + 3);
    }
    if (in) std::fclose(in);
  }
  ~PtySimulator() { Kill(SIGTERM); }
  void Kill(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  int Com() const { return com_; }
  const std::string& Device() const { return device_; }

private:
  static std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  }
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
    folder = fs::temp_directory_path() / ("sarnix_pty_sim_" + std::to_string(::getpid()));
    fs::remove_all(folder);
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

TEST_F(PtySimulatorTest, TheConsoleStreamsFromTheSimulatorOnItsComNumber) {
  PtySimulator sim;
  ASSERT_GT(sim.Com(), 0);
  const std::string command = std::string(SARNIX_INSTRUMENT_CONSOLE) + " --com " + std::to_string(sim.Com()) +
                              " --seconds 1 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  std::array<char, 512> chunk{};
  while (std::fgets(chunk.data(), chunk.size(), pipe)) out += chunk.data();
  EXPECT_EQ(WEXITSTATUS(::pclose(pipe)), 0) << out;
  EXPECT_NE(out.find("(RS-232)"), std::string::npos) << out;
  EXPECT_NE(out.find("Received ScratchPad"), std::string::npos) << out;
  EXPECT_NE(out.find("\nConnected\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Load "), std::string::npos) << out;
  EXPECT_EQ(out.find("No Instrument Connected."), std::string::npos) << out;
}

TEST_F(PtySimulatorTest, AComNumberWithoutDeviceSaysWhichPortFailedAndWhy) {
  const std::string command = std::string(SARNIX_INSTRUMENT_CONSOLE) + " --com 240 --seconds 1 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  std::array<char, 512> chunk{};
  while (std::fgets(chunk.data(), chunk.size(), pipe)) out += chunk.data();
  EXPECT_EQ(WEXITSTATUS(::pclose(pipe)), 1) << out;
  EXPECT_NE(out.find("Cannot open COM240 (RS-232): ie_BadId"), std::string::npos) << out;
  EXPECT_NE(out.find("No Instrument Connected."), std::string::npos) << out;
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
  const int code = RunConsoleTemplateModes({"--run", "{Quick Vuzi Function Test}", "--com", std::to_string(sim.Com()),
                                            "--db", folder.string()},
                                           out, err, &stop)
                       .value_or(-1);
  const std::string log = watch.str();
  EXPECT_EQ(code, 1) << err.str();  // stopped, not complete
  for (const char* line : {"Finding Home", "Home found; Finding Start", "Start found", "Step Number = 1",
                           "Load stable; Shearing begins", "TEST STOPPED BY USER", "Lid Lifted"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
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
