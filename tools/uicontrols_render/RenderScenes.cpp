/*
 * Builds a sample toolbar and a sample menu out of the Dk item classes and turns each into a
 * picture. Both scenes start from the same base: an owner component, an image list filled from a
 * strip drawn here in code, and an empty root item on which the build functions then hang their
 * items. Rendering puts a temporary view and window around the scene's root and grabs the window's
 * contents, so the scene has to stay alive until the picture is returned.
 */
#include "RenderScenes.h"

#include <QPainter>

#include "Bitmap.h"
#include "Canvas.h"
#include "DkImageList.h"
#include "DkItems.h"
#include "DkView.h"
#include "DkViewWindow.h"
#include "ShortCut.h"

namespace {

// Stands in for the submenu item class: an item whose children open as a submenu.
class TSubmenuDemoItem : public TDkItem {
public:
  // The submenu bit is added to the style the base constructor set, and the cast is needed because
  // the OR yields a number.
  explicit TSubmenuDemoItem(TComponent* owner, bool dropdownArrow) : TDkItem(owner) {
    SetItemStyle(static_cast<TDkItemStyle>(ItemStyle() | dksSubmenu));
    if (dropdownArrow) SetOptions(DkOption(dkoDropdownArrow));
  }
};

// Draws from x + 3 to x + 12 and y + 1 to y + 14, so callers shift x and y to place it in a cell.
// It leaves the painter with a black pen and a white brush, and the shapes drawn next rely on that
// pen.
void Page(QPainter& p, int x, int y) {
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygon({QPoint(x + 3, y + 1), QPoint(x + 9, y + 1), QPoint(x + 12, y + 4), QPoint(x + 12, y + 14),
                          QPoint(x + 3, y + 14)}));
  p.drawLine(x + 9, y + 1, x + 9, y + 4);
  p.drawLine(x + 9, y + 4, x + 12, y + 4);
}

// Returns the item so that a caller can go on setting it up or add children to it. An image of -1
// stands for none.
TDkItem* Add(TDkCustomItem* parent, TDkItem* item, const char* caption, int image = -1) {
  item->SetCaption(caption);
  item->SetImageIndex(image);
  parent->Add(item);
  return item;
}

// The view is declared after the window and so is destroyed before it. A negative selectedIndex
// selects nothing.
QImage Render(const TRenderScene& scene, bool toolbar, int selectedIndex) {
  TDkViewWindow window;
  TDkView view(nullptr, nullptr, scene.Root, &window, toolbar, false, false);
  window.SetView(&view);
  window.FitToView();
  if (selectedIndex >= 0) view.Select(view.Viewer(selectedIndex));
  const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (toolbar) return shot;
  // The popup's raised frame, three pixels wide.
  TBitmap framed(shot.width() + 6, shot.height() + 6);
  TCanvas& c = framed.Canvas();
  c.Brush.Color = clMenu;
  // Background first, then the edge, then the grabbed picture 3 pixels in: a shot of 100 x 200
  // gives 106 x 206, with the frame left free on all four sides.
  c.FillRect(Rect(0, 0, framed.Width(), framed.Height()));
  TRect edge = Rect(0, 0, framed.Width(), framed.Height());
  c.DrawEdge(edge, EDGE_RAISED, BF_RECT);
  TBitmap inner;
  inner.SetImage(shot);
  c.Draw(3, 3, inner);
  return framed.Image().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// Eight cells of 16 x 16 side by side; picture n starts at x = 16 n. That order is the image index
// the scenes use, so moving a picture here changes what the items show.
QImage DemoButtonStrip() {
  QImage strip(8 * 16, 16, QImage::Format_RGB32);
  // Magenta is used by none of the pictures, so it marks background alone.
  strip.fill(qRgb(255, 0, 255));
  QPainter p(&strip);
  // new
  Page(p, 0, 0);
  // open: a yellow folder
  p.setPen(Qt::black);
  p.setBrush(QColor(255, 255, 0));
  p.drawPolygon(QPolygon({QPoint(17, 4), QPoint(21, 4), QPoint(22, 5), QPoint(29, 5), QPoint(29, 13), QPoint(17, 13)}));
  p.setBrush(QColor(192, 192, 0));
  p.drawPolygon(QPolygon({QPoint(19, 8), QPoint(31, 8), QPoint(29, 13), QPoint(17, 13)}));
  // save: a blue disk with a white label
  p.setBrush(QColor(0, 0, 128));
  p.drawRect(33, 1, 13, 13);
  p.setBrush(Qt::white);
  p.drawRect(36, 2, 7, 5);
  p.setBrush(QColor(192, 192, 192));
  p.drawRect(36, 10, 7, 4);
  // cut: scissors
  p.setBrush(Qt::NoBrush);
  p.drawLine(52, 1, 57, 9);
  p.drawLine(59, 1, 54, 9);
  p.drawEllipse(50, 9, 4, 4);
  p.drawEllipse(57, 9, 4, 4);
  // copy: two pages
  Page(p, 62, -1);
  // Drawn second, so it partly covers the first page.
  Page(p, 67, 2);
  // paste: a clipboard with a page
  p.setBrush(QColor(128, 64, 0));
  p.drawRect(81, 2, 10, 12);
  p.setBrush(QColor(192, 192, 192));
  p.drawRect(84, 1, 4, 2);
  Page(p, 84, 3);
  // grid
  p.setBrush(Qt::white);
  p.drawRect(97, 2, 12, 12);
  for (int i = 1; i < 3; ++i) {
    p.drawLine(97 + 4 * i, 2, 97 + 4 * i, 14);
    p.drawLine(97, 2 + 4 * i, 109, 2 + 4 * i);
  }
  // print
  Page(p, 111, -1);
  p.setBrush(QColor(192, 192, 192));
  p.drawRect(113, 7, 13, 6);
  p.setPen(QColor(0, 128, 0));
  p.drawPoint(124, 9);
  return strip;
}

namespace {

// The owner sits on the heap, so its address, which the image list and root were given, stays the
// same when the scene is moved to the caller.
TRenderScene NewScene() {
  TRenderScene scene;
  scene.Owner = std::make_unique<TComponent>();
  scene.Images = new TDkImageList(scene.Owner.get());
  TBitmap strip;
  strip.SetImage(DemoButtonStrip());
  scene.Images->SetImagesBitmap(strip);
  scene.Root = new TDkRootItem(scene.Owner.get());
  return scene;
}

}  // namespace

TRenderScene BuildToolbarScene() {
  TRenderScene scene = NewScene();
  TComponent* o = scene.Owner.get();
  TDkRootItem* root = scene.Root;
  root->SetImages(scene.Images);
  auto image = [&](const char* caption, int index) {
    TDkItem* item = Add(root, new TDkItem(o), caption, index);
    item->SetImages(scene.Images);
    return item;
  };
  // The numbers are cells of the strip: 0 is the page at x = 0, 7 the printer at x = 112.
  image("New", 0);
  image("Open", 1);
  image("Save", 2);
  root->Add(new TDkSeparatorItem(o));
  image("Cut", 3);
  image("Copy", 4);
  image("Paste", 5)->SetEnabled(false);
  root->Add(new TDkSeparatorItem(o));
  image("Grid", 6)->SetChecked(true);
  image("Print", 7);
  root->Add(new TDkSeparatorItem(o));
  // Has no children; it is here to show the drop-down arrow.
  Add(root, new TSubmenuDemoItem(o, true), "&Units");
  Add(root, new TDkItem(o), "&Run");
  return scene;
}

TRenderScene BuildMenuScene() {
  TRenderScene scene = NewScene();
  TComponent* o = scene.Owner.get();
  TDkRootItem* root = scene.Root;
  // Here the root alone gets the image list, as the submenu images; the items only carry an index.
  root->SetSubMenuImages(scene.Images);
  Add(root, new TDkItem(o), "&New", 0)->SetShortCut(ShortCut('N', ssCtrl));
  Add(root, new TDkItem(o), "&Open...", 1)->SetShortCut(ShortCut('O', ssCtrl));
  Add(root, new TDkItem(o), "&Save", 2)->SetShortCut(ShortCut('S', ssCtrl));
  root->Add(new TDkSeparatorItem(o));
  // The shortcut is part of the caption, after a tab, where the items above set it through
  // SetShortCut.
  Add(root, new TDkItem(o), "&Print\tCtrl+P", 7);
  TDkItem* recent = Add(root, new TSubmenuDemoItem(o, false), "&Recent Files");
  Add(recent, new TDkItem(o), "&1 Sample A.RAW");
  root->Add(new TDkSeparatorItem(o));
  // Checked without a picture; the next item is checked with one, so both cases appear.
  Add(root, new TDkItem(o), "&Toolbar")->SetChecked(true);
  Add(root, new TDkItem(o), "&Grid", 6)->SetChecked(true);
  TDkItem* paste = Add(root, new TDkItem(o), "&Paste", 5);
  paste->SetShortCut(ShortCut('V', ssCtrl));
  paste->SetEnabled(false);
  root->Add(new TDkSeparatorItem(o));
  // Function key codes follow one another, so VK_F1 + 3 is F4 and the shortcut is Alt+F4.
  Add(root, new TDkItem(o), "E&xit")->SetShortCut(ShortCut(VK_F1 + 3, ssAlt));
  return scene;
}

// Index 1 is passed for the toolbar and the menu alike, so each picture shows a selected item.
QImage RenderToolbar(const TRenderScene& scene) { return Render(scene, true, 1); }

QImage RenderMenu(const TRenderScene& scene) { return Render(scene, false, 1); }
