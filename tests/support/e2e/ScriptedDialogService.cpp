/*
 * Matches the program's dialogs against a queue of expected ones and passes the scripted answers
 * on. The Expect methods must run before the dialog opens. Each override then records the text,
 * takes a matching entry and calls the base class for the result, whether or not an entry matched.
 * An entry serves one dialog, so what remains queued never came.
 */
#include "ScriptedDialogService.h"

#include <algorithm>

#include "Dialogs.h"

namespace e2e {

void ScriptedDialogService::ExpectMessage(std::string fragment, int modalResult) {
  // The kind stays at its default, What::Message.
  Expected e;
  e.fragment = std::move(fragment);
  e.modalResult = modalResult;
  expected_.push_back(std::move(e));
}

void ScriptedDialogService::ExpectQuestion(std::string fragment, QuestionAnswer answer) {
  Expected e;
  e.what = What::Question;
  e.fragment = std::move(fragment);
  e.question = std::move(answer);
  expected_.push_back(std::move(e));
}

void ScriptedDialogService::ExpectFileDialog(std::string fragment, std::vector<std::string> files, int filterIndex) {
  Expected e;
  e.what = What::File;
  e.fragment = std::move(fragment);
  e.files = std::move(files);
  e.filterIndex = filterIndex;
  expected_.push_back(std::move(e));
}

std::vector<std::string> ScriptedDialogService::UnmetExpectations() const {
  std::vector<std::string> texts;
  for (const Expected& e : expected_) texts.push_back(e.fragment);
  return texts;
}

bool ScriptedDialogService::Take(What what, const std::string& text, Expected& found) {
  // The earliest match wins, not the closest: with "file" queued before "file is missing", the
  // text "The file is missing" uses up "file". An empty fragment matches every text of its kind.
  for (auto it = expected_.begin(); it != expected_.end(); ++it)
    if (it->what == what && text.find(it->fragment) != std::string::npos) {
      // Copied out first, because erasing invalidates the iterator.
      found = *it;
      expected_.erase(it);
      return true;
    }
  return false;
}

void ScriptedDialogService::Meet(const std::string& text) {
  // Runs before the lookup, so unexpected dialogs are recorded too and OnDialog can still queue
  // the answer.
  met_.push_back(text);
  if (OnDialog) OnDialog(text);
}

int ScriptedDialogService::MessageDlg(const std::string& caption, const std::string& message, TMsgDlgType type,
                                      TMsgDlgButtons buttons, int helpContext) {
  Meet(message);
  Expected found;
  if (Take(What::Message, message, found))
    AnswerMessage(found.modalResult);
  else if (onFailure_)
    onFailure_("Unexpected dialog: " + message);
  return TScriptedDialogService::MessageDlg(caption, message, type, buttons, helpContext);
}

int ScriptedDialogService::Ask(const TQuestion& question) {
  Meet(question.Message);
  Expected found;
  if (Take(What::Question, question.Message, found)) {
    // The caption must equal a button's exactly; a mismatch is reported, yet the answer is still
    // passed on.
    if (found.question.how == QuestionAnswer::Button &&
        std::find(question.Buttons.begin(), question.Buttons.end(), found.question.caption) == question.Buttons.end() &&
        onFailure_)
      onFailure_("No button \"" + found.question.caption + "\" in: " + question.Message);
    AnswerQuestion(found.question);
  } else if (onFailure_) {
    onFailure_("Unexpected question: " + question.Message);
  }
  return TScriptedDialogService::Ask(question);
}

bool ScriptedDialogService::ExecuteFileDialog(TOpenDialog& dialog) {
  const std::string title = dialog.Title;
  Meet(title);
  Expected found;
  if (Take(What::File, title, found))
    AnswerFiles(found.files, found.filterIndex);
  else if (onFailure_)
    onFailure_("Unexpected file dialog: " + title);
  return TScriptedDialogService::ExecuteFileDialog(dialog);
}

}  // namespace e2e
