#include "ConsoleRun.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>

#include "AccessorySelection.h"
#include "BuiltInTemplates.h"
#include "Clock.h"
#include "ConsoleLink.h"
#include "ConsoleSetupView.h"
#include "CoreHelpers.h"
#include "DataCodec.h"
#include "DataModule.h"
#include "DataModuleSetup.h"
#include "DbFailure.h"
#include "Exceptions.h"
#include "DatasetHelpers.h"
#include "DateUtils.h"
#include "FloatFormat.h"
#include "Dialogs.h"
#include "InstrumentSide.h"
#include "InstrumentSimulator.h"
#include "ProgramState.h"
#include "RunStore.h"
#include "Schema.h"
#include "ShellFolders.h"
#include "TempFolder.h"
#include "TestSetup.h"
#include "Units.h"
#include "UnsavedRunMark.h"

namespace {

constexpr std::int64_t kStepMs = 10;
constexpr std::int64_t kConnectWaitMs = 2000;
// A fast run gives up after a week of virtual time; the longest built-in test takes under three days.
constexpr std::int64_t kFastLimitMs = 7LL * 24 * 3600 * 1000;
// After a stop only the lid goes up, in well under a minute.
constexpr std::int64_t kStopRestMs = 3 * 60 * 1000;

// Message boxes of the data module printed; a question takes its first answer (OK, else Yes),
// or its default button.
class PrintingDialogs final : public TDialogService {
public:
  explicit PrintingDialogs(std::ostream& err) : err_(err) {}
  int MessageDlg(const std::string&, const std::string& message, TMsgDlgType, TMsgDlgButtons buttons,
                 int) override {
    err_ << "Message: " << message << std::endl;
    return buttons.Contains(mbOK) ? mrOk : buttons.Contains(mbYes) ? mrYes : mrCancel;
  }
  // A question with the program's own buttons takes its default button.
  int Ask(const TQuestion& question) override {
    err_ << "Message: " << question.Message << std::endl;
    return question.DefaultButton;
  }
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
  bool ExecuteFileDialog(TOpenDialog&) override { return false; }
  bool ExecuteColorDialog(TColorDialog&) override { return false; }
  bool ExecuteFontDialog(TFontDialog&) override { return false; }

private:
  std::ostream& err_;
};

class PrintingLog final : public ILogSink {
public:
  explicit PrintingLog(std::ostream& out) : out_(out) {}
  void LogLine(const std::string& line) override { out_ << line << std::endl; }

private:
  std::ostream& out_;
};

// The in-process port to the simulator: commands reach it as bytes when they are sent, its
// bytes come back as packets cut at each carriage return when the run pumps.
class SimulatorPort final : public ILinkPort {
public:
  SimulatorPort(std::string name, std::function<void(const std::string&)> toInstrument,
                std::function<void()> catchUp, Clock& clock)
      : name_(std::move(name)), toInstrument_(std::move(toInstrument)), catchUp_(std::move(catchUp)), clock_(clock) {}
  std::string Name() const override { return name_; }
  void SetHandlers(PacketHandler onPacket, TimeOutHandler onTimeOut) override {
    onPacket_ = std::move(onPacket);
    onTimeOut_ = std::move(onTimeOut);
  }
  void OpenPort(int comNumber) override { com_ = comNumber; }
  void ClosePort() override { com_ = 0; }
  bool IsOpen() const override { return com_ != 0; }
  int ComNumber() const override { return com_; }
  void Send(const std::string& bytes) override {
    if (!IsOpen()) throw std::runtime_error("Port not open");
    toInstrument_(bytes);
  }
  void SetReplyTimeOut(int ms) override {
    timeOutMs_ = ms;
    lastPacketMs_ = clock_.MonotonicMs();
  }
  // What the instrument has sent up to now is dropped.
  void ClearReceiveBuffer() override {
    catchUp_();
    received.clear();
  }

  void Deliver(const std::string& packet) {
    lastPacketMs_ = clock_.MonotonicMs();
    if (onPacket_) onPacket_(packet);
  }
  void CheckTimeOut() {
    if (timeOutMs_ <= 0 || clock_.MonotonicMs() - lastPacketMs_ < timeOutMs_) return;
    lastPacketMs_ = clock_.MonotonicMs();
    if (onTimeOut_) onTimeOut_();
  }

  std::string received;  // sent by the instrument, not yet delivered

private:
  std::string name_;
  std::function<void(const std::string&)> toInstrument_;
  std::function<void()> catchUp_;
  Clock& clock_;
  PacketHandler onPacket_;
  TimeOutHandler onTimeOut_;
  int com_ = 0;
  int timeOutMs_ = 0;
  std::int64_t lastPacketMs_ = 0;
};

class LinkPrinter final : public ILinkView, public ILinkDialogs {
public:
  explicit LinkPrinter(std::ostream& err) : err_(err) {}
  void ClearPortList() override {}
  void AddPortItem(const std::string&) override {}
  int PortItemCount() const override { return 0; }
  std::string PortItemText(int) const override { return {}; }
  int PortItemIndex() const override { return -1; }
  void SetPortItemIndex(int) override {}
  void CheckPortMenuItem(int) override {}
  void SetPortType(const std::string&) override {}
  void ShowConnected(bool) override {}
  void SetCommGroupEnabled(bool) override {}
  void ShowError(const std::string& text) override { err_ << "Error: " << text << std::endl; }

private:
  std::ostream& err_;
};

// The instrument side as the main window builds it: on the in-process simulator (its RS-232
// port), or on the real ports with the instrument on COM `comNumber`.
class ConsoleTestRun {
public:
  ConsoleTestRun(TData_Module& module, const ConsoleRunOptions& options, std::ostream& out, std::ostream& err)
      : view(err),
        fast_(options.Fast && options.ComNumber == 0),
        comNumber_(options.ComNumber),
        clock_(fast_ ? static_cast<Clock&>(virtualClock_) : DefaultClock()),
        out_(out),
        err_(err),
        linkPrinter_(err),
        folder_("sarnix-console-run-"),
        samples_(module),
        steps_(module),
        stress_(module) {
    if (fast_) useVirtualClock_ = std::make_unique<ScopedDefaultClock>(virtualClock_);
    origin_ = clock_.MonotonicMs();
    const InstrumentSideParts parts{clock_, linkPrinter_, linkPrinter_, view, samples_, steps_, stress_, log_,
                                    options.RawPlot, options.StressPlot, folder_.Path() + "/"};
    if (comNumber_ > 0) {
      side_ = std::make_unique<InstrumentSide>(
          parts, InstrumentPortParts{DefaultFtdiDriver(), [this](std::function<void()> call) {
                                       queue_.Post(std::move(call));
                                     }});
      side_->Link().PumpWait = [this](int ms) { queue_.Pump(clock_, ms); };
    } else {
      SimulatorConfig config;
      BulkSolid::Named(options.Material, config.Sample.Solid);
      config.Seed = options.Seed ? *options.Seed : std::random_device{}();
      sim_ = std::make_unique<InstrumentSimulator>(config);
      out_ << "Simulated " << options.Material << " sample, seed " << config.Seed << std::endl;
      side_ = std::make_unique<InstrumentSide>(parts, usb_, rs232_);
    }
    AttachRawDataQuery(module, side_->Run().Raw());
    // No Save follows the console's run: a data set removed while its test ran is stored again
    // by the console when the test ends, and its messages say so.
    stress_.StoredAgainBy = "the console";
  }
  ~ConsoleTestRun() { side_.reset(); }
  ConsoleTestRun(const ConsoleTestRun&) = delete;
  ConsoleTestRun& operator=(const ConsoleTestRun&) = delete;

  RunControl& Run() { return side_->Run(); }
  InstrumentSide& Side() { return *side_; }
  DbRunDataStore& Samples() { return samples_; }
  DbStressDataStore& Stress() { return stress_; }
  // What the simulator's trough holds (g), 0 for an instrument on a port.
  float FillGrams() const { return sim_ ? static_cast<float>(sim_->Model().FillGrams()) : 0.0f; }

  // Connects; when no instrument answers, says which port failed and why.
  bool Connect() {
    InstrumentLink& link = side_->Link();
    const int com = comNumber_ > 0 ? comNumber_ : 1;
    link.ListUSBComPorts();
    link.ConnectPort(com);
    for (std::int64_t t = 0; t < kConnectWaitMs && !link.Connected() && link.OpenError().empty(); t += kStepMs) Step();
    if (link.Connected()) return true;
    if (!link.OpenError().empty()) {
      err_ << "Cannot open " << link.OpenError() << std::endl;
      // A port this account may not open: which group may, as the window says it.
      if (!link.AccessProblem().empty()) err_ << link.AccessProblem() << std::endl;
    } else
      err_ << "COM" << com << " (" << (link.IsUSBComPort(com) ? "USB" : "RS-232")
           << "): no calibration block came back within " << kConnectWaitMs / 1000 << " s" << std::endl;
    return false;
  }
  void Disconnect() {
    side_->Link().DisconnectInstrument();
    if (comNumber_ > 0) queue_.Pump(clock_, 0);
  }

  // The test has ended and the lid is up again.
  bool Idle() { return side_->Run().Idle(); }
  std::int64_t RunMs() const { return clock_.MonotonicMs() - origin_; }
  // False when a fast run has used up its virtual time.
  bool Step() {
    try {
      if (comNumber_ > 0) {
        queue_.Pump(clock_, kStepMs);
      } else {
        if (fast_) {
          virtualClock_.Advance(kStepMs);
        } else {
          clock_.Sleep(kStepMs);
          clock_.RunDueTimers();
        }
        Pump();
      }
    } catch (const std::exception& e) {
      err_ << "Error: " << e.what() << std::endl;
    }
    return !fast_ || clock_.MonotonicMs() - origin_ < kFastLimitMs;
  }

  ConsoleRunView view;

private:
  // Brings the simulator up to the clock; what it sent waits for the next packet delivery.
  void CatchUp() {
    const std::int64_t due = clock_.MonotonicMs() - origin_;
    if (due > sim_->NowMs()) rs232_.received += sim_->Advance(due - sim_->NowMs());
  }
  void Pump() {
    CatchUp();
    for (std::size_t cr; (cr = rs232_.received.find('\r')) != std::string::npos;) {
      const std::string packet = rs232_.received.substr(0, cr + 1);
      rs232_.received.erase(0, cr + 1);
      rs232_.Deliver(packet);
      CatchUp();  // a handler that blocked let the instrument run on
    }
    rs232_.CheckTimeOut();
  }
  void ToInstrument(const std::string& bytes) {
    CatchUp();
    sim_->OnHostBytes(bytes);
  }

  bool fast_;
  int comNumber_;
  VirtualClock virtualClock_{Now()};  // a fast run's data set carries today's date
  Clock& clock_;
  std::unique_ptr<ScopedDefaultClock> useVirtualClock_;
  std::ostream& out_;
  std::ostream& err_;
  InstrumentLogSink log_ = [this](const std::string& line) { out_ << line << std::endl; };
  LinkPrinter linkPrinter_;
  TempFolder folder_;  // the calibration copy of the instrument
  std::int64_t origin_ = 0;
  ConsoleCallQueue queue_;
  std::unique_ptr<InstrumentSimulator> sim_;
  SimulatorPort usb_{"USBPort", [](const std::string&) {}, [] {}, clock_};
  SimulatorPort rs232_{"RS232PortPacket", [this](const std::string& b) { ToInstrument(b); }, [this] { CatchUp(); },
                       clock_};
  DbRunDataStore samples_;
  DbStepTableStore steps_;
  DbStressDataStore stress_;
  std::unique_ptr<InstrumentSide> side_;
};

// Stored values are shown as they are stored.
void UseBaseUnits() {
  RegisterUnitConversions();
  LoadUnitType = ForceG;
  DistanceUnitType = DistMm;
  StressUnitType = StressKPa;
  DensityUnitType = DensKgm3;
  TimeUnitType = TimeS;
  TemperatureUnitType = TempC;
  WeightUnitType = MassG;
  BuildUnitTypes();
}

// The run's data set as the run named it.
std::string RunDataSetName() {
  return CurrentProductName + " / " + CurrentBatchNumber + " / " + CurrentSampleNumber;
}

// The raw readings of the run into `file`, as Save writes them; "" when written, else why not.
std::string WriteRawReadings(TData_Module& module, const std::string& file, int sampleID) {
  if (DbRunDataStore::RawFileOfAnotherDataSet(file, sampleID)) return file + " holds the readings of another data set";
  try {
    module.Qry_RawData.SaveToFile(file);
  } catch (const Exception& e) {
    return OperatorText(e);
  }
  return {};
}

// A data set another program removed while the test ran is stored again when the test ends, as
// the window's Save stores it: its "Sample Information" row as the run wrote it with every step
// result, then the raw readings in its raw-data file. The line printed says what was stored; when
// the database does not take the data set, what is kept where, and how to get it back. True
// when the data set is stored.
bool StoreRemovedDataSetAgain(TData_Module& module, DbRunDataStore& samples, DbStressDataStore& stress,
                              std::ostream& out, std::ostream& err) {
  const int id = SlotSampleIDs[0];
  const int readings = module.Qry_RawData.Active() ? module.Qry_RawData.RecordCount() : 0;
  try {
    stress.StoreRemovedDataSet(samples.RunRow());
  } catch (const EDatabaseError& e) {
    // Nothing of it is in the database: the step results go to the output, where they stay
    // after the console ends, and the readings to the raw-data file of the run's names.
    TDataSet& q = module.Qry_CurrData;
    const int steps = q.Active() ? q.RecordCount() : 0;
    out << "Step results of " << RunDataSetName() << " (SampleID " << id << "), not stored:" << std::endl;
    if (q.Active())
      for (q.First(); !q.Eof(); q.Next()) {
        const auto value = [&q](const char* name) { return FloatToStrF(q.FieldByName(name).AsFloat(), ffFixed, 15, 4); };
        out << "  Step " << q.FieldByName("StepNumber").AsInteger() << ", type " << q.FieldByName("StepType").AsInteger()
            << ", locus " << q.FieldByName("LocusNo").AsInteger() << ": normal stress " << value("NormalStress")
            << " kPa, shear stress " << value("ShearStress") << " kPa, density " << value("Density")
            << " kg/m3, " << value("Temperature") << " C, " << value("Humidity") << " %RH" << std::endl;
      }
    const std::string file = DbRunDataStore::RawDataFile(CurrentProductName, CurrentBatchNumber, CurrentSampleNumber);
    const std::string rawFailure = readings > 0 ? WriteRawReadings(module, file, id) : "there are none";
    std::string cause = OperatorText(e);
    if (!cause.empty() && cause.back() != '.') cause += '.';
    out << "The data set " << RunDataSetName() << " (SampleID " << id
        << ") was removed from the test database while its test ran and could not be stored again: " << cause
        << " Keep this output: its " << steps << " step results are the lines above, not in the database; "
        << (rawFailure.empty() ? "its " + std::to_string(readings) + " raw readings are kept in " + file + "."
                               : "its raw readings were not written (" + rawFailure + ").")
        << std::endl;
    return false;
  }
  // Its readings go under the names the database holds now, as Save writes them.
  std::string product = CurrentProductName, batch = CurrentBatchNumber, sample = CurrentSampleNumber;
  DbRunDataStore::StoredNames(module, id, product, batch, sample);
  int stressRows = 0;
  if (RequeryWithParams(module.Qry_ReportData, {id})) stressRows = module.Qry_ReportData.RecordCount();
  const std::string stored = "SampleID " + std::to_string(id) + " (" + product + " / " + batch + " / " + sample +
                             ") was removed from the test database while its test ran and is stored again: " +
                             std::to_string(stressRows) + " \"Stress Data\" rows";
  if (readings == 0) {
    out << stored << ", no raw readings" << std::endl;
    return true;
  }
  const std::string file = DbRunDataStore::RawDataFile(product, batch, sample);
  if (const std::string failure = WriteRawReadings(module, file, id); !failure.empty()) {
    out << stored << "; its " << readings << " raw readings were not written (" << failure
        << "): they are lost with the end of the console." << std::endl;
    return false;
  }
  out << stored << " and " << readings << " raw readings in " << file << std::endl;
  return true;
}

int Usage(std::ostream& err, const std::string& name) {
  const std::string indent(name.size(), ' ');
  err << "usage: " << name << " --list-templates\n"
      << "       " << name << " --run NAME [--fast | --com N] [--db DIR] [--product P] [--batch B] [--weight G]\n"
      << "       " << indent << "   [--material free-flowing|cohesive|very-cohesive|stick-slip] [--seed S]\n";
  return 2;
}

}  // namespace

std::string DefaultDataFolder() { return WithSlash(ShellFolderPath(sfCommonDocuments)) + kProgramSubFolder; }

int RunConsoleTest(const ConsoleRunOptions& options, std::ostream& out, std::ostream& err,
                   const std::atomic<bool>* stop) {
  PrintingDialogs dialogs(err);
  ScopedDialogService useDialogs(dialogs);
  PrintingLog programLog(out);
  ScopedProgramLog useLog(programLog);
  try {
    UseBaseUnits();
    SharedFolder = WithSlash(options.DataFolder.empty() ? DefaultDataFolder() : options.DataFolder);
    MaintDate = Now();  // compacting the database is the program's business, not the console's
    TData_Module module;
    // Where the data set goes, for whoever reads it afterwards.
    out << "Test database: " << SharedFolder << kDatabaseFileName << std::endl;

    // The template applied to the set-up and read back as the main window does it.
    ConsoleSetupView setupView;
    AccessorySelection accessories(setupView);
    TestSetup setup(module, setupView, accessories);
    const bool builtIn = options.TemplateName.starts_with("{");
    if (!setup.SelectTestTemplate(options.TemplateName, builtIn ? module.Qry_StandTests : module.Qry_CustomTests)) {
      err << "No test template \"" << options.TemplateName << "\" in " << SharedFolder << kDatabaseFileName
          << std::endl;
      return 1;
    }
    {
      BulkSolid probe;
      if (!BulkSolid::Named(options.Material, probe)) {
        err << "No material \"" << options.Material << "\"; one of:";
        for (const std::string& name : BulkSolid::Names()) err << ' ' << name;
        err << std::endl;
        return 1;
      }
    }
    RunRequest request;
    request.Product = options.Product;
    request.Batch = options.Batch;
    request.Settings = setup.ReadTestSetup();

    ConsoleTestRun rig(module, options, out, err);
    // The operator weighs what went into the trough; the simulator knows it.
    request.Weight = options.Weight ? *options.Weight : rig.FillGrams() > 0 ? rig.FillGrams() : 300.0f;
    out << "Sample weight " << FloatToStrF(request.Weight, ffFixed, 15, 1) << " g" << std::endl;
    if (!rig.Connect()) {
      err << "No Instrument Connected." << std::endl;
      return 1;
    }
    rig.Run().Raw().Choice = options.RawChoice;
    // A run whose mark could not be written is said, as the window says it, in lines a terminal
    // shows whole. Why the mark failed is in its failure (no leave to create files, or no locks
    // on the folder's file system): the way out names both.
    rig.Side().OnTestStarted = [&module, &err] {
      UnsavedRunMark& mark = module.RunMark();
      if (mark.Unmarked())
        err << "The test of " << RunDataSetName()
            << " runs, but its mark could not be written beside the test database. " << mark.Failure() << ".\n"
            << "The test database notes the run instead, so other programs refuse to delete or replace its data "
               "set until the test ends. Only programs on this computer can tell whether the test still runs: if "
               "the console is ended before the test ends, only the program started on this computer offers the "
               "data set, to be kept or deleted.\n"
            << "For runs to be marked, this account needs leave to create files in the folder " << SharedFolder
            << ", and that folder's file system must allow file locks: ask the administrator." << std::endl;
      else if (!mark.Failure().empty())
        err << mark.Failure()
            << ": if the computer loses power before the test ends, this run may not be offered at the next start."
            << std::endl;
    };
    if (!rig.Run().RunTest(request)) return 1;
    bool stopped = false;
    std::int64_t stoppedAtMs = 0;
    while (!rig.Idle()) {
      if (!rig.Step()) {
        err << "The test did not end in the time allowed." << std::endl;
        break;
      }
      if (stop && *stop && !stopped) {
        stopped = true;
        stoppedAtMs = rig.RunMs();
        rig.Run().StopTest();
      }
      // A stopped run that never comes to rest (an instrument that streams on but never reports
      // its lid up) would keep the console, and whoever waits for it, for ever.
      if (stopped && rig.RunMs() - stoppedAtMs > kStopRestMs) {
        err << "The test had not come to rest " << kStopRestMs / 1000 << " s after it was stopped." << std::endl;
        break;
      }
      if (options.OnStep) options.OnStep(rig.RunMs());
      if (rig.view.weightWanted) {
        rig.view.weightWanted = false;
        out << "Fresh sample of " << request.Weight << " g" << std::endl;
        rig.Run().WeightEntered(request.Weight);
      }
    }
    rig.Disconnect();
    const bool complete = rig.view.stepText.rfind("TEST COMPLETE", 0) == 0;
    // A data set removed while the test ran is stored again now: the console has no Save.
    if (rig.Stress().DataSetRemoved()) {
      const bool stored = StoreRemovedDataSetAgain(module, rig.Samples(), rig.Stress(), out, err);
      if (rig.Idle() && !module.RunMark().Clear()) err << module.RunMark().Failure() << std::endl;
      return complete && stored ? 0 : 1;
    }
    // The run has ended and stored what it stores as it goes: its data set is no running test any
    // more. A run that did not come to its end stays marked, to be offered at the next start.
    if (rig.Idle() && !module.RunMark().Clear()) err << module.RunMark().Failure() << std::endl;

    const int sampleID = SlotSampleIDs[0];
    int stressRows = 0;
    if (RequeryWithParams(module.Qry_ReportData, {sampleID})) stressRows = module.Qry_ReportData.RecordCount();
    out << "SampleID " << sampleID << " written (" << CurrentProductName << " / " << CurrentBatchNumber << " / "
        << CurrentSampleNumber << "): " << stressRows << " \"Stress Data\" rows" << std::endl;
    return rig.view.stepText == "TEST COMPLETE" ? 0 : 1;
  } catch (const std::exception& e) {
    err << "Error: " << e.what() << std::endl;
    return 1;
  }
}

std::string ConsoleProgramName(const char* argv0) {
  const std::string path = argv0 ? argv0 : "";
  const std::string name = path.substr(path.rfind('/') + 1);
  return name.empty() ? std::string(kConsoleProgramName) : name;
}

std::optional<int> RunConsoleTemplateModes(const std::vector<std::string>& args, std::ostream& out,
                                           std::ostream& err, const std::atomic<bool>* stop,
                                           const std::string& programName) {
  const bool list = std::find(args.begin(), args.end(), "--list-templates") != args.end();
  const bool runMode = std::find(args.begin(), args.end(), "--run") != args.end();
  if (!list && !runMode) return std::nullopt;
  if (list) {
    if (args.size() != 1) return Usage(err, programName);
    for (const TestRec& rec : BuiltInTests) out << rec.Name << '\n';
    return 0;
  }
  ConsoleRunOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--fast") options.Fast = true;
    else if (a == "--run" && hasValue) options.TemplateName = args[++i];
    else if (a == "--com" && hasValue) options.ComNumber = std::atoi(args[++i].c_str());
    else if (a == "--db" && hasValue) options.DataFolder = args[++i];
    else if (a == "--product" && hasValue) options.Product = args[++i];
    else if (a == "--batch" && hasValue) options.Batch = args[++i];
    else if (a == "--weight" && hasValue) options.Weight = std::strtof(args[++i].c_str(), nullptr);
    else if (a == "--material" && hasValue) options.Material = args[++i];
    else if (a == "--seed" && hasValue) options.Seed = static_cast<std::uint32_t>(std::strtoul(args[++i].c_str(), nullptr, 10));
    else return Usage(err, programName);
  }
  return RunConsoleTest(options, out, err, stop);
}
