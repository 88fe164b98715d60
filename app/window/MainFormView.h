#pragma once
// What the main window's start-up, first show, close and exception handling reach of the
// window itself. The window implements it over its widgets; tests implement it with a record.
#include <string>

#include "widgets/ControlLists.h"

class IMainFormView {
public:
  virtual ~IMainFormView() = default;
  // One line of the log DebugMemo.
  virtual void AppendLog(const std::string& line) = 0;
  // The lines of the log so far are the session's header, which the log keeps whatever else it
  // drops.
  virtual void KeepLogHeader() {}
  // The window's caption.
  virtual void SetCaption(const std::string& caption) = 0;
  // Enabled of a control of the inventory by its name.
  virtual void SetControlEnabled(const std::string& name, bool enabled) = 0;
  // Resolves the names of one control list to the window's controls and keeps the list
  // (capacity = member count); ReleaseControlLists frees all eight.
  virtual void BuildControlList(const ControlListNames& names) = 0;
  virtual void ReleaseControlLists() = 0;
  // FillAccessoryGrid with TroughStrGrid and cbx_Trough, then with LidStrGrid and cbx_Lid.
  virtual void FillAccessoryGrids() = 0;
  // The first show's steps on the Tests page: the test set-up laid out for a flow function
  // test, the sample and test template lists with the remembered templates selected.
  virtual void PrepareTestsPage() = 0;
  // Motors stopped, streaming off, port closed (the instrument link's DisconnectInstrument).
  virtual void DisconnectInstrument() = 0;
};
