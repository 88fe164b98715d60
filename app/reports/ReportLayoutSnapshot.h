#pragma once
// TReportLayoutSnapshot: the layout of a report form's bands and controls as it stands, to be
// put back later. A spreadsheet run rearranges the form in place (word labels, sheet columns,
// no page header or footer); the layout before it is taken first and put back after, so that a
// preview it was saved from still lays out and prints the pages it shows.
#include <string>
#include <vector>

#include "Component.h"
#include "export/RbExportFilter.h"

class TRbControl;

class TReportLayoutSnapshot {
public:
  // The layout of every band and control `form` owns.
  static TReportLayoutSnapshot Of(const TComponent& form);
  // Puts every band and control back as it was taken; those that did not change are left as
  // they are.
  void Restore() const;

private:
  struct ControlState {
    TRbControl* control = nullptr;
    bool enabled = true;
    std::vector<double> size;  // the stored lengths of a band or a printable control
    // A printable control's alignment.
    bool printable = false;
    TAlignment alignment = taLeftJustify;
    bool alignToBand = false;
    // A text's caption and how it wraps, stretches and sizes.
    bool label = false;
    std::string caption;
    bool autoSize = false, autoStretch = false, wordWrap = false, holdsTextValue = false;
  };
  std::vector<ControlState> controls_;
};
