// The Run Test command's checks and the data set it writes, and the end of a run, on recording
// fakes and the virtual clock.
#include <gtest/gtest.h>

#include "Accessories.h"
#include "RunRigSupport.h"

namespace {

// The test object is itself the link handed to the run control, so what the control sends to the
// instrument lands in `commands` in sending order, as a letter and a whole number. The tests
// compare complete lists, which checks the order and the absence of extra commands along with the
// values.
class RunControlTest : public RunRigTest {
protected:
  void SetUp() override {
    UseBaseDisplayUnits();
    LidIndex = 1;
    TroughIndex = 1;
  }

  // The cast cuts toward zero: -2 is recorded as "A-2", but a speed of 0.5 would read "A0".
  void SetAxialSpeed(float speed) override { commands.push_back("A" + std::to_string(static_cast<int>(speed))); }
  void SetStreaming(bool on) override { commands.push_back(on ? "S1" : "S0"); }
  void SetReplyTimeOut(int ms) override { commands.push_back("R" + std::to_string(ms)); }
  // Leaves no entry, so the expected command lists do not mention it.
  void SetPortClosing(bool) override {}
  void ControlToLoad(float load) override { commands.push_back("L" + std::to_string(static_cast<int>(load))); }
  void SetTorsionSpeed(float speed) override { commands.push_back("T" + std::to_string(static_cast<int>(speed))); }

  // RunTest accepts this request as it stands, so a test changes just the part it is about.
  // AutoNumber keeps its default, under which the run takes the store's next number, "8". The
  // default weight matches a volume of 263815 mm3, which makes the density come out at 1000.
  RunRequest Request(std::string product = "Flour", std::string batch = "B1", float weight = 263.815f) const {
    RunRequest r;
    r.Product = std::move(product);
    r.Batch = std::move(batch);
    r.Weight = weight;
    r.Settings.TestType = ttZuriFunction;
    r.Settings.ConditionCount = 2;
    r.Settings.StressCount = 3;
    r.Settings.MaxStress = LoadToStress(4000);
    r.Settings.AxialSpeed = 2;
    return r;
  }
  // An earlier data set of Flour / B1 / 3 with two stress rows.
  int StoreEarlierDataSet() {
    // The store reads product, batch and number from places 1 to 3, so the null in front has to
    // stay.
    const int id = data.AppendSampleInformation({Variant::Null(), "Flour", "B1", "3"});
    data.stress.AppendStressRow({id, 1, 16});
    data.stress.AppendStressRow({id, 2, 2});
    return id;
  }
  // Nothing was started: no command, no data set, the interface not locked.
  void ExpectNothingStarted(std::size_t samples = 0) const {
    // A refused run must leave the rows that were there before, so a test that stored an earlier
    // data set passes their number in `samples`.
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(data.samples.size(), samples);
    EXPECT_EQ(std::count(view.events.begin(), view.events.end(), "Lock"), 0);
    EXPECT_EQ(SlotSampleIDs[0], 0);
  }
};

TEST_F(RunControlTest, MissingIdentityOrWeightIsAskedForAndNothingStarts) {
  const std::string names = "The Product Name and Batch Number must be specified before the sample can be tested.";
  const std::string weight = "The sample weight must be entered before the sample can be tested.";
  const std::string number = "A sample number must be entered before running the test.";
  struct Case {
    std::string product, batch;
    float weight;
    bool autoNumber;
    std::string message, focus;
  };
  // The row with neither product nor batch expects the focus on the product, which fixes the order
  // of the two checks. A weight of -5 is refused with the same message as 0.
  const Case cases[] = {
      {"", "B1", 100, true, names, "cbx_ProdName"},   {"", "", 100, true, names, "cbx_ProdName"},
      {"Flour", "", 100, true, names, "cbx_BatchNo"}, {"Flour", "B1", 0, true, weight, "nedt_Weight"},
      {"Flour", "B1", -5, true, weight, "nedt_Weight"}, {"Flour", "B1", 100, false, number, "cbx_SampNo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product + "/" + c.batch + "/" + std::to_string(c.weight));
    // Only the messages are emptied between cases. Commands and events pile up, so
    // ExpectNothingStarted speaks for the earlier cases too.
    view.messages.clear();
    RunRequest r = Request(c.product, c.batch, c.weight);
    r.AutoNumber = c.autoNumber;
    EXPECT_FALSE(run.RunTest(r));
    EXPECT_EQ(view.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(view.focus, c.focus);
    ExpectNothingStarted();
  }
}

TEST_F(RunControlTest, CancelledSaveQuestionStartsNothing) {
  // PromptSaveData returns this answer, and RunTest has to give up on false before it writes or
  // sends anything.
  view.saveAnswer = false;
  EXPECT_FALSE(run.RunTest(Request()));
  ExpectNothingStarted();
}

TEST_F(RunControlTest, ARunWritesItsSampleRowAndResetsTheInstrument) {
  ASSERT_TRUE(run.RunTest(Request()));
  ASSERT_EQ(data.samples.size(), 1u);
  const std::vector<Variant>& v = data.samples[0].values;
  ASSERT_EQ(v.size(), 23u);
  EXPECT_TRUE(v[0].IsNull());
  EXPECT_EQ(v[3].AsString(), "8");  // the next free number
  // 263.815 g in 223944 + 33156 + 1074 + 5641 mm3.
  EXPECT_NEAR(v[4].AsFloat(), 1000, 0.01);
  EXPECT_EQ(v[21].AsInteger(), 50);
  EXPECT_EQ(v[22].AsInteger(), 1);
  // The slot holds the id the store returned for the new row, and the in-memory store counts from
  // 1.
  EXPECT_EQ(SlotSampleIDs[0], 1);
  EXPECT_FALSE(DataSaved);
  EXPECT_EQ(view.identity, "Flour / B1 / 8");
  EXPECT_EQ(view.testType, "Vuzi Function");
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log[0].find(" TESTING: Flour / B1 / 8"), std::string::npos);
  // The reset: stream on, down at the set speed for half a second, then up at 5.
  EXPECT_EQ(commands, (std::vector<std::string>{"S1", "R1000", "A-2", "A5"}));
  EXPECT_TRUE(run.Monitor().FindingHome());
  // The step table must have been filled with as many rows as the sequencer plans for this
  // request.
  EXPECT_EQ(steps.Rows().size(), static_cast<std::size_t>(run.Sequencer().State().StepCount));
}

TEST_F(RunControlTest, OverwritingYesRemovesTheWholeEarlierDataSet) {
  const int old = StoreEarlierDataSet();
  data.stress.AppendStressRow({99, 1, 2});  // another data set's row stays
  RunRequest r = Request();
  r.AutoNumber = false;
  r.SampleNumber = "3";
  // The view's yes/no answer is left at its default, which agrees to the overwriting.
  ASSERT_TRUE(run.RunTest(r));
  EXPECT_EQ(view.messages, std::vector<std::string>{"Do you wish to overwrite the existing file?"});
  EXPECT_EQ(data.deletedRawFiles, std::vector<int>{old});
  // Three stress rows went in, two of the old data set and one of id 99. Only the two may go, so
  // the deletion has to match by sample id.
  ASSERT_EQ(data.stress.Rows.size(), 1u);
  EXPECT_EQ(data.stress.Rows[0].SampleID, 99);
  ASSERT_EQ(data.samples.size(), 1u);
  // The store does not hand out an id twice: the old row had 1, the new one gets 2. Equal ids
  // would mean that the old row was kept.
  EXPECT_NE(data.samples[0].id, old);
  EXPECT_EQ(data.samples[0].sample, "3");
}

TEST_F(RunControlTest, OverwritingNoKeepsTheDataSetAndEmptiesTheNumber) {
  StoreEarlierDataSet();
  view.yesNoAnswer = false;
  RunRequest r = Request();
  r.AutoNumber = false;
  r.SampleNumber = "3";
  EXPECT_FALSE(run.RunTest(r));
  EXPECT_EQ(std::count(view.events.begin(), view.events.end(), "EmptySampleNumber"), 1);
  EXPECT_EQ(view.focus, "cbx_SampNo");
  EXPECT_EQ(data.stress.Rows.size(), 2u);
  // The one sample row counted here is the earlier data set, which must survive the refusal.
  ExpectNothingStarted(1);
}

TEST_F(RunControlTest, AFailedSampleRowStartsNothing) {
  // The store then returns id 0, which the run has to take as a failure before it locks the window
  // or moves the lid.
  data.failAppend = true;
  EXPECT_FALSE(run.RunTest(Request()));
  ExpectNothingStarted();
  // A run that starts sets this to false, as the test of a normal run shows; a failed one must
  // leave it alone.
  EXPECT_TRUE(DataSaved);
  EXPECT_FALSE(run.Monitor().FindingHome());
}

TEST_F(RunControlTest, EndTestRunLiftsALowLidAndStopsAtOnceWhenItIsUp) {
  struct Case {
    float lidMm;
    std::vector<std::string> commands;
    bool liftWatch;
  };
  // At 30 mm the lid is high enough: stream, time-out, lid and torsion are all set to 0. At 10 mm
  // the stream and the 1000 ms time-out stay on while the lid rises at 1, because the lift watch
  // needs the readings to see when to stop.
  for (const Case& c : {Case{30, {"S0", "R0", "A0", "T0"}, false}, Case{10, {"S1", "R1000", "A1", "T0"}, true}}) {
    SCOPED_TRACE(c.lidMm);
    CurrentReading.AxialDistance = c.lidMm;
    steps.Replace({{1, 0, 3, 3, 1000, 2, 1, acShearPeak}});
    run.Sequencer().SetStepTable(1, {5, 5, 2, 9});
    run.ResetTestRun();
    run.StartProgramTimer();  // loads step 1
    ASSERT_TRUE(run.TimerEnabled());
    // Starting the run sent commands and logged lines of its own; they are dropped so that only
    // what EndTestRun does is compared.
    commands.clear();
    log.clear();
    view.events.clear();
    run.EndTestRun();
    EXPECT_FALSE(TestRunning);
    EXPECT_FALSE(run.TimerEnabled());
    EXPECT_EQ(commands, c.commands);
    EXPECT_EQ(run.Monitor().LidLiftWatch(), c.liftWatch);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Lifting Lid"), c.liftWatch ? 1 : 0);
    EXPECT_EQ(view.timeCaption, "Estimated Total Time:");
    EXPECT_EQ(view.events.back(), "Unlock");
    // No reset box was opened in this run, so there is none to take away.
    EXPECT_EQ(std::count(view.events.begin(), view.events.end(), "HideSplash"), 0);
    // The 10 mm case leaves the watch on, and the fixture is shared by the passes of the loop.
    run.Monitor().SetLidLiftWatch(false);
  }
}

// "Resetting Instrument..." stays up while the instrument homes and finds the start; a run
// stopped or cut off by a lost instrument meanwhile takes it away with the run.
TEST_F(RunControlTest, ARunEndedBeforeItsStartIsFoundTakesTheResetBoxAway) {
  struct Case {
    const char* moment;
    int switchFrames;  // frames with the upper switch closed: 27 end the homing
    TestEndReason end;
  };
  // Both end reasons are tried in both phases: 3 frames leave the run homing, 27 bring it to
  // finding the start.
  for (const Case& c : {Case{"homing", 3, TestEndReason::StoppedByUser}, Case{"homing", 3, TestEndReason::Disconnected},
                        Case{"finding the start", 27, TestEndReason::StoppedByUser},
                        Case{"finding the start", 27, TestEndReason::Disconnected}}) {
    SCOPED_TRACE(std::string(c.moment) + (c.end == TestEndReason::Disconnected ? ", instrument gone" : ", stopped"));
    // Each pass needs a free slot and an empty store. The store always offers number "8", so a row
    // left from the pass before would already carry the same identity.
    SlotSampleIDs[0] = 0;
    data.samples.clear();
    view.events.clear();
    ASSERT_TRUE(run.RunTest(Request()));
    ASSERT_EQ(view.events.back(), "Resetting Instrument...");
    CurrentReading.AxialDistADC = 1000;
    for (int i = 0; i < c.switchFrames; ++i) {
      // Shifting the reading first makes the previous distance equal the current one from the
      // second frame on, 33 and 33, so the lid reads as standing still at the switch.
      PreviousReading = CurrentReading;
      CurrentReading.AxialDistance = 33;
      run.Monitor().HandleStatusWord(0x20);
    }
    // Guards the frame counts above: if homing came to need another number of frames, this stops
    // the test before it checks the wrong phase.
    ASSERT_EQ(run.Monitor().FindingStart(), c.switchFrames == 27);
    ASSERT_TRUE(run.Monitor().FindingHome() || run.Monitor().FindingStart());
    run.EndTestRunFor(c.end);
    EXPECT_FALSE(run.Monitor().FindingHome() || run.Monitor().FindingStart());
    // The events were emptied before RunTest, so this counts over the whole run: the box goes away
    // once, not once per phase.
    EXPECT_EQ(std::count(view.events.begin(), view.events.end(), "HideSplash"), 1);
    EXPECT_EQ(view.events.back(), "Unlock");
    run.Monitor().SetLidLiftWatch(false);
  }
}

}  // namespace
