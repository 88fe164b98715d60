#pragma once
// The program's message and file dialogs answered from a script. Each expected dialog names a
// fragment of its text (a file dialog: of its title) and the answer; a dialog that matches no
// expectation is a failure reported with its text and is answered like a cancelled one. Every
// dialog met is recorded in order, and `OnDialog` hears each text (the tour prints them).
#include <functional>
#include <string>
#include <vector>

#include "Failure.h"
// The platform's scripted service, by its path: this file has the same name.
#include "platform/ui/ScriptedDialogService.h"

namespace e2e {

class ScriptedDialogService : public TScriptedDialogService {
public:
  explicit ScriptedDialogService(FailureSink onFailure) : onFailure_(std::move(onFailure)) {}

  // The next message dialog whose text contains `fragment` is answered with `modalResult`.
  void ExpectMessage(std::string fragment, int modalResult = mrOk);
  // The next question with the program's own buttons whose text contains `fragment` is
  // answered so: a button by its caption, or Enter, Escape or a closed box.
  void ExpectQuestion(std::string fragment, QuestionAnswer answer);
  // The next file dialog whose title contains `fragment` returns `files` (empty: Cancel) and,
  // when `filterIndex` is not 0, that filter as chosen.
  void ExpectFileDialog(std::string fragment, std::vector<std::string> files, int filterIndex = 0);
  // True when every expected dialog came.
  bool AllExpectedMet() const { return expected_.empty(); }
  std::vector<std::string> UnmetExpectations() const;
  // The texts of the dialogs met, in order (message text or file dialog title).
  const std::vector<std::string>& Met() const { return met_; }

  std::function<void(const std::string& text)> OnDialog;

  int MessageDlg(const std::string& caption, const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons,
                 int helpContext) override;
  int Ask(const TQuestion& question) override;
  bool ExecuteFileDialog(TOpenDialog& dialog) override;

private:
  enum class What { Message, File, Question };
  struct Expected {
    What what = What::Message;
    std::string fragment;
    int modalResult = mrOk;
    std::vector<std::string> files;
    int filterIndex = 0;
    QuestionAnswer question;
  };
  // Removes and returns the first expectation of the kind matching `text`.
  bool Take(What what, const std::string& text, Expected& found);
  void Meet(const std::string& text);

  FailureSink onFailure_;
  std::vector<Expected> expected_;
  std::vector<std::string> met_;
};

}  // namespace e2e
