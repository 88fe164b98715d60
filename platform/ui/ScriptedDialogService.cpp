/*
 * Stands in for the user: the Answer... methods queue replies, and each dialog method takes the
 * front one if its kind fits, records a Question and returns the outcome. All kinds share one
 * queue, so answers must be queued in the order the dialogs appear. The question is recorded
 * whether or not an answer was found, with answered telling the two apart. For dialogs that work
 * on an object or a reference, the caller's values change only when the answer is not a cancel.
 */
#include "ScriptedDialogService.h"

#include "Exceptions.h"

void TScriptedDialogService::AnswerMessage(int modalResult) {
  Answer a;
  a.kind = Kind::Message;
  a.result = modalResult;
  answers_.push_back(std::move(a));
}

// An empty string is still an answer and makes InputQuery return true; only std::nullopt cancels.
void TScriptedDialogService::AnswerInput(std::optional<std::string> text) {
  Answer a;
  a.kind = Kind::Input;
  a.text = std::move(text);
  answers_.push_back(std::move(a));
}

// A filterIndex of 0 keeps the filter the dialog already has.
void TScriptedDialogService::AnswerFiles(std::vector<std::string> files, int filterIndex) {
  Answer a;
  a.kind = Kind::File;
  a.files = std::move(files);
  a.filterIndex = filterIndex;
  answers_.push_back(std::move(a));
}

void TScriptedDialogService::AnswerColor(std::optional<TColor> color) {
  Answer a;
  a.kind = Kind::Color;
  a.color = color;
  answers_.push_back(std::move(a));
}

void TScriptedDialogService::AnswerFont(std::optional<TFont> font) {
  Answer a;
  a.kind = Kind::Font;
  a.font = std::move(font);
  answers_.push_back(std::move(a));
}

void TScriptedDialogService::AnswerPrint(std::optional<PrintAnswer> answer) {
  Answer a;
  a.kind = Kind::Print;
  a.print = std::move(answer);
  answers_.push_back(std::move(a));
}

void TScriptedDialogService::AnswerQuestion(QuestionAnswer answer) {
  Answer a;
  a.kind = Kind::Question;
  a.question = std::move(answer);
  answers_.push_back(std::move(a));
}

// The reference points into questions_, so it holds only until the next dialog is recorded or
// Clear is called.
const TScriptedDialogService::Question& TScriptedDialogService::LastQuestion() const {
  if (questions_.empty()) throw EInvalidOperation("No dialog has been shown");
  return questions_.back();
}

std::vector<std::string> TScriptedDialogService::Messages() const {
  std::vector<std::string> out;
  for (const Question& q : questions_)
    if (q.kind == Kind::Message || q.kind == Kind::Question) out.push_back(q.text);
  return out;
}

// Drops the unused answers as well as the record, so nothing queued earlier can reach a later
// dialog.
void TScriptedDialogService::Clear() {
  answers_.clear();
  questions_.clear();
}

// Looks only at the front of the queue. An answer of another kind is not skipped: with Input then
// Message queued, a MessageDlg gets nothing, and both answers wait until an InputQuery takes the
// first.
std::optional<TScriptedDialogService::Answer> TScriptedDialogService::Take(Kind kind) {
  if (answers_.empty() || answers_.front().kind != kind) return std::nullopt;
  Answer a = std::move(answers_.front());
  answers_.pop_front();
  return a;
}

int TScriptedDialogService::MessageDlg(const std::string& caption, const std::string& message, TMsgDlgType type,
                                       TMsgDlgButtons buttons, int) {
  Question q;
  q.kind = Kind::Message;
  q.caption = caption;
  q.text = message;
  q.type = type;
  q.buttons = buttons;
  auto a = Take(Kind::Message);
  q.answered = a.has_value();
  questions_.push_back(q);
  if (a) return a->result;
  // Without an answer, mrOk is returned only when OK is the sole button; a set of OK and Cancel
  // gives mrCancel.
  return buttons == TMsgDlgButtons{mbOK} ? mrOk : mrCancel;
}

int TScriptedDialogService::Ask(const TQuestion& question) {
  Question q;
  q.kind = Kind::Question;
  q.caption = question.Caption;
  q.text = question.Message;
  q.type = question.Type;
  q.choices = question.Buttons;
  q.defaultChoice = question.DefaultButton;
  q.cancelChoice = question.CancelButton;
  // The cancel button is the starting choice, so it stands when no answer is queued, when the
  // caption matches no button, and for Escape and Close.
  q.chosen = question.CancelButton;
  if (auto a = Take(Kind::Question)) {
    switch (a->question.how) {
      case QuestionAnswer::Button:
        // Turns the caption into the button's index: with buttons Save, Discard and Cancel, the
        // answer Discard gives 1. If nothing matches, the answer is used up but answered stays
        // false.
        for (std::size_t i = 0; i < question.Buttons.size(); ++i)
          if (question.Buttons[i] == a->question.caption) {
            q.chosen = static_cast<int>(i);
            q.answered = true;
          }
        break;
      case QuestionAnswer::Enter:
        q.chosen = question.DefaultButton;
        q.answered = true;
        break;
      case QuestionAnswer::Escape:
      case QuestionAnswer::Close:
        q.answered = true;
        break;
    }
  }
  questions_.push_back(q);
  return q.chosen;
}

bool TScriptedDialogService::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  Question q;
  q.kind = Kind::Input;
  q.caption = caption;
  q.text = prompt;
  auto a = Take(Kind::Input);
  q.answered = a.has_value();
  questions_.push_back(q);
  // A queued cancel also returns false here, but it was recorded as answered, unlike a missing
  // answer. In both cases value keeps its old text.
  if (!a || !a->text) return false;
  value = *a->text;
  return true;
}

bool TScriptedDialogService::ExecuteFileDialog(TOpenDialog& dialog) {
  Question q;
  q.kind = Kind::File;
  q.text = dialog.Title;
  q.save = dialog.IsSaveDialog();
  // The settings are copied before the answer is applied, so the record shows what the caller
  // asked for and not the files or filter chosen afterwards.
  q.fileDialog.Title = dialog.Title;
  q.fileDialog.InitialDir = dialog.InitialDir;
  q.fileDialog.DefaultExt = dialog.DefaultExt;
  q.fileDialog.Filter = dialog.Filter;
  q.fileDialog.FilterIndex = dialog.FilterIndex;
  q.fileDialog.FileName = dialog.FileName;
  q.fileDialog.Options = dialog.Options;
  auto a = Take(Kind::File);
  q.answered = a.has_value();
  questions_.push_back(std::move(q));
  // An empty file list is the queued form of Cancel; returning here also makes sure that front()
  // below has an element.
  if (!a || a->files.empty()) return false;
  dialog.Files.clear();
  // This must come before the names are built, because ApplySaveFilterExt is given the dialog's
  // current filter index.
  if (a->filterIndex > 0) dialog.FilterIndex = a->filterIndex;
  // A save dialog names the file after the type chosen, as the desktop's dialog does.
  for (const std::string& f : a->files)
    dialog.Files.push_back(dialog.IsSaveDialog()
                               ? ApplySaveFilterExt(f, dialog.Filter, dialog.FilterIndex, dialog.DefaultExt,
                                                    (dialog.Options & ofTypeExtension) != 0)
                               : ApplyDefaultExt(f, dialog.DefaultExt));
  // FileName takes the first file with its extension already worked out, so it agrees with Files.
  dialog.FileName = dialog.Files.front();
  return true;
}

bool TScriptedDialogService::ExecuteColorDialog(TColorDialog& dialog) {
  Question q;
  q.kind = Kind::Color;
  auto a = Take(Kind::Color);
  q.answered = a.has_value();
  questions_.push_back(std::move(q));
  // As with the font dialog, an answer without a value is a cancel: it counts as answered but
  // leaves the dialog as it was.
  if (!a || !a->color) return false;
  dialog.Color = *a->color;
  return true;
}

bool TScriptedDialogService::ExecuteFontDialog(TFontDialog& dialog) {
  Question q;
  q.kind = Kind::Font;
  auto a = Take(Kind::Font);
  q.answered = a.has_value();
  questions_.push_back(std::move(q));
  if (!a || !a->font) return false;
  dialog.Font = *a->font;
  return true;
}

bool TScriptedDialogService::ExecutePrintDialog(TPrintDialog& dialog) {
  Question q;
  q.kind = Kind::Print;
  q.caption = dialog.Title;
  q.printDialog.Copies = dialog.Copies;
  q.printDialog.MinPage = dialog.MinPage;
  q.printDialog.MaxPage = dialog.MaxPage;
  q.printDialog.FromPage = dialog.FromPage;
  q.printDialog.ToPage = dialog.ToPage;
  q.printDialog.PageNumbers = dialog.PageNumbers;
  // Without a device the recorded printer list and name stay empty, and so does the question's
  // text, which is the printer's name.
  if (TPrintDevice* device = dialog.Device()) {
    q.printDialog.Printers = device->Printers();
    q.printDialog.PrinterName = device->DeviceName();
  }
  q.text = q.printDialog.PrinterName;
  auto a = Take(Kind::Print);
  q.answered = a.has_value();
  questions_.push_back(std::move(q));
  if (!a || !a->print) return false;
  // The answer is not written to the dialog's members here but handed over as one choice, which
  // leaves it to ApplyChoice to carry it out.
  TPrintDialogChoice choice;
  choice.PrinterName = a->print->Printer;
  choice.Copies = a->print->Copies;
  choice.Range = a->print->Range;
  choice.FromPage = a->print->FromPage;
  choice.ToPage = a->print->ToPage;
  choice.Returned = a->print->Returned;
  dialog.ApplyChoice(choice);
  return true;
}
