#pragma once
// The print server of a print test program: one private cupsd for the whole run, started by the
// program's main before any test, with the environment pointed at it before anything prints
// (libcups reads CUPS_SERVER once). A test program links PrintServerTestMain.cpp as its main.
#include "PrivatePrintServer.h"

namespace testsupport {

// The run's server (started; its queues are the tests' to set up).
PrivatePrintServer& TestPrintServer();

// Brings the run's server back to one running, enabled, accepting default queue `queue` and no
// other queue, with no job left in it; answers the server.
PrivatePrintServer& FreshPrintServer(const std::string& queue = "LabQueue");

}  // namespace testsupport
