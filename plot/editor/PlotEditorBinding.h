#pragma once
// The binding table of a plot editor page: one row per control, in the order the page writes
// its properties. A binding builds its controls into a page control (tabs and nested
// sub-pages as the rows name them), sets them silently from an object and writes every
// property of the page back into an object, row by row, through the published-property
// registry.
//
// A numeric field whose trimmed text is blank or no number of the property's type is refused
// at commit: a message names the field and the text, the field shows the object's value
// again, and nothing of the page is written.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QWidget;
class TComponent;
class TPersistent;
struct TPropInfo;
class TxComponentEditorPageControl;

enum class TxBindKind {
  StringEdit,
  IntegerEdit,
  IntegerUpDown,   // integer edit with an up-down button
  FloatEdit,
  FloatConverter,  // float edit with a value-converter picker ("...")
  CheckBox,
  Combo,           // drop-down list: item N is enumeration value N
  EditableCombo,   // the typed or chosen text is written unchanged
  RadioGroup,      // item N is enumeration value N
  Color,
  Font,
  NameCombo,       // an object name from the list the row's source names
  // Rows without a property: built in place, found by component name, wired by the page.
  Button,
  OpenPicker,
  SavePicker,
  Display,         // a caption and a text the page sets
  Note,            // a static text
};

// The names a name combo offers.
enum class TxNameSource {
  XAxes,        // "<None>", every X axis
  YAxes,        // "<None>", every Y axis
  XAxesAll,     // "<None>", every X axis, "<All>"
  YAxesAll,     // "<None>", every Y axis, "<All>"
  ChannelsAll,  // "<All>", every channel
};

// Row flags. The low ones mean something to the binding; pages may use the others for their
// own row selections (Load and Commit skip the rows whose flags meet their `skip` mask).
enum : unsigned {
  xbrStripChart = 1u << 0,   // loaded and written only for strip-chart channels
  xbrHiddenForXY = 1u << 1,  // hidden (with its caption) on an XY plot
  xbrPage1 = 1u << 8,
  xbrPage2 = 1u << 9,
};

struct TxBindingRow {
  // Tab path: the top-level tab's caption, then the captions of nested sub-pages.
  std::vector<std::string> Tab;
  TxBindKind Kind = TxBindKind::StringEdit;
  std::string Caption;
  // Published property; empty for rows without one. A property that an earlier row already
  // names is written again from that row's control (no second control is built).
  std::string Property;
  // Combo and radio items; for a name combo nothing (Source says where names come from).
  std::vector<std::string> Items;
  unsigned Flags = 0;
  // A group box caption: neighbouring rows of a tab with the same group share one box.
  std::string Group;
  TxNameSource Source = TxNameSource::XAxes;
  // Component name; empty: the page prefix, the property (or the caption without blanks and
  // punctuation) and the kind's suffix ("XAxisMinEdit", "ChannelVisibleCheckBox").
  std::string Name;
};

// A table row: the fields most rows name, in the order the page tables give them.
TxBindingRow BindingRow(std::vector<std::string> tab, TxBindKind kind, std::string caption, std::string property,
                        std::vector<std::string> items = {}, std::string group = {}, unsigned flags = 0);
// A row without a property, with its own component name.
TxBindingRow BindingAction(std::vector<std::string> tab, TxBindKind kind, std::string caption, std::string name,
                           std::string group = {});

// One built control of a row.
struct TxBoundControl {
  const TxBindingRow* Row = nullptr;
  TComponent* Component = nullptr;  // the editor control
  QWidget* Widget = nullptr;        // the same control as a widget
  QLabel* Label = nullptr;          // its caption, when shown beside it
  TComponent* Helper = nullptr;     // up-down or value-converter picker
  QWidget* HelperWidget = nullptr;
};

class TxPlotEditorBinding {
public:
  // `prefix` begins every component name ("XAxis", "Channel", ...); the first tab paths are
  // created in this order (others in the order the rows name them).
  TxPlotEditorBinding(std::string prefix, std::vector<TxBindingRow> rows,
                      std::vector<std::vector<std::string>> tabOrder = {});
  ~TxPlotEditorBinding();
  TxPlotEditorBinding(const TxPlotEditorBinding&) = delete;
  TxPlotEditorBinding& operator=(const TxPlotEditorBinding&) = delete;

  const std::string& Prefix() const { return prefix_; }
  const std::vector<TxBindingRow>& Rows() const { return rows_; }

  // Builds the tabs into `host` and every control, owned by `owner` (the editor form).
  void Build(TComponent& owner, TxComponentEditorPageControl& host);

  // Sets every control of a row with a property silently from `object` (rows whose flags meet
  // `skip` are left alone); name combos are refilled first.
  void Load(const TPersistent& object, unsigned skip = 0);
  // Reads every control and writes every property in row order (rows whose flags meet `skip`
  // are not written). False, with a message and nothing written, when a numeric field holds
  // no number. A setter's exception passes through: the rows before it stay written.
  bool Commit(TPersistent& object, unsigned skip = 0);
  // The numeric-field check alone: the first field that holds no number is reported and
  // restored from `object`; False then.
  bool CheckNumbers(const TPersistent& object, unsigned skip = 0);

  // Runs after any control committed a user change (the page's commit handler).
  std::function<void()> OnCommit;
  // The names of a source's objects, in manager order (the form supplies them).
  std::function<std::vector<std::string>(TxNameSource)> NameSource;
  // "<None>" and "<All>" pass through it before they are added.
  std::function<std::string(const std::string&)> Translate;
  // Told of each property just before it is written (tests record the order).
  std::function<void(const std::string& property)> OnWrite;

  // Refills a name combo as on its drop-down: the previous text selected again when present.
  void RefillNameCombo(const std::string& property);
  void RefillNameCombos();
  // After an object was renamed: each name combo that showed `oldName` is refilled and shows
  // `newName`.
  void RenameInNameCombos(const std::string& oldName, const std::string& newName);

  // The control of a property, or of a component name; nullptr when absent.
  const TxBoundControl* Find(const std::string& propertyOrName) const;
  QWidget* Widget(const std::string& propertyOrName) const;
  template <class T>
  T* Control(const std::string& propertyOrName) const {
    const TxBoundControl* c = Find(propertyOrName);
    return c ? dynamic_cast<T*>(c->Component) : nullptr;
  }
  // The tab sheet of a path, and the nested page control inside a tab (nullptr when none).
  QWidget* TabSheet(const std::vector<std::string>& path) const;
  TxComponentEditorPageControl* SubPages(const std::vector<std::string>& path) const;
  // Shows or hides a tab of a path.
  void SetTabVisible(const std::vector<std::string>& path, bool visible);
  bool TabVisible(const std::vector<std::string>& path) const;
  // Shows or hides a control with its caption and helper.
  void SetControlVisible(const std::string& propertyOrName, bool visible);

  // The text a numeric field's refusal shows.
  static std::string NotANumberMessage(const std::string& caption, const std::string& text);
  static std::string OutOfRangeMessage(const std::string& caption, const std::string& text, int lowest,
                                       int highest);
  // The whole numbers a property can draw (pen widths, marker sizes, margins, tick lengths,
  // counts of rows and columns...): false for a property without such a range.
  static bool DrawableRange(const std::string& property, int& lowest, int& highest);

private:
  struct Tab;
  Tab& TabFor(TComponent& owner, TxComponentEditorPageControl& host, const std::vector<std::string>& path);
  void BuildRow(TComponent& owner, const TxBindingRow& row, Tab& tab);
  void LoadRow(const TxBoundControl& c, const TPersistent& object);
  void WriteRow(const TxBoundControl& c, TPersistent& object);
  bool RowNumberOk(const TxBoundControl& c, std::string& text) const;
  const TPropInfo& Property(const TPersistent& object, const std::string& name) const;
  void FillNameCombo(const TxBoundControl& c, const std::string& select);
  std::string FieldCaption(const TxBindingRow& row) const;

  std::string prefix_;
  std::vector<TxBindingRow> rows_;
  std::vector<std::vector<std::string>> tabOrder_;
  std::vector<std::unique_ptr<Tab>> tabs_;
  // One entry per row (rows writing a property again share the first row's control).
  std::vector<TxBoundControl> controls_;
  std::map<std::string, std::size_t> byKey_;  // upper-cased property and component names
  // Float fields: the text set at load and its value, so an untouched field writes the value
  // it was loaded with (no digits lost to the text form).
  std::map<const TxBindingRow*, std::pair<std::string, double>> loadedFloats_;
};
