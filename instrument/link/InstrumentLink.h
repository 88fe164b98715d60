#pragma once
// The instrument link: the list of COM ports and the choice between the USB and the RS-232
// port, connecting (confirmed by a valid calibration block), searching, disconnecting, the host
// commands with one retry, the reply time-out, the dispatch of received packets, and a watchdog
// that ends a running test when the instrument stops sending. No widget code: the main window
// implements the view and dialog interfaces below.
#include <cstdint>
#include <functional>
#include <string>

#include "CalibrationBlock.h"
#include "Clock.h"
#include "DataCodec.h"
#include "InstrumentLog.h"
#include "LinkPorts.h"
#include "StatusMonitor.h"
#include "USBComPort.h"

// The port combo, the port menu and the connection display of the main window.
class ILinkView {
public:
  virtual ~ILinkView() = default;
  // COMportCb and the mni_ComPort submenu together; item i of one is item i of the other.
  virtual void ClearPortList() = 0;
  virtual void AddPortItem(const std::string& caption) = 0;  // a radio menu item as well
  virtual int PortItemCount() const = 0;
  virtual std::string PortItemText(int index) const = 0;
  virtual int PortItemIndex() const = 0;
  virtual void SetPortItemIndex(int index) = 0;
  virtual void CheckPortMenuItem(int index) = 0;
  virtual void SetPortType(const std::string& text) = 0;  // lbl_PortType
  // lbl_Connected "Connected" / "Not Connected", mni_Connect image 14 / 15, InstrLED, btn_RunTest.
  virtual void ShowConnected(bool on) = 0;
  virtual void SetCommGroupEnabled(bool enabled) = 0;  // CommGrp
};

class ILinkDialogs {
public:
  virtual ~ILinkDialogs() = default;
  virtual void ShowError(const std::string& text) = 0;
};

// Host command bytes.
constexpr char cmdSetAxialSpeed = static_cast<char>(0x81);
constexpr char cmdControlToLoad = static_cast<char>(0x82);
constexpr char cmdSetTorsionSpeed = static_cast<char>(0x83);
constexpr char cmdReadScratchpad = static_cast<char>(0x84);
constexpr char cmdStreaming = static_cast<char>(0x87);

class InstrumentLink : public IStatusLink {
public:
  // A running test, homing or start finding that receives no valid data frame for this long
  // while the host has the stream on is ended; a lid lift is given up. With the stream off (a
  // pause for a fresh sample) nothing is watched.
  static constexpr std::int64_t kDataWatchdogMs = 5000;

  InstrumentLink(ILinkView& view, ILinkDialogs& dialogs, ILinkPort& usb, ILinkPort& rs232,
                 const Scratchpad& pad, CalibrationBlock& calibration, DataCodec& codec, HostOffsets& offsets,
                 Clock& clock = DefaultClock(), InstrumentLogSink log = {});
  ~InstrumentLink() override;
  InstrumentLink(const InstrumentLink&) = delete;
  InstrumentLink& operator=(const InstrumentLink&) = delete;

  // Receives the status word of every data frame (homing, alarms); may stay unset.
  void SetStatusMonitor(StatusMonitor* monitor) { monitor_ = monitor; }
  // Run control: raw-data collection after each decoded frame while a test runs.
  std::function<void()> OnDataFrame;
  // Run control: ends the running test, keeping what it collected. Without it the link only
  // clears TestRunning.
  std::function<void(const std::string& reason)> OnEndTest;
  // True while OnEndTest runs for a silent instrument (the watchdog), false for a failed command.
  bool EndingForSilence() const { return silence_; }
  // True while OnEndTest runs for a link that was lost (the line hung up, commands that cannot
  // be sent).
  bool EndingForLoss() const { return losing_; }
  // Events for the window: the dropped-frame count when it is logged (at most once a second),
  // and the firmware version when a connect reads a different one.
  std::function<void(std::uint64_t dropped)> OnDroppedFrames;
  std::function<void(const std::string& version)> OnFirmwareVersion;

  // Platform hooks, replaceable by tests.
  std::function<bool(int)> PortAvailable;               // ComPortAvailable
  std::function<void(TUSBPortArray&)> ListUsbPorts;     // ListUSBComPorts
  std::function<void(int ms)> PumpWait;                 // wait handling messages
  std::function<void(int ms)> Delay;                    // wait without handling messages
  std::string SharedFolder;                             // copy file of the calibration block

  // Port list and connection.
  void FillComPortList();
  void ListUSBComPorts();
  const TUSBPortArray& USBPorts() const { return usbPorts_; }
  int MapComPortItem(int value, bool toNumber) const;
  bool IsUSBComPort(int comNumber) const;
  void COMportCbChange();
  void InstrComMenuClick(int menuIndex);
  void ConnectPort(int comNumber);
  void DisconnectInstrument();
  void btn_ConnectClick();
  void btn_SearchClick();
  void ShowConnected(bool on);
  bool Connected() const { return connected_; }  // InstrLED active
  // Why the last ConnectPort could not open its port ("COM5 (RS-232): ..."); empty when it opened.
  const std::string& OpenError() const { return openError_; }
  // When the last port failed to open because this user may not open its device: which group
  // may, and what to do (DeviceAccess.h); when the list of COM ports was refused (another
  // account's, ComPortMap.h), that first; empty otherwise.
  const std::string& AccessProblem() const { return accessProblem_; }

  // Commands. Each returns false when the command could not be sent (after its retry).
  void SetReplyTimeOut(int ms) override;
  bool SendCommand(const std::string& command);
  static void CommandLogText(std::string& command, std::string& prefix);
  void ClearReceiveBuffer();
  bool ReadScratchpad(std::uint8_t b, std::uint16_t w);
  void SetStreaming(bool on) override;
  void SetAxialSpeed(float speed) override;
  bool SetTorsionSpeed(float speed);
  bool ControlToLoad(float load);
  bool LastCommandOk() const { return lastCommandOk_; }
  void SetPortClosing(bool closing) override { portClosing_ = closing; }

  // Reply dispatch.
  void PortStringPacket(const std::string& senderName, std::string packet);
  void PortPacketTimeOut();

  // Looks at the connected port and the data watchdog (a repeating timer calls it every
  // 250 ms while the host has the stream on, and after a loss while a run goes on or a command
  // was addressed to the lost link; never for a lost link while idle). A port whose line hung
  // up loses the link at once; switching the stream on starts the watchdog's count anew.
  void CheckWatchdog();
  // A port says it cannot reach its instrument any more: when it is the connected one and
  // tells why (LostCause), the link is lost at once, stream or not.
  void PortLost();

  // Protocol state.
  bool AwaitingScratchpad() const { return awaitingScratchpad_; }
  void SetAwaitingScratchpad(bool on) { awaitingScratchpad_ = on; }
  std::uint8_t ScratchpadRetries() const { return scratchpadRetries_; }
  bool TimedOut() const { return timedOut_; }
  bool PortClosing() const { return portClosing_; }
  std::uint64_t DroppedFrames() const { return droppedFrames_; }
  // The block's firmware version once one has been read.
  const std::string& FWVer() const { return fwVer_; }
  // Back to the state of a new main window.
  void ResetProtocolState();

private:
  // Runs the watchdog's timer while there is something to watch, and stops it when not.
  void WatchWhileNeeded();
  // A test, homing or start finding.
  bool RunGoingOn() const;
  // Loses the link when its open, connected port says why it cannot reach the instrument.
  void LookAtLine();
  ILinkPort* OpenPortOfLink() const;
  void HandleDataFrame(const std::string& packet);
  void HandleScratchpadReply(const std::string& packet, const std::string& senderName);
  void EndTest(const std::string& logLine, const std::string& message);
  // The instrument cannot be reached any more: the link shows "Not Connected", the port is
  // closed (a later Connect or Search opens it again), the log says why, and a running test,
  // homing or start finding ends with the message, keeping what it collected.
  void LinkLost(const std::string& cause);
  // Ends the run for the loss in lostText_ (losing_ set); clears losing_.
  void EndTestForLoss();
  void StopAfterSilence();
  void LogDroppedFrames();
  void Log(const std::string& line) const;
  std::string TimeOfDay() const;

  ILinkView& view_;
  ILinkDialogs& dialogs_;
  ILinkPort& usb_;
  ILinkPort& rs232_;
  const Scratchpad& pad_;
  CalibrationBlock& calibration_;
  DataCodec& codec_;
  HostOffsets& offsets_;
  Clock& clock_;
  InstrumentLogSink log_;
  StatusMonitor* monitor_ = nullptr;

  TUSBPortArray usbPorts_;
  bool awaitingScratchpad_ = false;
  std::uint8_t scratchpadRetries_ = 0;
  bool timedOut_ = false;
  bool portClosing_ = false;
  bool connected_ = false;
  bool lastCommandOk_ = true;
  bool endingTest_ = false;
  bool watching_ = false;
  bool streaming_ = false;  // the host's last streaming command
  std::int64_t lastFrameMs_ = 0;
  std::uint64_t droppedFrames_ = 0;
  std::uint64_t droppedAtLastFrame_ = 0;  // the count when the last valid frame came
  std::int64_t droppedLoggedMs_ = -1;
  bool silence_ = false;
  bool losing_ = false;
  // Why the link was lost, until the next connect: a run that begins its homing after the
  // loss (its first command was the one that failed) ends at the next look.
  std::string lostText_;
  // A command was addressed to the lost link since the watchdog last looked.
  bool lookAfterCommand_ = false;
  std::string fwVer_;
  std::string openError_;
  std::string accessProblem_;
  Clock::TimerId watchdogTimer_ = 0;
  bool watchdogOn_ = false;
};
