// A test runs on the simulated instrument while the print service takes connections and never
// answers, and the user uses the print commands the window offers during a run: View Report on
// the Analysis page and Print in its preview, and Print from the keyboard menu of a graph left
// enabled (the comparison's). The run's clock is moved on by a timer
// on the window's thread, as the run's own timers are: that timer keeps its pace throughout, and
// the run stores every row a run without the print commands stores.
#include "SilencedServiceFixture.h"

#include <QCheckBox>
#include <QPushButton>

#include "ComboBox.h"
#include "Connection.h"
#include "CoreHelpers.h"
#include "InstrumentLink.h"
#include "InstrumentSide.h"
#include "MaskEdit.h"
#include "ProgressBox.h"
#include "SimulatedInstrumentBus.h"
#include "SqlStatement.h"
#include "TimerPace.h"

namespace silentprintserviceruntest {
namespace {

using namespace printcommands;
using std::chrono::milliseconds;

class SilentPrintServiceRunTest : public SilencedServiceFixture {
protected:
  void SetUp() override {
    SilencedServiceFixture::SetUp();
    options.driver = nullptr;
    options.usbPort = &bus.usbPort;
    options.rs232Port = &bus.rs232Port;
    options.clock = &bus.clock;
    Start();
    InstrumentLink& link = form->Instrument()->Link();
    link.PumpWait = [this](int ms) { bus.Advance(ms); };
    link.Delay = [](int ms) { DelayMs(ms); };
    link.ConnectPort(1);
    bus.Advance(2000, [&] { return link.Connected(); });
    ASSERT_TRUE(link.Connected());
  }
  void TearDown() override {
    ServiceAnswersAndIsAsked();
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* preview = dynamic_cast<TRbStandardPreview*>(widget); preview && preview->isVisible()) preview->close();
    ReleaseAnalysisReportForm();
    form.reset();
    module.reset();
    // The progress box is the application's, its timer on this test's clock: it goes with it.
    delete SplashScreenForm;
    SilencedServiceFixture::TearDown();
  }

  void StartRun(const std::string& batch) {
    ShowPage("tbsht_Tests");
    for (QAbstractButton* button : W().Widget("StandardGrp")->findChildren<QAbstractButton*>())
      if (button->text() == "Quick Vuzi Function Test (2 point)") button->click();
    W().As<TComboBox>("cbx_ProdName")->setEditText("Limestone");
    W().As<TComboBox>("cbx_BatchNo")->setEditText(QString::fromStdString(batch));
    dynamic_cast<TCustomMaskEdit*>(W().Widget("nedt_Weight"))->SetText("300");
    W().As<QPushButton>("btn_RunTest")->click();
  }
  bool Idle() { return form->Instrument()->Run().Idle(); }
  bool RunToEnd() {
    bus.Advance(3 * 3600 * 1000, [this] { return Idle(); });
    return Idle();
  }
  int RowsShown() const { return module->Qry_CurrData.RecordCount(); }
  bool Save() {
    W().As<QCheckBox>("ckbx_SaveRawData")->setChecked(true);
    return form->DataSets()->Commands().Save();
  }
  long long StressRows(int id) const {
    TDbConnection c(module->SX_Connect.FileName());
    c.Open();
    TSqlStatement s(c.Handle(), "SELECT COUNT(*) FROM \"Stress Data\" WHERE SampleID = " + std::to_string(id));
    s.Step();
    return s.Column(0).AsInteger();
  }
  // What a run of the quick test stores without anything in its way.
  long long CleanRun() {
    StartRun("CLEAN");
    const int id = SlotSampleIDs[0];
    EXPECT_TRUE(RunToEnd());
    EXPECT_TRUE(Save());
    return StressRows(id);
  }

  SimulatedInstrumentBus bus;
};

TEST_F(SilentPrintServiceRunTest, ARunKeepsItsPaceAndStoresEveryRowWhileThePrintCommandsWaitForNoService) {
  const long long clean = CleanRun();
  ASSERT_GT(clean, 4);

  StartRun("L-7");
  const int id = SlotSampleIDs[0];
  ASSERT_GT(id, 0);
  bus.Advance(3600 * 1000, [&] { return RowsShown() >= 2 || Idle(); });
  ASSERT_FALSE(Idle());
  const int rowsBefore = RowsShown();

  SilenceTheService();
  const std::vector<std::string> notAnswering{
      "The print service at " + server->SocketPath().string() + " does not answer within",
      "nothing was sent to printer \"LabQueue\""};
  const auto sayingNotAnswering = [&] {
    std::size_t count = 0;
    for (const std::string& box : ErrorBoxes())
      count += box.find(notAnswering[0]) != std::string::npos && box.find(notAnswering[1]) != std::string::npos;
    return count;
  };
  milliseconds longest{0};
  int ticks = 0;
  {
    // The run's clock moved on 200 ms each 10 ms tick.
    testsupport::TimerPace clock([this] { bus.Advance(200); });
    ShowPage("tbsht_Analysis");
    dialogs.Clear();
    for (int i = 0; i < 7; ++i) dialogs.AnswerPrint(std::nullopt);
    EXPECT_TRUE(WithPreview("btn_Report", [&](TRbStandardPreview& preview) {
      ClickPreviewButton(preview, preview.Print);
      EXPECT_EQ(sayingNotAnswering(), 1u) << ::testing::PrintToString(ErrorBoxes());
    }));
    TxXYPlot* plot = Plot("ZuriComp_Plot");
    EXPECT_NE(plot, nullptr);
    if (plot) {
      dialogs.Clear();
      dialogs.AnswerPrint(Answer());
      EXPECT_TRUE(ChooseFromKeyboardMenu(*plot, Qt::Key_F10, Qt::ShiftModifier, QStringLiteral("Print")));
      EXPECT_EQ(sayingNotAnswering(), 1u) << ::testing::PrintToString(ErrorBoxes());
    }
    longest = clock.Longest();
    ticks = clock.Ticks();
  }
  RecordProperty("LongestRunTickGapMs", static_cast<int>(longest.count()));
  // The run's clock went on at its pace while each command waited out the service's bound.
  EXPECT_LT(longest, milliseconds(1000)) << ticks << " ticks";
  // and it ran on for as long as the commands waited for the service.
  EXPECT_GT(ticks, static_cast<int>(TPrintService::AnswerBound().count() / 10));
  EXPECT_GT(RowsShown(), rowsBefore);
  EXPECT_TRUE(server->Jobs(kQueue).empty());

  ASSERT_TRUE(RunToEnd());
  dialogs.Clear();
  ASSERT_TRUE(Save());
  EXPECT_EQ(StressRows(id), clean);
}

}  // namespace
}  // namespace silentprintserviceruntest
