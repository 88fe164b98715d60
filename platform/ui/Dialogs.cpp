/*
 * Passes each dialog request to the current dialog service and does the work around it that needs
 * no window. The free functions and the Execute methods all reach the service through
 * DialogService, which reads one process-wide pointer. An accepted print choice is written to the
 * print device by ApplyChoice. The filter functions build on ParseDialogFilter, which splits the
 * filter text into pairs; ApplySaveFilterExt uses those pairs to settle the extension of a saved
 * file.
 */
#include "Dialogs.h"

#include <algorithm>
#include <atomic>

#include "Application.h"
#include "QtDialogService.h"

TDialogService::~TDialogService() = default;

namespace {
// Null stands for the Qt dialogs. The pointer does not own its service: whoever sets one keeps it
// alive until another is in place.
std::atomic<TDialogService*> gService{nullptr};

// Empty while there is no Application object, so a message can be shown before it exists.
std::string Caption() {
  return Application ? Application->Title : std::string();
}
}  // namespace

TDialogService& DialogService() {
  if (TDialogService* s = gService.load()) return *s;
  // Built on the first call that finds no other service, so a program that always has one in place
  // never creates it.
  static TQtDialogService qt;
  return qt;
}

TDialogService* SetDialogService(TDialogService* service) {
  // Swapping in one step returns exactly the service that was replaced. Nested ScopedDialogService
  // objects depend on this to restore each other in reverse order.
  return gService.exchange(service);
}

int ModalResultOf(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    // Help is not an answer, so it has no modal result.
    case mbHelp: return mrNone;
  }
  return mrNone;
}

bool TOpenDialog::Execute() {
  return DialogService().ExecuteFileDialog(*this);
}

bool TColorDialog::Execute() {
  return DialogService().ExecuteColorDialog(*this);
}

bool TFontDialog::Execute() {
  return DialogService().ExecuteFontDialog(*this);
}

bool TDialogService::ExecutePrintDialog(TPrintDialog&) {
  return false;
}

bool TPrintDialog::Execute() {
  // The dialog lists the service's printers as they are now; so does the device it sets up.
  // A service that does not answer is said here, before a dialog that would ask it too.
  if (TPrintDevice* device = Device(); device && !device->Printing()) device->AskService();
  return DialogService().ExecutePrintDialog(*this);
}

TPrintDevice* TPrintDialog::Device() const {
  return Printer ? Printer : ProcessPrinter();
}

// The dialog's own fields are set first, even when there is no device. The printer is selected
// before its settings are read, so the record changed below is the one that stands after the
// selection. FromPage and ToPage keep their old values unless page numbers were chosen.
void TPrintDialog::ApplyChoice(const TPrintDialogChoice& choice) {
  Copies = std::max(choice.Copies, 1);
  PrintRange = choice.Range;
  if (choice.Range == prPageNums) {
    FromPage = choice.FromPage;
    ToPage = choice.ToPage;
  }
  TPrintDevice* device = Device();
  if (!device) return;
  if (!choice.PrinterName.empty()) SelectPrinterByName(*device, choice.PrinterName);
  // The whole record goes back, flagged with the members the choice sets.
  TPrintDeviceMode mode;
  device->GetDeviceMode(mode);
  mode.Fields = DM_COPIES;
  // The record holds 16 bits: a choice of 40000 copies stays 40000 in Copies but goes to the
  // device as 32767.
  mode.Copies = static_cast<std::int16_t>(std::min(Copies, 32767));
  if (choice.Orientation) {
    mode.Fields |= DM_ORIENTATION;
    mode.Orientation = *choice.Orientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  }
  if (choice.PaperCode) {
    mode.Fields |= DM_PAPERSIZE;
    mode.PaperSize = static_cast<std::int16_t>(*choice.PaperCode);
  }
  // A size counts only when both sides are known. A4 is 2100 by 2970 in these units, far below the
  // 16-bit limit.
  if (choice.PaperWidth > 0 && choice.PaperLength > 0) {
    mode.Fields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    mode.PaperWidth = static_cast<std::int16_t>(std::min(choice.PaperWidth, 32767));
    mode.PaperLength = static_cast<std::int16_t>(std::min(choice.PaperLength, 32767));
  }
  device->SetDeviceMode(mode);
  device->SetJobOptions(choice.JobOptions);
  if (choice.Returned.Fields == 0) return;
  // The members the dialog returned, over the record as it now stands.
  device->GetDeviceMode(mode);
  MergeDeviceMode(mode, choice.Returned);
  // Set after the merge, so that only the returned members are flagged, whatever flags the record
  // carried before.
  mode.Fields = choice.Returned.Fields;
  device->SetDeviceMode(mode);
}

// Splits at each bar, then takes the parts two by two. "Text|*.txt;*.md|All|*.*" gives two
// entries, the first with two patterns. A last caption without a pattern list is dropped.
std::vector<TFilterEntry> ParseDialogFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // start may equal the size: in "Text|" the empty part behind the bar still counts, so the
  // caption keeps its entry, with no patterns, and later indexes do not shift.
  while (start <= filter.size() && !filter.empty()) {
    const std::size_t bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<TFilterEntry> entries;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    TFilterEntry e;
    e.Caption = parts[i];
    const std::string& list = parts[i + 1];
    std::size_t p = 0;
    while (p <= list.size()) {
      const std::size_t semi = list.find(';', p);
      std::string pattern = list.substr(p, semi == std::string::npos ? std::string::npos : semi - p);
      // Empty patterns are skipped, so "*.a;;*.b" gives two.
      if (!pattern.empty()) e.Patterns.push_back(pattern);
      if (semi == std::string::npos) break;
      p = semi + 1;
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

// defaultExt is given without its dot. Only a dot behind the last slash counts: "v1.2/ana" with
// "txt" becomes "v1.2/ana.txt", while "ana." is returned as it is.
std::string ApplyDefaultExt(const std::string& fileName, const std::string& defaultExt) {
  if (defaultExt.empty() || fileName.empty()) return fileName;
  const std::size_t slash = fileName.find_last_of("/\\");
  const std::size_t dot = fileName.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return fileName;
  return fileName + "." + defaultExt;
}

namespace {
// The extension of a pattern "*.EXT" (empty for any other pattern and for "*.*").
std::string PatternExtension(const std::string& pattern) {
  if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) return {};
  const std::string ext = pattern.substr(2);
  if (ext.find_first_of("*?[]/\\") != std::string::npos) return {};
  return ext;
}

// Folds only A to Z, whatever the locale; other bytes, such as those of UTF-8 letters, must match
// exactly.
bool SameTextAscii(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}
}  // namespace

std::string FilterExtension(const TFilterEntry& entry) {
  return entry.Patterns.empty() ? std::string() : PatternExtension(entry.Patterns.front());
}

// With "PDF|*.PDF|Text|*.txt", index 1 and typeExtension set, "ana" and "ana.txt" both become
// "ana.PDF", "ana.v2" becomes "ana.v2.PDF", and "ana.pdf" stays.
std::string ApplySaveFilterExt(const std::string& fileName, const std::string& filter, int filterIndex,
                               const std::string& defaultExt, bool typeExtension) {
  if (fileName.empty()) return fileName;
  const std::vector<TFilterEntry> entries = ParseDialogFilter(filter);
  if (filterIndex < 1 || filterIndex > static_cast<int>(entries.size())) return ApplyDefaultExt(fileName, defaultExt);
  const TFilterEntry& chosen = entries[static_cast<std::size_t>(filterIndex - 1)];
  const std::string wanted = FilterExtension(chosen);
  if (wanted.empty()) return ApplyDefaultExt(fileName, defaultExt);
  const std::size_t slash = fileName.find_last_of("/\\");
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // A path that ends in a slash has no name to extend.
  if (nameStart >= fileName.size()) return fileName;
  const std::size_t dot = fileName.find_last_of('.');
  const bool hasDot = dot != std::string::npos && dot >= nameStart;
  // A name typed with a closing dot ("ana1.") takes the extension behind that dot.
  if (!hasDot || dot + 1 == fileName.size()) return fileName + (hasDot ? "" : ".") + wanted;
  if (!typeExtension) return fileName;
  // Never empty, as a closing dot was handled above. A pattern such as "*.*", whose extension is
  // empty, therefore cannot match it.
  const std::string typed = fileName.substr(dot + 1);
  // Has to come before the search through all pairs, which includes the chosen one: with
  // "*.jpg;*.jpeg" chosen, that search would turn "ana.jpeg" into "ana.jpg".
  for (const std::string& pattern : chosen.Patterns)
    if (SameTextAscii(PatternExtension(pattern), typed)) return fileName;
  for (const TFilterEntry& entry : entries)
    for (const std::string& pattern : entry.Patterns)
      if (SameTextAscii(PatternExtension(pattern), typed)) return fileName.substr(0, dot + 1) + wanted;
  return fileName + "." + wanted;
}

int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
  return DialogService().MessageDlg(Caption(), message, type, buttons, helpContext);
}

void ShowMessage(const std::string& message) {
  DialogService().MessageDlg(Caption(), message, mtCustom, {mbOK}, 0);
}

int QuestionDlg(const std::string& message, TMsgDlgType type, const std::vector<std::string>& buttons,
                int defaultButton, int cancelButton) {
  // The two button numbers are indexes into buttons, counted from 0, and are passed on unchecked.
  TQuestion question;
  question.Caption = Caption();
  question.Message = message;
  question.Type = type;
  question.Buttons = buttons;
  question.DefaultButton = defaultButton;
  question.CancelButton = cancelButton;
  return DialogService().Ask(question);
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  return DialogService().InputQuery(caption, prompt, value);
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue) {
  std::string value = defaultValue;
  // Returns the default rather than value, which the service may have changed before the user
  // cancelled. The caller cannot tell a cancel from accepting the default; InputQuery can.
  if (!InputQuery(caption, prompt, value)) return defaultValue;
  return value;
}
