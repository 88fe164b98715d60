#pragma once
// One previewed page: the page's metafile played into a framed white sheet with a shadow of
// 2 pixels to the right and below, and the page's hyperlink areas under the mouse.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Geometry.h"
#include "RbHyperlinks.h"

class TCanvas;
class TMetafile;
class TRbPrinter;

// Draws a page into `rect`: the white sheet, the metafile stretched over it, the black frame
// and the shadow. Without a metafile only a framed sheet is drawn, and only when `framed`.
void DrawPageImage(const TMetafile* metafile, TCanvas& canvas, const TRect& rect, bool framed);

// A hyperlink area in page coordinates at 100 %.
struct TRbLinkArea {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  std::string Link;
};

using TRbPreviewHyperlinkEvent =
    std::function<void(TRbPrinter* sender, TRbHyperlinkEventType type, const std::string& link, bool& handled)>;

class TRbPreviewImage : public QWidget {
public:
  explicit TRbPreviewImage(QWidget* parent = nullptr);
  ~TRbPreviewImage() override;

  bool HasPage() const { return shownMetafile_ != nullptr; }
  // Shows page n of the printer (none when the printer has no such page yet).
  void ShowPage(int pageNumber);
  // The link under (x, y) in widget pixels, which also becomes CurrentLink; empty when none.
  std::string LinkAt(int x, int y);
  void SetOverLink(bool value);

  int ImageZoom = 100;
  TRbPrinter* ShownPrinter = nullptr;
  int ShownPage() const { return shownPage_; }
  const TMetafile* ShownMetafile() const { return shownMetafile_.get(); }
  std::vector<TRbLinkArea> LinkAreas;
  TRbPreviewHyperlinkEvent OnHyperlink;
  bool OverLink() const { return overLink_; }
  const std::string& CurrentLink() const { return currentLink_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  std::unique_ptr<TMetafile> shownMetafile_;
  int shownPage_ = 1;
  bool overLink_ = false;
  std::string currentLink_;
};
