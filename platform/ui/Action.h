#pragma once
// Actions with the state their clients show (caption, check mark, enabled, help context,
// hint, image, shortcut, visible) and the link through which a client follows that state.
#include <string>

#include "BasicAction.h"
#include "ShortCut.h"

using THelpContext = int;
using TImageIndex = int;

class TCustomAction : public TBasicAction {
public:
  explicit TCustomAction(TComponent* owner = nullptr);

  // Updates the action, then, when it is enabled, toggles Checked for AutoCheck and runs
  // OnExecute. False when disabled or without a handler.
  bool Execute() override;

  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool value);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value);
  bool Checked() const { return checked_; }
  void SetChecked(bool value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value);
  THelpContext HelpContext() const { return helpContext_; }
  void SetHelpContext(THelpContext value);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& value);
  TImageIndex ImageIndex() const { return imageIndex_; }
  void SetImageIndex(TImageIndex value);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);

  // Lets OnHint change or refuse the hint text a client is about to show; true to show it.
  virtual bool DoHint(std::string& hintText);
  std::function<void(std::string& hintText, bool& canShow)> OnHint;

private:
  template <class T, class Apply>
  void Set(T& field, const T& value, Apply apply);

  bool autoCheck_ = false;
  std::string caption_;
  bool checked_ = false;
  bool enabled_ = true;
  int groupIndex_ = 0;
  THelpContext helpContext_ = 0;
  std::string hint_;
  TImageIndex imageIndex_ = -1;
  TShortCut shortCut_ = 0;
  bool visible_ = true;
};

// The published action class the program creates.
class TAction : public TCustomAction {
public:
  using TCustomAction::TCustomAction;
};

// A link whose client shows the state of a TCustomAction. The Is...Linked tests tell whether
// the client follows the action for that property; the setters copy the action's new value
// to the client. Derived links implement both for their client.
class TActionLink : public TBasicActionLink {
public:
  // The linked action as a TCustomAction, or nullptr.
  TCustomAction* CustomAction() const;

  virtual bool IsCaptionLinked() { return CustomAction() != nullptr; }
  virtual bool IsCheckedLinked() { return CustomAction() != nullptr; }
  virtual bool IsEnabledLinked() { return CustomAction() != nullptr; }
  virtual bool IsHelpContextLinked() { return CustomAction() != nullptr; }
  virtual bool IsHintLinked() { return CustomAction() != nullptr; }
  virtual bool IsImageIndexLinked() { return CustomAction() != nullptr; }
  virtual bool IsShortCutLinked() { return CustomAction() != nullptr; }
  virtual bool IsVisibleLinked() { return CustomAction() != nullptr; }
  virtual void SetAutoCheck(bool) {}
  virtual void SetCaption(const std::string&) {}
  virtual void SetChecked(bool) {}
  virtual void SetEnabled(bool) {}
  virtual void SetHelpContext(THelpContext) {}
  virtual void SetHint(const std::string&) {}
  virtual void SetImageIndex(TImageIndex) {}
  virtual void SetShortCut(TShortCut) {}
  virtual void SetVisible(bool) {}
};
