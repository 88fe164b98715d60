/*
 * Turns shell folder ids into path strings and publishes them as properties of a component. The
 * getters differ only in the id they pass to FolderPath, which does the lookup and supplies the
 * fallback text. No path is kept in the component, so two reads can differ if the system's answer
 * changes in between. The class info pairs each getter with a setter that does nothing, which lets
 * a stream assign a value without effect.
 */
#include "SpecialFolders.h"

#include "EditConsts.h"
#include "ShellFolders.h"

// An empty answer from the lookup is what selects the fallback. The result is then a message and
// not a path, so a caller that builds file names has to compare it with kPathNotAvailable first.
std::string TSpecialFolders::FolderPath(int folderId) {
  std::string path = ShellFolderPath(folderId);
  return path.empty() ? std::string(kPathNotAvailable) : path;
}

// A new folder needs a getter here, its declaration in the class and an entry in the class info;
// without the entry it can be called from code but is not published.
std::string TSpecialFolders::BitBucket() const { return FolderPath(sfBitBucket); }
std::string TSpecialFolders::Controls() const { return FolderPath(sfControls); }
std::string TSpecialFolders::Desktop() const { return FolderPath(sfDesktop); }
std::string TSpecialFolders::DesktopDirectory() const { return FolderPath(sfDesktopDirectory); }
std::string TSpecialFolders::Drives() const { return FolderPath(sfDrives); }
std::string TSpecialFolders::Fonts() const { return FolderPath(sfFonts); }
std::string TSpecialFolders::NetHood() const { return FolderPath(sfNetHood); }
std::string TSpecialFolders::Network() const { return FolderPath(sfNetwork); }
std::string TSpecialFolders::Personal() const { return FolderPath(sfPersonal); }
std::string TSpecialFolders::Printers() const { return FolderPath(sfPrinters); }
std::string TSpecialFolders::Programs() const { return FolderPath(sfPrograms); }
std::string TSpecialFolders::Recent() const { return FolderPath(sfRecent); }
std::string TSpecialFolders::SendTo() const { return FolderPath(sfSendTo); }
std::string TSpecialFolders::StartMenu() const { return FolderPath(sfStartMenu); }
std::string TSpecialFolders::Startup() const { return FolderPath(sfStartup); }
std::string TSpecialFolders::Templates() const { return FolderPath(sfTemplates); }
std::string TSpecialFolders::AppData() const { return FolderPath(sfAppData); }
std::string TSpecialFolders::CommonAppData() const { return FolderPath(sfCommonAppData); }
std::string TSpecialFolders::CommonDocuments() const { return FolderPath(sfCommonDocuments); }

const TClassInfo& TSpecialFolders::StaticClassInfo() {
  // Every setter ignores its value.
  static const auto ignore = [](TSpecialFolders&, const std::string&) {};
  // Built once, on the first call. The quoted names identify the properties in saved forms, so
  // renaming one breaks the match with forms that already use it.
  static const TClassInfo info = TClassBuilder<TSpecialFolders>("TSpecialFolders", &TComponent::StaticClassInfo())
      .String("BitBucket", &TSpecialFolders::BitBucket, ignore)
      .String("Controls", &TSpecialFolders::Controls, ignore)
      .String("Desktop", &TSpecialFolders::Desktop, ignore)
      .String("DesktopDirectory", &TSpecialFolders::DesktopDirectory, ignore)
      .String("Drives", &TSpecialFolders::Drives, ignore)
      .String("Fonts", &TSpecialFolders::Fonts, ignore)
      .String("NetHood", &TSpecialFolders::NetHood, ignore)
      .String("Network", &TSpecialFolders::Network, ignore)
      .String("Personal", &TSpecialFolders::Personal, ignore)
      .String("Printers", &TSpecialFolders::Printers, ignore)
      .String("Programs", &TSpecialFolders::Programs, ignore)
      .String("Recent", &TSpecialFolders::Recent, ignore)
      .String("SendTo", &TSpecialFolders::SendTo, ignore)
      .String("StartMenu", &TSpecialFolders::StartMenu, ignore)
      .String("Startup", &TSpecialFolders::Startup, ignore)
      .String("Templates", &TSpecialFolders::Templates, ignore)
      .String("AppData", &TSpecialFolders::AppData, ignore)
      .String("CommonAppData", &TSpecialFolders::CommonAppData, ignore)
      .String("CommonDocuments", &TSpecialFolders::CommonDocuments, ignore)
      .Factory([](TComponent* owner) { return new TSpecialFolders(owner); })
      .Build();
  return info;
}
