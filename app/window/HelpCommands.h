#pragma once
// Help and the manual. The help file "SarnixZuriPro.chm" and the manual "RZN.pdf" are looked
// for in the program folder and opened through the desktop (xdg-open, run as a process whose
// exit status is read). Help is asked for at the context number of the active page (Tests 1 ..
// Custom 6); the desktop cannot be given the number, so it is logged. A file that is not
// installed, or a desktop that cannot open it, is reported with a message and a log line naming
// the file and what to install (xdg-utils, a viewer for the file); when the desktop has no
// program for the file the folder is offered instead; when its program ran and failed, that
// program is named (as the desktop's xdg-mime tells it, asked without waiting: the box comes when
// it has answered). One box is shown at a time: outcomes of
// further clicks wait for it, and one that would say the same as a box shown or waiting is only
// logged. The program goes on; when the help file is
// missing and the manual is there, the manual is offered instead. (The help file's name:
// kHelpFileName.)
#include <deque>
#include <functional>
#include <string>

#include "DesktopOpener.h"

inline constexpr const char* kManualFileName = "RZN.pdf";
inline constexpr const char* kHelpOpenFailed = "Error Opening Help Application.";
inline constexpr const char* kNoOpeningProgram = "Error #31: The application used to open this file was not found.";

class THelpCommands {
public:
  // `opener` opens a file or folder through the desktop (by default xdg-open, TDesktopOpener);
  // `programFor` names the desktop's program for a file (by default xdg-mime,
  // TDesktopProgramLookup).
  THelpCommands(std::string programFolder, std::function<void(const std::string&)> log,
                DesktopOpenerFunction opener = {}, DesktopProgramFunction programFor = {});

  // help_bitemClick: the help file at the context of the page `pageIndex` (0 = Tests).
  void ShowHelpContext(int context);
  static int PageHelpContext(int pageIndex) { return pageIndex + 1; }
  // mni_HelpAppClick: the manual for a sender with Tag 1.
  void OpenManual(int tag);

private:
  void Report(const std::string& text);
  void Open(const std::string& file);
  void OpenFailed(const std::string& file, const DesktopOpenResult& result);
  // Says OpenFailed's message; `program` is the desktop's program for the file when it was asked.
  void ShowOpenFailed(const std::string& file, const DesktopOpenResult& result, const DesktopProgram* program);
  // Runs `show` (a box saying `text`) unless a box is up; see the class comment.
  void OneAtATime(const std::string& text, std::function<void()> show);

  std::string folder_;
  std::function<void(const std::string&)> log_;
  TDesktopOpener desktop_;
  TDesktopProgramLookup lookup_;
  DesktopOpenerFunction opener_;
  DesktopProgramFunction programFor_;
  struct Waiting {
    std::string text;
    std::function<void()> show;
  };
  bool showing_ = false;
  std::string shown_;
  std::deque<Waiting> waiting_;
};
