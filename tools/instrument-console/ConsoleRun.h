#pragma once
// The console's test run: one test template run from homing to the lifted lid against the
// in-process simulated instrument, into a test database through the data module, the run
// control, the run stores and the instrument link, as the main window runs it. The log lines
// are printed as they come; the run ends with the SampleID written and its "Stress Data" rows.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "LivePlot.h"
#include "RawDataCollector.h"

struct ConsoleRunOptions {
  std::string TemplateName;     // a test template of the database, e.g. "{Quick Vuzi Function Test}"
  bool Fast = false;            // virtual time: the whole test runs in moments
  int ComNumber = 0;            // the instrument on COM n in real time; 0: the in-process simulator
  std::string DataFolder;       // holds "Sarnix.MDB"; empty: the shared folder sarnix-setup makes
  std::string Product = "Demo";
  std::string Batch = "1";
  std::optional<float> Weight;  // g; none: what the simulator's trough holds of its material
  std::string Material = "cohesive";  // the simulated bulk solid (BulkSolid::Names)
  std::optional<std::uint32_t> Seed;  // the simulated sample; none: a new one, printed
  ILivePlot* RawPlot = nullptr;       // the live plots the run draws into, if any
  ILivePlot* StressPlot = nullptr;
  RawPlotChoice RawChoice;            // what the raw-data plot draws
  std::function<void(std::int64_t runMs)> OnStep;  // after each step, with the time since the start
};

// The shared data folder that sarnix-setup creates, with a trailing "/".
std::string DefaultDataFolder();

// Runs the test. 0 when it reached "TEST COMPLETE", 1 otherwise (also when the database, the
// template or the instrument is missing). `stop`, once set (Ctrl-C), stops the test as the
// Stop button does.
int RunConsoleTest(const ConsoleRunOptions& options, std::ostream& out, std::ostream& err,
                   const std::atomic<bool>* stop = nullptr);

inline constexpr const char* kConsoleProgramName = "instrument-console";

// The name the console was started by (argv[0] without its folder; the package installs it as
// sarnix-console), kConsoleProgramName when there is none.
std::string ConsoleProgramName(const char* argv0);

// The modes "--list-templates" and "--run NAME [--fast | --com N] [--db DIR] [--product P]
// [--batch B] [--weight G] [--material M] [--seed S]": their exit code, or nullopt when `args`
// ask for neither. The usage text names the program `programName`.
std::optional<int> RunConsoleTemplateModes(const std::vector<std::string>& args, std::ostream& out,
                                           std::ostream& err, const std::atomic<bool>* stop = nullptr,
                                           const std::string& programName = kConsoleProgramName);
