#pragma once
// The window of rb_designer: the report's design view (page, rulers, margins, bands with their
// captions, controls) in a scroll area. A double click on a label or an expression control
// opens its editor, as does Edit on the control chosen in the tool bar's list (the keyboard's
// way); the tool bar saves the report to its stream file and previews a run.
#include <QMainWindow>
#include <ostream>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class TRbPrintable;
class TRbDesignerDocument;

class TRbDesignerWindow : public QMainWindow {
public:
  TRbDesignerWindow(TRbDesignerDocument& document, std::string fileName);

  // Paints the design view again (after an edit).
  void Refresh();
  // Opens the editor of the control under a point of the design view; whether it changed it.
  bool EditAt(int x, int y);
  // Opens the editor of the control chosen in Controls; whether it changed it.
  bool EditChosen();
  // Writes the report to its file (asking for a name when it has none); whether it was written.
  bool SaveReport();
  void PreviewReport();

  QLabel* View;
  // The report's controls that have an editor, by kind and name, in the order they are laid out.
  QComboBox* Controls;
  const std::string& FileName() const { return fileName_; }
  bool Modified() const { return modified_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void UpdateTitle();
  bool Edit(TRbPrintable& control);
  // Adds each control under `parent` that has an editor to Controls.
  void ListEditable(class TRbControl& parent);
  TRbDesignerDocument& document_;
  std::string fileName_;
  bool modified_ = false;
  std::vector<TRbPrintable*> editable_;
};

// rb_designer [REPORT] [--shot FILE]: shows REPORT (a component stream file; the report built
// in code when the file does not exist yet or none is named); --shot writes the window as a
// PNG and ends.
int RunRbDesigner(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
