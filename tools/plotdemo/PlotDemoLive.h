#pragma once

// plotdemo live --sim OUT_DIR: a whole simulated flow function test in virtual time, its raw
// data drawn on a live plot into OUT_DIR/frame-NNNN.png once every simulated minute, and after
// the analysis the stress plot with the yield loci and Mohr circles as the last frame.
int RunLiveDemo(int argc, char** argv);
