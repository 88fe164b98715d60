// Prints what the simulated instrument sends: its calibration reply or a few data frames,
// with the bytes that are not printable shown as <XX>.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "InstrumentSimulator.h"
#include "PtyMain.h"

namespace {

void Print(const std::string& bytes) {
  // The unsigned type keeps high bytes positive: 0x84 prints as <84>, where a sign-extended char
  // would print as <FFFFFF84>.
  for (unsigned char c : bytes) {
    if (c == '\r')
      std::printf("<0D>\n");
    else if (c < 32 || c >= 127)
      std::printf("<%02X>", c);
    else
      std::putchar(c);
  }
}

int Usage() {
  std::fprintf(stderr,
               "usage: instrument-sim calibration\n"
               "       instrument-sim frames [count] [frames-per-second] [seed]\n"
               "       instrument-sim --pty [com-number] [--material M] [--seed S]\n"
               "  M: free-flowing, cohesive (default), very-cohesive or stick-slip\n"
               "  S: the sample's seed; default a new one, printed\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string what = argv[1];
  SimulatorConfig config;
  if (what == "--pty") {
    int com = 0;
    std::string material = "cohesive";
    bool seeded = false;
    // The first positive number is the com number. A second one, a zero or an option left without
    // its value ends in the usage text.
    for (int i = 2; i < argc; ++i) {
      const std::string a = argv[i];
      if (a == "--material" && i + 1 < argc) material = argv[++i];
      else if (a == "--seed" && i + 1 < argc) {
        config.Seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        // Kept apart from the seed's value, so that --seed 0 is honoured and not replaced by a
        // random seed.
        seeded = true;
      } else if (com == 0 && std::atoi(a.c_str()) > 0) com = std::atoi(a.c_str());
      else return Usage();
    }
    if (!BulkSolid::Named(material, config.Sample.Solid)) return Usage();
    // The seed must be settled before the model is built below: the printed seed and fill weight
    // have to belong to the sample that the server then runs.
    if (!seeded) config.Seed = std::random_device{}();
    // What the operator would weigh into the 6-inch trough: the weight to enter for the run.
    const double fill = InstrumentSimulator(config).Model().FillGrams();
    std::fprintf(stderr, "instrument-sim: %s sample, seed %u, %.1f g in the trough\n", material.c_str(),
                 static_cast<unsigned>(config.Seed), fill);
    return RunPtyServer(com, config);
  }
  if (what == "calibration") {
    InstrumentSimulator sim(config);
    // The literal is split because a hex escape takes all the hex digits after it: "\x84000000"
    // would be one escape, out of range.
    sim.OnHostBytes(std::string("\x84") + "000000\r");
    Print(sim.Advance(1000));
    return 0;
  }
  if (what == "frames") {
    const int count = argc > 2 ? std::atoi(argv[2]) : 5;
    if (argc > 3) config.FramesPerSecond = std::atof(argv[3]);
    if (argc > 4) config.Seed = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
    // Text that is no number gives a count of 0 and is refused here. The negated comparison also
    // refuses a rate of NaN, which "<= 0" would let through.
    if (count <= 0 || !(config.FramesPerSecond > 0)) return Usage();
    InstrumentSimulator sim(config);
    sim.OnHostBytes(std::string("\x87") + "01\r");
    while (sim.FramesSent() < static_cast<std::uint64_t>(count)) Print(sim.Advance(1));
    return 0;
  }
  return Usage();
}
