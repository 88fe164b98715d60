#pragma once
// The print window's fixture whose private print server can be silenced: stopped, and a socket
// that takes connections and never answers put at its address. `ServiceAnswers` brings it back,
// and `ServiceAnswersAndIsAsked` has the program ask it again, so that the next test finds it
// answering.
#include <chrono>
#include <memory>

#include "PrintCommandsFixture.h"
#include "PrintService.h"
#include "SilentPrintService.h"

namespace printcommands {

class SilencedServiceFixture : public PrintWindowFixture {
protected:
  void SilenceTheService() {
    server->Stop();
    silent_ = std::make_unique<testsupport::SilentPrintService>(server->SocketPath(), std::chrono::seconds(40));
  }
  void ServiceAnswers() {
    silent_.reset();
    if (!server->Running()) server->Start();
  }
  void ServiceAnswersAndIsAsked() {
    ServiceAnswers();
    try {
      ProcessPrinter()->AskService();
    } catch (const EPrinter&) {
    }
  }

private:
  std::unique_ptr<testsupport::SilentPrintService> silent_;
};

}  // namespace printcommands
