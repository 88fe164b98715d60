#pragma once
// plotdemo print and plotdemo save-image: the plot's print job and its save-image dialog,
// driven without a user.

// argv: plotdemo print --pdf OUT.pdf. Prints a plot whose X axis shows 0 to 30 on three
// pages of 10 each into a PDF file. Returns the exit code.
int RunPrintDemo(int argc, char** argv);
// argv: plotdemo save-image OUT. Saves a plot through its save-image dialog, the file name
// given as the user's choice. Returns the exit code.
int RunSaveImageDemo(int argc, char** argv);
// argv: plotdemo preview OUT.png [SETTINGS.png]. Renders the print preview window of a plot
// (and its settings dialog) without showing them. Returns the exit code.
int RunPreviewDemo(int argc, char** argv);
