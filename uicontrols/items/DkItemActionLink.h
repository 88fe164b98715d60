#pragma once
// The link between an item and its action. A property follows the action only while the
// item still shows the action's value; the item's own value is kept otherwise (and stored).
#include "Action.h"

class TDkCustomItem;

class TDkCustomItemActionLink : public TActionLink {
public:
  explicit TDkCustomItemActionLink(TDkCustomItem* client) : client_(client) {}
  TDkCustomItem* Client() const { return client_; }

  virtual bool IsAutoCheckLinked();
  bool IsOnExecuteLinked() override;
  bool IsCaptionLinked() override;
  bool IsCheckedLinked() override;
  bool IsEnabledLinked() override;
  bool IsHelpContextLinked() override;
  bool IsHintLinked() override;
  bool IsImageIndexLinked() override;
  bool IsShortCutLinked() override;
  bool IsVisibleLinked() override;

  void SetOnExecute(const TNotifyEvent& value) override;
  void SetAutoCheck(bool value) override;
  void SetCaption(const std::string& value) override;
  void SetChecked(bool value) override;
  void SetEnabled(bool value) override;
  void SetHelpContext(THelpContext value) override;
  void SetHint(const std::string& value) override;
  void SetImageIndex(TImageIndex value) override;
  void SetShortCut(TShortCut value) override;
  void SetVisible(bool value) override;

private:
  TDkCustomItem* client_;
};
