#pragma once
// The instrument side assembled in one place: the two ports (USB and RS-232 with its packet
// matcher, or two in-process ports of a simulated instrument), the wire codec on the selected
// trough, the calibration block, the instrument link, the run control with its adapter, and the
// hooks between them (data frames, end of test, lid offset restore, live plots). The main
// window, the console, the simulated runs and the benchmarks all build it here; nothing wires
// these parts by hand.
#include <functional>
#include <memory>
#include <string>

#include "CalibrationBlock.h"
#include "Clock.h"
#include "DataCodec.h"
#include "FtdiDriver.h"
#include "InstrumentLink.h"
#include "LinkPorts.h"
#include "RunControl.h"
#include "RunLinkAdapter.h"
#include "ScDataPacket.h"
#include "USBComPort.h"

// What the instrument side is built from: the clock, the windows' views and dialogs, the stores
// of a run, the log and the live plots.
struct InstrumentSideParts {
  Clock& clock;
  ILinkView& linkView;
  ILinkDialogs& linkDialogs;
  IRunView& runView;
  IRunDataStore& samples;
  IStepTableStore& steps;
  IStressDataStore& stress;
  InstrumentLogSink log;
  ILivePlot* rawPlot = nullptr;     // RawData_Plot
  ILivePlot* stressPlot = nullptr;  // StressData_Plot
  std::string sharedFolder;         // where the calibration copy file goes (with its slash)
};

// The real ports: the converter driver, and where the ports' reader threads hand their packets
// to the thread the window, the run and the datasets live on. Required: a reader thread never
// calls into the run itself.
struct InstrumentPortParts {
  FtdiDriver& driver;
  std::function<void(std::function<void()>)> post;
};

class InstrumentSide {
public:
  // On the real ports: `USBPort` (InSize 1048576, TimeOut 0, Enabled, highest priority) over
  // the driver, `RS232Port` at 115200 Bd with its enabled packet matcher `RS232PortPacket`.
  // Raises EInvalidOperation when `ports.post` is empty.
  InstrumentSide(const InstrumentSideParts& parts, const InstrumentPortParts& ports);
  // On ports the caller owns (an in-process simulated instrument).
  InstrumentSide(const InstrumentSideParts& parts, ILinkPort& usb, ILinkPort& rs232);
  ~InstrumentSide();
  InstrumentSide(const InstrumentSide&) = delete;
  InstrumentSide& operator=(const InstrumentSide&) = delete;

  InstrumentLink& Link() { return *link_; }
  RunControl& Run() { return *run_; }
  // Only on the real ports.
  TUSBComPort* USBPort() { return usbPort_.get(); }
  TVTQComm* RS232Port() { return rs232Port_.get(); }
  TScDataPacket* RS232PortPacket() { return rs232Packet_.get(); }

  // Events for the window: a test started (its data set written, the reset begun) and ended
  // with its reason. Stress rows come from Run().Sequencer().OnStressRowWritten, the dropped
  // frame count and the firmware version from Link().OnDroppedFrames / OnFirmwareVersion.
  std::function<void()> OnTestStarted;
  std::function<void(TestEndReason)> OnTestEnded;

  Scratchpad pad;
  HostOffsets offsets;
  CalibrationBlock calibration;
  DataCodec codec;

private:
  void Assemble(const InstrumentSideParts& parts, ILinkPort& usb, ILinkPort& rs232);

  std::unique_ptr<TUSBComPort> usbPort_;
  std::unique_ptr<TVTQComm> rs232Port_;
  std::unique_ptr<TScDataPacket> rs232Packet_;
  std::unique_ptr<UsbLinkPort> usbLink_;
  std::unique_ptr<Rs232LinkPort> rs232Link_;
  std::unique_ptr<InstrumentLink> link_;
  std::unique_ptr<RunLinkAdapter> adapter_;
  std::unique_ptr<RunControl> run_;
  std::uint64_t droppedAtStart_ = 0;
};
