#pragma once
// plotdemo config: a demo plot's configuration and data files saved, or loaded into a new
// plot and compared with the demo plot.
int RunConfigDemo(int argc, char** argv);
