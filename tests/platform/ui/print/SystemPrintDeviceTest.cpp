// The system's printer against a real print server of the test's own: what a job draws reaches
// the queue as the PDF it drew, with the settings chosen; every way the service can refuse a job
// is said with the printer's name and the service's answer, and nothing is taken for printed
// that the queue did not get.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPrinterInfo>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Canvas.h"
#include "PrintDevice.h"
#include "PrintServerTestMain.h"
#include "PrintService.h"
#include "ScriptedDialogService.h"
#include "SilentPrintService.h"
#include "PrivateTempFolder.h"
#include "QtDialogService.h"
#include "SystemPrintDevice.h"
#include "UiTestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FreshPrintServer;
using testsupport::PrivatePrintServer;

std::string Run(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// The text of a PDF as pdftotext reads it, pages split at form feeds.
std::vector<std::string> PdfPages(const std::string& bytes) {
  // A folder of its own each time: the fixture points TMPDIR at a folder that goes with its test.
  const fs::path folder = testsupport::MakePrivateTempFolder("system-device");
  const fs::path file = folder / "job.pdf";
  std::ofstream(file, std::ios::binary) << bytes;
  std::string text = Run("pdftotext -layout '" + file.string() + "' - 2>/dev/null");
  fs::remove_all(folder);
  std::vector<std::string> pages(1);
  for (char c : text) {
    if (c == '\f')
      pages.emplace_back();
    else
      pages.back() += c;
  }
  if (pages.back().find_first_not_of(" \n") == std::string::npos) pages.pop_back();
  return pages;
}

// The job files of this process in the temporary folder the device uses.
std::vector<fs::path> JobFilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind("sarnix-print-", 0) == 0) files.push_back(entry.path());
  return files;
}

class SystemPrintDeviceTest : public testing::Test {
protected:
  SystemPrintDeviceTest() : server(FreshPrintServer("LabQueue")) {
    // The device's job files go to a folder of this test's own, so none can be overlooked.
    tempFolder = testsupport::MakePrivateTempFolder("print-tmp");
    previousTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::setenv("TMPDIR", tempFolder.c_str(), 1);
    SetPrintNoticeSink([this](const std::string& line) { notices.push_back(line); });
  }
  ~SystemPrintDeviceTest() override {
    SetPrintNoticeSink(nullptr);
    if (previousTmp.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", previousTmp.c_str(), 1);
    fs::remove_all(tempFolder);
  }

  // Two sheets with a line of text each.
  static void DrawTwoSheets(TPrintDevice& device, const std::string& title) {
    device.BeginDoc(title);
    const auto text = [&device](const std::string& line) {
      TFont font;
      font.Name = "Arial";
      font.PixelsPerInch = device.DpiY();
      font.SetSize(12);
      device.Canvas().Font = font;
      device.Canvas().TextOut(300, 300, line);
    };
    text("First sheet of " + title);
    device.NewPage();
    text("Second sheet of " + title);
  }

  // The message of the EPrinter `action` raises (a failure when it raises none).
  template <class F>
  static std::string PrinterError(F action) {
    try {
      action();
    } catch (const EPrinter& e) {
      return e.Message();
    }
    ADD_FAILURE() << "no EPrinter";
    return {};
  }

  PrivatePrintServer& server;
  fs::path tempFolder;
  std::string previousTmp;
  std::vector<std::string> notices;
};

TEST_F(SystemPrintDeviceTest, AJobReachesTheQueueAsDrawnWithItsSettings) {
  TSystemPrintDevice device;
  ASSERT_EQ(device.Printers(), std::vector<std::string>{"LabQueue"});
  EXPECT_EQ(device.DeviceName(), "LabQueue");
  EXPECT_GT(device.DpiX(), 0);

  TPrintDeviceMode mode;
  ASSERT_TRUE(device.GetDeviceMode(mode));
  mode.Fields = DM_PAPERSIZE | DM_ORIENTATION | DM_COPIES | DM_COLLATE;
  mode.PaperSize = 1;  // Letter
  mode.Orientation = DMORIENT_LANDSCAPE;
  mode.Copies = 3;
  mode.Collate = 1;
  device.SetDeviceMode(mode);
  DrawTwoSheets(device, "Flow function report");
  device.EndDoc();
  EXPECT_GT(device.LastJobId(), 0);
  EXPECT_FALSE(device.Printing());

  const auto jobs = server.WaitForJobs("LabQueue", 1);
  ASSERT_EQ(jobs.size(), 1u);
  const auto& job = jobs[0];
  EXPECT_EQ(job.id, device.LastJobId());
  EXPECT_EQ(job.title, "Flow function report");
  EXPECT_EQ(job.copies, 3);
  EXPECT_EQ(job.Option("media"), "Letter");
  // Landscape is the pages' shape, not an option the queue would turn them by again.
  EXPECT_EQ(job.Option("orientation-requested"), "") << job.options;
  EXPECT_EQ(job.options.find("landscape"), std::string::npos) << job.options;
  EXPECT_NE((" " + job.options + " ").find(" Collate "), std::string::npos) << job.options;
  EXPECT_EQ(job.document.rfind("%PDF", 0), 0u);
  // Letter in landscape: 792 x 612 points; the copies are the queue's to make.
  EXPECT_NE(job.document.find("/MediaBox [0 0 792.000000 612.000000]"), std::string::npos);
  const auto pages = PdfPages(job.document);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[0].find("First sheet of Flow function report"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("Second sheet of Flow function report"), std::string::npos) << pages[1];
  // The job's own file is gone once the queue has it.
  EXPECT_TRUE(JobFilesIn(tempFolder).empty());

  // The next job starts from the same settings.
  device.BeginDoc("Again");
  device.Canvas().TextOut(300, 300, "again");
  device.EndDoc();
  const auto again = server.WaitForJobs("LabQueue", 2);
  EXPECT_EQ(again.back().copies, 3);
}

// What the desktop's print dialog offers beyond copies and paper (the page set, the reverse
// page order) goes with the device's jobs, also with those of a device made from it for a job;
// choosing another printer starts afresh.
TEST_F(SystemPrintDeviceTest, ThePrintDialogsFurtherOptionsReachTheJob) {
  server.AddQueue("Second");
  TSystemPrintDevice device;
  device.Refresh();
  TQtDialogService qt;
  TPrintDialog dialog;
  dialog.Printer = &device;
  bool chosen = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!box) return;
    auto* pageSet = box->findChild<QComboBox*>("pageSetCombo");
    auto* reverse = box->findChild<QCheckBox*>("reverse");
    if (pageSet && reverse && pageSet->count() == 3) {
      pageSet->setCurrentIndex(1);  // "Odd Pages"
      reverse->setChecked(true);
      chosen = true;
    }
    box->accept();
  });
  ASSERT_TRUE(qt.ExecutePrintDialog(dialog));
  ASSERT_TRUE(chosen) << "the dialog offers no page set and no reverse order";
  const std::unique_ptr<TPrintDevice> sibling = device.CreateSibling();
  for (TPrintDevice* printing : {static_cast<TPrintDevice*>(&device), sibling.get()}) {
    DrawTwoSheets(*printing, "Odd pages, last first");
    printing->EndDoc();
  }
  const auto jobs = server.WaitForJobs("LabQueue", 2);
  ASSERT_EQ(jobs.size(), 2u);
  for (const auto& job : jobs) {
    EXPECT_EQ(job.Option("page-set"), "odd") << job.options;
    EXPECT_EQ(job.Option("outputorder"), "reverse") << job.options;
    EXPECT_EQ(job.copies, 1);
  }
  // Another printer: its own defaults, none of the options chosen for the first.
  device.SetPrinterIndex(1);
  ASSERT_EQ(device.DeviceName(), "Second");
  DrawTwoSheets(device, "On the second");
  device.EndDoc();
  const auto second = server.WaitForJobs("Second", 1);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].Option("page-set"), "") << second[0].options;
  EXPECT_EQ(second[0].Option("outputorder"), "") << second[0].options;
}

TEST_F(SystemPrintDeviceTest, AnAbortedJobNeverReachesTheQueue) {
  TSystemPrintDevice device;
  DrawTwoSheets(device, "Dropped");
  ASSERT_EQ(JobFilesIn(tempFolder).size(), 1u);
  device.Abort();
  EXPECT_FALSE(device.Printing());
  EXPECT_TRUE(JobFilesIn(tempFolder).empty());
  // A job that does go through afterwards is the only one the queue ever got.
  device.BeginDoc("Kept");
  device.Canvas().TextOut(300, 300, "kept");
  device.EndDoc();
  const auto all = server.SettledJobs("LabQueue");
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().title, "Kept");
  for (const auto& job : all) EXPECT_NE(job.title, "Dropped");
}

// Each way the service refuses a job: one message naming the printer and what the service
// answered; the device is ready for the next job, and its job file is gone.
TEST_F(SystemPrintDeviceTest, ARefusedJobIsSaidWithThePrinterAndTheServicesAnswer) {
  struct Case {
    const char* name;
    std::function<void(PrivatePrintServer&)> breakIt;
    std::vector<std::string> said;
  } cases[] = {
      {"rejecting",
       [](PrivatePrintServer& s) { s.Reject("LabQueue", "Toner being replaced"); },
       {"Printer \"LabQueue\" did not take the job", "not accepting jobs", "Toner being replaced",
        "Nothing was printed"}},
      {"removed",
       [](PrivatePrintServer& s) { s.RemoveQueue("LabQueue"); },
       {"Printer \"LabQueue\" is not offered by the print service any more", "Nothing was printed"}},
      {"service stopped",
       [](PrivatePrintServer& s) { s.Stop(); },
       {"The print service is not running: its socket", "does not exist", "Nothing was sent to printer \"LabQueue\""}},
  };
  for (const Case& c : cases) {
    PrivatePrintServer& s = FreshPrintServer("LabQueue");
    TSystemPrintDevice device;
    ASSERT_EQ(device.DeviceName(), "LabQueue") << c.name;
    DrawTwoSheets(device, c.name);
    c.breakIt(s);
    const std::string message = PrinterError([&] { device.EndDoc(); });
    for (const std::string& part : c.said) EXPECT_NE(message.find(part), std::string::npos) << c.name << ": " << message;
    EXPECT_FALSE(device.Printing()) << c.name;
    EXPECT_EQ(device.LastJobId(), 0) << c.name;
    EXPECT_TRUE(JobFilesIn(tempFolder).empty()) << c.name;
  }
  FreshPrintServer("LabQueue");
}

// A stopped queue takes the job and holds it: the job counts as printed, the user is told once
// that it waits (not again for the next job while the printer stays stopped), the log hears of
// every job, and the jobs print once the printer is started again.
TEST_F(SystemPrintDeviceTest, AJobForAStoppedPrinterWaitsInItsQueueAndIsSaidOnce) {
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs(dialogs);
  server.Disable("LabQueue", "Paper jam");
  TSystemPrintDevice device;
  for (const char* title : {"Held report", "Held graph"}) {
    DrawTwoSheets(device, title);
    device.EndDoc();
    EXPECT_GT(device.LastJobId(), 0) << title;
  }
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  const std::string message = dialogs.Messages()[0];
  EXPECT_EQ(dialogs.Questions()[0].type, mtWarning);
  for (const char* part : {"Printer \"LabQueue\" is stopped", "Paper jam", "\"Held report\"", "waits in its queue"})
    EXPECT_NE(message.find(part), std::string::npos) << message;
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0], message);
  EXPECT_NE(notices[1].find("\"Held graph\""), std::string::npos) << notices[1];
  EXPECT_EQ(server.QueuedJobs("LabQueue").size(), 2u);
  EXPECT_TRUE(server.Jobs("LabQueue").empty());

  server.Enable("LabQueue");
  const auto jobs = server.WaitForJobs("LabQueue", 2);
  EXPECT_EQ(jobs[0].title, "Held report");
  EXPECT_EQ(jobs[1].title, "Held graph");
  EXPECT_EQ(PdfPages(jobs[0].document).size(), 2u);

  // Started again and stopped again: said again.
  DrawTwoSheets(device, "Printed");
  device.EndDoc();
  server.WaitForJobs("LabQueue", 3);
  server.Disable("LabQueue", "Out of paper");
  DrawTwoSheets(device, "Held again");
  device.EndDoc();
  ASSERT_EQ(dialogs.Messages().size(), 2u);
  EXPECT_NE(dialogs.Messages()[1].find("Out of paper"), std::string::npos) << dialogs.Messages()[1];
}

// A service that does not answer leaves the list and the printer chosen as they were: the job
// then says the service is not running, and once it runs again the same printer gets the job.
TEST_F(SystemPrintDeviceTest, AServiceThatDoesNotAnswerKeepsThePrinterChosen) {
  server.AddQueue("Second");
  TSystemPrintDevice device;
  ASSERT_TRUE(SelectPrinterByName(device, "Second"));
  server.Stop();
  device.Refresh();
  EXPECT_EQ(device.DeviceName(), "Second");
  EXPECT_EQ(device.Printers().size(), 2u);
  DrawTwoSheets(device, "Nowhere");
  const std::string message = PrinterError([&] { device.EndDoc(); });
  // Its socket gone, the service is said not to run (not what the failed connection left in errno).
  EXPECT_NE(message.find("The print service is not running: its socket " + server.SocketPath().string() +
                         " does not exist"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("Nothing was sent to printer \"Second\""), std::string::npos) << message;
  server.Start();
  device.Refresh();
  EXPECT_EQ(device.DeviceName(), "Second");
  EXPECT_TRUE(notices.empty());
  DrawTwoSheets(device, "Somewhere");
  device.EndDoc();
  EXPECT_EQ(server.WaitForJobs("Second", 1)[0].title, "Somewhere");
}

// The list follows the service: a queue added shows up; the printer chosen stays chosen while it
// exists; when it goes, the default takes its place with a notice, and the next job asks before
// it goes there: No prints nothing anywhere, Yes prints on the default (and is not asked again).
TEST_F(SystemPrintDeviceTest, ThePrinterListFollowsTheServiceAndAGonePrinterGivesWayToTheDefault) {
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs(dialogs);
  TSystemPrintDevice device;
  server.AddQueue("Second");
  device.Refresh();
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(name.toStdString());
  EXPECT_EQ(device.Printers(), names);
  ASSERT_TRUE(SelectPrinterByName(device, "Second"));
  EXPECT_EQ(device.DeviceName(), "Second");
  device.Refresh();
  EXPECT_EQ(device.DeviceName(), "Second");
  EXPECT_TRUE(notices.empty());

  // A sibling made after the printer went, and the device itself after a refresh, use the
  // default; each says so once.
  server.RemoveQueue("Second");
  std::unique_ptr<TPrintDevice> sibling = device.CreateSibling();
  EXPECT_EQ(sibling->DeviceName(), "LabQueue");
  device.Refresh();
  EXPECT_EQ(device.DeviceName(), "LabQueue");
  ASSERT_EQ(notices.size(), 2u);
  for (const std::string& line : notices)
    EXPECT_EQ(line, "Printer \"Second\" is not offered by the print service any more: printing goes to \"LabQueue\", "
                    "the default printer.");
  const std::string question = "Printer \"Second\" is no longer installed; print on \"LabQueue\" instead?";
  dialogs.AnswerMessage(mrNo);
  EXPECT_THROW(DrawTwoSheets(device, "Not elsewhere"), EAbort);
  EXPECT_FALSE(device.Printing());
  EXPECT_TRUE(JobFilesIn(tempFolder).empty());
  EXPECT_TRUE(server.SettledJobs("LabQueue").empty());
  ASSERT_EQ(dialogs.Questions().size(), 1u);
  EXPECT_EQ(dialogs.Questions()[0].text, question);

  dialogs.AnswerMessage(mrYes);
  DrawTwoSheets(device, "After the fallback");
  device.EndDoc();
  ASSERT_EQ(dialogs.Questions().size(), 2u);
  EXPECT_EQ(dialogs.Questions()[1].text, question);
  // The answer holds for the sibling too.
  DrawTwoSheets(*sibling, "From the sibling");
  sibling->EndDoc();
  EXPECT_EQ(dialogs.Questions().size(), 2u);
  const auto jobs = server.SettledJobs("LabQueue");
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].title, "After the fallback");
  EXPECT_EQ(jobs[1].title, "From the sibling");
}

// A service that takes the connection and never answers: a refresh keeps the list and the printer
// chosen, and a job and a print dialog's ask each say within the service's bound that it does not
// answer, with nothing sent; once it answers again the same printer gets the next job.
TEST_F(SystemPrintDeviceTest, AServiceThatNeverAnswersIsSaidWithinItsBound) {
  using namespace std::chrono;
  server.AddQueue("Second");
  TSystemPrintDevice device;
  ASSERT_TRUE(SelectPrinterByName(device, "Second"));
  server.Stop();
  const milliseconds within = TPrintService::AnswerBound() + milliseconds(1000);
  const auto timed = [](const std::function<void()>& step) {
    const auto start = steady_clock::now();
    step();
    return duration_cast<milliseconds>(steady_clock::now() - start);
  };
  {
    testsupport::SilentPrintService silent(server.SocketPath(), seconds(30));
    EXPECT_LT(timed([&] { device.Refresh(); }), within);
    EXPECT_EQ(device.DeviceName(), "Second");
    EXPECT_EQ(device.Printers().size(), 2u);
    std::string message;
    EXPECT_LT(timed([&] {
                DrawTwoSheets(device, "Unheard");
                message = PrinterError([&] { device.EndDoc(); });
              }),
              within);
    EXPECT_EQ(message, "The print service at " + server.SocketPath().string() +
                           " does not answer within 4 s; nothing was sent to printer \"Second\". Print again once it "
                           "answers.");
    EXPECT_TRUE(JobFilesIn(tempFolder).empty());
    EXPECT_LT(timed([&] { message = PrinterError([&] { device.AskService(); }); }), within);
    EXPECT_NE(message.find("does not answer within 4 s; nothing was sent to printer \"Second\""), std::string::npos)
        << message;
  }
  server.Start();
  device.AskService();
  EXPECT_EQ(device.DeviceName(), "Second");
  DrawTwoSheets(device, "Heard");
  device.EndDoc();
  const auto jobs = server.SettledJobs("Second");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].title, "Heard");
}

// The desktop's choice of default printer (PRINTER, as lp honours it) is the one selected.
TEST_F(SystemPrintDeviceTest, TheDesktopsDefaultPrinterIsSelected) {
  server.AddQueue("Second");
  ::setenv("PRINTER", "Second", 1);
  TSystemPrintDevice device;
  ::unsetenv("PRINTER");
  EXPECT_EQ(device.DeviceName(), "Second");
}

}  // namespace
