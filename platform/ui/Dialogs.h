#pragma once
// Message, input, file, colour, font and print dialogs. Every dialog goes through one dialog
// service, which tests replace with a scripted one, so no test ever blocks on a window.
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "Color.h"
#include "Component.h"
#include "Graphics.h"
#include "PrintDevice.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };

// A set of buttons, written as {mbYes, mbNo}.
class TMsgDlgButtons {
public:
  constexpr TMsgDlgButtons() = default;
  constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
    for (TMsgDlgBtn b : buttons) bits_ |= 1u << b;
  }
  constexpr bool Contains(TMsgDlgBtn b) const { return (bits_ & (1u << b)) != 0; }
  constexpr unsigned Bits() const { return bits_; }
  friend constexpr bool operator==(TMsgDlgButtons, TMsgDlgButtons) = default;

private:
  unsigned bits_ = 0;
};

inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbYesAllNoAllCancel{mbYes, mbYesToAll, mbNo, mbNoToAll, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
constexpr int mrAll = 8;
constexpr int mrNoToAll = 9;
constexpr int mrYesToAll = 10;

// The modal result a button gives.
int ModalResultOf(TMsgDlgBtn button);

// Options of the file dialogs.
enum TOpenOption : unsigned {
  ofReadOnly = 1u << 0,
  ofOverwritePrompt = 1u << 1,
  ofHideReadOnly = 1u << 2,
  ofNoChangeDir = 1u << 3,
  ofAllowMultiSelect = 1u << 4,
  ofPathMustExist = 1u << 5,
  ofFileMustExist = 1u << 6,
  ofCreatePrompt = 1u << 7,
  ofNoReadOnlyReturn = 1u << 8,
  ofEnableSizing = 1u << 9,
  // A save dialog whose filters each stand for a file type: a typed extension of another of its
  // types gives way to the chosen one, and any other extension is followed by it, so that no
  // file of one type is named as another.
  ofTypeExtension = 1u << 10,
};

// Open and save dialogs. Filter is "Text files|*.txt|All files|*.*": pairs of a caption and
// a pattern list (patterns separated by ';'); FilterIndex counts the pairs from 1.
class TOpenDialog : public TComponent {
public:
  explicit TOpenDialog(TComponent* owner = nullptr) : TComponent(owner) {}
  std::string Title;
  std::string InitialDir;
  std::string DefaultExt;
  std::string Filter;
  int FilterIndex = 1;
  std::string FileName;
  std::vector<std::string> Files;
  unsigned Options = ofHideReadOnly | ofEnableSizing;

  bool Execute();
  virtual bool IsSaveDialog() const { return false; }
};

class TSaveDialog : public TOpenDialog {
public:
  using TOpenDialog::TOpenDialog;
  bool IsSaveDialog() const override { return true; }
};

class TColorDialog : public TComponent {
public:
  explicit TColorDialog(TComponent* owner = nullptr) : TComponent(owner) {}
  TColor Color = clBlack;
  bool Execute();
};

class TFontDialog : public TComponent {
public:
  explicit TFontDialog(TComponent* owner = nullptr) : TComponent(owner) {}
  TFont Font;
  bool Execute();
};

// The pages a print dialog asks for.
enum TPrintRange { prAllPages, prSelection, prPageNums };

// What the user chose in a print dialog. An empty printer name keeps the current printer.
struct TPrintDialogChoice {
  std::string PrinterName;
  int Copies = 1;
  std::optional<TPrinterOrientation> Orientation;
  std::optional<int> PaperCode;
  // The paper's size in tenths of a millimetre (portrait), 0 when not known.
  int PaperWidth = 0;
  int PaperLength = 0;
  TPrintRange Range = prAllPages;
  int FromPage = 0, ToPage = 0;
  // Further members of the printer's settings record the dialog returned (flagged by Fields;
  // none by default), applied after copies, orientation and paper.
  TPrintDeviceMode Returned{};
  // The print service's options the dialog chose beyond those (page set, pages per sheet,
  // page order, banners, priority), for the device's jobs.
  std::vector<std::pair<std::string, std::string>> JobOptions;
};

// The print dialog: the user picks the printer, the number of copies and (in the Qt dialog)
// the paper and orientation of a print device. Accepting applies them to the device.
class TPrintDialog : public TComponent {
public:
  explicit TPrintDialog(TComponent* owner = nullptr) : TComponent(owner) {}
  // The device set up; none: the process-wide printer.
  TPrintDevice* Printer = nullptr;
  int Copies = 1;
  // The page range offered (MinPage..MaxPage; page numbers only with PageNumbers) and chosen.
  int MinPage = 0, MaxPage = 0;
  int FromPage = 0, ToPage = 0;
  bool PageNumbers = false;
  bool Selection = false;
  TPrintRange PrintRange = prAllPages;
  // The dialog only sets the printer up for a later print: titled "Print Setup", and its
  // button that takes the choice says "OK", not "Print".
  bool SetupOnly = false;
  // The dialog's title, naming what it prints; empty: "Print" ("Print Setup" with SetupOnly).
  std::string Title;

  // False when the user cancelled: nothing changed.
  bool Execute();
  // Printer, or the process-wide printer (never none).
  TPrintDevice* Device() const;
  // Applies an accepted choice: the named printer when the device lists it (else the current
  // one stays), then copies (at least 1), orientation and paper into the device's settings.
  void ApplyChoice(const TPrintDialogChoice& choice);
};

// One filter pair of a "caption|patterns|..." text.
struct TFilterEntry {
  std::string Caption;
  std::vector<std::string> Patterns;
};
std::vector<TFilterEntry> ParseDialogFilter(const std::string& filter);
// Appends DefaultExt to a name that has no extension (only when DefaultExt is set).
std::string ApplyDefaultExt(const std::string& fileName, const std::string& defaultExt);
// The extension a filter pair stands for: "PDF" for "*.PDF" (its first pattern); empty for a
// pattern that matches any file ("*.*", "*") or no pattern.
std::string FilterExtension(const TFilterEntry& entry);
// The name a save dialog hands back when the filter pair `filterIndex` (from 1) of `filter`
// was chosen. A name without an extension takes the chosen pair's (its first pattern "*.EXT"),
// or DefaultExt where the pair matches any file or there is no such pair (ApplyDefaultExt).
// With `typeExtension` (ofTypeExtension) a name whose extension is not one of the chosen
// pair's (compared regardless of case) ends in the chosen one: another pair's extension is
// replaced, any other is kept and followed by it.
std::string ApplySaveFilterExt(const std::string& fileName, const std::string& filter, int filterIndex,
                               const std::string& defaultExt, bool typeExtension = false);

// A message box whose buttons the caller captions ("Keep", "Delete"), shown in the order
// given. Enter presses DefaultButton; Escape and closing the box give CancelButton, so a box
// the user only dismisses never gives another answer. The captions are shown as they are
// given: a caller translates them as it translates its message.
struct TQuestion {
  std::string Caption;  // the window title of an mtCustom box; empty: the application's name
  std::string Message;
  TMsgDlgType Type = mtConfirmation;
  std::vector<std::string> Buttons;
  int DefaultButton = 0;
  int CancelButton = 0;
};

// What the program asks of the dialog layer.
class TDialogService {
public:
  virtual ~TDialogService();
  virtual int MessageDlg(const std::string& caption, const std::string& message, TMsgDlgType type,
                         TMsgDlgButtons buttons, int helpContext) = 0;
  // Returns the index of the button chosen (CancelButton when the box was dismissed).
  virtual int Ask(const TQuestion& question) = 0;
  virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
  virtual bool ExecuteFileDialog(TOpenDialog& dialog) = 0;
  virtual bool ExecuteColorDialog(TColorDialog& dialog) = 0;
  virtual bool ExecuteFontDialog(TFontDialog& dialog) = 0;
  // By default a service has no print dialog and answers as if it was cancelled.
  virtual bool ExecutePrintDialog(TPrintDialog& dialog);
};

// The service in use: the Qt dialogs unless a test has put another in place.
TDialogService& DialogService();
// Puts `service` in place (nullptr restores the Qt dialogs); returns the previous one.
TDialogService* SetDialogService(TDialogService* service);

class ScopedDialogService {
public:
  explicit ScopedDialogService(TDialogService& service) : previous_(SetDialogService(&service)) {}
  ~ScopedDialogService() { SetDialogService(previous_); }
  ScopedDialogService(const ScopedDialogService&) = delete;
  ScopedDialogService& operator=(const ScopedDialogService&) = delete;

private:
  TDialogService* previous_;
};

// The caption is the application's title; MessageDlg returns the modal result of the button.
int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
void ShowMessage(const std::string& message);
// A question with the caller's buttons under the application's title; returns the index of the
// button chosen, `cancelButton` for Escape or a closed box.
int QuestionDlg(const std::string& message, TMsgDlgType type, const std::vector<std::string>& buttons,
                int defaultButton, int cancelButton);
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue);
