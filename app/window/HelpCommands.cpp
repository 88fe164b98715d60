/*
 * Opens the help file or the manual through the desktop and tells the user what went wrong when
 * that fails. A command checks that its file exists and hands it to the opener, whose outcome
 * comes back later through a callback; a failure is sorted by its exit status, if need be after
 * asking which program the desktop uses, and becomes a message. Such outcomes can arrive while an
 * earlier box is still up, so Report and ShowOpenFailed send their boxes through OneAtATime, which
 * keeps the shared record of the box in view and those waiting.
 */
#include "HelpCommands.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "DataModuleSetup.h"
#include "Dialogs.h"
#include "MainFormLifecycle.h"

namespace {

// What the desktop needs to open `file`.
std::string ViewerFor(const std::string& file) {
  // The extension keeps its dot and is matched in all small or all capital letters: "a.Pdf" gives
  // "a program that opens .Pdf files".
  const std::string ext = std::filesystem::path(file).extension().string();
  if (ext == ".pdf" || ext == ".PDF") return "a PDF viewer (for example evince or okular)";
  if (ext == ".chm" || ext == ".CHM") return "a viewer for CHM help files (for example xchm)";
  return "a program that opens " + (ext.empty() ? std::string("this file") : ext + " files");
}

// The kind of file, for "the program that opens ...".
std::string FilesLike(const std::string& file) {
  const std::string ext = std::filesystem::path(file).extension().string();
  if (ext == ".pdf" || ext == ".PDF") return "PDF files";
  if (ext == ".chm" || ext == ".CHM") return "CHM help files";
  return ext.empty() ? std::string("this file") : ext + " files";
}

// A negative status is the opener's mark for a crash, which has no exit status to name.
std::string StatusText(const DesktopOpenResult& result) {
  return result.exitStatus < 0 ? std::string("it crashed") : "exit status " + std::to_string(result.exitStatus);
}

}  // namespace

THelpCommands::THelpCommands(std::string programFolder, std::function<void(const std::string&)> log,
                             DesktopOpenerFunction opener, DesktopProgramFunction programFor)
    : folder_(WithSlash(std::move(programFolder))), log_(std::move(log)), opener_(std::move(opener)),
      programFor_(std::move(programFor)) {
  // A function the caller gives takes the place of the object's own lookup or opener. The defaults
  // capture `this`, so the object must stay at its address while they are in use.
  if (!programFor_)
    programFor_ = [this](const std::string& path, DesktopProgramDone done) { lookup_.Find(path, std::move(done)); };
  if (!opener_)
    opener_ = [this](const std::string& path, DesktopOpenDone done) { desktop_.Open(path, std::move(done)); };
}

// The log is written first and each time, even when the box has to wait or is dropped as a repeat.
void THelpCommands::Report(const std::string& text) {
  if (log_) log_(text);
  OneAtATime(text, [text] { MessageDlg(text, mtError, {mbOK}); });
}

// Runs `show` now, or queues it when called from within another box's showing. With box A up, an
// outcome B is queued and returns at once, a second A or B is dropped, and B shows when A is
// closed.
void THelpCommands::OneAtATime(const std::string& text, std::function<void()> show) {
  if (showing_) {
    // A box is up (the outcome of an earlier click): this one waits for it, unless it would say
    // the same again.
    const bool said = text == shown_ || std::any_of(waiting_.begin(), waiting_.end(),
                                                    [&text](const Waiting& w) { return w.text == text; });
    if (!said) waiting_.push_back({text, std::move(show)});
    return;
  }
  // Whatever ends the showing (a box that fails included), the next outcome shows its box.
  struct Done {
    // Runs on leaving the function in whatever way; were `showing_` left true, later boxes would
    // be queued and not shown.
    THelpCommands& help;
    ~Done() {
      help.shown_.clear();
      help.showing_ = false;
    }
  } done{*this};
  showing_ = true;
  shown_ = text;
  show();
  while (!waiting_.empty()) {
    // Taken out of the queue before it is shown, since the queue can grow while the box is up.
    Waiting next = std::move(waiting_.front());
    waiting_.pop_front();
    // Keeps the test for repeats comparing with the box now in view.
    shown_ = next.text;
    next.show();
  }
}

// The context goes only to the log; the opener is given the file alone.
void THelpCommands::ShowHelpContext(int context) {
  const std::string file = folder_ + kHelpFileName;
  std::error_code ec;
  // With an error code passed, a path that cannot be examined counts as missing instead of
  // throwing.
  if (!std::filesystem::is_regular_file(file, ec)) {
    const std::string missing = std::string("The help file ") + kHelpFileName + " is not installed.";
    // The manual covers what the help file would: it is offered in its place.
    if (std::filesystem::is_regular_file(folder_ + kManualFileName, ec)) {
      // Logged here because this question does not go through Report.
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
  Open(file);
}

// Tag 1 stands for the manual; another tag gets the "not found" message without a look at the
// disk.
void THelpCommands::OpenManual(int tag) {
  const std::string file = folder_ + (tag == 1 ? kManualFileName : "");
  std::error_code ec;
  if (tag != 1 || !std::filesystem::is_regular_file(file, ec)) {
    Report("Error #2: The specified file was not found.");
    return;
  }
  Open(file);
}

void THelpCommands::Open(const std::string& file) {
  // The file name is captured by value, since the outcome may come long after this call has
  // returned. Success is silent.
  opener_(file, [this, file](const DesktopOpenResult& result) {
    if (result.kind != DesktopOpenResult::Opened) OpenFailed(file, result);
  });
}

void THelpCommands::OpenFailed(const std::string& file, const DesktopOpenResult& result) {
  // The kind is tested before the status: a missing opener carries status 0, which says nothing.
  if (result.kind == DesktopOpenResult::OpenerMissing) {
    Report(std::string(kNoOpeningProgram) + "\nThe desktop's opener " + kDesktopOpenerProgram +
           " is missing: install the package xdg-utils and " + ViewerFor(file) + ".\nThe file is " + file + ".");
    return;
  }
  if (result.exitStatus == 2) {
    Report("Error #2: The specified file was not found.\nThe file is " + file + ".");
    return;
  }
  // 4: the program for the file failed; a desktop environment's opener also answers 4 when it
  // has none, so the desktop is asked which program that is. The window goes on meanwhile.
  if (result.exitStatus == 4) {
    // The result is copied for the later answer, while `program` is valid only during the
    // callback.
    programFor_(file, [this, file, result](const DesktopProgram& program) { ShowOpenFailed(file, result, &program); });
    return;
  }
  ShowOpenFailed(file, result, nullptr);
}

// `program` is the desktop's answer after status 4, or null when it was not asked; then the status
// alone decides the text.
void THelpCommands::ShowOpenFailed(const std::string& file, const DesktopOpenResult& result,
                                   const DesktopProgram* program) {
  // 3: no program for the file.
  bool noProgram = result.exitStatus == 3;
  std::string text;
  if (program) {
    // Only a given answer with no entry means that no program is set. A lookup that failed leaves
    // this false, and the text blames a program without naming it.
    noProgram = program->asked && program->entry.empty();
    if (!noProgram) {
      // For a PDF with the name "Viewer" and entry "viewer.desktop" this reads "The program that
      // opens PDF files, Viewer (viewer.desktop), ended with an error (exit status 4) on ...".
      std::string which = "The program that opens " + FilesLike(file);
      if (!program->entry.empty())
        which += program->name.empty() ? " (" + program->entry + ")"
                                       : ", " + program->name + " (" + program->entry + "),";
      text = std::string(kHelpOpenFailed) + "\n" + which + " ended with an error (" + StatusText(result) +
             ") on " + file + ".";
    }
  }
  // Still empty when no program is set or the desktop was not asked: the advice is then to install
  // a viewer.
  if (text.empty())
    text = std::string(noProgram ? kNoOpeningProgram : kHelpOpenFailed) + "\n" + kDesktopOpenerProgram +
           " could not open " + file + " (" + StatusText(result) + "): install " + ViewerFor(file) +
           " and try again.";
  if (log_) log_(text);
  const std::string folder = std::filesystem::path(file).parent_path().string();
  // The text without the question is what repeats are compared by. The folder is opened only after
  // a Yes, and its failure is just reported, with no further offer, so the questions cannot go
  // round in a circle.
  OneAtATime(text, [this, text, folder] {
    if (MessageDlg(text + "\nShow the folder " + folder + "?", mtError, {mbYes, mbNo}) != mrYes) return;
    opener_(folder, [this, folder](const DesktopOpenResult& shown) {
      if (shown.kind == DesktopOpenResult::Opened) return;
      Report(std::string(kHelpOpenFailed) + "\nThe folder " + folder + " could not be shown either (" +
             (shown.kind == DesktopOpenResult::OpenerMissing ? std::string(kDesktopOpenerProgram) + " is missing"
                                                              : StatusText(shown)) +
             ").");
    });
  });
}
