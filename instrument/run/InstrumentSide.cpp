#include "InstrumentSide.h"

#include "Exceptions.h"

namespace {

constexpr std::int32_t kRs232Baud = 115200;
constexpr std::uint32_t kUsbInSize = 1048576;

}  // namespace

InstrumentSide::InstrumentSide(const InstrumentSideParts& parts, const InstrumentPortParts& ports)
    : calibration(pad, parts.log), codec(pad, offsets, parts.log) {
  // Without a synchronizer a port would run its handlers, and with them the run, the datasets
  // and the window, on its own reader thread.
  if (!ports.post) throw EInvalidOperation("The instrument ports need the thread to hand their packets to");
  usbPort_ = std::make_unique<TUSBComPort>(nullptr, ports.driver, parts.clock);
  usbPort_->SetName("USBPort");
  usbPort_->SetLogSink(parts.log);
  usbPort_->SetSynchronizer([post = ports.post](std::function<void()> call) {
    post(std::move(call));
    return true;
  });
  usbPort_->SetInSize(kUsbInSize);
  usbPort_->SetTimeOut(0);
  usbPort_->SetEnabled(true);
  usbPort_->SetPriority(tpHighest);

  rs232Port_ = std::make_unique<TVTQComm>(parts.clock);
  rs232Port_->SetBaud(kRs232Baud);
  rs232Port_->SetPromptForPort(false);
  rs232Port_->SetAutoOpen(false);
  rs232Port_->SetInSize(0);
  rs232Port_->SetOutSize(16384);
  rs232Port_->SetTxDelay(10);
  rs232Port_->SetSynchronizer(ports.post);
  rs232Port_->SetLogSink(parts.log);
  rs232Packet_ = std::make_unique<TScDataPacket>();
  rs232Packet_->StartCond = scAnyData;
  rs232Packet_->SetEndCond(ecString);
  rs232Packet_->SetEndString("\r");
  rs232Packet_->IncludeStrings = true;
  rs232Packet_->SetTimeOut(0);
  rs232Packet_->SetComPort(rs232Port_.get());
  rs232Packet_->SetEnabled(true);

  usbLink_ = std::make_unique<UsbLinkPort>(*usbPort_);
  rs232Link_ = std::make_unique<Rs232LinkPort>(*rs232Port_, *rs232Packet_);
  Assemble(parts, *usbLink_, *rs232Link_);
  FtdiDriver& driver = ports.driver;
  link_->ListUsbPorts = [&driver](TUSBPortArray& list) { ListUSBComPorts(list, driver); };
}

InstrumentSide::InstrumentSide(const InstrumentSideParts& parts, ILinkPort& usb, ILinkPort& rs232)
    : calibration(pad, parts.log), codec(pad, offsets, parts.log) {
  Assemble(parts, usb, rs232);
}

InstrumentSide::~InstrumentSide() {
  // The packet matcher lets go of its port, the ports close before the link and its handlers
  // go, and the run (its timer) before the link it commands.
  run_.reset();
  if (rs232Packet_) rs232Packet_->SetComPort(nullptr);
  try {
    if (usbPort_ && usbPort_->Open()) usbPort_->SetOpen(false);
    if (rs232Port_ && rs232Port_->Open()) rs232Port_->SetOpen(false);
  } catch (const std::exception&) {
    // A driver that fails to close is of no further concern here.
  }
  link_.reset();
}

void InstrumentSide::Assemble(const InstrumentSideParts& parts, ILinkPort& usb, ILinkPort& rs232) {
  codec.FollowSelectedTrough();
  link_ = std::make_unique<InstrumentLink>(parts.linkView, parts.linkDialogs, usb, rs232, pad, calibration, codec,
                                           offsets, parts.clock, parts.log);
  link_->SharedFolder = parts.sharedFolder;
  adapter_ = std::make_unique<RunLinkAdapter>(*link_);
  run_ = std::make_unique<RunControl>(*adapter_, parts.runView, parts.samples, parts.steps, parts.stress, offsets,
                                      pad, codec, parts.log, parts.clock);
  link_->SetStatusMonitor(&run_->Monitor());
  link_->OnDataFrame = [this] { run_->OnDataFrame(); };
  IRunView& view = parts.runView;
  link_->OnEndTest = [this, &view](const std::string&) {
    view.ShowStepText("TEST STOPPED");
    run_->EndTestRunFor(link_->EndingForSilence() ? TestEndReason::NotResponding
                        : link_->EndingForLoss()  ? TestEndReason::Disconnected
                                                  : TestEndReason::CommandFailed);
  };
  // The run's damaged frames are logged at its end; the events go on to the window.
  run_->OnTestStarted = [this] {
    droppedAtStart_ = link_->DroppedFrames();
    if (OnTestStarted) OnTestStarted();
  };
  run_->OnTestEnded = [this, log = parts.log](TestEndReason reason) {
    const std::uint64_t dropped = link_->DroppedFrames() - droppedAtStart_;
    if (dropped > 0 && log) log("Damaged data frames dropped in this run: " + std::to_string(dropped));
    // Unlocking the window after the run enabled Run Test; without an instrument it stays
    // off, as the lamp and the caption say.
    if (!link_->Connected()) link_->ShowConnected(false);
    if (OnTestEnded) OnTestEnded(reason);
  };
  run_->RestoreLVDTOff = [this] { calibration.RestoreLVDTOff(); };
  run_->RawPlot = parts.rawPlot;
  run_->Raw().Plot = parts.rawPlot;
  run_->Sequencer().StressPlot = parts.stressPlot;
}
