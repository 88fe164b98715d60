#pragma once
// A dialog service for tests: answers come from a queue the test fills, and every question is
// recorded. A question with no queued answer of its kind is answered like a cancelled dialog
// (mrCancel, or mrOk for a dialog with only an OK button) and marked as unanswered.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "Dialogs.h"

class TScriptedDialogService : public TDialogService {
public:
  enum class Kind { Message, Input, File, Color, Font, Print };

  // A file dialog's settings at the time it was shown.
  struct FileDialogSettings {
    std::string Title, InitialDir, DefaultExt, Filter, FileName;
    int FilterIndex = 1;
    unsigned Options = 0;
  };

  // A print dialog's state at the time it was shown.
  struct PrintDialogSettings {
    std::vector<std::string> Printers;
    std::string PrinterName;
    int Copies = 1;
    int MinPage = 0, MaxPage = 0, FromPage = 0, ToPage = 0;
    bool PageNumbers = false;
  };

  // The answer to a print dialog: the printer chosen (empty: the one shown) and the copies;
  // the page range; members of the settings record the printer's driver returned (flagged
  // by Fields; none by default).
  struct PrintAnswer {
    std::string Printer;
    int Copies = 1;
    TPrintRange Range = prAllPages;
    int FromPage = 0, ToPage = 0;
    TPrintDeviceMode Returned{};
  };

  struct Question {
    Kind kind = Kind::Message;
    std::string caption;
    std::string text;  // message, input prompt or file dialog title
    TMsgDlgType type = mtCustom;
    TMsgDlgButtons buttons;
    bool save = false;  // file dialog: a save dialog
    FileDialogSettings fileDialog;
    PrintDialogSettings printDialog;
    bool answered = false;
  };

  // Queues the answers in the order the dialogs will come.
  void AnswerMessage(int modalResult);
  // Input: the text typed, or std::nullopt for Cancel.
  void AnswerInput(std::optional<std::string> text);
  // File dialogs: the chosen files (empty for Cancel) and optionally the chosen filter.
  void AnswerFiles(std::vector<std::string> files, int filterIndex = 0);
  void AnswerColor(std::optional<TColor> color);
  void AnswerFont(std::optional<TFont> font);
  // Print: the choice, or std::nullopt for Cancel.
  void AnswerPrint(std::optional<PrintAnswer> answer);

  const std::vector<Question>& Questions() const { return questions_; }
  const Question& LastQuestion() const;
  // Texts of all message dialogs asked so far.
  std::vector<std::string> Messages() const;
  std::size_t PendingAnswers() const { return answers_.size(); }
  void Clear();

  int MessageDlg(const std::string& caption, const std::string& message, TMsgDlgType type,
                 TMsgDlgButtons buttons, int helpContext) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool ExecuteFileDialog(TOpenDialog& dialog) override;
  bool ExecuteColorDialog(TColorDialog& dialog) override;
  bool ExecuteFontDialog(TFontDialog& dialog) override;
  bool ExecutePrintDialog(TPrintDialog& dialog) override;

private:
  struct Answer {
    Kind kind = Kind::Message;
    int result = mrNone;
    std::optional<std::string> text;
    std::vector<std::string> files;
    int filterIndex = 0;
    std::optional<TColor> color;
    std::optional<TFont> font;
    std::optional<PrintAnswer> print;
  };
  std::optional<Answer> Take(Kind kind);

  std::deque<Answer> answers_;
  std::vector<Question> questions_;
};
