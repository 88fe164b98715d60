#pragma once
// Between the settings record (INIinfoRec) and the main window's controls: ApplySettings puts
// a record read at creation into the window, CollectSettings builds the record at close from
// what the controls show. Between the two the controls are the only copy of the settings.
//
// Settings whose controls are not on the window yet (the "Color Printing" items, the last
// data set of the open-data dialog, the template names) are kept here and read and written
// through the hooks below, so that they survive a run unchanged.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "Registry.h"
#include "Settings.h"

class IToolWindowView;
class InstrumentLink;
class ILinkView;
class MainFormWidgets;
class QWidget;
class UnitSelection;
class WindowPlacements;

inline constexpr int kColorPrintItemCount = 10;
inline constexpr int kAdvancedOptionCount = 5;

// The advanced-option boxes in bit order: box n holds bit value 2^n.
extern const std::array<const char*, kAdvancedOptionCount> kAdvancedOptionBoxes;

// Fixed-point text of a stored speed in tenths ("1.5" for 15, with the locale's decimal mark).
std::string SpeedText(int tenths);
// A typed speed in tenths, to the nearest integer with halves to the even neighbour;
// `fallback` when the text is no number.
int SpeedTenths(const std::string& text, int fallback);

class SettingsBinding {
public:
  struct Parts {
    MainFormWidgets& widgets;
    QWidget& mainWindow;
    IToolWindowView& toolWindows;
    // Runs the main window's normal close (the unit question's Yes).
    std::function<void()> closeMainWindow;
    // Where the window placements live (the per-user store named by the environment when
    // empty).
    TRegistryFiles registry;
    std::function<void(const std::string&)> log;
  };
  explicit SettingsBinding(Parts parts);
  ~SettingsBinding();

  UnitSelection& Units() { return *units_; }
  WindowPlacements& Placements() { return *placements_; }

  // Pages, units, print colours, speeds, advanced options, maintenance date, folders, last data
  // set, template names, window placements. The port is kept for ApplyPort: the instrument
  // side exists only once the data module does.
  void ApplySettings(const INIinfoRec& settings);
  // Selects the stored port in the port list and connects it ("None" and no connection when
  // this machine lacks it; a port that cannot be opened is logged).
  void ApplyPort(InstrumentLink& link, ILinkView& view);
  // Fills the record from the controls and writes the window placements the user changed
  // (WriteAll). `link` is null before the instrument side exists (the stored port is then kept).
  void CollectSettings(INIinfoRec& settings, InstrumentLink* link, ILinkView* view);

  // "Color Printing" item n (1..10): checked state. The items' own controls read and set it
  // through these while they are not on the window.
  bool ColorPrintChecked(int n) const;
  void SetColorPrintChecked(int n, bool checked);
  // Run after an advanced-option box was set from the settings (its click handler).
  std::function<void(const std::string& box)> OnAdvancedOptionApplied;

  // The template names, as read or as last set. (The open-data dialog's last data set lives
  // in LastProduct, LastBatch and LastSample.)
  INIinfoRec::TemplatesRec Templates;

private:
  void ApplyPages(const INIinfoRec& settings);
  void CollectPages(INIinfoRec& settings) const;
  void Log(const std::string& line) const;

  Parts parts_;
  std::unique_ptr<UnitSelection> units_;
  std::unique_ptr<WindowPlacements> placements_;
  std::array<bool, kColorPrintItemCount + 1> colorPrints_{};
  int storedPort_ = 0;
  int language_ = -1;  // written back as read
};
