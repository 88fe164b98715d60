// The RS-232 port as the instrument link uses it, on a pseudo-terminal.
#include "LinkPorts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SerialTestSupport.h"

namespace {

constexpr int kLinkCom = 212;

// A reply time-out that came while the instrument went away reached nobody who switched the
// matcher on again (the link had already let go of the port). Connecting again must still hear
// the instrument's replies.
TEST(Rs232LinkPort, OpenedAgainItHearsRepliesAfterATimeOutNobodyAnswered) {
  ScopedComDirectory directory;
  PtyPair pty;
  RegisterComPort(kLinkCom, pty.SlavePath());
  UiQueue ui;
  VirtualClock clock;
  TVTQComm port{clock};
  port.SetBaud(115200);
  port.SetInSize(0);
  port.SetAutoOpen(false);
  port.SetPromptForPort(false);
  port.SetSynchronizer(ui.Synchronizer());
  // The matcher as the instrument side sets it up.
  TScDataPacket packet;
  packet.StartCond = scAnyData;
  packet.SetEndCond(ecString);
  packet.SetEndString("\r");
  packet.IncludeStrings = true;
  packet.SetTimeOut(0);
  packet.SetComPort(&port);
  packet.SetEnabled(true);

  Rs232LinkPort link(port, packet);
  std::vector<std::string> replies;
  int timeOuts = 0;
  link.SetHandlers([&](const std::string& reply) { replies.push_back(reply); }, [&] { ++timeOuts; });

  link.OpenPort(kLinkCom);
  link.SetReplyTimeOut(1000);
  // A run's frames, the last one cut off as the line went dead.
  pty.Send("\x80" "0011\r");
  ASSERT_TRUE(ui.RunUntil([&] { return replies.size() == 1; }));
  pty.Send("\x80" "0012");
  ASSERT_TRUE(ui.RunUntil([&] { return port.ActiveDispatcher()->ReceivedTotal() == 11; }));
  clock.Advance(2000);
  ASSERT_TRUE(ui.RunUntil([&] { return timeOuts == 1; }));
  ASSERT_FALSE(packet.Enabled());
  link.ClosePort();

  link.OpenPort(kLinkCom);
  link.SetReplyTimeOut(300);
  pty.Send("\x84" "000000\r");
  ASSERT_TRUE(ui.RunUntil([&] { return replies.size() == 2; })) << "the port opened again stays deaf";
  EXPECT_EQ(replies.back(), "\x84" "000000\r");
  link.ClosePort();
}

}  // namespace
