/*
 * Shows an exception that reaches the application in a dialog, its text passed through the default
 * dictionary while that is active.
 */
#include "LxErrorHandler.h"

#include "Application.h"
#include "Dialogs.h"
#include "LxDictionaries.h"
#include "LxRedirection.h"

std::string LxErrorMessageText(const std::string& message) {
  std::string text = message;
  if (IsDefaultDictionaryActive()) TranslateWithRule(DefaultDictionary(), message, text);
  // The unsigned comparison gives a text ending in a byte above 0x7F its point too.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
  return text;
}

void LxApplicationErrorHandler(const std::exception& error) {
  MessageDlg(LxErrorMessageText(error.what()), mtError, {mbOK});
}

void InstallLxApplicationErrorHandler() {
  if (Application && !Application->OnException) Application->OnException = &LxApplicationErrorHandler;
}
