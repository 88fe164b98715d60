#pragma once
// The shell's special folders, answered from the XDG base and user directories.
#include <string>

// Folder identifiers of the shell, by their classic numbers.
enum ShellFolderId : int {
  sfDesktop = 0,
  sfPrograms = 2,
  sfControls = 3,
  sfPrinters = 4,
  sfPersonal = 5,
  sfStartup = 7,
  sfRecent = 8,
  sfSendTo = 9,
  sfBitBucket = 10,
  sfStartMenu = 11,
  sfDesktopDirectory = 16,
  sfDrives = 17,
  sfNetwork = 18,
  sfNetHood = 19,
  sfFonts = 20,
  sfTemplates = 21,
  sfAppData = 26,
  sfCommonAppData = 35,
  sfCommonDocuments = 46,
};

// The folder's path without a trailing separator, or an empty text when this system has no
// file-system folder for the identifier. Nothing is cached: every call reads the environment.
//   AppData          $XDG_CONFIG_HOME, else ~/.config
//   CommonAppData,
//   CommonDocuments  the machine's common data folder when it exists (CommonDataFolder.h:
//                    /var/lib/sarnix, shared by the PC's users), else $XDG_DATA_HOME, else
//                    ~/.local/share (the user's own, as in a developer's build)
//   Personal         $XDG_DOCUMENTS_DIR, else the user-dirs file, else ~/Documents
//   Desktop(Dir)     $XDG_DESKTOP_DIR, else the user-dirs file, else ~/Desktop
//   Templates        $XDG_TEMPLATES_DIR, else the user-dirs file, else ~/Templates
//   Fonts            ~/.local/share/fonts
// Virtual folders (control panel, printers, recycle bin, drives, network) and the start-menu
// family have no counterpart and answer empty.
std::string ShellFolderPath(int folderId);
