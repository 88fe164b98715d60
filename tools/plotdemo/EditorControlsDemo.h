#pragma once
// plotdemo editor-controls [--screenshot OUT.png]: every editor control of the plot library
// on one editor form, to try by mouse and keyboard, or rendered offscreen into a PNG.
int RunEditorControlsDemo(int argc, char** argv);
