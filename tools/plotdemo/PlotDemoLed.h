#pragma once
// plotdemo led [--active] OUT.png: the round LED in its three bevel styles at 96 pixels and
// the program's 18 x 18 connection lamp magnified, lit with --active, written into a PNG.
int RunLedDemo(int argc, char** argv);
