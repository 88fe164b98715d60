#pragma once
// The scenes the render tool draws: a toolbar of image buttons (one hot, one checked, one
// disabled, a drop-down) and a popup menu (images, shortcuts, a check mark, a disabled row, a
// submenu, the selected row). Built here once for the tool and its test.
#include <QImage>
#include <memory>

#include "Component.h"

class TDkImageList;
class TDkRootItem;

struct TRenderScene {
  std::unique_ptr<TComponent> Owner;  // owns the items and the image list
  TDkRootItem* Root = nullptr;
  TDkImageList* Images = nullptr;
};

// Eight 16 x 16 button images drawn on magenta: new, open, save, cut, copy, paste, grid, print.
QImage DemoButtonStrip();
TRenderScene BuildToolbarScene();
TRenderScene BuildMenuScene();
// The scenes drawn as a user would see them: the toolbar on its face, the menu in its
// raised popup frame.
QImage RenderToolbar(const TRenderScene& scene);
QImage RenderMenu(const TRenderScene& scene);
