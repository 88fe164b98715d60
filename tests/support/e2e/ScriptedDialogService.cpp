#include "ScriptedDialogService.h"

#include "Dialogs.h"

namespace e2e {

void ScriptedDialogService::ExpectMessage(std::string fragment, int modalResult) {
  expected_.push_back({false, std::move(fragment), modalResult, {}});
}

void ScriptedDialogService::ExpectFileDialog(std::string fragment, std::vector<std::string> files, int filterIndex) {
  expected_.push_back({true, std::move(fragment), mrOk, std::move(files), filterIndex});
}

std::vector<std::string> ScriptedDialogService::UnmetExpectations() const {
  std::vector<std::string> texts;
  for (const Expected& e : expected_) texts.push_back(e.fragment);
  return texts;
}

bool ScriptedDialogService::Take(bool file, const std::string& text, Expected& found) {
  for (auto it = expected_.begin(); it != expected_.end(); ++it)
    if (it->file == file && text.find(it->fragment) != std::string::npos) {
      found = *it;
      expected_.erase(it);
      return true;
    }
  return false;
}

void ScriptedDialogService::Meet(const std::string& text) {
  met_.push_back(text);
  if (OnDialog) OnDialog(text);
}

int ScriptedDialogService::MessageDlg(const std::string& caption, const std::string& message, TMsgDlgType type,
                                      TMsgDlgButtons buttons, int helpContext) {
  Meet(message);
  Expected found;
  if (Take(false, message, found))
    AnswerMessage(found.modalResult);
  else if (onFailure_)
    onFailure_("Unexpected dialog: " + message);
  return TScriptedDialogService::MessageDlg(caption, message, type, buttons, helpContext);
}

bool ScriptedDialogService::ExecuteFileDialog(TOpenDialog& dialog) {
  const std::string title = dialog.Title;
  Meet(title);
  Expected found;
  if (Take(true, title, found))
    AnswerFiles(found.files, found.filterIndex);
  else if (onFailure_)
    onFailure_("Unexpected file dialog: " + title);
  return TScriptedDialogService::ExecuteFileDialog(dialog);
}

}  // namespace e2e
