#pragma once

// plotdemo annotations [--screenshot OUT.png]: a plot with an annotation of every kind and a
// table; in select mode the boxes are moved and resized with the mouse.
int RunAnnotationsDemo(int argc, char** argv);

// plotdemo layout-viewer [--screenshot OUT.png]: a plot beside its layout viewer; objects dragged
// in the viewer move in the plot at once.
int RunLayoutViewerDemo(int argc, char** argv);
