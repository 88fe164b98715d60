#pragma once
// The shell's special folders as read-only string properties. Every read asks again
// (ShellFolderPath), so the answer follows the current user and machine; a folder this system
// lacks reads as "Path not available on this system". The setters drop their value, so a
// loaded form reports the machine it runs on, not the one it was saved on.
#include <string>

#include "Component.h"
#include "TypeInfo.h"

class TSpecialFolders : public TComponent {
public:
  using TComponent::TComponent;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // The folder's path, or the fallback text.
  static std::string FolderPath(int folderId);

  std::string BitBucket() const;
  std::string Controls() const;
  std::string Desktop() const;
  std::string DesktopDirectory() const;
  std::string Drives() const;
  std::string Fonts() const;
  std::string NetHood() const;
  std::string Network() const;
  std::string Personal() const;
  std::string Printers() const;
  std::string Programs() const;
  std::string Recent() const;
  std::string SendTo() const;
  std::string StartMenu() const;
  std::string Startup() const;
  std::string Templates() const;
  std::string AppData() const;
  std::string CommonAppData() const;
  std::string CommonDocuments() const;
};
