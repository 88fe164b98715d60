/*
 * Turns a table of rows into tabs of editor controls and carries values between those controls and
 * an object's published properties. Build comes first and leaves one entry per row in controls_,
 * with byKey_ finding entries by property or control name. Load then fills the controls from an
 * object. A user's edit calls OnCommit, and Commit checks every number before it writes the first
 * property, in table order. Rows can carry flags, by which Load and Commit leave them out.
 */
#include "PlotEditorBinding.h"

#include <strings.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <algorithm>
#include <cctype>
#include <limits>
#include <stdexcept>

#include "Dialogs.h"
#include "PersistentFont.h"
#include "TabVisibility.h"
#include "StrConvert.h"
#include "TypeInfo.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "PlotPropertyRanges.h"
#include "xEditorButtons.h"
#include "xEditorChoices.h"
#include "xEditorColumnLayout.h"
#include "xEditorEdit.h"
#include "xValueConverter.h"

namespace {

// A tab's scroll area asks for room for its whole sheet, so that the editor opens at a size
// that shows every control; made smaller than that, it scrolls.
class TxSheetScrollArea : public QScrollArea {
public:
  // QScrollArea limits its own hint to a modest size, hence the sheet's hint plus the frame on
  // both sides: a frame 1 pixel wide adds 2 each way. Without a sheet the ordinary hint serves.
  QSize sizeHint() const override {
    const QWidget* sheet = widget();
    if (!sheet) return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    return sheet->sizeHint() + QSize(frame, frame);
  }
};

// Rows of one column before the next column begins, in the shape a tab asks for; a taller
// window holds more of them in a column.
constexpr int kLinesPerColumn = 7;

// Makes the keys of byKey_, so that look-ups ignore case. The cast matters: toupper is undefined
// for the negative values a plain char may hold.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Letters and digits of a caption ("Pointer 1 Position" -> "Pointer1Position").
std::string Identifier(const std::string& text) {
  std::string out;
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c))) out += c;
  return out;
}

// Numbers are parsed from this form, so blanks around them do no harm; messages still quote the
// text as it was typed.
std::string TrimmedValue(const std::string& text) {
  return QString::fromStdString(text).trimmed().toStdString();
}

// Ends a control's name after its property or caption. Kinds built on the same control share a
// suffix, so changing a row from IntegerEdit to FloatEdit does not rename its control.
const char* Suffix(TxBindKind kind) {
  switch (kind) {
    case TxBindKind::StringEdit:
    case TxBindKind::IntegerEdit:
    case TxBindKind::IntegerUpDown:
    case TxBindKind::FloatEdit:
    case TxBindKind::FloatConverter:
      return "Edit";
    case TxBindKind::CheckBox:
      return "CheckBox";
    case TxBindKind::Combo:
    case TxBindKind::EditableCombo:
    case TxBindKind::NameCombo:
      return "ComboBox";
    case TxBindKind::RadioGroup:
      return "RadioGroup";
    case TxBindKind::Color:
      return "ColorPicker";
    case TxBindKind::Font:
      return "FontPicker";
    case TxBindKind::Button:
      return "Button";
    case TxBindKind::OpenPicker:
      return "OpenPicker";
    case TxBindKind::SavePicker:
      return "SavePicker";
    case TxBindKind::Display:
      return "Display";
    case TxBindKind::Note:
      return "Note";
  }
  return "";
}

// The kinds CheckNumbers tests before a commit, all of them shown in an edit field.
bool IsNumeric(TxBindKind kind) {
  return kind == TxBindKind::IntegerEdit || kind == TxBindKind::IntegerUpDown || kind == TxBindKind::FloatEdit ||
         kind == TxBindKind::FloatConverter;
}

bool IsFloat(TxBindKind kind) { return kind == TxBindKind::FloatEdit || kind == TxBindKind::FloatConverter; }

// The kinds whose caption stands beside them (check boxes and radio groups carry their own).
bool HasSideCaption(TxBindKind kind) {
  return kind != TxBindKind::CheckBox && kind != TxBindKind::RadioGroup && kind != TxBindKind::Button &&
         kind != TxBindKind::OpenPicker && kind != TxBindKind::SavePicker && kind != TxBindKind::Note &&
         kind != TxBindKind::Font;
}

}  // namespace

// Fills everything but Name and Source, which keep their defaults. A NameCombo row needs its
// Source set afterwards if the default does not suit it, since that picks the list of names.
TxBindingRow BindingRow(std::vector<std::string> tab, TxBindKind kind, std::string caption, std::string property,
                        std::vector<std::string> items, std::string group, unsigned flags) {
  TxBindingRow r;
  r.Tab = std::move(tab);
  r.Kind = kind;
  r.Caption = std::move(caption);
  r.Property = std::move(property);
  r.Items = std::move(items);
  r.Group = std::move(group);
  r.Flags = flags;
  return r;
}

// A row without a property: Load, the number check and Commit pass over it. With an empty name the
// control is named after its caption.
TxBindingRow BindingAction(std::vector<std::string> tab, TxBindKind kind, std::string caption, std::string name,
                           std::string group) {
  TxBindingRow r = BindingRow(std::move(tab), kind, std::move(caption), {}, {}, std::move(group));
  r.Name = std::move(name);
  return r;
}

// One tab sheet: its controls flow in columns into the room the sheet has; a nested page
// control, when a row names a sub-page, stands to their right.
struct TxPlotEditorBinding::Tab {
  std::vector<std::string> Path;
  QWidget* Sheet = nullptr;
  QScrollArea* Page = nullptr;                   // the tab itself: the sheet, scrolled when too small
  TxComponentEditorPageControl* Host = nullptr;  // the page control the sheet is a tab of
  TxEditorColumnLayout* Columns = nullptr;
  int Lines = -1;  // of the column being filled in the tab's own shape; -1 before the first row
  std::string GroupName;
  QFormLayout* GroupLayout = nullptr;
  TxComponentEditorPageControl* SubPages = nullptr;
};

// After Build the controls hold pointers into rows_, so that vector must not grow, shrink or be
// replaced while they are in use.
TxPlotEditorBinding::TxPlotEditorBinding(std::string prefix, std::vector<TxBindingRow> rows,
                                         std::vector<std::vector<std::string>> tabOrder)
    : prefix_(std::move(prefix)), rows_(std::move(rows)), tabOrder_(std::move(tabOrder)) {}

// Defined here because Tab is complete only in this file, and destroying the owned tabs needs the
// full type.
TxPlotEditorBinding::~TxPlotEditorBinding() = default;

std::string TxPlotEditorBinding::NotANumberMessage(const std::string& caption, const std::string& text) {
  return caption + ": '" + text + "' is not a number.";
}

std::string TxPlotEditorBinding::OutOfRangeMessage(const std::string& caption, const std::string& text, int lowest,
                                                   int highest) {
  return caption + ": '" + text + "' is not between " + std::to_string(lowest) + " and " + std::to_string(highest) +
         ".";
}

// An int field cannot hold limits beyond int, and converting such a double would be undefined, so
// they are clamped first: an upper limit of 1e300 becomes 2147483647. On false both outputs are
// left as they were.
bool TxPlotEditorBinding::DrawableRange(const std::string& property, int& lowest, int& highest) {
  TxPlotPropertyRange range;
  if (!PlotPropertyRange(property, range)) return false;
  constexpr double kIntLow = std::numeric_limits<int>::min(), kIntHigh = std::numeric_limits<int>::max();
  lowest = static_cast<int>(std::clamp(range.Lowest, kIntLow, kIntHigh));
  highest = static_cast<int>(std::clamp(range.Highest, kIntLow, kIntHigh));
  return true;
}

// Captions repeat from group to group, so a message names both: group "Range" and caption
// "Minimum" give "Range Minimum".
std::string TxPlotEditorBinding::FieldCaption(const TxBindingRow& row) const {
  return row.Group.empty() ? row.Caption : row.Group + " " + row.Caption;
}

// ---- building ----

TxPlotEditorBinding::Tab& TxPlotEditorBinding::TabFor(TComponent& owner, TxComponentEditorPageControl& host,
                                                      const std::vector<std::string>& path) {
  // A path that is already known returns its tab, so this may be called for every row.
  for (auto& t : tabs_)
    if (t->Path == path) return *t;
  if (path.empty()) throw std::invalid_argument("editor binding row without a tab");
  TxComponentEditorPageControl* parentHost = &host;
  if (path.size() > 1) {
    // Parents are made on demand: {"Labels", "Cursor"} first creates "Labels", then a page control
    // inside it. The reference survives later additions to tabs_, which holds pointers to the
    // tabs.
    Tab& parent = TabFor(owner, host, {path.begin(), path.end() - 1});
    if (!parent.SubPages) {
      // The whole path goes into the name, so that page controls under different tabs do not share
      // one.
      std::string name;
      for (const auto& p : parent.Path) name += Identifier(p);
      parent.SubPages = new TxComponentEditorPageControl(&owner, parent.Sheet);
      parent.SubPages->SetName(prefix_ + name + "PageControl");
    }
    parentHost = parent.SubPages;
  }
  auto tab = std::make_unique<Tab>();
  tab->Path = path;
  tab->Host = parentHost;
  tab->Sheet = new QWidget;
  tab->Columns = new TxEditorColumnLayout(tab->Sheet);
  tab->Columns->setContentsMargins(6, 6, 6, 6);
  tab->Page = new TxSheetScrollArea;
  tab->Page->setFrameShape(QFrame::NoFrame);
  // Lets the sheet grow with the window, which gives the columns their room.
  tab->Page->setWidgetResizable(true);
  // The sheet must have its layout before this call, or the scroll area would not show it
  // properly. From here on the scroll area owns the sheet.
  tab->Page->setWidget(tab->Sheet);
  // No Tab stop of its own, where a screen reader would meet an unnamed filler: the keyboard
  // goes to the sheet's fields, and the page scrolls to the one that takes the focus. Named by
  // its tab for a reader's review.
  tab->Page->setFocusPolicy(Qt::NoFocus);
  tab->Page->setAccessibleName(QString::fromStdString(path.back()));
  parentHost->addTab(tab->Page, QString::fromStdString(path.back()));
  tabs_.push_back(std::move(tab));
  return *tabs_.back();
}

void TxPlotEditorBinding::Build(TComponent& owner, TxComponentEditorPageControl& host) {
  // Creating the listed tabs first fixes their order and brings up those that no row names; any
  // other tab follows in the order of the rows.
  for (const auto& path : tabOrder_) TabFor(owner, host, path);
  controls_.clear();
  byKey_.clear();
  controls_.reserve(rows_.size());
  for (const TxBindingRow& row : rows_) {
    if (!row.Property.empty()) {
      auto it = byKey_.find(Upper(row.Property));
      if (it != byKey_.end()) {  // written again from the first row's control
        // The copy shares the control but has its own row, so rows A, B, A are written in just
        // that order and the second write of A comes after B's setter. Both rows must be of kinds
        // that use the same control, since loading and writing cast by the row's kind.
        TxBoundControl again = controls_[it->second];
        again.Row = &row;
        controls_.push_back(again);
        continue;
      }
    }
    BuildRow(owner, row, TabFor(owner, host, row.Tab));
  }
  // Sub-pages stand to the right of the tab's own controls and take the room left.
  for (const auto& t : tabs_)
    if (t->SubPages) t->Columns->SetSide(t->SubPages);
}

// Makes the control for the row's kind, names it, pairs it with its helper and caption, places it
// in the tab and finally registers it for look-up.
void TxPlotEditorBinding::BuildRow(TComponent& owner, const TxBindingRow& row, Tab& tab) {
  QWidget* sheet = tab.Sheet;
  TxBoundControl c;
  c.Row = &row;
  // With prefix "X" an IntegerEdit on "LabelsPrecision" becomes "XLabelsPrecisionEdit"; a name
  // given in the row is taken as it is, without prefix or suffix.
  const std::string base = prefix_ + (row.Property.empty() ? Identifier(row.Caption) : row.Property);
  const std::string name = row.Name.empty() ? base + Suffix(row.Kind) : row.Name;
  int lines = 1;

  // OnCommit is read when the control fires, not now, so it may be set or changed after Build. The
  // handlers keep a pointer to this binding, which must therefore outlive any edit.
  auto commit = [this] {
    if (OnCommit) OnCommit();
  };

  switch (row.Kind) {
    case TxBindKind::StringEdit:
    case TxBindKind::IntegerEdit:
    case TxBindKind::FloatEdit:
    case TxBindKind::IntegerUpDown:
    case TxBindKind::FloatConverter:
    case TxBindKind::Display: {
      auto* edit = new TxComponentEditorEdit(&owner, sheet);
      c.Component = edit;
      c.Widget = edit;
      // A number field is as wide as a number of 15 digits with its sign and point.
      if (IsNumeric(row.Kind) || row.Kind == TxBindKind::Display) {
        const int wide = edit->fontMetrics().horizontalAdvance(QStringLiteral("-0.00000000000000")) + 12;
        edit->setMinimumWidth(wide);
        // In a large font the measured width can pass 110; taking the larger value keeps the
        // maximum from falling below the minimum.
        edit->setMaximumWidth(std::max(110, wide));
      }
      // A display field has no commit handler, and LoadRow and WriteRow pass over it, so its text
      // has to be set by other means.
      if (row.Kind == TxBindKind::Display) {
        edit->setReadOnly(true);
      } else {
        edit->OnUpdate = [commit](TxComponentEditorEdit*) { commit(); };
      }
      if (row.Kind == TxBindKind::IntegerUpDown) {
        auto* upDown = new TxUpDown(&owner, sheet);
        upDown->SetName(base + "UpDown");
        int lowest = 0, highest = 0;
        // The arrows get the same limits that CheckNumbers applies to typed text.
        if (DrawableRange(row.Property, lowest, highest)) {
          upDown->Min = lowest;
          upDown->Max = highest;
        } else {
          upDown->Min = 0;
          upDown->Max = 0;  // no limits: the property's setter has its own
        }
        upDown->SetAssociate(edit);
        upDown->setFixedWidth(16);
        c.Helper = upDown;
        c.HelperWidget = upDown;
      } else if (row.Kind == TxBindKind::FloatConverter) {
        auto* picker = new TxComponentEditorValueConverterPicker(&owner, sheet);
        picker->SetName(base + "ValueConverterPicker");
        picker->SetCaption("...");
        picker->SetAssociate(edit);
        picker->setFixedWidth(24);
        c.Helper = picker;
        c.HelperWidget = picker;
      }
      break;
    }
    case TxBindKind::CheckBox: {
      auto* box = new TxComponentEditorCheckBox(&owner, sheet);
      box->SetCaption(row.Caption);
      box->SetAlignment(taRightJustify);
      // Owner-drawn: the layout learns its size from the caption.
      box->AdjustSize();
      box->setMinimumSize(std::max(box->width(), 40), std::max(box->height(), 17));
      box->OnClick = [commit](TxComponentEditorCheckBox*) { commit(); };
      c.Component = box;
      c.Widget = box;
      break;
    }
    case TxBindKind::Combo:
    case TxBindKind::EditableCombo:
    case TxBindKind::NameCombo: {
      auto* combo = new TxComponentEditorComboBox(&owner, sheet);
      if (row.Kind == TxBindKind::EditableCombo) combo->SetEditable(true);
      for (const auto& item : row.Items) combo->AddItem(item);
      combo->OnChange = [commit](TxComponentEditorComboBox*) { commit(); };
      if (row.Kind == TxBindKind::NameCombo) {
        // The handler outlives this call, so it takes a copy of the name. Refilling at each
        // drop-down keeps the list in step with what NameSource returns at that moment.
        const std::string property = row.Property;
        combo->OnDropDown = [this, property](TxComponentEditorComboBox*) { RefillNameCombo(property); };
      }
      c.Component = combo;
      c.Widget = combo;
      break;
    }
    case TxBindKind::RadioGroup: {
      auto* group = new TxComponentEditorRadioGroup(&owner, sheet);
      group->SetCaption(row.Caption);
      group->SetItems(row.Items);
      group->SetColumns(row.Items.size() > 4 ? 2 : 1);
      // Rounds up: five items in two columns need (5 + 1) / 2 = 3 rows, four items in one column
      // need 4.
      const int rowsShown = static_cast<int>((row.Items.size() + group->Columns() - 1) / group->Columns());
      group->setMinimumHeight(22 + 18 * rowsShown);
      group->setMinimumWidth(140);
      group->OnClick = [commit](TxComponentEditorRadioGroup*) { commit(); };
      // The caption of the group counts as a line too.
      lines = rowsShown + 1;
      c.Component = group;
      c.Widget = group;
      break;
    }
    case TxBindKind::Color: {
      auto* picker = new TxComponentEditorColorPicker(&owner, sheet);
      picker->setMinimumSize(60, 21);
      picker->OnChange = [commit](TxComponentEditorColorPicker*) { commit(); };
      c.Component = picker;
      c.Widget = picker;
      break;
    }
    case TxBindKind::Font: {
      auto* picker = new TxComponentEditorFontPicker(&owner, sheet);
      picker->SetCaption(row.Caption);
      picker->OnChange = [commit](TxComponentEditorFontPicker*) { commit(); };
      c.Component = picker;
      c.Widget = picker;
      break;
    }
    // No handler is set here; the page finds the button by name and attaches its own, and the
    // pickers for opening and saving are left to it in the same way.
    case TxBindKind::Button: {
      auto* button = new TxComponentEditorButton(&owner, sheet);
      button->SetCaption(row.Caption);
      c.Component = button;
      c.Widget = button;
      break;
    }
    case TxBindKind::OpenPicker: {
      auto* picker = new TxComponentEditorOpenPicker(&owner, sheet);
      picker->SetCaption(row.Caption);
      c.Component = picker;
      c.Widget = picker;
      break;
    }
    case TxBindKind::SavePicker: {
      auto* picker = new TxComponentEditorSavePicker(&owner, sheet);
      picker->SetCaption(row.Caption);
      c.Component = picker;
      c.Widget = picker;
      break;
    }
    // A label is a widget but no component, so c.Component stays null and code that looks at it
    // must allow for that.
    case TxBindKind::Note: {
      auto* label = new QLabel(QString::fromStdString(row.Caption), sheet);
      label->setWordWrap(true);
      label->setObjectName(QString::fromStdString(name));
      c.Widget = label;
      break;
    }
  }
  if (c.Component) c.Component->SetName(name);
  if (c.Widget) c.Widget->setObjectName(QString::fromStdString(name));

  // The field: the control with its helper on the right.
  QWidget* field = c.Widget;
  if (c.HelperWidget) {
    field = new QWidget(sheet);
    auto* h = new QHBoxLayout(field);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(c.Widget, 1);
    h->addWidget(c.HelperWidget);
    h->addStretch(1);  // a field wider than its edit keeps the helper beside the edit
  }
  if (HasSideCaption(row.Kind)) {
    c.Label = new QLabel(QString::fromStdString(row.Caption), sheet);
    // The caption names its control, for the keyboard and for a screen reader alike: the
    // control may sit in a field of its own beside a helper, where the label is no sibling.
    if (c.Widget) {
      c.Label->setBuddy(c.Widget);
      if (c.Widget->accessibleName().isEmpty()) c.Widget->setAccessibleName(QString::fromStdString(row.Caption));
    }
  }

  // Place it: into the row's group box, or straight into the tab's columns. A caption stays
  // with its field and a group box with its members wherever the columns break.
  const auto newColumn = [&tab](int needed) {
    // Starting a column resets the count, and the caller then adds the lines it uses. With 6 lines
    // taken, a row needing 2 would make 8, over the limit of 7, and so opens a new column; -1
    // makes the first row open one as well.
    const bool fresh = tab.Lines < 0 || tab.Lines + needed > kLinesPerColumn;
    if (fresh) tab.Lines = 0;
    return fresh;
  };
  // Neighbouring rows of one group share a box. A row of the same tab with another group or none
  // ends it, and the same group named again later gets a second box.
  if (!row.Group.empty() && !(tab.GroupLayout && tab.GroupName == row.Group)) {
    // Asks for room for the title and one member, so that a box does not begin on the last line of
    // a column. Later members join without asking and may carry the count past the limit.
    const bool fresh = newColumn(2);
    auto* box = new TxComponentEditorGroupBox(nullptr, sheet);
    box->setTitle(QString::fromStdString(row.Group));
    tab.GroupLayout = new QFormLayout(box);
    tab.GroupLayout->setContentsMargins(6, 4, 6, 4);
    tab.GroupName = row.Group;
    tab.Columns->AddRow(nullptr, box, fresh);
    tab.Lines += 1;
  }
  if (row.Group.empty()) {
    // Forgetting the box here is what makes the next grouped row open a new one.
    tab.GroupLayout = nullptr;
    tab.GroupName.clear();
    tab.Columns->AddRow(c.Label, field, newColumn(lines));
  } else if (c.Label) {
    tab.GroupLayout->addRow(c.Label, field);
  } else {
    tab.GroupLayout->addRow(field);
  }
  tab.Lines += lines;

  // Taken before the entry is added, so it is the place the entry will have. The key by name is
  // the one way to find controls whose row has no property.
  const std::size_t index = controls_.size();
  if (!row.Property.empty()) byKey_[Upper(row.Property)] = index;
  byKey_[Upper(name)] = index;
  controls_.push_back(c);
}

// ---- look-up ----

const TxBoundControl* TxPlotEditorBinding::Find(const std::string& propertyOrName) const {
  // For a property that several rows name, this gives the first row's entry. The pointer goes into
  // controls_ and is good until the next Build.
  auto it = byKey_.find(Upper(propertyOrName));
  return it == byKey_.end() ? nullptr : &controls_[it->second];
}

QWidget* TxPlotEditorBinding::Widget(const std::string& propertyOrName) const {
  const TxBoundControl* c = Find(propertyOrName);
  return c ? c->Widget : nullptr;
}

QWidget* TxPlotEditorBinding::TabSheet(const std::vector<std::string>& path) const {
  for (const auto& t : tabs_)
    if (t->Path == path) return t->Sheet;
  return nullptr;
}

TxComponentEditorPageControl* TxPlotEditorBinding::SubPages(const std::vector<std::string>& path) const {
  for (const auto& t : tabs_)
    if (t->Path == path) return t->SubPages;
  return nullptr;
}

// The host holds the scroll area, not the sheet, so the index has to be asked for Page; asking for
// Sheet would give -1. An unknown path changes nothing.
void TxPlotEditorBinding::SetTabVisible(const std::vector<std::string>& path, bool visible) {
  for (const auto& t : tabs_)
    if (t->Path == path) SetTabShown(*t->Host, t->Host->indexOf(t->Page), visible);
}

// An unknown path counts as not visible.
bool TxPlotEditorBinding::TabVisible(const std::vector<std::string>& path) const {
  for (const auto& t : tabs_)
    if (t->Path == path) return t->Host->isTabVisible(t->Host->indexOf(t->Page));
  return false;
}

// Caption and helper go with the control, or they would be left standing alone. A name that is not
// found is ignored.
void TxPlotEditorBinding::SetControlVisible(const std::string& propertyOrName, bool visible) {
  const TxBoundControl* c = Find(propertyOrName);
  if (!c) return;
  if (c->Widget) c->Widget->setVisible(visible);
  if (c->Label) c->Label->setVisible(visible);
  if (c->HelperWidget) c->HelperWidget->setVisible(visible);
}

// ---- name combos ----

void TxPlotEditorBinding::FillNameCombo(const TxBoundControl& c, const std::string& select) {
  auto* combo = dynamic_cast<TxComponentEditorComboBox*>(c.Component);
  if (!combo) return;
  // Only the bracketed entries are translated; the names from NameSource appear as they are.
  auto tr = [this](const std::string& s) { return Translate ? Translate(s) : s; };
  std::vector<std::string> names = NameSource ? NameSource(c.Row->Source) : std::vector<std::string>{};
  combo->clear();
  // Channel lists put "<All>" first and have no "<None>". Others start with "<None>", and the two
  // axis sources that allow all axes end with "<All>": for X1 and X2 that gives <None>, X1, X2,
  // <All>.
  if (c.Row->Source == TxNameSource::ChannelsAll) {
    combo->AddItem(tr("<All>"));
    for (const auto& n : names) combo->AddItem(n);
  } else {
    combo->AddItem(tr("<None>"));
    for (const auto& n : names) combo->AddItem(n);
    if (c.Row->Source == TxNameSource::XAxesAll || c.Row->Source == TxNameSource::YAxesAll)
      combo->AddItem(tr("<All>"));
  }
  // MatchFixedString alone would ignore case, so the second flag is needed to tell "Axis" from
  // "axis". A name not in the list gives -1, which leaves nothing chosen.
  combo->SetItemIndexSilently(combo->findText(QString::fromStdString(select), Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

void TxPlotEditorBinding::RefillNameCombo(const std::string& property) {
  const TxBoundControl* c = Find(property);
  if (!c || c->Row->Kind != TxBindKind::NameCombo) return;
  auto* combo = dynamic_cast<TxComponentEditorComboBox*>(c->Component);
  // Read before the refill, which clears the list. The choice therefore survives if its name is
  // still there, and is dropped if not.
  const std::string previous = combo && combo->ItemIndex() >= 0 ? combo->Text() : std::string();
  FillNameCombo(*c, previous);
}

void TxPlotEditorBinding::RefillNameCombos() {
  for (const auto& c : controls_)
    if (c.Row->Kind == TxBindKind::NameCombo) RefillNameCombo(c.Row->Property);
}

// The list is filled afresh from NameSource, so the rename must already show there when this is
// called; otherwise the new name is not found and the choice is lost. Combos showing another name
// are not touched.
void TxPlotEditorBinding::RenameInNameCombos(const std::string& oldName, const std::string& newName) {
  for (const auto& c : controls_) {
    if (c.Row->Kind != TxBindKind::NameCombo) continue;
    auto* combo = dynamic_cast<TxComponentEditorComboBox*>(c.Component);
    if (combo && combo->ItemIndex() >= 0 && combo->Text() == oldName) FillNameCombo(c, newName);
  }
}

// ---- load ----

const TPropInfo& TxPlotEditorBinding::Property(const TPersistent& object, const std::string& name) const {
  const TPropInfo* p = object.ClassInfo().FindProperty(name);
  if (!p) throw EInvalidOperation("Property " + name + " does not exist in " + object.ClassName());
  return *p;
}

// Casts the control by the row's kind, which must match what BuildRow made for it.
void TxPlotEditorBinding::LoadRow(const TxBoundControl& c, const TPersistent& object) {
  const TxBindingRow& row = *c.Row;
  const TPropInfo& p = Property(object, row.Property);
  switch (row.Kind) {
    case TxBindKind::StringEdit:
      static_cast<TxComponentEditorEdit*>(c.Widget)->SetStringSilently(p.GetString(object));
      break;
    case TxBindKind::IntegerEdit:
    case TxBindKind::IntegerUpDown:
      static_cast<TxComponentEditorEdit*>(c.Widget)->SetIntegerSilently(static_cast<int>(p.GetOrdinal(object)));
      break;
    case TxBindKind::FloatEdit:
    case TxBindKind::FloatConverter: {
      auto* edit = static_cast<TxComponentEditorEdit*>(c.Widget);
      // A float field may also stand for an integer property, which is then read as an ordinal.
      const double value = p.Kind == tkFloat ? p.GetFloat(object) : static_cast<double>(p.GetOrdinal(object));
      edit->SetFloatSilently(value);
      // The text may show fewer digits than the value has. Keeping both lets WriteRow put back the
      // exact value while the text is unchanged.
      loadedFloats_[&row] = {edit->AsString(), value};
      break;
    }
    case TxBindKind::CheckBox:
      static_cast<TxComponentEditorCheckBox*>(c.Component)->SetCheckedSilently(p.GetOrdinal(object) != 0);
      break;
    case TxBindKind::Combo: {
      auto* combo = static_cast<TxComponentEditorComboBox*>(c.Component);
      const auto v = p.GetOrdinal(object);
      // A value outside the list selects nothing: with three items, 5 or -2 gives -1.
      combo->SetItemIndexSilently(v >= 0 && v < combo->count() ? static_cast<int>(v) : -1);
      break;
    }
    case TxBindKind::EditableCombo: {
      // It commits at every key: a reload while the user types must not move the cursor.
      auto* combo = static_cast<TxComponentEditorComboBox*>(c.Component);
      const std::string value = p.GetString(object);
      if (combo->Text() != value) combo->SetTextSilently(value);
      break;
    }
    case TxBindKind::NameCombo:
      FillNameCombo(c, p.GetString(object));
      break;
    case TxBindKind::RadioGroup:
      static_cast<TxComponentEditorRadioGroup*>(c.Component)->SetItemIndexSilently(static_cast<int>(p.GetOrdinal(object)));
      break;
    case TxBindKind::Color:
      static_cast<TxComponentEditorColorPicker*>(c.Component)->SetColorSilently(static_cast<TColor>(p.GetOrdinal(object)));
      break;
    case TxBindKind::Font:
      // A missing object or one of another type leaves the picker as it was.
      if (auto* font = dynamic_cast<TPersistentFont*>(p.GetObject(object)))
        static_cast<TxComponentEditorFontPicker*>(c.Component)->SetFont(font->Value());
      break;
    default:
      break;
  }
}

// One shared bit is enough to leave a row out: with skip = 4, a row with flags 6 is passed over
// and one with flags 2 is loaded.
void TxPlotEditorBinding::Load(const TPersistent& object, unsigned skip) {
  for (const auto& c : controls_) {
    if (c.Row->Property.empty() || (c.Row->Flags & skip) != 0) continue;
    LoadRow(c, object);
  }
}

// ---- commit ----

bool TxPlotEditorBinding::RowNumberOk(const TxBoundControl& c, std::string& text) const {
  text = static_cast<TxComponentEditorEdit*>(c.Widget)->AsString();
  const std::string trimmed = TrimmedValue(text);
  if (trimmed.empty()) return false;
  if (IsFloat(c.Row->Kind)) {
    double v = 0;
    return TryStrToFloat(trimmed, v);
  }
  // Integer fields go through the integer parser, so "1.5" fails here although a float field would
  // take it.
  int v = 0;
  return TryStrToInt(trimmed, v);
}

// Stops at the first bad field, so the user gets one message at a time. Rows under the skip flags
// are left alone, and Commit must pass the same flags for both steps, or it could write a number
// nobody checked.
bool TxPlotEditorBinding::CheckNumbers(const TPersistent& object, unsigned skip) {
  for (const auto& c : controls_) {
    if (!IsNumeric(c.Row->Kind) || c.Row->Property.empty() || (c.Row->Flags & skip) != 0) continue;
    std::string text;
    std::string message;
    int lowest = 0, highest = 0;
    if (!RowNumberOk(c, text)) {
      message = NotANumberMessage(FieldCaption(*c.Row), text);
    } else if (!IsFloat(c.Row->Kind) && DrawableRange(c.Row->Property, lowest, highest)) {
      // Cannot fail, since RowNumberOk has just parsed the same trimmed text.
      const int v = StrToInt(TrimmedValue(text));
      if (v < lowest || v > highest) message = OutOfRangeMessage(FieldCaption(*c.Row), text, lowest, highest);
    } else if (TxPlotPropertyRange range; IsFloat(c.Row->Kind) && PlotPropertyRange(c.Row->Property, range)) {
      double v = 0;
      TryStrToFloat(TrimmedValue(text), v);
      // Written as a negation so that a NaN, for which both comparisons are false, is rejected
      // too.
      if (!(v >= range.Lowest && v <= range.Highest))
        message = FieldCaption(*c.Row) + ": '" + text + "' is not between " + FloatToStr(range.Lowest) + " and " +
                  FloatToStr(range.Highest) + ".";
    }
    if (message.empty()) continue;
    DialogService().MessageDlg("", message, mtError, {mbOK}, 0);
    // Puts the property's present value back into the field, so that the rejected text does not
    // fail again at the next commit.
    LoadRow(c, object);
    return false;
  }
  return true;
}

void TxPlotEditorBinding::WriteRow(const TxBoundControl& c, TPersistent& object) {
  const TxBindingRow& row = *c.Row;
  const TPropInfo& p = Property(object, row.Property);
  // A property without a setter is passed over, and OnWrite is not told of it. Otherwise OnWrite
  // runs before the setter, while the object still holds the old value, and gets the name as the
  // class publishes it.
  auto writeOrdinal = [&](std::int64_t v) {
    if (!p.SetOrdinal) return;
    if (OnWrite) OnWrite(p.Name);
    p.SetOrdinal(object, v);
  };
  switch (row.Kind) {
    case TxBindKind::StringEdit:
      if (OnWrite) OnWrite(p.Name);
      p.SetString(object, static_cast<TxComponentEditorEdit*>(c.Widget)->AsString());
      break;
    case TxBindKind::IntegerEdit:
    case TxBindKind::IntegerUpDown: {
      // Relies on CheckNumbers having accepted the text; called on its own with other text, the
      // conversion would fail.
      const int v = StrToInt(TrimmedValue(static_cast<TxComponentEditorEdit*>(c.Widget)->AsString()));
      // An integer field may stand for a float property, the reverse of the case in LoadRow.
      if (p.Kind == tkFloat) {
        if (OnWrite) OnWrite(p.Name);
        p.SetFloat(object, v);
      } else {
        writeOrdinal(v);
      }
      break;
    }
    case TxBindKind::FloatEdit:
    case TxBindKind::FloatConverter: {
      const std::string text = static_cast<TxComponentEditorEdit*>(c.Widget)->AsString();
      auto loaded = loadedFloats_.find(&row);
      // For a value of 1/3 the field shows a finite row of threes, and parsing that would change
      // the property a little at each commit. While the text equals the loaded one, the stored
      // double is written instead.
      const double v = loaded != loadedFloats_.end() && loaded->second.first == text ? loaded->second.second
                                                                                     : StrToFloat(TrimmedValue(text));
      if (OnWrite) OnWrite(p.Name);
      if (p.Kind == tkFloat)
        p.SetFloat(object, v);
      else
        p.SetOrdinal(object, static_cast<std::int64_t>(v));
      break;
    }
    case TxBindKind::CheckBox:
      writeOrdinal(static_cast<TxComponentEditorCheckBox*>(c.Component)->Checked() ? 1 : 0);
      break;
    case TxBindKind::Combo:
    case TxBindKind::RadioGroup: {
      const int index = row.Kind == TxBindKind::Combo
                            ? static_cast<TxComponentEditorComboBox*>(c.Component)->ItemIndex()
                            : static_cast<TxComponentEditorRadioGroup*>(c.Component)->ItemIndex();
      // No item chosen (a value the list does not know was loaded): the property keeps it.
      if (index >= 0) writeOrdinal(index);
      break;
    }
    case TxBindKind::EditableCombo:
    case TxBindKind::NameCombo:
      if (OnWrite) OnWrite(p.Name);
      p.SetString(object, static_cast<TxComponentEditorComboBox*>(c.Component)->Text());
      break;
    case TxBindKind::Color:
      writeOrdinal(static_cast<TxComponentEditorColorPicker*>(c.Component)->Color());
      break;
    case TxBindKind::Font: {
      // This font lives only until the end of the case, so a setter has to copy from it and not
      // keep the pointer. Without a setter the property's existing font object is changed in
      // place.
      TPersistentFont font;
      font.Assign(static_cast<TxComponentEditorFontPicker*>(c.Component)->Font());
      if (OnWrite) OnWrite(p.Name);
      if (p.SetObject)
        p.SetObject(object, &font);
      else if (auto* target = dynamic_cast<TPersistentFont*>(p.GetObject(object)))
        target->Assign(font);
      break;
    }
    default:
      break;
  }
}

// False means that a number was rejected and no property was written. Once writing has begun there
// is no way back: if a setter throws, the rows before it stay written.
bool TxPlotEditorBinding::Commit(TPersistent& object, unsigned skip) {
  if (!CheckNumbers(object, skip)) return false;
  for (const auto& c : controls_) {
    if (c.Row->Property.empty() || (c.Row->Flags & skip) != 0) continue;
    // Rows are written in table order, so where one setter affects another property, the order of
    // the rows decides the outcome.
    WriteRow(c, object);
  }
  return true;
}
