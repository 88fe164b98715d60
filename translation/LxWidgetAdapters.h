#pragma once
// How a translator sees the Qt widgets and actions of a form: each under the class name the
// program's forms give that kind of control, with its text properties by the names a target
// list uses: Caption (a label's, button's or menu item's text, a group box's or tab's title,
// a window's title), Hint (the tool tip; a menu item's status tip), Items (a combo box's or
// list's entries), Cells (a grid's header titles and cells), Lines (a memo's lines) and, for
// a memo's own treatment, Text.
#include <functional>
#include <string>
#include <vector>

class QObject;
class QWidget;

struct TLxStringProperty {
  std::string Name;
  std::function<std::string(QObject*)> Get;
  std::function<void(QObject*, const std::string&)> Set;
};

// A list of texts; Set keeps the control's item index, selections and check marks.
struct TLxListProperty {
  std::string Name;
  std::function<std::vector<std::string>(QObject*)> Get;
  std::function<void(QObject*, const std::vector<std::string>&)> Set;
};

struct TLxWidgetAdapter {
  std::string ClassName;
  std::vector<TLxStringProperty> Strings{};
  std::vector<TLxListProperty> Lists{};
  bool MenuItem = false;   // captions carry accelerator marks
  bool Memo = false;       // translated as a whole text as well (the "Text" target)
  TLxStringProperty Text{};  // a memo's whole text (not among Strings: the memo's own treatment)
  bool ComboBox = false;   // its items are translated only while it is not hidden
};

// The adapter of `object` (an action, a menu, a control), or none for objects a translator
// leaves alone.
const TLxWidgetAdapter* LxAdapterFor(QObject* object);
// The class name of `object` as the program's forms name it: the adapter's, else the C++
// class of the object.
std::string LxClassNameOf(const QObject* object);
// The parts of `object` a translator treats as components of their own, in creation order:
// a container's child widgets that are not windows (menus excepted), a tab control's pages, a menu's actions;
// none for controls whose children are parts of the control itself.
std::vector<QObject*> LxChildObjects(QObject* object);
// True when a layout places `widget`, so its position follows the layout's direction.
bool LxLaidOut(const QWidget* widget);
// The C++ class name of a polymorphic object without namespaces ("TAboutBox").
std::string LxDemangledClassName(const std::type_info& type);
