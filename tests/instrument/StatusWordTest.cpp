/*
 * Feeds status words frame by frame through a StatusMonitor wired to fakes and checks the
 * messages, log lines and events that come out, then tests the host-side alarm flags and the
 * averaging of readings. The alarm tests rest on counting: a condition has to be seen in six
 * frames before it raises, and a clear frame starts the count again. The alarm flags and the
 * running state are globals, so tests set them after building a MonitorRig, whose constructor
 * resets the program state.
 */
#include "StatusWord.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ReadingAverager.h"
#include "StatusMonitorTestSupport.h"

namespace {

const std::string kAxial = "Axial Overload!";
const std::string kEStop = AlarmMessage(acnEmergencyStop);
const std::string kCancelled = " Test will be cancelled.";

std::vector<std::uint16_t> Repeat(std::uint16_t status, int n) { return std::vector<std::uint16_t>(n, status); }
std::vector<std::uint16_t> operator+(std::vector<std::uint16_t> a, const std::vector<std::uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

enum HostFlag { kNone, kButton, kAxialFlag };

struct AlarmCase {
  const char* name;
  std::vector<std::uint16_t> frames;
  HostFlag flag;  // set before every frame, as the packet handler would from the readings
  bool testRunning;
  std::vector<std::pair<int, std::string>> messages;  // frame, text
};

TEST(StatusWord, AlarmSequences) {
  std::vector<std::uint16_t> alternating;
  // Twelve frames, 0x08 on the odd ones and 0x04 on the even ones. The sixth 0x08 is frame 11,
  // where the message is expected, so the 0x04 frames in between do not restart the count, and the
  // sixth 0x04 on frame 12 adds no second message.
  for (int i = 0; i < 6; ++i) alternating = alternating + std::vector<std::uint16_t>{0x08, 0x04};

  const AlarmCase cases[] = {
      {"five frames are not enough", Repeat(0x08, 5) + Repeat(0, 1) + Repeat(0x08, 5), kNone, false, {}},
      {"the sixth frame raises", Repeat(0x08, 6), kNone, false, {{6, kAxial}}},
      {"a lasting condition raises once", Repeat(0x08, 400), kNone, false, {{6, kAxial}}},
      {"a clear frame re-arms", Repeat(0x08, 7) + Repeat(0, 1) + Repeat(0x08, 6), kNone, false,
       {{6, kAxial}, {14, kAxial}}},
      {"alternating bits count on the first", alternating, kNone, false, {{11, kAxial}}},
      {"emergency stop before overload", Repeat(0x48, 8), kNone, false, {{6, kEStop}}},
      {"emergency stop cancels a test", Repeat(0x40, 6), kNone, true, {{6, kEStop + kCancelled}}},
      {"torque overload", Repeat(0x01, 6), kNone, false, {{6, "Torque Overload!"}}},
      {"overload cancels a test", Repeat(0x02, 6), kNone, true, {{6, "Torque Overload!" + kCancelled}}},
      {"upper stop outside homing", Repeat(0x20, 6), kNone, false, {{6, "Upper hardware stop has been reached."}}},
      {"lower stop", Repeat(0x10, 6), kNone, false, {{6, "Lower hardware stop has been reached."}}},
      {"host axial overload", Repeat(0, 6), kAxialFlag, false, {{6, kAxial}}},
      {"button during a test", Repeat(0x100, 6), kButton, true,
       {{6, "A manual instrument button has been pressed. Test will be cancelled."}}},
      {"button without a test", Repeat(0x100, 8), kButton, false, {}},
  };
  for (const AlarmCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case starts the counters and frame numbers afresh.
    MonitorRig rig;
    TestRunning = c.testRunning;
    for (std::uint16_t s : c.frames) {
      // Written again for each frame because handling a frame can clear a flag, as
      // ManualButtonFlag shows in its own test below.
      ManualButtonFlag = c.flag == kButton;
      AxialOverloadFlag = c.flag == kAxialFlag;
      rig.Frame(s);
    }
    std::vector<std::pair<int, std::string>> shown;
    for (std::size_t i = 0; i < rig.view.messages.size(); ++i)
      shown.emplace_back(rig.view.messageFrames[i], rig.view.messages[i]);
    // Comparing the whole list also fails on a message that is extra, late or out of order.
    EXPECT_EQ(shown, c.messages);
    // Every message is also a log line.
    for (const auto& m : c.messages) EXPECT_NE(std::find(rig.log.begin(), rig.log.end(), m), rig.log.end());
    // The fake keeps the last value it was given, so false here means that a port marked as
    // closing for a message was opened again.
    EXPECT_FALSE(rig.link.portClosing);
  }
}

TEST(StatusWord, EmergencyStopCountsAloneAndItsCounterSaturates) {
  MonitorRig rig;
  // 0x48 carries both the emergency stop bit and the axial overload bit, yet only the first is
  // counted. 300 frames would wrap an 8-bit counter to 44, so 255 shows that it stops at its top.
  for (int i = 0; i < 300; ++i) rig.Frame(0x48);
  EXPECT_EQ(rig.monitor.Alarms().CountOf(acnEmergencyStop), 255);
  EXPECT_EQ(rig.monitor.Alarms().CountOf(acnAxialOverload2), 0);
  EXPECT_TRUE(AlarmActive);
  rig.Frame(0);
  EXPECT_EQ(rig.monitor.Alarms().CountOf(acnEmergencyStop), 0);
  EXPECT_FALSE(AlarmActive);
}

TEST(StatusWord, EmergencyStopEndsTheTestBeforeItsMessageAndDropsPackets) {
  MonitorRig rig;
  TestRunning = true;
  bool closedWhileOpen = false;
  // Runs inside ShowAlarmMessage, so it sees the state while the message is open: packets must
  // already be dropped and the test already ended by then.
  rig.view.whileOpen = [&] { closedWhileOpen = rig.link.portClosing && !TestRunning; };
  for (int i = 0; i < 6; ++i) rig.Frame(0x40);
  EXPECT_TRUE(closedWhileOpen);
  // The list covers all six frames, so it also proves that the first five caused no event.
  EXPECT_EQ(rig.events.list, (std::vector<std::string>{"EndTestRun", "Unlock", "PortClosing",
                                                       "Message " + kEStop + kCancelled, "PortOpen"}));
}

TEST(StatusWord, ManualButtonEndsTheTestAndClearsItsFlag) {
  MonitorRig rig;
  TestRunning = true;
  for (int i = 0; i < 6; ++i) {
    ManualButtonFlag = true;
    // The status word is 0, so the alarm comes from the host flag alone.
    rig.Frame(0);
    EXPECT_FALSE(ManualButtonFlag);
  }
  EXPECT_EQ(rig.events.list.front(), "EndTestRun");
  EXPECT_TRUE(AlarmActive);
}

TEST(StatusWord, HostFlagsNeedTheOffsets) {
  ResetProgramState();
  HostOffsets offsets;
  InstrumentReading r;
  r.AxialLoad = 7000;
  r.TorsionalLoad = -8000;
  // The same loads are judged twice: with default offsets they raise nothing, and after two
  // offsets are set they raise both flags. The torque is negative, so its magnitude is what
  // counts.
  UpdateHostAlarmFlags(r, offsets);
  EXPECT_FALSE(AxialOverloadFlag);
  EXPECT_FALSE(TorqueOverloadFlag);
  offsets.ALoadOff = -12.5f;
  offsets.TorqueOff = 3;
  UpdateHostAlarmFlags(r, offsets);
  EXPECT_TRUE(AxialOverloadFlag);
  EXPECT_TRUE(TorqueOverloadFlag);
  // Lower loads clear both flags in the same call, so the flags follow the latest reading and do
  // not latch.
  r.AxialLoad = 5999;
  r.TorsionalLoad = 7000;
  r.ButtonCount = 1;
  UpdateHostAlarmFlags(r, offsets);
  EXPECT_FALSE(AxialOverloadFlag);
  EXPECT_FALSE(TorqueOverloadFlag);
  EXPECT_TRUE(ManualButtonFlag);
  ResetProgramState();
}

TEST(StatusWord, MotorLinesOnRisingBits) {
  MonitorRig rig;
  // Frame 4 adds two bits to 0x100 and so logs two lines. Frames 3 and 5 repeat the word before
  // them and log nothing. Frame 6 clears the bits, which lets 0x80 count as rising again on frame
  // 7.
  const std::uint16_t frames[] = {0, 0x100, 0x100, 0x380, 0x380, 0, 0x80};
  for (std::uint16_t s : frames) rig.Frame(s);
  const std::vector<std::pair<int, std::string>> expected = {
      {2, "Running Axial Motor"}, {4, "Controlling to Load"}, {4, "Running Torsion Motor"}, {7, "Running Torsion Motor"}};
  EXPECT_EQ(rig.log, expected);
}

TEST(ReadingAverage, RunningMeanAndWindows) {
  InstrumentReading avg, r;
  avg.AxialLoad = 99;
  // A count of 0 leaves the average as it was; the first real reading then replaces the 99, or the
  // mean of 10, 20 and 60 would not be 30.
  AverageReading(r, avg, 0);
  EXPECT_EQ(avg.AxialLoad, 99);
  const float loads[] = {10, 20, 60};
  for (unsigned n = 1; n <= 3; ++n) {
    r.AxialLoad = loads[n - 1];
    r.ButtonCount = static_cast<float>(n);
    AverageReading(r, avg, n);
  }
  EXPECT_FLOAT_EQ(avg.AxialLoad, 30);
  EXPECT_FLOAT_EQ(avg.ButtonCount, 2);

  // A window of 3: frames 1-3 are averaged, the fourth marks it done, the fifth starts anew.
  ReadingAverager averager;
  InstrumentReading out;
  averager.Start(3);
  for (int f = 1; f <= 5; ++f) {
    r.AxialLoad = static_cast<float>(f);
    averager.Step(r, out);
    // The done mark stays set on frame 5, while the next window is already filling.
    EXPECT_EQ(averager.AveragingDone, f >= 4) << f;
    if (f == 4) {
      EXPECT_FLOAT_EQ(out.AxialLoad, 2);
    }
  }
  EXPECT_FLOAT_EQ(out.AxialLoad, 5);
  // The new window already holds one reading, so with a target of 1 the next step leaves the
  // output at 5 and does not mix in the 100.
  averager.AverageTarget = 1;
  r.AxialLoad = 100;
  averager.Step(r, out);
  EXPECT_FLOAT_EQ(out.AxialLoad, 5);
}

}  // namespace
