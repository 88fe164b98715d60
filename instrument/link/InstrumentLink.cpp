#include "InstrumentLink.h"

#include <algorithm>
#include <charconv>

#include "Application.h"
#include "ComPortMap.h"
#include "CoreHelpers.h"
#include "DateUtils.h"
#include "DeviceAccess.h"
#include "FloatFormat.h"
#include "HexCodec.h"
#include "ProgramState.h"
#include "ScBackend.h"
#include "ScExcept.h"
#include "ScMisc.h"
#include "StatusWord.h"
#include "TickConversion.h"
#include "ThreadCheck.h"

namespace {

constexpr const char* kNoInstrument = "No Instrument Connected.";

// Re-enables CommGrp however the handler ends.
class CommGroupLock {
public:
  explicit CommGroupLock(ILinkView& view) : view_(view) { view_.SetCommGroupEnabled(false); }
  ~CommGroupLock() { view_.SetCommGroupEnabled(true); }

private:
  ILinkView& view_;
};

void RemoveAll(std::string& s, char c) { s.erase(std::remove(s.begin(), s.end(), c), s.end()); }

}  // namespace

InstrumentLink::InstrumentLink(ILinkView& view, ILinkDialogs& dialogs, ILinkPort& usb, ILinkPort& rs232,
                               const Scratchpad& pad, CalibrationBlock& calibration, DataCodec& codec,
                               HostOffsets& offsets, Clock& clock, InstrumentLogSink log)
    : view_(view),
      dialogs_(dialogs),
      usb_(usb),
      rs232_(rs232),
      pad_(pad),
      calibration_(calibration),
      codec_(codec),
      offsets_(offsets),
      clock_(clock),
      log_(std::move(log)) {
  PortAvailable = [](int n) { return ComPortAvailable(n); };
  ListUsbPorts = [](TUSBPortArray& ports) { ::ListUSBComPorts(ports); };
  PumpWait = [this](int ms) { WaitTicks(MSecsToTicks(ms), true, clock_); };
  Delay = [](int ms) { DelayMs(ms); };
  usb_.SetHandlers([this](const std::string& p) { PortStringPacket(usb_.Name(), p); },
                   [this] { PortPacketTimeOut(); });
  rs232_.SetHandlers([this](const std::string& p) { PortStringPacket(rs232_.Name(), p); },
                     [this] { PortPacketTimeOut(); });
  for (ILinkPort* port : {&usb_, &rs232_})
    port->SetLostHandler([this] { Guarded([this] { PortLost(); }); });
}

InstrumentLink::~InstrumentLink() {
  if (watchdogOn_) clock_.StopTimer(watchdogTimer_);
  usb_.SetHandlers(nullptr, nullptr);
  rs232_.SetHandlers(nullptr, nullptr);
  usb_.SetLostHandler(nullptr);
  rs232_.SetLostHandler(nullptr);
}

void InstrumentLink::ResetProtocolState() {
  awaitingScratchpad_ = false;
  scratchpadRetries_ = 0;
  timedOut_ = false;
  portClosing_ = false;
}

void InstrumentLink::Log(const std::string& line) const {
  if (log_) log_(line);
}

std::string InstrumentLink::TimeOfDay() const { return TimeToStr(clock_.Now()); }

// ---------------------------------------------------------------------------------------------
// Port list

void InstrumentLink::FillComPortList() {
  view_.ClearPortList();
  view_.AddPortItem("None");
  // A converter's COM number comes from the machine's registry, not from a serial device, so
  // the listed converters count as available too (ListUSBComPorts runs first).
  for (int n = 1; n <= 256; ++n)
    if (IsUSBComPort(n) || (PortAvailable && PortAvailable(n))) view_.AddPortItem(std::to_string(n));
}

void InstrumentLink::ListUSBComPorts() {
  if (ListUsbPorts) ListUsbPorts(usbPorts_); else usbPorts_.clear();
}

int InstrumentLink::MapComPortItem(int value, bool toNumber) const {
  if (value == 0) return 0;
  if (toNumber) {
    if (value < 0 || value >= view_.PortItemCount()) return 0;
    const std::string text = view_.PortItemText(value);
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && end == text.data() + text.size() ? n : 0;
  }
  const std::string wanted = std::to_string(value);
  for (int i = 0; i < view_.PortItemCount(); ++i)
    if (view_.PortItemText(i) == wanted) return i;
  return 0;
}

bool InstrumentLink::IsUSBComPort(int comNumber) const {
  return std::find(usbPorts_.begin(), usbPorts_.end(), comNumber) != usbPorts_.end();
}

void InstrumentLink::COMportCbChange() {
  const int index = view_.PortItemIndex();
  if (index < 0) return;
  if (index != 0)
    view_.SetPortType(IsUSBComPort(MapComPortItem(index, true)) ? "USB" : "RS-232");
  else
    DisconnectInstrument();
  view_.CheckPortMenuItem(index);
}

void InstrumentLink::InstrComMenuClick(int menuIndex) {
  view_.CheckPortMenuItem(menuIndex);
  if (view_.PortItemIndex() != menuIndex) {
    view_.SetPortItemIndex(menuIndex);
    COMportCbChange();
  }
}

// ---------------------------------------------------------------------------------------------
// Connection

void InstrumentLink::ConnectPort(int comNumber) {
  DisconnectInstrument();
  if (comNumber <= 0) return;
  ILinkPort& port = IsUSBComPort(comNumber) ? usb_ : rs232_;
  // Disconnecting blanked the port type; the port being connected keeps showing its own.
  view_.SetPortType(&port == &usb_ ? "USB" : "RS-232");
  openError_.clear();
  accessProblem_.clear();
  try {
    port.OpenPort(comNumber);
    LinkType = &port == &usb_ ? 1 : 2;
  } catch (const std::exception& e) {
    // The caller sees no instrument; the port is left closed. Why it failed is kept for tools.
    openError_ = std::string("COM") + std::to_string(comNumber) + " (" + (&port == &usb_ ? "USB" : "RS-232") +
                 "): " + e.what();
    // A device this user may not open says which group may.
    accessProblem_ = &port == &usb_ ? UsbConverterAccessProblem() : DeviceAccessProblem(ComPortDevicePath(comNumber));
    // A list of COM ports another account put in this account's way was not used: the number
    // went to its default device.
    if (&port == &rs232_)
      if (const std::string refusal = ComPortListRefusal(); !refusal.empty())
        accessProblem_ = "The list of COM ports was not used: " + refusal + "." +
                         (accessProblem_.empty() ? std::string() : "\n" + accessProblem_);
    try {
      port.ClosePort();
    } catch (...) {
    }
    return;
  } catch (...) {
    try {
      port.ClosePort();
    } catch (...) {
    }
    return;
  }
  portClosing_ = false;
  awaitingScratchpad_ = true;
  ReadScratchpad(0, 0);
  scratchpadRetries_ = 0;
  SetReplyTimeOut(300);
}

void InstrumentLink::DisconnectInstrument() {
  ShowConnected(false);
  streaming_ = false;
  view_.SetPortType("");
  if (usb_.IsOpen() || rs232_.IsOpen()) {
    // Stop the instrument; the first command that cannot be sent skips the rest.
    SetAxialSpeed(0);
    if (lastCommandOk_) lastCommandOk_ = SetTorsionSpeed(0);
    if (lastCommandOk_) SetStreaming(false);
    if (lastCommandOk_) SetReplyTimeOut(0);
    portClosing_ = true;
    if (Delay) Delay(300);
  }
  for (ILinkPort* port : {&usb_, &rs232_}) {
    if (!port->IsOpen()) continue;
    try {
      port->ClosePort();
    } catch (const std::exception& e) {
      Log(e.what());
    }
    break;
  }
}

void InstrumentLink::btn_ConnectClick() {
  CommGroupLock lock(view_);
  try {
    ConnectPort(MapComPortItem(view_.PortItemIndex(), true));
    if (PumpWait) PumpWait(1000);
    if (!connected_) {
      awaitingScratchpad_ = false;
      const std::string message = accessProblem_.empty() ? std::string(kNoInstrument) : kNoInstrument + ("\n" + accessProblem_);
      Log(message);
      dialogs_.ShowError(message);
    }
  } catch (const EUSBPortError& e) {
    dialogs_.ShowError(e.what());
    Log(e.what());
  } catch (const EScException& e) {
    dialogs_.ShowError(e.what());
    Log(e.what());
  }
}

void InstrumentLink::btn_SearchClick() {
  CommGroupLock lock(view_);
  for (ILinkPort* port : {&usb_, &rs232_}) {
    if (!port->IsOpen()) continue;
    try {
      port->ClosePort();
    } catch (const std::exception& e) {
      Log(e.what());
    }
  }
  ListUSBComPorts();
  FillComPortList();
  int found = -1;
  std::string accessProblem;  // of a port that could not be tried
  for (int i = 0; i < view_.PortItemCount() && found < 0; ++i) {
    try {
      ConnectPort(MapComPortItem(i, true));
      if (accessProblem.empty()) accessProblem = accessProblem_;
      if (PumpWait) PumpWait(1000);
      if (connected_) found = i;
    } catch (const EUSBPortError&) {
    } catch (const EScException&) {
    }
  }
  awaitingScratchpad_ = false;
  if (found >= 0) {
    view_.SetPortItemIndex(found);
    COMportCbChange();
  } else {
    const std::string message = accessProblem.empty() ? std::string(kNoInstrument) : kNoInstrument + ("\n" + accessProblem);
    dialogs_.ShowError(message);
    Log(message);
  }
}

void InstrumentLink::ShowConnected(bool on) {
  if (on) {
    lostText_.clear();
    lookAfterCommand_ = false;
  }
  connected_ = on;
  WatchWhileNeeded();
  view_.ShowConnected(on);
}

bool InstrumentLink::RunGoingOn() const {
  return TestRunning || (monitor_ && (monitor_->FindingHome() || monitor_->FindingStart()));
}

void InstrumentLink::WatchWhileNeeded() {
  // Only a streaming link has anything to watch: with the stream off the program does not wake
  // for it, and a line that goes away meanwhile is reported by its port (PortLost). A lost link
  // is looked at only while a run goes on that its loss has to end, or once after a command
  // was addressed to it (a run that was beginning); an idle program with a lost instrument
  // keeps no timer.
  const bool needed = streaming_ || (!lostText_.empty() && (lookAfterCommand_ || RunGoingOn()));
  if (needed == watchdogOn_) return;
  watchdogOn_ = needed;
  if (needed) watchdogTimer_ = clock_.StartTimer(250, true, [this] { Guarded([this] { CheckWatchdog(); }); });
  else clock_.StopTimer(watchdogTimer_);
}

// ---------------------------------------------------------------------------------------------
// Commands

ILinkPort* InstrumentLink::OpenPortOfLink() const {
  if (LinkType == 1) return &usb_;
  if (LinkType == 2) return &rs232_;
  return nullptr;
}

void InstrumentLink::SetReplyTimeOut(int ms) {
  if (ILinkPort* port = OpenPortOfLink()) port->SetReplyTimeOut(ms);
}

void InstrumentLink::CommandLogText(std::string& command, std::string& prefix) {
  prefix.clear();
  if (!command.empty() && static_cast<unsigned char>(command[0]) >= 128) {
    prefix = "($" + std::to_string(static_cast<unsigned char>(command[0])) + ")";
    command.erase(0, 1);
  }
}

bool InstrumentLink::SendCommand(const std::string& command) {
  std::string rest = command;
  std::string prefix;
  CommandLogText(rest, prefix);
  const std::string logForm = "Tx: " + prefix + rest;
  ILinkPort* port = OpenPortOfLink();
  lastCommandOk_ = true;
  if (!port) {
    // No link: nothing to send to. A command for a lost link may come from a run that began
    // after the loss (its first command was the one that failed): the watchdog looks once,
    // when the handler that sent it has returned, and ends that run. The commands of the
    // run's own end, sent while the loss ends it, begin nothing.
    if (!lostText_.empty() && !losing_ && !endingTest_ && !lookAfterCommand_) {
      lookAfterCommand_ = true;
      WatchWhileNeeded();
    }
    return true;
  }
  const std::string bytes = command + '\r';
  std::string firstError;
  try {
    port->Send(bytes);
    return true;
  } catch (const std::exception& e) {
    firstError = e.what();
  }
  // A port whose instrument is gone is not tried again.
  if (const std::string cause = port->LostCause(); !cause.empty()) {
    Log(firstError + " Command not sent: " + logForm);
    lastCommandOk_ = false;
    LinkLost(cause);
    return false;
  }
  if (Delay) Delay(1000);
  Log(firstError + " Command 1st try: " + logForm);
  try {
    port->Send(bytes);
    return true;
  } catch (const std::exception&) {
  }
  Log(firstError + " Command 2nd try: " + logForm);
  lastCommandOk_ = false;
  // Twice refused: the link is no use any more.
  LinkLost("commands could not be sent to it");
  lastCommandOk_ = false;
  return false;
}

void InstrumentLink::ClearReceiveBuffer() {
  if (ILinkPort* port = OpenPortOfLink()) port->ClearReceiveBuffer();
}

bool InstrumentLink::ReadScratchpad(std::uint8_t b, std::uint16_t w) {
  return SendCommand(std::string(1, cmdReadScratchpad) + ByteToHex(b) + WordToHex(w));
}

void InstrumentLink::SetStreaming(bool on) {
  // Recorded before the send: a send that fails ends the test, and the end's own streaming
  // command must be the one that stays. With no port (the instrument is gone) nothing streams,
  // and nothing is watched for silence.
  streaming_ = on && OpenPortOfLink() != nullptr;
  watching_ = false;
  WatchWhileNeeded();
  if (on) ClearReceiveBuffer();
  SendCommand(std::string(1, cmdStreaming) + (on ? "01" : "00"));
}

// A command's line goes to the log after its send, also when the send failed; once the
// instrument is lost nothing is sent, and the log claims no command either.
void InstrumentLink::SetAxialSpeed(float speed) {
  SendCommand(std::string(1, cmdSetAxialSpeed) + codec_.EncodeSpeed(speed));
  const bool ok = lastCommandOk_;
  if (OpenPortOfLink() || lostText_.empty())
    Log(TimeOfDay() + " Set Axial Speed to " + FloatToStrF(speed, ffFixed, 15, 3));
  lastCommandOk_ = ok;
}

bool InstrumentLink::SetTorsionSpeed(float speed) {
  const bool ok = SendCommand(std::string(1, cmdSetTorsionSpeed) + codec_.EncodeSpeed(speed));
  if (OpenPortOfLink() || lostText_.empty())
    Log(TimeOfDay() + " Set Torsion Speed to " + FloatToStrF(speed, ffFixed, 15, 3));
  return ok;
}

bool InstrumentLink::ControlToLoad(float load) {
  const bool ok = SendCommand(std::string(1, cmdControlToLoad) + codec_.EncodeLoadSetpoint(load, CurrentReading));
  if (OpenPortOfLink() || lostText_.empty())
    Log(TimeOfDay() + " Control to Load of " + FloatToStrF(load, ffFixed, 15, 1));
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Replies

void InstrumentLink::PortStringPacket(const std::string& senderName, std::string packet) {
  threadcheck::Check("InstrumentLink packet", senderName);
  if (timedOut_) {
    timedOut_ = false;
    if (TestRunning) SetReplyTimeOut(1000);
    Log(TimeOfDay() + " Time Out ended");
  }
  if (portClosing_) return;
  RemoveAll(packet, '\r');
  RemoveAll(packet, '\n');
  if (packet.empty()) return;  // nothing to classify
  if (packet[0] == kDataFrameKind && packet.size() == kDataFrameLength) {
    HandleDataFrame(packet);
  } else if (packet[0] == kDataFrameKind) {
    // A frame cut short or run together on the wire.
    ++droppedFrames_;
    LogDroppedFrames();
  }
  else if (packet[0] == kScratchpadReplyKind)
    HandleScratchpadReply(packet, senderName);
}

void InstrumentLink::HandleDataFrame(const std::string& packet) {
  // A frame damaged on the wire would be recorded as real readings; it is dropped instead.
  if (!IsDataFramePacket(packet)) {
    ++droppedFrames_;
    LogDroppedFrames();
    return;
  }
  InstrumentReading decoded = CurrentReading;
  if (!codec_.DecodeDataFrame(std::string_view(packet).substr(1, 38), decoded)) {
    ++droppedFrames_;
    LogDroppedFrames();
    return;
  }
  PreviousReading = CurrentReading;
  CurrentReading = decoded;
  lastFrameMs_ = clock_.MonotonicMs();
  droppedAtLastFrame_ = droppedFrames_;
  UpdateHostAlarmFlags(CurrentReading, offsets_);
  if (monitor_) monitor_->HandleStatusWord(DataFrameStatusWord(packet));
  if (TestRunning && OnDataFrame) OnDataFrame();
}

void InstrumentLink::HandleScratchpadReply(const std::string& packet, const std::string& senderName) {
  SetReplyTimeOut(0);
  scratchpadRetries_ = 0;
  const bool valid = calibration_.CheckReply(packet);
  if (!valid) {
    if (connected_) {
      dialogs_.ShowError("Invalid read of Scratchpad");
      Log("Invalid read of Scratchpad");
    }
    return;
  }
  if (connected_) return;
  // The copy file may fail to be written; the connection stands all the same.
  std::exception_ptr copyError;
  try {
    calibration_.AcceptReply(packet, SharedFolder);
  } catch (...) {
    copyError = std::current_exception();
  }
  const bool firmwareChanged = fwVer_ != pad_.FWVer;
  fwVer_ = pad_.FWVer;
  if (firmwareChanged && OnFirmwareVersion) OnFirmwareVersion(fwVer_);
  ShowConnected(true);
  if (senderName == usb_.Name()) {
    LinkComNumber = static_cast<std::uint8_t>(usb_.ComNumber());
    LinkType = 1;
  } else if (senderName == rs232_.Name()) {
    LinkComNumber = static_cast<std::uint8_t>(rs232_.ComNumber());
    LinkType = 2;
  }
  awaitingScratchpad_ = false;
  if (copyError) std::rethrow_exception(copyError);
}

void InstrumentLink::PortPacketTimeOut() {
  threadcheck::Check("InstrumentLink time-out");
  if (LinkType == 2) rs232_.AfterTimeOut();
  if (awaitingScratchpad_) {
    if (scratchpadRetries_ < 255) ++scratchpadRetries_;
    Log("Timed Out #" + std::to_string(scratchpadRetries_));
    if (scratchpadRetries_ <= 3) ReadScratchpad(0, 0);
    return;
  }
  Log(TimeOfDay() + " Timed Out");
  timedOut_ = true;
  SetReplyTimeOut(0);
}

// ---------------------------------------------------------------------------------------------
// Watchdog

void InstrumentLink::LookAtLine() {
  if (ILinkPort* port = OpenPortOfLink(); port && connected_ && port->IsOpen())
    if (const std::string cause = port->LostCause(); !cause.empty()) LinkLost(cause);
}

void InstrumentLink::PortLost() {
  threadcheck::Check("InstrumentLink line lost");
  LookAtLine();
}

void InstrumentLink::CheckWatchdog() {
  struct Rearm {
    InstrumentLink& link;
    ~Rearm() { link.WatchWhileNeeded(); }
  } rearm{*this};
  lookAfterCommand_ = false;
  LookAtLine();
  if (!lostText_.empty() && !connected_ && !endingTest_ && !losing_ && RunGoingOn()) {
    losing_ = true;
    EndTestForLoss();
    return;
  }
  // Homing, start finding and the lid lift belong to the run as much as the test itself.
  const bool finding = monitor_ && (monitor_->FindingHome() || monitor_->FindingStart());
  const bool lifting = monitor_ && monitor_->LidLiftWatch();
  // A lost link has had its one message: no silence is reported after it.
  if (!(TestRunning || finding || lifting) || !streaming_ || !lostText_.empty()) {
    watching_ = false;
    return;
  }
  const std::int64_t now = clock_.MonotonicMs();
  if (!watching_) {
    watching_ = true;
    lastFrameMs_ = now;
    droppedAtLastFrame_ = droppedFrames_;
    return;
  }
  if (now - lastFrameMs_ < kDataWatchdogMs) return;
  // Frames that came but were all damaged are not silence: the message says which it was.
  const std::string what = droppedFrames_ > droppedAtLastFrame_ ? "no valid data" : "no data";
  silence_ = true;
  if (TestRunning || finding) {
    EndTest(TimeOfDay() + " Instrument not responding: " + what + " for 5 seconds, test ended",
            "The instrument is not responding: " + what + " for 5 seconds.\n"
            "The test has been ended; the data collected so far are kept.");
  } else {
    watching_ = false;
    Log(TimeOfDay() + " Instrument not responding: " + what + " for 5 seconds, lid lift given up");
    StopAfterSilence();
    silence_ = false;
    dialogs_.ShowError("The instrument is not responding: " + what + " for 5 seconds.\nThe lid has not been lifted.");
  }
  silence_ = false;
}

void InstrumentLink::StopAfterSilence() {
  // Nothing is waited for any more: the lid lift is given up, the motors and the stream stopped.
  if (monitor_) {
    monitor_->SetLidLiftWatch(false);
    monitor_->CancelFinding();
  }
  SetAxialSpeed(0);
  SetTorsionSpeed(0);
  SetStreaming(false);
  SetReplyTimeOut(0);
}

void InstrumentLink::LogDroppedFrames() {
  const std::int64_t now = clock_.MonotonicMs();
  if (droppedLoggedMs_ >= 0 && now - droppedLoggedMs_ < 1000) return;
  droppedLoggedMs_ = now;
  Log(TimeOfDay() + " Damaged data frames dropped: " + std::to_string(droppedFrames_));
  if (OnDroppedFrames) OnDroppedFrames(droppedFrames_);
}

void InstrumentLink::LinkLost(const std::string& cause) {
  if (losing_) return;
  ILinkPort* port = OpenPortOfLink();
  const bool wasConnected = connected_;
  const int comNumber = port ? port->ComNumber() : 0;
  const bool finding = monitor_ && (monitor_->FindingHome() || monitor_->FindingStart());
  losing_ = true;
  // Nothing is sent to the port from here on: the run's own end sends its stop commands to no
  // port at all.
  LinkType = 0;
  streaming_ = false;
  watching_ = false;
  awaitingScratchpad_ = false;
  timedOut_ = false;
  if (connected_) ShowConnected(false);
  if (port && port->IsOpen()) {
    try {
      port->ClosePort();
    } catch (const std::exception& e) {
      Log(e.what());
    }
  }
  if (!wasConnected) {
    // A port that was being tried: the caller says that no instrument answered.
    losing_ = false;
    return;
  }
  const std::string text = "The instrument on COM" + std::to_string(comNumber) + " was disconnected: " + cause + ".";
  lostText_ = text;
  WatchWhileNeeded();
  if ((TestRunning || finding) && !endingTest_) {
    EndTestForLoss();
    return;
  }
  Log(TimeOfDay() + " " + text);
  // No lid lift can be watched without the instrument.
  if (monitor_) monitor_->SetLidLiftWatch(false);
  losing_ = false;
}

void InstrumentLink::EndTestForLoss() {
  try {
    EndTest(TimeOfDay() + " " + lostText_ + " Test ended.",
            lostText_ + "\nThe test has been ended; the data collected so far are kept.");
  } catch (...) {
    losing_ = false;
    throw;
  }
  // No lid lift can be watched without the instrument.
  if (monitor_) {
    monitor_->SetLidLiftWatch(false);
    monitor_->CancelFinding();
  }
  streaming_ = false;
  losing_ = false;
}

void InstrumentLink::EndTest(const std::string& logLine, const std::string& message) {
  endingTest_ = true;
  watching_ = false;
  Log(logLine);
  try {
    if (OnEndTest) OnEndTest(message); else TestRunning = false;
    // A silent instrument cannot be watched lifting the lid.
    if (silence_) StopAfterSilence();
  } catch (...) {
    endingTest_ = false;
    throw;
  }
  endingTest_ = false;
  TestRunning = false;
  dialogs_.ShowError(message);
}
