#include "HelpCommands.h"

#include <QDesktopServices>
#include <QUrl>

#include <filesystem>

#include "DataModuleSetup.h"
#include "Dialogs.h"
#include "MainFormLifecycle.h"

THelpCommands::THelpCommands(std::string programFolder, std::function<void(const std::string&)> log,
                             std::function<bool(const std::string&)> opener)
    : folder_(WithSlash(std::move(programFolder))), log_(std::move(log)), opener_(std::move(opener)) {
  if (!opener_)
    opener_ = [](const std::string& file) {
      return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
    };
}

void THelpCommands::Report(const std::string& text) {
  if (log_) log_(text);
  MessageDlg(text, mtError, {mbOK});
}

void THelpCommands::ShowHelpContext(int context) {
  const std::string file = folder_ + kHelpFileName;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    const std::string missing = std::string("The help file ") + kHelpFileName + " is not installed.";
    // The manual covers what the help file would: it is offered in its place.
    if (std::filesystem::is_regular_file(folder_ + kManualFileName, ec)) {
      if (log_) log_(missing);
      if (MessageDlg(missing + "\nOpen the manual " + kManualFileName + " instead?", mtConfirmation, {mbYes, mbNo}) ==
          mrYes)
        OpenManual(1);
      return;
    }
    Report(missing);
    return;
  }
  if (log_) log_("Help context " + std::to_string(context) + ": " + file);
  if (!opener_(file)) Report(kHelpOpenFailed);
}

void THelpCommands::OpenManual(int tag) {
  const std::string file = folder_ + (tag == 1 ? kManualFileName : "");
  std::error_code ec;
  if (tag != 1 || !std::filesystem::is_regular_file(file, ec)) {
    Report("Error #2: The specified file was not found.");
    return;
  }
  if (!opener_(file)) Report(kHelpOpenFailed);
}
