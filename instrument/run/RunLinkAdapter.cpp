/*
 * Passes each run command straight on to the instrument link, unchanged and unchecked. The link is
 * held by reference, so it must outlive the adapter.
 */
#include "RunLinkAdapter.h"

#include "InstrumentLink.h"

void RunLinkAdapter::SetAxialSpeed(float speed) { link_.SetAxialSpeed(speed); }
void RunLinkAdapter::SetStreaming(bool on) { link_.SetStreaming(on); }
void RunLinkAdapter::SetReplyTimeOut(int ms) { link_.SetReplyTimeOut(ms); }
void RunLinkAdapter::SetPortClosing(bool closing) { link_.SetPortClosing(closing); }
void RunLinkAdapter::ControlToLoad(float load) { link_.ControlToLoad(load); }
void RunLinkAdapter::SetTorsionSpeed(float speed) { link_.SetTorsionSpeed(speed); }
