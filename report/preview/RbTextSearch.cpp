#include "RbTextSearch.h"

#include <QString>

#include "Application.h"
#include "Metafile.h"
#include "MetafileWalker.h"

namespace {
// Set while a search walks a metafile; a search started from an event handled meanwhile waits.
bool searchBusy = false;

struct BusyFlag {
  BusyFlag() {
    while (searchBusy && Application) Application->ProcessMessages();
    searchBusy = true;
  }
  ~BusyFlag() { searchBusy = false; }
};
}  // namespace

bool MetafileContainsText(const std::string& text, const TMetafile& metafile, bool matchCase) {
  BusyFlag busy;
  QString wanted = QString::fromStdString(text);
  if (wanted.isEmpty()) return false;  // an empty text is found nowhere
  if (!matchCase) wanted = wanted.toUpper();
  try {
    TMetafileWalker walker(metafile.Data().data(), metafile.Data().size());
    for (const TMetafileRecord& record : walker.Records()) {
      const std::u16string units = TMetafileWalker::RecordText(record);
      if (units.empty()) continue;
      QString recordText = QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
      if (!matchCase) recordText = recordText.toUpper();
      if (recordText.contains(wanted)) return true;
    }
  } catch (const std::exception&) {
    // A page that cannot be walked holds no text.
  }
  return false;
}
