// The print server the print tests run against: a real cupsd of the test's own, whose queues
// write each job into a file, driven with the command-line tools.
#include <gtest/gtest.h>

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PrivatePrintServer.h"
#include "PrivateTempFolder.h"

namespace {

using testsupport::PrivatePrintServer;

// A one-page PDF, as the program's print path sends it.
constexpr const char* kPrintServerSamplePdf =
    "%PDF-1.4\n"
    "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
    "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >> endobj\n"
    "trailer << /Root 1 0 R >>\n"
    "%%EOF\n";

// The login name of the effective user, which is what the server records as a job's owner. An
// account without a passwd entry gives its number as text instead.
std::string PrintServerAccountName() {
  const passwd* account = ::getpwuid(::geteuid());
  return account ? account->pw_name : std::to_string(::geteuid());
}

// A server of each test's own, started: cupsd answers some 50 ms after its start and ends
// some 20 ms after SIGTERM.
class PrivatePrintServerTest : public ::testing::Test {
protected:
  void SetUp() override {
    server_.Start();
    document_ = server_.Folder() / "sample.pdf";
    // The stream is a temporary, closed at the end of this statement, so the whole document is on
    // disk before a test submits it.
    std::ofstream(document_, std::ios::binary) << kPrintServerSamplePdf;
  }

  PrivatePrintServer server_;
  std::filesystem::path document_;
};

TEST_F(PrivatePrintServerTest, DefaultQueueReceivesTheDocumentWithItsCopiesAndOptions) {
  server_.AddQueue("Arrivals", /*makeDefault=*/true);
  EXPECT_NE(server_.RunClient("lpstat", {"-d"}).output.find("system default destination: Arrivals"), std::string::npos);

  const auto sent = server_.RunClient(
      "lp", {"-d", "Arrivals", "-n", "2", "-t", "Calibration run 7", "-o", "media=A4", document_.string()});
  ASSERT_EQ(sent.exitCode, 0) << sent.output;
  EXPECT_NE(sent.output.find("request id is Arrivals-"), std::string::npos) << sent.output;

  // lp returns once the job is accepted, not once it is printed, so the output has to be waited
  // for. Two copies are still one job: the count to wait for is 1, and the 2 shows up in the job's
  // copies field.
  const auto jobs = server_.WaitForJobs("Arrivals", 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].document, kPrintServerSamplePdf);  // a raw queue passes the PDF on as it came
  EXPECT_EQ(jobs[0].copies, 2);
  EXPECT_EQ(jobs[0].title, "Calibration run 7");
  EXPECT_EQ(jobs[0].user, PrintServerAccountName());
  EXPECT_EQ(jobs[0].Option("media"), "A4") << jobs[0].options;
  // The file is named after the job's number: job 3 would be job-3.data in the queue's own folder.
  EXPECT_EQ(jobs[0].file, server_.JobsFolder("Arrivals") / ("job-" + std::to_string(jobs[0].id) + ".data"));
  EXPECT_TRUE(server_.QueuedJobs("Arrivals").empty());
}

TEST_F(PrivatePrintServerTest, DisabledQueueHoldsItsJobsUntilEnabled) {
  server_.AddQueue("Held");
  server_.AddQueue("Flowing");
  server_.Disable("Held", "paper jam");
  EXPECT_NE(server_.RunClient("lpstat", {"-p", "Held"}).output.find("paper jam"), std::string::npos);

  // The held job goes in first. Once the later one on the other queue has come out, an empty Held
  // queue means the job was kept back, not that the scheduler had yet to reach it.
  const int held = server_.Submit("Held", document_);
  server_.Submit("Flowing", document_);
  server_.WaitForJobs("Flowing", 1);  // the scheduler has run the jobs it may run
  EXPECT_TRUE(server_.Jobs("Held").empty());
  EXPECT_EQ(server_.QueuedJobs("Held"), std::vector<int>{held});

  server_.Enable("Held");
  const auto jobs = server_.WaitForJobs("Held", 1);
  ASSERT_EQ(jobs.size(), 1u);
  // The same number as before: enabling releases the waiting job itself and does not need a new
  // submission.
  EXPECT_EQ(jobs[0].id, held);
  EXPECT_TRUE(server_.QueuedJobs("Held").empty());
}

TEST_F(PrivatePrintServerTest, CancelAllDropsTheHeldJobs) {
  server_.AddQueue("Dropped");
  server_.Disable("Dropped");
  server_.Submit("Dropped", document_);
  server_.Submit("Dropped", document_);
  EXPECT_EQ(server_.QueuedJobs("Dropped").size(), 2u);

  server_.CancelAll("Dropped");
  EXPECT_TRUE(server_.QueuedJobs("Dropped").empty());
  // The queue must print again before the cancelling can be judged: a job that had survived would
  // now come out too, and the number compared below tells it from the one sent afterwards.
  server_.Enable("Dropped");
  const int after = server_.Submit("Dropped", document_);
  const auto jobs = server_.WaitForJobs("Dropped", 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].id, after);
}

// A queue that refuses jobs makes lp fail with a message that says why; once restored it prints.
TEST_F(PrivatePrintServerTest, RefusingQueueFailsLpWithItsReason) {
  // One way of making a queue refuse: refuse is run on a freshly added queue, restore undoes it,
  // and message is a part of what lp prints in between. For the removed queue, restoring means
  // adding it again under its name.
  struct Case {
    std::string queue;
    std::function<void(PrivatePrintServer&, const std::string&)> refuse;
    std::function<void(PrivatePrintServer&, const std::string&)> restore;
    std::string message;
  };
  const std::vector<Case> cases{
      {"Rejecting", [](PrivatePrintServer& s, const std::string& q) { s.Reject(q, "out of toner"); },
       [](PrivatePrintServer& s, const std::string& q) { s.Accept(q); }, "is not accepting jobs"},
      {"Removed", [](PrivatePrintServer& s, const std::string& q) { s.RemoveQueue(q); },
       [](PrivatePrintServer& s, const std::string& q) { s.AddQueue(q); }, "does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.queue);
    server_.AddQueue(c.queue);
    c.refuse(server_, c.queue);
    const auto refused = server_.RunClient("lp", {"-d", c.queue, document_.string()});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.output.find(c.message), std::string::npos) << refused.output;
    // The same refusal through the helper: Submit throws, whereas RunClient hands back the exit
    // code and output for the caller to check.
    EXPECT_THROW(server_.Submit(c.queue, document_), std::runtime_error);

    c.restore(server_, c.queue);
    const int id = server_.Submit(c.queue, document_);
    const auto jobs = server_.WaitForJobs(c.queue, 1);
    ASSERT_EQ(jobs.size(), 1u);
    // The two refused attempts left nothing behind: the only job that comes out is the one
    // submitted after the restore.
    EXPECT_EQ(jobs[0].id, id);
  }
}

TEST_F(PrivatePrintServerTest, FailureSaysWhatTheToolAndTheSchedulerSaid) {
  try {
    server_.Enable("NoSuchQueue");
    FAIL() << "enabling a queue that does not exist did not throw";
  } catch (const std::runtime_error& e) {
    const std::string what = e.what();
    // The exception repeats the command with its socket and queue, then gives the tool's error and
    // the tail of the scheduler's log, so a failed test can be understood after the server's
    // folder is gone.
    EXPECT_NE(what.find("cupsenable -h " + server_.SocketPath().string() + " NoSuchQueue"), std::string::npos) << what;
    EXPECT_NE(what.find("client-error-not-found"), std::string::npos) << what;
    EXPECT_NE(what.find("end of cupsd's error log"), std::string::npos) << what;
  }
}

// The way a test main uses it: CUPS_SERVER first, the server on that folder later. Stopped, the
// scheduler no longer answers; destroyed, its folder is gone.
TEST(PrivatePrintServerProcess, ServesTheSocketOfCupsServerUntilStopped) {
  const char* before = ::getenv("CUPS_SERVER");
  // Copied because the pointer from getenv may no longer hold the old value once the variable is
  // changed. Afterwards, before only tells whether the variable was set at all, so that an unset
  // one is unset again and not left empty.
  const std::string saved = before ? before : "";
  const std::filesystem::path folder = PrivatePrintServer::UseForThisProcess();
  const std::string socket = ::getenv("CUPS_SERVER");
  if (before) ::setenv("CUPS_SERVER", saved.c_str(), 1);
  else ::unsetenv("CUPS_SERVER");

  EXPECT_EQ(socket, (folder / "cups.sock").string());
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: the owner may do everything,
  // group and others nothing. The server's constructor insists on this for a folder it is given.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  {
    // The inner block ends the server's life before the last check, which expects its destructor
    // to have removed the folder. Constructing it starts nothing; only Start does.
    PrivatePrintServer server(folder);
    EXPECT_FALSE(server.Running());
    server.Start();
    EXPECT_TRUE(server.Running());
    EXPECT_EQ(server.SocketPath().string(), socket);
    EXPECT_NE(server.RunClient("lpstat", {"-r"}).output.find("scheduler is running"), std::string::npos);
    server.AddQueue("LabQueue", true);

    server.Stop();
    EXPECT_FALSE(server.Running());
    EXPECT_NE(server.RunClient("lpstat", {"-r"}).output.find("scheduler is not running"), std::string::npos);
    EXPECT_NE(server.RunClient("lp", {"-d", "LabQueue", (folder / "etc/cupsd.conf").string()}).exitCode, 0);
    EXPECT_THROW(server.AddQueue("Another"), std::runtime_error);
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(PrivatePrintServerProcess, RefusesAFolderOthersCanEnter) {
  const std::filesystem::path folder = testsupport::MakePrivateTempFolder("sarnix-cups-open");
  ::chmod(folder.c_str(), 0755);
  // The constructor throws, so no server exists whose destructor could clean up, and the test
  // removes the folder itself. Mode 0755 lets group and others read and enter it.
  EXPECT_THROW(PrivatePrintServer{folder}, std::runtime_error);
  std::filesystem::remove_all(folder);
}

}  // namespace
