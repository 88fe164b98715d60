// The RS-232 port and packet matcher against the instrument simulator served on a pty.
#if __has_include("PtyServer.h")
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "PtyServer.h"
#include "ScDataPacket.h"
#include "SerialTestSupport.h"

namespace {

TEST(SimulatorPort, CalibrationBlockThenAStreamOfFrames) {
  ScopedComDirectory directory;
  SimulatorPtyServer server({}, 221);
  std::atomic<bool> stop{false};
  std::thread instrument([&] { server.Run(stop); });

  UiQueue ui;
  TVTQComm port;
  port.SetBaud(115200);
  port.SetInSize(0);
  port.SetOutSize(16384);
  port.SetAutoOpen(false);
  port.SetPromptForPort(false);
  port.SetSynchronizer(ui.Synchronizer());
  port.SetComNumber(221);
  TScDataPacket packet;
  packet.StartCond = scAnyData;
  // A packet may start with any byte and ends at the carriage return, which stays in the delivered
  // string, as the check on each frame's last byte shows.
  packet.SetEndCond(ecString);
  packet.SetEndString("\r");
  packet.SetTimeOut(0);
  packet.SetComPort(&port);
  std::vector<std::string> replies;
  packet.OnStringPacket = [&](TScDataPacket&, const std::string& s) { replies.push_back(s); };
  packet.SetEnabled(true);
  port.SetOpen(true);

  // The literal is split after \x84 because a hex escape takes in all the hex digits that follow
  // it.
  port.PutString("\x84" "000000\r");
  ASSERT_TRUE(ui.RunUntil([&] { return !replies.empty(); }));
  EXPECT_EQ(replies[0][0], '\x84');
  EXPECT_GE(replies[0].size(), 522u);

  // Clearing drops the calibration reply, which is longer than the 42 bytes demanded of each frame
  // below.
  replies.clear();
  port.PutString("\x87" "01\r");
  ASSERT_TRUE(ui.RunUntil([&] { return replies.size() >= 20; }));
  for (const auto& frame : replies) {
    EXPECT_EQ(frame.size(), 42u);
    EXPECT_EQ(frame.front(), '\x80');
    EXPECT_EQ(frame.back(), '\r');
  }
  port.SetOpen(false);
  // The join has to come before the locals that the thread's lambda holds by reference go out of
  // scope.
  stop = true;
  instrument.join();
}

}  // namespace
#endif
