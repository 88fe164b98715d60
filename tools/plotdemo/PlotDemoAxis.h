#pragma once
// plotdemo axis: prints the ticks and label texts an axis generates for a range.

// argv[1] is "axis"; answers the exit code (2 for bad arguments).
int RunAxisDemo(int argc, char** argv);
