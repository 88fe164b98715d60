#pragma once
// A dialog service for tests: answers come from a queue the test fills, and every question is
// recorded. A question with no queued answer of its kind is answered like a cancelled dialog
// (mrCancel, or mrOk for a dialog with only an OK button; a question with the caller's buttons
// gives its cancel button) and marked as unanswered.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "Dialogs.h"

class TScriptedDialogService : public TDialogService {
public:
  enum class Kind { Message, Input, File, Color, Font, Print, Question };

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

  // The answer to a question with the caller's buttons: a button by its caption, or what the
  // box does on Enter (its default button), on Escape and when it is closed (its cancel button).
  struct QuestionAnswer {
    enum How { Button, Enter, Escape, Close };
    // Not explicit, so a key is written as itself: AnswerQuestion(QuestionAnswer::Escape).
    QuestionAnswer(How by = Enter) : how(by) {}
    static QuestionAnswer Press(std::string caption) {
      QuestionAnswer answer(Button);
      answer.caption = std::move(caption);
      return answer;
    }
    How how;
    std::string caption;  // for Button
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
    // A question with the caller's buttons: their captions, the default and the cancel button,
    // and the one chosen.
    std::vector<std::string> choices;
    int defaultChoice = 0, cancelChoice = 0, chosen = -1;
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
  // A question with the caller's buttons; a caption it does not show leaves it unanswered.
  void AnswerQuestion(QuestionAnswer answer);

  const std::vector<Question>& Questions() const { return questions_; }
  const Question& LastQuestion() const;
  // Texts of all message dialogs (also those with the caller's buttons) asked so far.
  std::vector<std::string> Messages() const;
  std::size_t PendingAnswers() const { return answers_.size(); }
  void Clear();

  int MessageDlg(const std::string& caption, const std::string& message, TMsgDlgType type,
                 TMsgDlgButtons buttons, int helpContext) override;
  int Ask(const TQuestion& question) override;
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
    QuestionAnswer question;
  };
  std::optional<Answer> Take(Kind kind);

  std::deque<Answer> answers_;
  std::vector<Question> questions_;
};
