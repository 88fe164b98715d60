#pragma once
// What a screen reader hears of a radio button: a radio button, named by its caption, that tells
// whether it is the chosen one, also where it is not kept exclusive by Qt (a button alone in its
// container whose partner elsewhere the program keeps), which Qt's own interface would call a
// check box.
//
// Installed once for every radio button of the process.
void InstallAccessibleRadioButtons();
