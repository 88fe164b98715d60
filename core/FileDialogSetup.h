#pragma once
// Prepares an open or save dialog the way every file command of the program does.
#include <string>

#include "Dialogs.h"

// Sets the dialog's title, initial folder, default extension and filter; its file name is
// `fileName` when that is not empty, otherwise "*." followed by the default extension.
void SetupFileDialog(TOpenDialog& dialog, const std::string& title, const std::string& defaultExt,
                     const std::string& initialDir, const std::string& fileName, const std::string& filter);
