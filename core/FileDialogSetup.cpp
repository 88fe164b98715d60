/*
 * Only fills in the dialog's properties; showing it is left to the caller.
 */
#include "FileDialogSetup.h"

void SetupFileDialog(TOpenDialog& dialog, const std::string& title, const std::string& defaultExt,
                     const std::string& initialDir, const std::string& fileName, const std::string& filter) {
  dialog.Title = title;
  dialog.InitialDir = initialDir;
  dialog.DefaultExt = defaultExt;
  dialog.Filter = filter;
  // "txt" gives "*.txt", so defaultExt carries no dot.
  dialog.FileName = fileName.empty() ? "*." + defaultExt : fileName;
}
