// Another program holds the test database (a second connection with BEGIN EXCLUSIVE) at Run
// Test, during a run and at Save. Nothing collected is lost: a run goes on while the lock
// lasts up to its bound and writes the waiting step results when the lock goes, a longer lock
// ends the run with everything kept, a refused start stores nothing and says so once, and Save
// never reports a row it did not write.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QStatusBar>
#include <QApplication>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <cstdio>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ComboBox.h"
#include "CoreHelpers.h"
#include "window/DatabaseWaitPainter.h"
#include "DbFailure.h"
#include "DataModule.h"
#include "datasets/DataSetCommands.h"
#include "datasets/DataSetWiring.h"
#include "InstrumentSide.h"
#include "MaskEdit.h"
#include "PlotComponent.h"
#include "ProgramState.h"
#include "RunStore.h"
#include "SimulatedInstrumentBus.h"
#include "SimulatedInstrumentWindowFixture.h"
#include "window/MainForm.h"
#include "widgets/MainFormWidgets.h"

using namespace apptest;

namespace {

// A second program's hold on the database: BEGIN EXCLUSIVE on its own connection, released by
// Release or after `releaseAfterMs` of wall time on a thread of its own.
class OtherProgramsLock {
public:
  explicit OtherProgramsLock(const std::string& file, int releaseAfterMs = -1) {
    if (releaseAfterMs < 0) {
      Take(file);
      return;
    }
    std::promise<void> taken;
    auto held = taken.get_future();
    thread_ = std::thread([this, file, releaseAfterMs, &taken] {
      Take(file);
      taken.set_value();
      std::this_thread::sleep_for(std::chrono::milliseconds(releaseAfterMs));
      Release();
    });
    held.wait();
  }
  ~OtherProgramsLock() {
    if (thread_.joinable()) thread_.join();
    Release();
  }
  void Release() {
    if (c_ && c_->InTransaction()) c_->RollbackTrans();
  }

private:
  void Take(const std::string& file) {
    c_ = std::make_unique<TDbConnection>(file);
    c_->Open();
    c_->ExecuteRaw("BEGIN EXCLUSIVE");
  }
  std::unique_ptr<TDbConnection> c_;
  std::thread thread_;
};

class RunUnderLockTest : public SimulatedInstrumentWindowFixture {
protected:
  void SetUp() override {
    SimulatedInstrumentWindowFixture::SetUp();
    // The bounded wait of one database operation, in wall time (the program's is 5 s).
    module->SX_Connect.BusyTimeoutMs = kOperationBoundMs;
  }

  long long RowsOnDisk(int sampleID) const {
    return Count("SELECT COUNT(*) FROM \"Stress Data\" WHERE SampleID = " + std::to_string(sampleID));
  }
  long long SamplesOfBatch(const std::string& batch) const {
    return Count("SELECT COUNT(*) FROM \"Sample Information\" WHERE BatchNumber = '" + batch + "'");
  }
  int RowsShown() const { return module->Qry_CurrData.RecordCount(); }
  bool Save() {
    form->Widgets().As<QCheckBox>("ckbx_SaveRawData")->setChecked(false);
    return form->DataSets()->Commands().Save();
  }
  void Mark() { mark_ = dialogs.Messages().size(); }
  std::vector<std::string> SaidSinceMark() const {
    const auto messages = dialogs.Messages();
    return {messages.begin() + static_cast<std::ptrdiff_t>(std::min(mark_, messages.size())), messages.end()};
  }
  bool Said(const std::string& text) const {
    for (const std::string& m : SaidSinceMark())
      if (m.find(text) != std::string::npos) return true;
    return false;
  }
  // The rows a run of the quick test collects without any lock, when (on the run's clock, from
  // Run Test) each step result comes, and how long after the second step result the third one
  // comes.
  int RowsOfACleanRun() {
    StartRun("CLEAN");
    const std::int64_t t0 = bus.clock.MonotonicMs();
    rowAtMs.clear();
    bus.Advance(3 * 3600 * 1000, [&] {
      while (static_cast<int>(rowAtMs.size()) < RowsShown()) rowAtMs.push_back(bus.clock.MonotonicMs() - t0);
      return Idle();
    });
    EXPECT_TRUE(Idle());
    EXPECT_GE(rowAtMs.size(), 3u);
    if (rowAtMs.size() >= 3) thirdRowAfterMs = rowAtMs[2] - rowAtMs[1];
    EXPECT_NE(RunStatus().find("TEST COMPLETE"), std::string::npos) << RunStatus();
    const int rows = RowsShown();
    EXPECT_TRUE(Save());
    return rows;
  }

  static constexpr int kOperationBoundMs = 400;
  std::int64_t thirdRowAfterMs = 0;
  std::vector<std::int64_t> rowAtMs;
  std::size_t mark_ = 0;
};

// Locks of 3, 12, 30 and 150 s (on the run's clock) taken after the second step result is on
// disk. Up to the bound the run goes on and says the database is busy, the results wait in
// memory and are written when the lock goes: the test completes with every row stored. The
// 150 s lock ends the run as a full disk does, with every row kept, and Save writes them once
// the lock is gone. At no moment is a row reported stored that is not on disk.
TEST_F(RunUnderLockTest, ALockDuringARunLosesNoStepResult) {
  const int clean = RowsOfACleanRun();
  ASSERT_GT(clean, 4);
  for (int seconds : {3, 12, 30, 150}) {
    SCOPED_TRACE("lock of " + std::to_string(seconds) + " s");
    const std::string batch = "M" + std::to_string(seconds);
    Mark();
    StartRun(batch);
    const int id = SlotSampleIDs[0];
    ASSERT_GT(id, 0);
    // The lock begins a second before the third step result comes.
    bus.Advance(3600 * 1000, [&] { return RowsShown() >= 2 || Idle(); });
    bus.Advance(thirdRowAfterMs - 1000, [&] { return Idle(); });
    ASSERT_FALSE(Idle());
    ASSERT_EQ(RowsOnDisk(id), 2);
    std::string busyText;
    int shownAtRelease = 0;
    long long storedAtRelease = 0;
    {
      OtherProgramsLock lock(module->SX_Connect.FileName());
      const std::int64_t until = bus.clock.MonotonicMs() + seconds * 1000LL;
      bus.Advance(seconds * 1000LL, [&] {
        if (RunStatus().find("Database locked for ") != std::string::npos) busyText = RunStatus();
        return Idle() || bus.clock.MonotonicMs() >= until;
      });
      shownAtRelease = RowsShown();
      storedAtRelease = RowsOnDisk(id);
      EXPECT_LE(storedAtRelease, shownAtRelease);
    }
    const bool stoppedInLock = Idle();
    ASSERT_TRUE(RunToEnd());
    const bool complete = RunStatus().find("TEST COMPLETE") != std::string::npos;
    const int shown = RowsShown();
    const long long stored = RowsOnDisk(id);
    const bool refusedRow = Said("Adding a record");
    EXPECT_FALSE(refusedRow);
    std::string endText = RunStatus();
    for (const std::string& m : SaidSinceMark()) endText += " | " + m;
    // Shown rows are the stored ones and the ones kept in memory; Save writes what is kept.
    EXPECT_GE(shown, stored);
    Mark();
    const bool saved = Save();
    EXPECT_TRUE(saved);
    EXPECT_EQ(Said("Data Saved"), saved);
    EXPECT_EQ(RowsOnDisk(id), shown);
    if (seconds * 1000LL < DbStressDataStore::kLockBoundMs) {
      EXPECT_TRUE(complete) << endText;
      EXPECT_EQ(shown, clean);
      EXPECT_EQ(stored, shown);
    } else {
      EXPECT_FALSE(complete) << endText;
      EXPECT_TRUE(stoppedInLock);
      EXPECT_NE(endText.find("kept in memory"), std::string::npos) << endText;
    }
    // The third step result came during the lock: the window said the database was busy.
    EXPECT_GT(shownAtRelease, 2);
    EXPECT_NE(busyText.find("Database locked for "), std::string::npos) << busyText;
    EXPECT_NE(busyText.find(" kept and written when it is free."), std::string::npos) << busyText;
    std::cout << "[lock mid-run " << seconds << " s] shown at release " << shownAtRelease << ", stored at release "
              << storedAtRelease << "; at the end: shown " << shown << ", stored " << stored << ", kept "
              << (shown - stored) << "; after Save stored " << RowsOnDisk(id) << " (clean run " << clean
              << "); busy text: \"" << busyText << "\"; end: " << endText << "\n";
  }
}

// The lock table: locks of another program taken at seeded random moments of the quick test's
// clock (anywhere in the run, not only before a step result) and at the Standard test's
// tangent-load moment (the pre-shear's result, when the run appends its two steps to the step
// table), each held a few seconds of the run's clock. In every row: no box opens during the
// run, the rows shown are the rows stored plus the rows kept at every moment, what was kept is
// written within about a second of the lock's end, the step table is whole, and the end says
// "TEST COMPLETE" only when everything is stored.
TEST_F(RunUnderLockTest, LocksAtAnyMomentOfTheRunKeepEveryRowAndOpenNoBox) {
  // A lock at `atMs` of the run's clock, or (tangent > 0) as the pre-shear of the tangent-th
  // consolidation level of the Standard test returns to zero torque, just before its result
  // comes and the run appends its two tangent-load steps.
  struct Row {
    std::string test;
    std::int64_t atMs;
    std::int64_t lengthMs;
    int tangent = 0;
  };
  struct Clean {
    int rows = 0;
    long long steps = 0;
    std::int64_t durationMs = 0;
    std::int64_t tangentMs = -1;  // when the step table first grew
  };
  const DbStressDataStore* writes = form->RunWrites();
  ASSERT_NE(writes, nullptr);
  TDbConnection reader(module->SX_Connect.FileName());
  reader.Open();
  const auto onDisk = [&reader](const std::string& sql) {
    TSqlStatement st(reader.Handle(), sql);
    st.Step();
    return st.Column(0).AsInteger();
  };
  const auto stepTableOnDisk = [&] { return onDisk("SELECT COUNT(*) FROM \"Test Stresses\""); };
  const auto choose = [this](const QString& test) {
    for (QAbstractButton* button : form->Widgets().Widget("StandardGrp")->findChildren<QAbstractButton*>())
      if (button->text() == test) button->click();
  };
  const auto start = [&](const QString& test, const std::string& batch) {
    PrepareRun(batch);
    choose(test);
    ClickRunTest();
  };
  const QString quick = "Quick Vuzi Function Test (2 point)";
  const QString standard = "Standard Vuzi Function Test";
  std::map<std::string, Clean> clean;
  for (const auto& [name, test] : {std::pair{std::string("quick"), quick}, std::pair{std::string("standard"), standard}}) {
    start(test, "CLEAN-" + name);
    ASSERT_FALSE(Idle()) << name;
    Clean& c = clean[name];
    const std::int64_t t0 = bus.clock.MonotonicMs();
    int stepRows = module->Qry_TestStresses.RecordCount();
    bus.Advance(3 * 3600 * 1000, [&] {
      if (c.tangentMs < 0 && module->Qry_TestStresses.RecordCount() > stepRows) c.tangentMs = bus.clock.MonotonicMs() - t0;
      stepRows = module->Qry_TestStresses.RecordCount();
      return Idle();
    });
    ASSERT_TRUE(Idle());
    c.durationMs = bus.clock.MonotonicMs() - t0;
    c.rows = RowsShown();
    c.steps = stepTableOnDisk();
    EXPECT_NE(RunStatus().find("TEST COMPLETE"), std::string::npos) << RunStatus();
    EXPECT_TRUE(Save());
  }
  ASSERT_GT(clean["standard"].tangentMs, 0);

  // Seeded moments over the quick test's whole run (the generator's numbers are the same on
  // every library; the mapping is done here).
  std::mt19937 random(9110);
  std::vector<Row> table;
  const std::int64_t lengths[] = {3000, 12000, 30000};
  for (int i = 0; i < 9; ++i)
    table.push_back({"quick", 2000 + static_cast<std::int64_t>(random() % static_cast<unsigned>(clean["quick"].durationMs - 4000)),
                     lengths[random() % 3]});
  for (const std::int64_t length : {3000, 12000, 30000}) table.push_back({"standard", -1, length, 1});
  table.push_back({"standard", -1, 12000, 3});
  table.push_back({"standard", -1, 150000, 5});

  std::cout << "test      lock at  length | boxes  shown!=stored+kept  kept at release  written after  step table  "
               "stored/shown  end\n";
  int n = 0;
  for (const Row& row : table) {
    SCOPED_TRACE(row.test + " lock at " + std::to_string(row.atMs) + " ms for " + std::to_string(row.lengthMs) + " ms");
    const std::string batch = "L" + std::to_string(++n);
    Mark();
    start(row.test == "quick" ? quick : standard, batch);
    ASSERT_FALSE(Idle());
    const int id = SlotSampleIDs[0];
    const std::int64_t t0 = bus.clock.MonotonicMs();
    int mismatches = 0;
    std::string firstMismatch;
    std::int64_t lastCheck = -1;
    int lastShown = -1, lastKept = -1;
    // Rows shown = rows stored + rows kept, checked whenever the shown or kept count moves and
    // every second besides.
    const auto check = [&] {
      const int shown = RowsShown();
      const int kept = writes->RowsWaiting();
      const std::int64_t now = bus.clock.MonotonicMs();
      if (shown == lastShown && kept == lastKept && now - lastCheck < 1000) return;
      lastShown = shown;
      lastKept = kept;
      lastCheck = now;
      const long long stored = onDisk("SELECT COUNT(*) FROM \"Stress Data\" WHERE SampleID = " + std::to_string(id));
      // The step table shown holds what is stored of it; appended steps kept for the lock as
      // well (a kept change of a step's load adds no row).
      const int stepsShown = module->Qry_TestStresses.RecordCount();
      const long long stepsStored = stepTableOnDisk();
      if ((shown != stored + kept || stepsShown < stepsStored) && mismatches++ == 0)
        firstMismatch = "at " + std::to_string(now - t0) + " ms: shown " + std::to_string(shown) + ", stored " +
                        std::to_string(stored) + ", kept " + std::to_string(kept) + "; step table shown " +
                        std::to_string(stepsShown) + ", stored " + std::to_string(stepsStored);
    };
    if (row.tangent > 0) {
      // The tangent-th pre-shear returning to zero torque.
      int seen = 0;
      bool wasReturning = false;
      bus.Advance(3 * 3600 * 1000, [&] {
        check();
        const SequencerState& state = form->Instrument()->Run().Sequencer().State();
        const bool returning = state.ReturningToZero && (state.StepAction & acTangentLoad) != 0;
        if (returning && !wasReturning) ++seen;
        wasReturning = returning;
        return Idle() || (returning && seen == row.tangent);
      });
    } else {
      bus.Advance(row.atMs, [&] {
        check();
        return Idle();
      });
    }
    const std::int64_t lockedAt = bus.clock.MonotonicMs() - t0;
    ASSERT_FALSE(Idle()) << "the run ended before the lock";
    int keptAtRelease = 0;
    {
      OtherProgramsLock lock(module->SX_Connect.FileName());
      bus.Advance(row.lengthMs, [&] {
        check();
        return false;
      });
      keptAtRelease = writes->RowsWaiting() + writes->StepTableChangesWaiting();
    }
    const std::int64_t released = bus.clock.MonotonicMs();
    const bool stoppedInLock = Idle();
    std::int64_t writtenAfter = 0;
    if (keptAtRelease > 0) {
      bus.Advance(10000, [&] {
        check();
        return writes->RowsWaiting() + writes->StepTableChangesWaiting() == 0;
      });
      writtenAfter = bus.clock.MonotonicMs() - released;
      EXPECT_EQ(writes->RowsWaiting() + writes->StepTableChangesWaiting(), 0);
      EXPECT_LE(writtenAfter, DbStressDataStore::kRetryMs + 100);
    }
    bus.Advance(3 * 3600 * 1000, [&] {
      check();
      return Idle();
    });
    ASSERT_TRUE(Idle());
    check();
    const std::vector<std::string> boxes = SaidSinceMark();
    const int shown = RowsShown();
    const long long stored = onDisk("SELECT COUNT(*) FROM \"Stress Data\" WHERE SampleID = " + std::to_string(id));
    const long long steps = stepTableOnDisk();
    const std::string end = RunStatus();
    EXPECT_EQ(mismatches, 0) << firstMismatch;
    EXPECT_EQ(stored, shown);
    EXPECT_EQ(end.find("not stored"), std::string::npos) << end;
    if (row.lengthMs < DbStressDataStore::kLockBoundMs) {
      EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
      EXPECT_EQ(shown, clean[row.test].rows);
      EXPECT_EQ(steps, clean[row.test].steps);
      // The lock ended before the run: everything is stored and the end says so, plainly.
      EXPECT_NE(end.find("TEST COMPLETE"), std::string::npos) << end;
    } else {
      // Past the bound the run stops, as on a full disk, with one message at its end and every
      // row it collected kept, then written when the lock goes.
      EXPECT_TRUE(stoppedInLock);
      EXPECT_EQ(end.find("TEST COMPLETE"), std::string::npos) << end;
      ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
      EXPECT_NE(boxes[0].find("kept in memory"), std::string::npos) << boxes[0];
      EXPECT_EQ(steps, module->Qry_TestStresses.RecordCount());
    }
    std::printf("%-8s %8lld %7lld | %5zu %19d %16d %12lld ms %6lld/%-4lld %6lld/%-5d %s\n", row.test.c_str(),
                static_cast<long long>(lockedAt), static_cast<long long>(row.lengthMs), boxes.size(), mismatches,
                keptAtRelease, static_cast<long long>(writtenAfter), steps, clean[row.test].steps, stored, shown,
                end.c_str());
    EXPECT_TRUE(Save());
  }
}

// A lock over the test's last step result: the end says what is not stored yet, and turns to
// the plain "TEST COMPLETE" once the retry has written it after the lock.
TEST_F(RunUnderLockTest, TheEndSaysWhatIsNotStoredYet) {
  const int clean = RowsOfACleanRun();
  StartRun("END");
  const int id = SlotSampleIDs[0];
  bus.Advance(3 * 3600 * 1000, [&] { return RowsShown() >= clean - 1 || Idle(); });
  ASSERT_FALSE(Idle());
  Mark();
  {
    OtherProgramsLock lock(module->SX_Connect.FileName());
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(RowsShown(), clean);
    EXPECT_EQ(RowsOnDisk(id), clean - 1);
    EXPECT_NE(RunStatus().find("TEST COMPLETE: 1 step result is not stored yet (the database is locked)"),
              std::string::npos)
        << RunStatus();
    EXPECT_EQ(RunStatus().find("Database locked for "), std::string::npos) << RunStatus();
    EXPECT_TRUE(SaidSinceMark().empty()) << testing::PrintToString(SaidSinceMark());
    bus.Advance(5000);
    EXPECT_NE(RunStatus().find("not stored yet"), std::string::npos) << RunStatus();
  }
  EXPECT_EQ(form->Widgets().As<TxXYPlot>("ZuriCurve_Plot")->Channel(7)->Count(), 0);
  bus.Advance(DbStressDataStore::kRetryMs + 50);
  EXPECT_EQ(RowsOnDisk(id), clean);
  // The analysis followed the step results it analyses.
  EXPECT_GT(form->Widgets().As<TxXYPlot>("ZuriCurve_Plot")->Channel(7)->Count(), 0);
  EXPECT_NE(RunStatus().find("TEST COMPLETE"), std::string::npos) << RunStatus();
  EXPECT_EQ(RunStatus().find("not stored"), std::string::npos) << RunStatus();
  EXPECT_TRUE(SaidSinceMark().empty()) << testing::PrintToString(SaidSinceMark());
  EXPECT_TRUE(Save());
}

// A lock taken after the last step result is stored and held over "TEST COMPLETE": the analysis
// at the end, which stores its results, waits for the database as the run's writes do. No box
// opens, the window's thread never waits for the lock (no call of the busy handler until a Save
// does), the status says the results wait, and the pages fill once the lock goes (by the retry,
// or by a Save right after the release). A Save while the lock holds waits, is refused and says
// so; Save afterwards stores the analysed results.
TEST_F(RunUnderLockTest, ALockOverTheEndAnalysesTheTestOnceTheDatabaseIsFree) {
  const int clean = RowsOfACleanRun();
  int waits = 0;
  SetDatabaseBusyHook([&waits](int) { ++waits; });
  const struct Unhook {
    ~Unhook() { SetDatabaseBusyHook({}); }
  } unhook;
  const auto lociOnDisk = [this](int id) {
    return Count("SELECT COUNT(*) FROM [Consolidation Loci] WHERE DataNo = 0 AND SampleID = " + std::to_string(id));
  };
  const auto flowFunctionPoints = [this] {
    return form->Widgets().As<TxXYPlot>("ZuriCurve_Plot")->Channel(7)->Count();
  };
  // The clean run's analysis: the points and rows the analysed test shows.
  const int cleanPoints = flowFunctionPoints();
  const long long cleanLoci = lociOnDisk(SlotSampleIDs[0]);
  ASSERT_GT(cleanPoints, 0);
  ASSERT_GT(cleanLoci, 0);
  for (const bool saveInLock : {false, true}) {
    SCOPED_TRACE(saveInLock ? "Save during the lock" : "the retry after the lock");
    const std::string batch = saveInLock ? "E2" : "E1";
    StartRun(batch);
    const int id = SlotSampleIDs[0];
    ASSERT_GT(id, 0);
    // The lock is taken just after the last step result is stored, before the step timer's next
    // tick says "TEST COMPLETE".
    bus.Advance(3600 * 1000, [&] { return RowsShown() >= clean || Idle(); });
    ASSERT_EQ(RowsOnDisk(id), clean) << "the last step result is not stored before the lock";
    ASSERT_EQ(RunStatus().find("TEST COMPLETE"), std::string::npos) << RunStatus();
    Mark();
    waits = 0;
    {
      OtherProgramsLock lock(module->SX_Connect.FileName());
      bus.Advance(12000);
      EXPECT_EQ(waits, 0) << "the window's thread waited for the lock";
      EXPECT_TRUE(SaidSinceMark().empty()) << testing::PrintToString(SaidSinceMark());
      EXPECT_NE(RunStatus().find("TEST COMPLETE: the results are waiting for the database (the database is locked) "
                                 "and are analysed when it is free"),
                std::string::npos)
          << RunStatus();
      EXPECT_EQ(flowFunctionPoints(), 0);
      EXPECT_EQ(lociOnDisk(id), 0);
      if (saveInLock) {
        // Refused while the analysis cannot store its results: nothing is called saved. Save
        // waits for the lock (the busy handler sees that wait).
        EXPECT_FALSE(Save());
        EXPECT_GT(waits, 0);
        EXPECT_FALSE(DataSaved);
        EXPECT_FALSE(Said("Data Saved"));
        EXPECT_TRUE(Said("The data could not be saved.\rThe results of the analysis could not be stored: The "
                         "database is locked by another program"))
            << testing::PrintToString(SaidSinceMark());
        EXPECT_EQ(lociOnDisk(id), 0);
        Mark();
      }
    }
    if (!saveInLock) {
      bus.Advance(DbStressDataStore::kRetryMs + 100);
      EXPECT_EQ(waits, 0) << "the window's thread waited for the lock";
      EXPECT_EQ(flowFunctionPoints(), cleanPoints);
      EXPECT_EQ(lociOnDisk(id), cleanLoci);
      EXPECT_EQ(RunStatus().find("waiting"), std::string::npos) << RunStatus();
      EXPECT_NE(RunStatus().find("TEST COMPLETE"), std::string::npos) << RunStatus();
    }
    // Save stores the analysed test (the Save right after the release analyses it first).
    if (saveInLock) {
      EXPECT_EQ(flowFunctionPoints(), 0);
    }
    EXPECT_TRUE(Save());
    EXPECT_TRUE(Said("Data Saved"));
    EXPECT_TRUE(DataSaved);
    EXPECT_EQ(flowFunctionPoints(), cleanPoints);
    EXPECT_EQ(lociOnDisk(id), cleanLoci);
    EXPECT_EQ(RowsOnDisk(id), clean);
    const auto said = SaidSinceMark();
    EXPECT_EQ(said.size(), 1u) << testing::PrintToString(said);
    bus.Advance(DbStressDataStore::kRetryMs + 100);
    EXPECT_EQ(lociOnDisk(id), cleanLoci);
    EXPECT_EQ(SaidSinceMark().size(), 1u) << testing::PrintToString(SaidSinceMark());
    ASSERT_TRUE(RunToEnd());
  }
}

// The analysis kept over the end is run by Save once the lock is gone, but the database refuses
// its results (as a full disk would): Save says the data set was not saved, keeps the analysis,
// and stores it once the database takes it.
TEST_F(RunUnderLockTest, SaveSaysNotSavedWhenTheWaitingAnalysisIsRefused) {
  const int clean = RowsOfACleanRun();
  StartRun("R1");
  const int id = SlotSampleIDs[0];
  ASSERT_GT(id, 0);
  bus.Advance(3600 * 1000, [&] { return RowsShown() >= clean || Idle(); });
  ASSERT_EQ(RowsOnDisk(id), clean);
  const auto lociOnDisk = [this, id] {
    return Count("SELECT COUNT(*) FROM [Consolidation Loci] WHERE DataNo = 0 AND SampleID = " + std::to_string(id));
  };
  {
    OtherProgramsLock lock(module->SX_Connect.FileName());
    bus.Advance(12000);
    ASSERT_NE(RunStatus().find("waiting for the database"), std::string::npos) << RunStatus();
  }
  const auto exec = [this](const std::string& sql) {
    TDbConnection c(module->SX_Connect.FileName());
    c.Open();
    c.ExecuteRaw(sql);
  };
  exec("CREATE TRIGGER refuse BEFORE INSERT ON [Consolidation Loci] BEGIN SELECT RAISE(ABORT, 'refused'); END");
  Mark();
  EXPECT_FALSE(Save());
  EXPECT_FALSE(DataSaved);
  EXPECT_FALSE(Said("Data Saved")) << testing::PrintToString(SaidSinceMark());
  EXPECT_TRUE(Said("The results of the analysis could not be stored")) << testing::PrintToString(SaidSinceMark());
  EXPECT_EQ(lociOnDisk(), 0);
  exec("DROP TRIGGER refuse");
  Mark();
  EXPECT_TRUE(Save());
  EXPECT_TRUE(Said("Data Saved")) << testing::PrintToString(SaidSinceMark());
  EXPECT_GT(lociOnDisk(), 0);
  ASSERT_TRUE(RunToEnd());
}

// While step results wait for a lock the window's thread does not wait: each write is tried
// once, at once. A lock is taken a second before each step result of the run comes and held
// 8 s (less where results come closer), with free time between: the busy handler, which runs
// for every wait of a statement for a lock (the connection's own wait is 5 s), is never called,
// what each lock kept is written within about a second of its end, and the bound counts only
// the time the database was really locked: the locks add up to well past it and never stop the
// run. The busy handler is shown to see a wait of this connection first.
TEST_F(RunUnderLockTest, ARunsWriteNeverWaitsAndTheBoundCountsOnlyLockedTime) {
  const int clean = RowsOfACleanRun();
  const std::vector<std::int64_t> rowAt = rowAtMs;
  ASSERT_EQ(static_cast<int>(rowAt.size()), clean);
  StartRun("NW");
  const int id = SlotSampleIDs[0];
  int calls = 0, longest = 0;
  SetDatabaseBusyHook([&](int waited) {
    ++calls;
    longest = std::max(longest, waited);
  });
  {
    // A statement of the window's connection that waits for a lock is seen.
    OtherProgramsLock lock(module->SX_Connect.FileName());
    EXPECT_THROW(module->SX_Connect.ExecuteRaw("BEGIN IMMEDIATE"), EDatabaseError);
    ASSERT_GT(calls, 0) << "a wait for the lock is not seen";
    calls = 0;
  }
  module->SX_Connect.BusyTimeoutMs = 5000;
  const DbStressDataStore* writes = form->RunWrites();
  Mark();
  std::int64_t lockedMs = 0, longestKeptMs = 0;
  int locks = 0, locksThatKept = 0;
  // When each step result of this run came (the run's clock at Run Test differs from the clean
  // run's: the locks are placed after the previous result by the clean run's spacing).
  std::vector<std::int64_t> seenAt;
  const auto watch = [&] {
    while (static_cast<int>(seenAt.size()) < RowsShown()) seenAt.push_back(bus.clock.MonotonicMs());
    return Idle();
  };
  for (std::size_t k = 1; k < rowAt.size() && !Idle(); ++k) {
    bus.Advance(3600 * 1000, [&] { return watch() || seenAt.size() >= k; });
    ASSERT_GE(seenAt.size(), k) << RunStatus();
    const std::int64_t from = seenAt[k - 1] + (rowAt[k] - rowAt[k - 1]) - 1000;
    // At least 2 s free before the next lock: the retry's second and some more.
    const std::int64_t gap = k + 1 < rowAt.size() ? rowAt[k + 1] - rowAt[k] : 10000;
    const std::int64_t length = std::min<std::int64_t>(8000, gap - 2000);
    if (length < 2000 || from < bus.clock.MonotonicMs()) continue;
    bus.Advance(from - bus.clock.MonotonicMs(), watch);
    ASSERT_FALSE(Idle()) << RunStatus();
    ASSERT_EQ(seenAt.size(), k) << "a step result came before its lock";
    bool kept = false;
    {
      OtherProgramsLock lock(module->SX_Connect.FileName());
      bus.Advance(length, [&] {
        kept = kept || writes->RowsWaiting() > 0;
        return watch();
      });
    }
    ++locks;
    lockedMs += length;
    if (kept) ++locksThatKept;
    const std::int64_t free = bus.clock.MonotonicMs();
    bus.Advance(DbStressDataStore::kRetryMs + 100, [&] { return watch() || writes->RowsWaiting() == 0; });
    EXPECT_EQ(writes->RowsWaiting(), 0) << "kept " << (bus.clock.MonotonicMs() - free) << " ms after the lock went";
    longestKeptMs = std::max(longestKeptMs, bus.clock.MonotonicMs() - free);
  }
  SetDatabaseBusyHook({});
  std::cout << "[short locks over every step result] " << locks << " locks, " << locksThatKept << " kept a result, "
            << lockedMs << " ms locked in all; kept at most " << longestKeptMs << " ms after a lock went\n";
  // Every lock kept a step result, and together they were held well past the bound.
  EXPECT_EQ(locksThatKept, locks);
  EXPECT_GT(lockedMs, DbStressDataStore::kLockBoundMs + 30000);
  EXPECT_EQ(calls, 0) << "the window's thread waited up to " << longest << " ms";
  ASSERT_TRUE(RunToEnd());
  EXPECT_NE(RunStatus().find("TEST COMPLETE"), std::string::npos) << RunStatus();
  EXPECT_EQ(RunStatus().find("not stored"), std::string::npos) << RunStatus();
  EXPECT_TRUE(SaidSinceMark().empty()) << testing::PrintToString(SaidSinceMark());
  EXPECT_EQ(RowsShown(), clean);
  EXPECT_EQ(RowsOnDisk(id), clean);
  EXPECT_TRUE(Save());
}

// Run Test under a lock: a lock that goes within the bounded wait delays the start; one that
// does not refuses it with one message naming the cause, with neither a data set nor a changed
// step table stored; Run Test works once the lock is gone.
TEST_F(RunUnderLockTest, RunTestUnderALockStartsWholeOrNotAtAll) {
  const auto stepTable = [this] { return Count("SELECT COUNT(*) FROM \"Test Stresses\""); };
  const auto stepTableSum = [this] { return Count("SELECT COALESCE(SUM(StepNumber * 7 + Action), 0) FROM \"Test Stresses\""); };
  // Held throughout, and released two waits too late (each statement of a preparation that
  // waited on its own would then have found it gone).
  for (const int releaseAfterMs : {-1, kOperationBoundMs * 3}) {
    SCOPED_TRACE("released after " + std::to_string(releaseAfterMs) + " ms");
    PrepareRun("K1");
    // The stored step table differs from the one Run Test writes: any part of a write shows.
    {
      TDbConnection c(module->SX_Connect.FileName());
      c.Open();
      c.ExecuteRaw("DELETE FROM \"Test Stresses\" WHERE StepNumber > 10");
    }
    const long long stepsBefore = stepTable();
    const long long sumBefore = stepTableSum();
    {
      OtherProgramsLock lock(module->SX_Connect.FileName(), releaseAfterMs);
      Mark();
      ClickRunTest();
      EXPECT_TRUE(Idle());
      const auto said = SaidSinceMark();
      ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
      EXPECT_EQ(said[0].rfind("The test could not be started: The database is locked by another program: ", 0), 0u)
          << said[0];
      std::cout << "[lock at Run Test, released after " << releaseAfterMs << " ms] messages " << said.size() << ": "
                << said[0] << "\n";
    }
    EXPECT_EQ(SamplesOfBatch("K1"), 0);
    // Nothing to save: the window offers no Save for a data set that was never stored.
    EXPECT_FALSE(form->Widgets().Action("savedata_bitem")->isEnabled());
    EXPECT_EQ(stepTable(), stepsBefore);
    EXPECT_EQ(stepTableSum(), sumBefore);
    EXPECT_TRUE(DataSaved);
  }
  PrepareRun("K2");
  {
    // Released within the wait: the start goes ahead.
    OtherProgramsLock lock(module->SX_Connect.FileName(), kOperationBoundMs / 4);
    Mark();
    ClickRunTest();
    EXPECT_TRUE(SaidSinceMark().empty());
    EXPECT_FALSE(Idle());
  }
  ASSERT_TRUE(RunToEnd());
  EXPECT_NE(RunStatus().find("TEST COMPLETE"), std::string::npos) << RunStatus();
  EXPECT_EQ(SamplesOfBatch("K2"), 1);
  EXPECT_EQ(RowsOnDisk(SlotSampleIDs[0]), RowsShown());
  EXPECT_TRUE(Save());
}

// While Run Test waits for the lock the window keeps its picture (it is painted afresh every
// quarter second), while a timer due meanwhile waits until the write is over.
TEST_F(RunUnderLockTest, TheWindowPaintsWhileItWaitsButTimersWait) {
  // Repaint rounds of the top-level window: one repaint sends a Paint event to every child as
  // well, so only the window's own are counted.
  struct PaintCounter : QObject {
    QObject* window = nullptr;
    int paints = 0;
    bool eventFilter(QObject* object, QEvent* event) override {
      if (event->type() == QEvent::Paint && object == window) ++paints;
      return false;
    }
  } counter;
  counter.window = form.get();
  int calls = 0, maxWaited = 0;
  SetDatabaseBusyHook([&, painter = DatabaseWaitPainter()](int waited) {
    ++calls;
    maxWaited = std::max(maxWaited, waited);
    painter(waited);
  });
  module->SX_Connect.BusyTimeoutMs = 1100;
  qApp->installEventFilter(&counter);
  PrepareRun("P1");
  // The window is on the display.
  QCoreApplication::processEvents();
  ASSERT_TRUE(form->windowHandle() && form->windowHandle()->isExposed());
  const int paintsBefore = counter.paints;
  bool timerRan = false;
  QTimer::singleShot(0, [&] { timerRan = true; });
  {
    OtherProgramsLock lock(module->SX_Connect.FileName());
    ClickRunTest();
    EXPECT_FALSE(timerRan);
  }
  qApp->removeEventFilter(&counter);
  SetDatabaseBusyHook({});
  // About four rounds of a quarter second in the wait of 1.1 s, each painting the window.
  EXPECT_GE(counter.paints - paintsBefore, 3) << calls << " calls, " << maxWaited << " ms waited";
  EXPECT_TRUE(Idle());
  QCoreApplication::processEvents();
  EXPECT_TRUE(timerRan);
}

// Save under a lock, with step results kept in memory by a run that a long lock stopped: while
// the lock holds past the wait, Save is refused and nothing is called saved; a lock that goes
// within the wait is waited for, and Save then writes every row.
TEST_F(RunUnderLockTest, SaveUnderALockNeverReportsWhatItDidNotWrite) {
  StartRun("S1");
  const int id = SlotSampleIDs[0];
  bus.Advance(3600 * 1000, [&] { return RowsShown() >= 2 || Idle(); });
  ASSERT_EQ(RowsOnDisk(id), 2);
  int shown = 0;
  {
    OtherProgramsLock lock(module->SX_Connect.FileName());
    ASSERT_TRUE(RunToEnd());
    shown = RowsShown();
    ASSERT_GT(shown, 2);
    EXPECT_EQ(RowsOnDisk(id), 2);
    Mark();
    form->Widgets().As<QCheckBox>("ckbx_SaveRawData")->setChecked(true);
    EXPECT_FALSE(form->DataSets()->Commands().Save());
    EXPECT_FALSE(DataSaved);
    EXPECT_FALSE(Said("Data Saved"));
    EXPECT_TRUE(Said("locked by another program")) << testing::PrintToString(SaidSinceMark());
    EXPECT_EQ(RowsOnDisk(id), 2);
    EXPECT_EQ(RowsShown(), shown);
    // A refused Save leaves the disk as it found it: no raw-data file either.
    EXPECT_FALSE(std::filesystem::exists(DbRunDataStore::RawDataFile("Limestone", "S1", "1")));
    std::cout << "[lock at Save, held] shown " << shown << ", stored " << RowsOnDisk(id) << ": "
              << testing::PrintToString(SaidSinceMark()) << "\n";
  }
  {
    OtherProgramsLock lock(module->SX_Connect.FileName(), kOperationBoundMs / 4);
    Mark();
    form->Widgets().As<QCheckBox>("ckbx_SaveRawData")->setChecked(true);
    EXPECT_TRUE(form->DataSets()->Commands().Save());
    EXPECT_TRUE(Said("Data Saved"));
    std::cout << "[lock at Save, released within the wait] " << testing::PrintToString(SaidSinceMark()) << "\n";
  }
  EXPECT_TRUE(DataSaved);
  EXPECT_EQ(RowsOnDisk(id), shown);
  EXPECT_TRUE(std::filesystem::exists(DbRunDataStore::RawDataFile("Limestone", "S1", "1")));
}

}  // namespace

namespace {

// The status line while the database is locked during a run, with the data set, the step and
// the time beside the lock's text, stands whole in a window 1024 px wide: nothing is cut.
TEST_F(RunUnderLockTest, TheBusyStatusFitsTheStatusLineAt1024Pixels) {
  form->resize(1024, 768);
  QApplication::processEvents();
  StartRun("W1");
  bus.Advance(3600 * 1000, [&] { return RowsShown() >= 2 || Idle(); });
  ASSERT_FALSE(Idle());
  OtherProgramsLock lock(module->SX_Connect.FileName());
  const auto busy = [&] { return RunStatus().find("step result is kept") != std::string::npos; };
  bus.Advance(600 * 1000, [&] { return busy() || Idle(); });
  bus.Advance(12 * 1000, [&] { return Idle(); });
  QApplication::processEvents();
  const std::string shown = RunStatus();
  ASSERT_TRUE(busy()) << shown;
  EXPECT_NE(shown.find(" 12 s"), std::string::npos) << shown;
  const auto* bar = form->Widgets().As<QStatusBar>("running_stat");
  // The status bar draws its message from 6 px to 12 px before its right edge.
  EXPECT_LE(bar->fontMetrics().horizontalAdvance(QString::fromStdString(shown)), bar->width() - 18)
      << "\"" << shown << "\" in a status bar " << bar->width() << " px wide";
}

}  // namespace
