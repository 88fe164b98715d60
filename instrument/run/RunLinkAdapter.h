#pragma once
// The run's commands (IRunLink) sent through the instrument link: the one adapter the main
// window, the console and the simulated runs put between the run control and the link.
#include "TestSequencer.h"

class InstrumentLink;

class RunLinkAdapter final : public IRunLink {
public:
  explicit RunLinkAdapter(InstrumentLink& link) : link_(link) {}

  void SetAxialSpeed(float speed) override;
  void SetStreaming(bool on) override;
  void SetReplyTimeOut(int ms) override;
  void SetPortClosing(bool closing) override;
  void ControlToLoad(float load) override;
  void SetTorsionSpeed(float speed) override;

private:
  InstrumentLink& link_;
};
