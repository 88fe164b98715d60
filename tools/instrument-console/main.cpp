// Connects to the instrument (or to the simulated one on a virtual USB converter), reads its
// calibration block, streams data frames and prints the log lines and the decoded readings;
// or runs a whole test of a test template against the simulated instrument (ConsoleRun).
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ConsoleLink.h"
#include "ConsoleRun.h"
#include "FloatFormat.h"
#include "InstrumentSide.h"
#include "InstrumentSimulator.h"
#include "ProgramState.h"
#include "Registry.h"
#include "TempFolder.h"
#include "TestSequencerStores.h"
#include "UsbPortNames.h"
#include "VirtualFtdiDriver.h"

namespace {

// Set by the signal handler and polled by the wait and streaming loops below; the template modes
// get it as their stop flag.
std::atomic<bool> g_stop{false};
// Storing the flag is all the handler does, so that the loops end by themselves and main returns
// normally, which lets the destructors remove the temporary folder.
void OnSignal(int) { g_stop = true; }

// The same serial names the virtual device and its registry key; that match is what ties the
// device to COM 250.
constexpr const char* kSimSerial = "SXSIM001";
constexpr int kSimComNumber = 250;

// Returns the exit code 2, so a caller can write "return Usage(name)". The indent is as wide as
// the program name and lines up the continuation row.
int Usage(const std::string& name) {
  const std::string indent(name.size(), ' ');
  std::fprintf(stderr,
               "usage: %s --sim [--seconds N]\n"
               "       %s --com N [--seconds N]\n"
               "       %s --list-templates\n"
               "       %s --run NAME [--fast | --com N] [--db DIR] [--product P] [--batch B] [--weight G]\n"
               "       %s   [--material free-flowing|cohesive|very-cohesive|stick-slip] [--seed S]\n",
               name.c_str(), name.c_str(), name.c_str(), name.c_str(), indent.c_str());
  return 2;
}

// A machine registry of its own that gives the simulated converter its COM number.
std::string WriteSimRegistry(const std::filesystem::path& folder) {
  // The file lies in the run's temporary folder, so it goes away with it and the machine's own
  // settings stay untouched.
  const std::string file = (folder / "machine.reg").string();
  TRegistry reg(TRegistryFiles{file, ""});
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKey(UsbDeviceParametersKey(kSimSerial), true)) throw Exception("Cannot write " + file);
  reg.WriteString("PortName", "COM" + std::to_string(kSimComNumber));
  return file;
}

std::string ReadingLine(const InstrumentReading& r) {
  auto f = [](float v, int digits) { return FloatToStrF(v, ffFixed, 15, digits); };
  return "Load " + f(r.AxialLoad, 1) + " g  Lid " + f(r.AxialDistance, 3) + " mm  Torque " + f(r.TorsionalLoad, 2) +
         "  Travel " + f(r.TorsionalDistance, 3) + " mm  " + f(r.Temperature, 1) + " C  " + f(r.Humidity, 1) + " %RH";
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // Installed, the console is called sarnix-console: its usage says the name it was started by.
  const std::string name = ConsoleProgramName(argc > 0 ? argv[0] : nullptr);
  // Tried first, because "--com" also belongs to "--run". No value means that the arguments ask
  // for neither template mode, and the options are then read here.
  if (const auto code = RunConsoleTemplateModes({argv + 1, argv + argc}, std::cout, std::cerr, &g_stop, name))
    return *code;
  bool sim = false;
  int com = 0;
  double seconds = 10;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that lacks its value fails the i + 1 test and ends in the usage text, as an
    // unknown word does.
    if (a == "--sim") sim = true;
    else if (a == "--com" && i + 1 < argc) com = std::atoi(argv[++i]);
    else if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
    else return Usage(name);
  }
  // atoi gives 0 for text that is no number, so "--com abc" ends here too. With --sim the number
  // is replaced further down.
  if (!sim && com <= 0) return Usage(name);

  try {
    Clock& clock = DefaultClock();
    auto log = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    // Declared before the objects that use its path, so it is destroyed after them.
    TempFolder folder("sarnix-console-");

    // The driver and the simulator are declared ahead of the instrument side, which holds a
    // reference to the driver, and so outlive it.
    VirtualFtdiDriver virtualDriver;
    std::unique_ptr<InstrumentSimulator> simulator;
    FtdiDriver* driver = &DefaultFtdiDriver();
    if (sim) {
      simulator = std::make_unique<InstrumentSimulator>();
      virtualDriver.AddDevice(kSimSerial);
      virtualDriver.SetPeer(kSimSerial, {[&](std::string_view b) { simulator->OnHostBytes(b); },
                                         [&](std::int64_t ms) { return simulator->Advance(ms); }});
      // The port name must be in place before the ports are listed, or COM 250 would not be found
      // as the simulated converter.
      setenv("SARNIX_MACHINE_REGISTRY", WriteSimRegistry(folder.Path()).c_str(), 1);
      driver = &virtualDriver;
      com = kSimComNumber;
      virtualDriver.StartRealTimePeers();
    }

    // The instrument side as the main window builds it; no test runs, so nothing is stored.
    ConsoleCallQueue queue;
    ConsoleLinkView view;
    ConsoleRunView runView(std::cerr);
    NoRunData samples;
    MemoryStepTable steps;
    MemoryStressData stress;
    // The link's calls are posted to the queue and run when this function pumps it, so every wait
    // below has to be a Pump and not a plain sleep.
    InstrumentSide side({clock, view, view, runView, samples, steps, stress, log, nullptr, nullptr, folder.Path() + "/"},
                        {*driver, [&](std::function<void()> call) { queue.Post(std::move(call)); }});
    if (TUSBComPort* usb = side.USBPort())
      usb->OnHandlerException = [](std::exception_ptr e) {
        // Rethrown here because an exception_ptr gives its message only through a catch.
        try {
          std::rethrow_exception(e);
        } catch (const std::exception& x) {
          std::fprintf(stderr, "Error: %s\n", x.what());
        }
      };
    InstrumentLink& link = side.Link();
    // Lets the link wait for something while the queued calls go on being handled.
    link.PumpWait = [&](int ms) { queue.Pump(clock, ms); };

    link.ListUSBComPorts();
    std::printf("Connecting to COM%d (%s)\n", com, link.IsUSBComPort(com) ? "USB" : "RS-232");
    link.ConnectPort(com);
    // At most 20 rounds of 100 ms; a connection, an open error or a stop signal ends the wait
    // sooner.
    for (int waited = 0; waited < 2000 && !link.Connected() && link.OpenError().empty() && !g_stop; waited += 100) queue.Pump(clock, 100);
    if (!link.Connected()) {
      if (!link.OpenError().empty()) {
        std::fprintf(stderr, "Cannot open %s\n", link.OpenError().c_str());
        // A port this account may not open: which group may, as the window says it.
        if (!link.AccessProblem().empty()) std::fprintf(stderr, "%s\n", link.AccessProblem().c_str());
      } else
        std::fprintf(stderr, "COM%d: no calibration block came back within 2 s\n", com);
      std::printf("No Instrument Connected.\n");
      link.DisconnectInstrument();
      // Pumping for 0 ms gives the calls left by the disconnect their turn before the simulated
      // peer stops.
      queue.Pump(clock, 0);
      if (simulator) virtualDriver.StopRealTimePeers();
      return 1;
    }
    std::printf("Instrument serial number: %s\nCalibration date: %s\nFirmware: %s\n", side.pad.SerialNo.c_str(),
                side.pad.CalDate.c_str(), link.FWVer().c_str());

    link.SetStreaming(true);
    // Fractions count: "--seconds 0.5" gives 500 ms. The time is checked between pumps, so the run
    // can pass the end by up to about one pump.
    const std::int64_t end = clock.MonotonicMs() + static_cast<std::int64_t>(seconds * 1000);
    while (!g_stop && clock.MonotonicMs() < end) {
      queue.Pump(clock, 500);
      // Prints the latest decoded values about twice a second, not one line per frame.
      std::printf("%s\n", ReadingLine(CurrentReading).c_str());
      std::fflush(stdout);
    }
    link.DisconnectInstrument();
    queue.Pump(clock, 0);
    if (simulator) virtualDriver.StopRealTimePeers();
    if (link.DroppedFrames() > 0) std::printf("Damaged frames dropped: %llu\n",
                                              static_cast<unsigned long long>(link.DroppedFrames()));
    // A stop by Ctrl-C during streaming also counts as success.
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Error: %s\n", e.what());
    return 1;
  }
}
