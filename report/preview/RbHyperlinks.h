#pragma once
// Hyperlinks of previewed pages. "EXT:" links are addresses for the desktop, "INT:" links go
// to the hyperlink sources registered by prefix, any other link to the sources first and then
// to the desktop. The desktop opens only "http", "https" and "file" addresses; anything else
// is ignored. Nothing in this system creates links or registers a source.
#include <functional>
#include <string>

class TRbPrinter;

enum TRbHyperlinkEventType { heCursorMoveOver, heCursorMoveAway, heGoto, heGotoNewWindow };

struct TRbHyperlinkSourceRecord {
  std::string Prefix;
  // Takes the printer and the link without the prefix.
  std::function<void(TRbPrinter* printer, const std::string& rest)> Handler;
};

void RegisterHyperlinkSource(TRbHyperlinkSourceRecord source);
void ClearHyperlinkSources();
// Hands the link to the first source whose prefix begins it; false when none takes it.
bool OfferHyperlink(TRbPrinter* printer, const std::string& link);

// Opens an address on the desktop; by default the platform's URL handler.
using TRbDesktopOpener = std::function<void(const std::string& address)>;
// Installs an opener (none: the platform's); returns the previous one.
TRbDesktopOpener SetDesktopOpener(TRbDesktopOpener opener);
// Whether the desktop may open the address ("http", "https" or "file", any letter case).
bool DesktopMayOpen(const std::string& address);

void FollowLink(TRbPrinter* printer, const std::string& link);
