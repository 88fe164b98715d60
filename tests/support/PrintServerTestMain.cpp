#include "PrintServerTestMain.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace testsupport {
namespace {
PrivatePrintServer* server = nullptr;
}  // namespace

PrivatePrintServer& TestPrintServer() { return *server; }

PrivatePrintServer& FreshPrintServer(const std::string& queue) {
  PrivatePrintServer& s = *server;
  if (!s.Running()) {
    s.Start();
  }
  s.CancelAll();
  // Every other queue a test added goes.
  std::istringstream listed(s.RunClient("lpstat", {"-e"}).output);
  for (std::string name; std::getline(listed, name);)
    if (!name.empty() && name != queue) s.RemoveQueue(name);
  // Added afresh: enabled, accepting and the default whatever a test did to it, with no job file
  // of an earlier test.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(s.JobsFolder(queue).parent_path(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
  s.AddQueue(queue, true);
  s.Enable(queue);
  s.Accept(queue);
  return s;
}

}  // namespace testsupport

int main(int argc, char** argv) {
  // Before anything reaches libcups or Qt's print support.
  const std::filesystem::path folder = testsupport::PrivatePrintServer::UseForThisProcess();
  ::testing::InitGoogleTest(&argc, argv);
  auto server = std::make_unique<testsupport::PrivatePrintServer>(folder);
  server->Start();
  testsupport::server = server.get();
  const int status = RUN_ALL_TESTS();
  testsupport::server = nullptr;
  return status;
}
