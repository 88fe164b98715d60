/*
 * Keeps a print job in memory: BeginDoc and NewPage each add a fresh recording canvas, and Canvas
 * hands out the newest one while the job runs. The printing_ flag guards the order of calls, so
 * NewPage, EndDoc and Canvas throw outside a job and BeginDoc throws inside one. Sheets stay after
 * EndDoc or Abort, and those of the next job are added behind them.
 */
#include "RecordingPrintDevice.h"

#include "Exceptions.h"

TRecordingPrintDevice::TRecordingPrintDevice() {
  DefaultMode.Fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES |
                       DM_DEFAULTSOURCE | DM_DUPLEX | DM_COLLATE | DM_COLOR | DM_PRINTQUALITY;
  DefaultMode.PaperSize = 9;
  DefaultMode.PaperWidth = 2100;
  DefaultMode.PaperLength = 2970;
  DefaultMode.DefaultSource = 7;
  Mode = DefaultMode;
  Papers = std::vector<int>{1, 5, 8, 9, 11};
}

// The index is stored unchecked; DeviceName answers an empty string for one out of range. Settings
// made for the previous printer are replaced by DefaultMode.
void TRecordingPrintDevice::SetPrinterIndex(int index) {
  Log.push_back("SetPrinterIndex(" + std::to_string(index) + ")");
  Index = index;
  Mode = DefaultMode;
}

std::string TRecordingPrintDevice::DeviceName() const {
  return Index >= 0 && Index < static_cast<int>(PrinterNames.size()) ? PrinterNames[static_cast<std::size_t>(Index)]
                                                                      : std::string();
}

// Copies the setup but not the log, the sheets or the printing state, so the sibling starts idle
// even if it is made during a job.
std::unique_ptr<TPrintDevice> TRecordingPrintDevice::CreateSibling() const {
  auto sibling = std::make_unique<TRecordingPrintDevice>();
  sibling->PrinterNames = PrinterNames;
  sibling->Index = Index;
  sibling->HasMode = HasMode;
  sibling->Mode = Mode;
  sibling->DefaultMode = DefaultMode;
  sibling->Papers = Papers;
  sibling->ResolutionX = ResolutionX;
  sibling->ResolutionY = ResolutionY;
  sibling->OffsetX = OffsetX;
  sibling->OffsetY = OffsetY;
  sibling->Width = Width;
  sibling->Height = Height;
  return sibling;
}

bool TRecordingPrintDevice::GetDeviceMode(TPrintDeviceMode& mode) const {
  // The caller's record is left untouched when there are no settings to give.
  if (!HasMode) return false;
  mode = Mode;
  return true;
}

void TRecordingPrintDevice::SetDeviceMode(const TPrintDeviceMode& mode) {
  Log.push_back("SetDeviceMode");
  // The device keeps what it supports; the record says which fields were written.
  Mode = mode;
}

void TRecordingPrintDevice::BeginDoc(const std::string& title) {
  // The check comes before the log entry, so a refused call leaves no trace in Log.
  if (printing_) throw EInvalidOperation("Printing in progress");
  Log.push_back("BeginDoc(" + title + ")");
  printing_ = true;
  sheets_.push_back(std::make_unique<TRecordingCanvas>());
}

void TRecordingPrintDevice::NewPage() {
  if (!printing_) throw EInvalidOperation("Printer is not currently printing");
  Log.push_back("NewPage");
  sheets_.push_back(std::make_unique<TRecordingCanvas>());
}

void TRecordingPrintDevice::EndDoc() {
  if (!printing_) throw EInvalidOperation("Printer is not currently printing");
  Log.push_back("EndDoc");
  printing_ = false;
}

// Unlike EndDoc it does not throw without a job, and the call is logged either way.
void TRecordingPrintDevice::Abort() {
  Log.push_back("Abort");
  printing_ = false;
}

TCanvas& TRecordingPrintDevice::Canvas() {
  if (!printing_ || sheets_.empty()) throw EInvalidOperation("Printer is not currently printing");
  return *sheets_.back();
}
