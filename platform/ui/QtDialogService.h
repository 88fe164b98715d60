#pragma once
// The dialog service on Qt's own dialogs (not the desktop's native ones, so they behave the
// same everywhere).
#include "Dialogs.h"

class TQtDialogService : public TDialogService {
public:
  int MessageDlg(const std::string& caption, const std::string& message, TMsgDlgType type,
                 TMsgDlgButtons buttons, int helpContext) override;
  int Ask(const TQuestion& question) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool ExecuteFileDialog(TOpenDialog& dialog) override;
  bool ExecuteColorDialog(TColorDialog& dialog) override;
  bool ExecuteFontDialog(TFontDialog& dialog) override;
  // Qt's print dialog on a printer set up from the device (its printer when the system has
  // one of that name, its paper, orientation and the dialog's copies). Printing to a file is
  // not offered: the device decides where the output goes.
  bool ExecutePrintDialog(TPrintDialog& dialog) override;
};

// Qt's name-filter list ("Text (*.txt)") of a "Text|*.txt" filter.
std::string QtNameFilters(const std::string& filter);
