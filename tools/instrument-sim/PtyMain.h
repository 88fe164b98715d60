#pragma once
// "instrument-sim --pty [COM number]": serves the simulator on a pseudo-terminal, prints the
// device path and the COM number it registered, and runs until interrupted.
#include "InstrumentSimulator.h"

int RunPtyServer(int comNumber, const SimulatorConfig& config = {});
