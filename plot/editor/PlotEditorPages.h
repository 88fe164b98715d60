#pragma once
// The object pages of the plot editor: one page per kind of plot object, each a binding table
// (PlotEditorPageTables.cpp) with the kind's own actions. The editor form builds a page into
// the sub-page control of the kind's page shell, loads it from the object selected in the
// kind's list and commits it into that object when a control committed:
//
//   page = CreatePlotEditorPage(TxPlotEditorPageKind::XAxis);
//   page->Binding().OnCommit = [form] { form->XAxisChange(); };
//   page->Binding().NameSource = ...;  page->Binding().Translate = ...;
//   page->Build(*form, *shellSubPages, plot);
//   page->Load(*axis);             // the form's LoadXAxisPage, after enabling the group
//   if (page->Commit(*axis)) ...   // the form's XAxisChange, then its reload rule
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlotEditorBinding.h"

class TComponent;
class TxComponentEditorPageControl;
class TxPlotComponent;
class TxPlotObject;

enum class TxPlotEditorPageKind { Channel, DataCursor, Limit, Label, XAxis, YAxis, Legend, Table, ToolBar, DataView };

// The component name prefix of a kind's controls ("Channel", "XAxis", "DataCursor", ...).
const char* PlotEditorPagePrefix(TxPlotEditorPageKind kind);
// A kind's rows in write order, and its tab paths in the order they are shown.
std::vector<TxBindingRow> PlotEditorPageRows(TxPlotEditorPageKind kind);
std::vector<std::vector<std::string>> PlotEditorPageTabs(TxPlotEditorPageKind kind);

class TxPlotEditorPage {
public:
  explicit TxPlotEditorPage(TxPlotEditorPageKind kind);
  virtual ~TxPlotEditorPage();
  TxPlotEditorPage(const TxPlotEditorPage&) = delete;
  TxPlotEditorPage& operator=(const TxPlotEditorPage&) = delete;

  TxPlotEditorPageKind Kind() const { return kind_; }
  TxPlotEditorBinding& Binding() { return binding_; }
  const TxPlotEditorBinding& Binding() const { return binding_; }

  // Builds the page's tabs and controls into `host`, the controls owned by `owner` (the
  // editor form). The legend, toolbar and data view pages hide their "Name" field.
  virtual void Build(TComponent& owner, TxComponentEditorPageControl& host, TxPlotComponent& plot);
  // Sets every control silently from `object` (name combos refilled first).
  virtual void Load(TxPlotObject& object);
  // Writes every property of the page into `object` in write order; False (nothing written)
  // when a numeric field held no number.
  virtual bool Commit(TxPlotObject& object);

protected:
  TxPlotComponent* Plot() const { return plot_; }

private:
  TxPlotEditorPageKind kind_;
  TxPlotEditorBinding binding_;
  TxPlotComponent* plot_ = nullptr;
};

// A page of the kind: the channel and axis kinds get their own classes
// (PlotEditorChannelPage.h, PlotEditorAxisPage.h).
std::unique_ptr<TxPlotEditorPage> CreatePlotEditorPage(TxPlotEditorPageKind kind);
