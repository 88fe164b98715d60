/*
 * Decides who handles a followed link: a source registered by prefix or the desktop. FollowLink
 * reads the four-character head and passes the link on; the sources and the desktop opener live in
 * function-local statics shared by the whole program.
 */
#include "RbHyperlinks.h"

#include <QDesktopServices>
#include <QUrl>
#include <vector>

namespace {
std::vector<TRbHyperlinkSourceRecord>& Sources() {
  static std::vector<TRbHyperlinkSourceRecord> sources;
  return sources;
}

TRbDesktopOpener& Opener() {
  static TRbDesktopOpener opener;
  return opener;
}

std::string Upper4(const std::string& link) {
  std::string head = link.substr(0, 4);
  for (char& c : head) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return head;
}

void OpenOnDesktop(const std::string& address) {
  if (!DesktopMayOpen(address)) return;
  if (Opener())
    Opener()(address);
  else
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}
}  // namespace

void RegisterHyperlinkSource(TRbHyperlinkSourceRecord source) { Sources().push_back(std::move(source)); }

void ClearHyperlinkSources() { Sources().clear(); }

bool OfferHyperlink(TRbPrinter* printer, const std::string& link) {
  // Sources are tried in registration order, so a longer prefix must be registered before a
  // shorter one that begins it; an empty prefix takes every link. A source without a handler still
  // counts as taking the link.
  for (const TRbHyperlinkSourceRecord& source : Sources())
    if (link.compare(0, source.Prefix.size(), source.Prefix) == 0) {
      if (source.Handler) source.Handler(printer, link.substr(source.Prefix.size()));
      return true;
    }
  return false;
}

TRbDesktopOpener SetDesktopOpener(TRbDesktopOpener opener) {
  TRbDesktopOpener previous = std::move(Opener());
  Opener() = std::move(opener);
  return previous;
}

bool DesktopMayOpen(const std::string& address) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  // An address without a scheme, such as a relative path, fails the test below.
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == "http" || scheme == "https" || scheme == "file";
}

void FollowLink(TRbPrinter* printer, const std::string& link) {
  const std::string head = Upper4(link);
  if (head == "EXT:") {
    OpenOnDesktop(link.substr(4));
  } else if (head == "INT:") {
    // An internal link that no source takes ends here and never reaches the desktop.
    OfferHyperlink(printer, link.substr(4));
  } else if (!OfferHyperlink(printer, link)) {
    OpenOnDesktop(link);
  }
}
