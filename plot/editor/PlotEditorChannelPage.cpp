/*
 * Connects a plot's channel objects to the editor controls for their properties, log, files and
 * statistics. Build wires each picker and button to an action method, and the actions ask the
 * Selected callback for the channel at the moment they run. Load copies a channel into the rows
 * and Commit writes the rows back, both leaving out rows that do not suit the channel's type.
 * Starting or stopping a log reloads the page, so the log controls follow the new state. The
 * statistics are not kept current: they show a prompt or blanks until RefreshStats fills them.
 */
#include "PlotEditorChannelPage.h"

#include "FloatFormat.h"
#include "PlotComponent.h"
#include "PlotStripChannel.h"
#include "StrConvert.h"
#include "xEditorButtons.h"
#include "xEditorEdit.h"

namespace {

// ClearStats walks this list, while RefreshStats names the same captions one by one. A caption
// changed in one place must change in the other, because the text also yields the control's name.
const char* const kStatsCaptions[] = {"Point Count", "Point Capacity", "Memory Used", "Data Point Size",
                                      "Max Data Points", "X-Min", "X-Max", "X-Mean", "Y-Min", "Y-Max", "Y-Mean"};

// Keeps only letters and digits of the caption, so "X-Min" gives "ChannelXMinDisplay" and "Point
// Count" gives "ChannelPointCountDisplay".
std::string DisplayName(const char* caption) {
  std::string name = "Channel";
  // The cast in the loop matters: isalnum is undefined for a negative char.
  for (const char* c = caption; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name + "Display";
}

}  // namespace

TxPlotChannelPage::TxPlotChannelPage() : TxPlotEditorPage(TxPlotEditorPageKind::Channel) {}

// Any plot not derived from TxXYPlot counts as a strip-chart plot.
bool TxPlotChannelPage::IsStripChartPlot(const TxPlotComponent& plot) {
  return !plot.ClassInfo().InheritsFrom(TxXYPlot::StaticClassInfo());
}

void TxPlotChannelPage::Build(TComponent& owner, TxComponentEditorPageControl& host, TxPlotComponent& plot) {
  // The base call comes first, because the tabs, rows and controls addressed below are looked up
  // in the binding.
  TxPlotEditorPage::Build(owner, host, plot);
  TxPlotEditorBinding& b = Binding();
  const bool strip = IsStripChartPlot(plot);
  for (const char* tab : {"Fill", "Bar", "High/Low", "Digital"}) b.SetTabVisible({tab}, strip);
  // Rows flagged xbrHiddenForXY sit on tabs that stay visible, so they are switched one at a time.
  for (const auto& row : b.Rows())
    if (row.Flags & xbrHiddenForXY) b.SetControlVisible(row.Property, strip);

  if (auto* p = b.Control<TxComponentEditorOpenPicker>("ChannelLogFileNamePicker")) {
    p->Filter = "Log (*.log)|*.log|All Files (*.*)|*.*";
    p->DefaultExt = "log";
    // A log may be given the name of a file that does not exist yet.
    p->FileMustExist = false;
    // This handler and those below hold a plain this pointer, so the page must still exist
    // whenever a control fires.
    p->OnChange = [this](TxComponentEditorOpenPicker* s) { ChooseLogFileName(s->FileName); };
  }
  if (auto* p = b.Control<TxComponentEditorButton>("ChannelLogActivateButton"))
    p->OnClick = [this](TxComponentEditorButton*) { ActivateLog(); };
  if (auto* p = b.Control<TxComponentEditorButton>("ChannelLogDeactivateButton"))
    p->OnClick = [this](TxComponentEditorButton*) { DeactivateLog(); };
  const std::string config = "Config (*.cfg)|*.cfg|All Files (*.*)|*.*";
  const std::string data = "Data (*.dat)|*.dat|All Files (*.*)|*.*";
  if (auto* p = b.Control<TxComponentEditorSavePicker>("ChannelPropertiesSavePicker")) {
    p->Filter = config;
    p->DefaultExt = "cfg";
    p->OnChange = [this](TxComponentEditorSavePicker* s) { SaveProperties(s->FileName); };
  }
  if (auto* p = b.Control<TxComponentEditorOpenPicker>("ChannelPropertiesLoadPicker")) {
    p->Filter = config;
    p->DefaultExt = "cfg";
    p->OnChange = [this](TxComponentEditorOpenPicker* s) { LoadProperties(s->FileName); };
  }
  if (auto* p = b.Control<TxComponentEditorSavePicker>("ChannelDataSavePicker")) {
    p->Filter = data;
    p->DefaultExt = "dat";
    p->OnChange = [this](TxComponentEditorSavePicker* s) { SaveData(s->FileName); };
  }
  if (auto* p = b.Control<TxComponentEditorOpenPicker>("ChannelDataLoadPicker")) {
    p->Filter = data;
    p->DefaultExt = "dat";
    p->OnChange = [this](TxComponentEditorOpenPicker* s) { LoadData(s->FileName); };
  }
  if (auto* p = b.Control<TxComponentEditorButton>("ChannelStatsRefreshButton"))
    p->OnClick = [this](TxComponentEditorButton*) { RefreshStats(); };
}

// ---- load and commit ----

void TxPlotChannelPage::SetLogControls(const TxPlotChannelCustom& channel) {
  TxPlotEditorBinding& b = Binding();
  // The two buttons are enabled in opposition, so only one of start and stop can be clicked.
  const bool logging = channel.LoggingActive();
  if (auto* w = b.Widget("ChannelLogActivateButton")) w->setEnabled(!logging);
  if (auto* w = b.Widget("ChannelLogDeactivateButton")) w->setEnabled(logging);
  // Disabled without clearing: the name stays in view while the log runs.
  if (auto* edit = b.Control<TxComponentEditorEdit>("LogFileName")) edit->SetEnabled(!logging);
  if (auto* w = b.Widget("ChannelLogFileNamePicker")) w->setEnabled(!logging);
}

// The reference cast throws std::bad_cast for an object that is no TxPlotChannelCustom.
void TxPlotChannelPage::Load(TxPlotObject& object) {
  auto& channel = dynamic_cast<TxPlotChannelCustom&>(object);
  // The pointer cast gives nullptr instead of throwing, which makes it the test for a strip-chart
  // channel. Other channels skip the rows flagged xbrStripChart.
  const bool strip = dynamic_cast<TxPlotChannel*>(&channel) != nullptr;
  Binding().Load(channel, strip ? 0u : unsigned{xbrStripChart});
  SetLogControls(channel);
}

bool TxPlotChannelPage::Commit(TxPlotObject& object) {
  auto& channel = dynamic_cast<TxPlotChannelCustom&>(object);
  unsigned skip = dynamic_cast<TxPlotChannel*>(&channel) ? 0u : unsigned{xbrStripChart};
  // Flags add up: a logging channel that is no strip-chart channel skips both xbrStripChart and
  // xbrPage1 rows.
  if (channel.LoggingActive()) skip |= xbrPage1;
  if (!Binding().Commit(channel, skip)) return false;
  // Read from the channel, not from the edit, so the picker follows what the channel holds after
  // the commit.
  if (auto* p = Binding().Control<TxComponentEditorOpenPicker>("ChannelLogFileNamePicker"))
    p->FileName = channel.LogFileName();
  return true;
}

// ---- File I/O actions ----

void TxPlotChannelPage::ChooseLogFileName(const std::string& fileName) {
  // Selected itself is tested first, since calling an empty std::function throws.
  if (!Selected || !Selected()) return;
  // The chosen name takes the same route as a typed one: into the edit, then through OnCommit.
  if (auto* edit = Binding().Control<TxComponentEditorEdit>("LogFileName")) edit->setText(QString::fromStdString(fileName));
  if (Binding().OnCommit) Binding().OnCommit();
}

void TxPlotChannelPage::ActivateLog() {
  TxPlotChannelCustom* channel = Selected ? Selected() : nullptr;
  if (!channel) return;
  channel->StartLogging(false);
  // Reloading sets the log controls again from the channel's logging state.
  Load(*channel);
}

void TxPlotChannelPage::DeactivateLog() {
  TxPlotChannelCustom* channel = Selected ? Selected() : nullptr;
  if (!channel) return;
  channel->StopLogging();
  Load(*channel);
}

void TxPlotChannelPage::SaveProperties(const std::string& fileName) {
  if (TxPlotChannelCustom* channel = Selected ? Selected() : nullptr) channel->SaveProperties(fileName);
}

void TxPlotChannelPage::LoadProperties(const std::string& fileName) {
  TxPlotChannelCustom* channel = Selected ? Selected() : nullptr;
  if (!channel) return;
  channel->LoadProperties(fileName);
  // Tells the owner of the channel list to redraw it; this page's own rows are not reloaded here.
  if (OnRepaintList) OnRepaintList();
}

void TxPlotChannelPage::SaveData(const std::string& fileName) {
  if (TxPlotChannelCustom* channel = Selected ? Selected() : nullptr) channel->SaveData(fileName);
}

void TxPlotChannelPage::LoadData(const std::string& fileName) {
  if (TxPlotChannelCustom* channel = Selected ? Selected() : nullptr) channel->LoadData(fileName, true);
}

// ---- statistics ----

void TxPlotChannelPage::SetDisplay(const char* caption, const std::string& text) {
  // A caption without a matching control is passed over.
  if (auto* edit = Binding().Control<TxComponentEditorEdit>(DisplayName(caption))) edit->SetStringSilently(text);
}

void TxPlotChannelPage::ClearStats() {
  const bool selected = Selected && Selected();
  for (const char* caption : kStatsCaptions) SetDisplay(caption, selected ? "Click Refresh" : "");
}

void TxPlotChannelPage::RefreshStats() {
  TxPlotChannelCustom* channel = Selected ? Selected() : nullptr;
  // Without a channel the displays go blank, so no figures of an earlier channel remain.
  if (!channel) {
    ClearStats();
    return;
  }
  SetDisplay("Point Count", IntToStr(channel->Count()));
  SetDisplay("Point Capacity", IntToStr(channel->Capacity()));
  SetDisplay("Memory Used", IntToStr(channel->MemoryBytes()) + " Bytes");
  SetDisplay("Data Point Size", IntToStr(channel->DataPointSize()) + " Bytes");
  SetDisplay("Max Data Points", IntToStr(channel->MaxCount()));
  // Must run before the Running values are read below, so they reflect the points now held.
  channel->RecalcStatistics();
  TxPlotAxis* x = channel->XAxis();
  TxPlotAxis* y = channel->YAxis();
  // Values read as they do on the channel's axis labels; a channel without that axis falls back to
  // plain number text.
  auto format = [](TxPlotAxis* axis, double value) { return axis ? axis->FormatLabelValue(value) : FloatToStr(value); };
  SetDisplay("X-Min", format(x, channel->RunningXMin()));
  SetDisplay("X-Max", format(x, channel->RunningXMax()));
  SetDisplay("X-Mean", format(x, channel->RunningXMean()));
  SetDisplay("Y-Min", format(y, channel->RunningYMin()));
  SetDisplay("Y-Max", format(y, channel->RunningYMax()));
  SetDisplay("Y-Mean", format(y, channel->RunningYMean()));
}
