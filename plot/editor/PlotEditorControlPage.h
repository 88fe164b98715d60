#pragma once
// The editor's Control page: the plot's own properties on the tabs "General", "Title",
// "Background", "Print", "Hints", "File I/O" and "Annotation Defaults", with the File I/O
// tab's file and log commands. The fields are binding rows on TxPlotControlSettings, a
// stand-in that publishes the page's properties of one plot (the annotation defaults and the
// print settings go into the plot's fields directly).
#include <memory>
#include <string>

#include "Persistent.h"

class TxPlotEditorForm;
class TxPlotEditorBinding;
class TxPlotComponent;
class TxPlotLabel;
class TxComponentEditorPageControl;

class TxPlotControlSettings : public TPersistent {
public:
  explicit TxPlotControlSettings(TxPlotComponent& plot) : plot_(&plot) {}
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  TxPlotComponent& Plot() const { return *plot_; }

private:
  TxPlotComponent* plot_;
};

class TxPlotEditorControlPage {
public:
  TxPlotEditorControlPage(TxPlotEditorForm& form, TxComponentEditorPageControl& host);
  ~TxPlotEditorControlPage();

  TxPlotEditorBinding& General() const { return *general_; }
  TxPlotEditorBinding& Title() const { return *title_; }

  // Every field silently from the plot, then the log controls' states.
  void Load();
  // Writes every property of the page into the plot in the page's order (the master
  // manager's ApplyEditor), then sets the log controls again. While the plot logs, the log
  // file name is not written. False when a numeric field was refused (nothing written).
  bool Apply();
  // A General-tab commit: ApplyEditor, then the log "..." picker takes the file name.
  void GeneralChanged();
  // A Title-tab commit: Visible, Text, Margin and Font into the title label (label 0), then
  // the Labels page is loaded again.
  void TitleChange();
  // The Title tab silently from the title label.
  void LoadTitle(const TxPlotLabel& label);
  // Activate only while not logging, Deactivate only while logging; the log file name field
  // and its "..." stay disabled while logging, still showing the name.
  void UpdateLogControls();

  // The File I/O commands (the pickers call them after their dialogs). A failure is shown
  // as a message in the editor; the plot's loaders leave it as it was.
  void SaveProperties(const std::string& fileName);
  void LoadProperties(const std::string& fileName);
  void SaveData(const std::string& fileName);
  void LoadData(const std::string& fileName);
  void SaveAnnotations(const std::string& fileName);
  void LoadAnnotations(const std::string& fileName);
  void ChooseLogFileName(const std::string& fileName);
  void ActivateLog();
  void DeactivateLog();

private:
  TxPlotComponent* Plot() const;
  // Runs a file or log command; its exception becomes an error message.
  template <class F>
  bool Run(F&& command);
  void WireCommands();

  TxPlotEditorForm& form_;
  TxComponentEditorPageControl& host_;
  std::unique_ptr<TxPlotEditorBinding> general_;
  std::unique_ptr<TxPlotEditorBinding> title_;
  std::unique_ptr<TxPlotControlSettings> settings_;
};
