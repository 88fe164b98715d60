// The data-set commands on a real test database: the save question, Save with and without raw
// data (also when writing fails or is cut off), Open with the raw data, Clear, Delete, Import
// and Save Log.
#include "datasets/DataSetCommands.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AppTestSupport.h"
#include "DataSetFixture.h"
#include "DataSetTestDoubles.h"
#include "AnalysisSetup.h"
#include "Exceptions.h"
#include "FileSizeLimit.h"
#include "OtherAccount.h"
#include "UnmarkedRuns.h"
#include "Units.h"
#include "UnsavedRunMark.h"
#include "DateUtils.h"
#include "datasets/ExchangeFiles.h"
#include "RunStore.h"
#include "../../report/XlsReadBack.h"

namespace fs = std::filesystem;

namespace {

using apptest::DataSetFixture;
using apptest::DataSetSpec;
using apptest::RecordingProgress;

using apptest::RecordingDataSetView;

class FixedChooser : public IDataSetChooser {
public:
  int ChooseDataSet(const std::string& title) override {
    titles.push_back(title);
    return chosen;
  }
  int chosen = -1;
  std::vector<std::string> titles;
};

class DataSetCommandsTest : public DataSetFixture {
protected:
  void SetUp() override {
    DataSetFixture::SetUp();
    commands = std::make_unique<TDataSetCommands>(*module, view, progress);
    commands->Chooser = &chooser;
  }
  void TearDown() override {
    commands.reset();
    DataSetFixture::TearDown();
  }
  // The state a test run leaves: a new data set, unsaved, with raw readings in memory.
  int NewRunDataSet(const DataSetSpec& spec, int rawRows = 5) {
    const int id = AddDataSet(spec);
    module->ReopenQuiet(module->Qry_RawData, {0});
    AddRawRows(id, rawRows);
    SlotSampleIDs[0] = id;
    SlotTestTypes[0] = static_cast<std::uint8_t>(spec.testType);
    DataSaved = false;
    RawDataPresent = true;
    commands->EnableDataSetItems(true);
    commands->EnableSaveItems(true, true);
    return id;
  }
  void AddRawRows(int sampleID, int rows) {
    TDataSet& raw = module->Qry_RawData;
    raw.Reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
      ASSERT_TRUE(AppendRecordValues(raw, {sampleID, 0.5 * i, 1, 2.5, 1, 3.0, 4000.0 + i, 1.5, 120.0 + i, 0.25,
                                           21.0, 40.0, i % 2 == 0}));
  }
  static int RowsIn(const std::string& file, int sampleID = 0) {
    TDataSet d("Check");
    d.LoadFromFile(file);
    int n = 0;
    for (d.First(); !d.Eof(); d.Next()) n += sampleID == 0 || d.FieldByName("SampleID").AsInteger() == sampleID;
    return n;
  }

  RecordingDataSetView view;
  RecordingProgress progress;
  FixedChooser chooser;
  std::unique_ptr<TDataSetCommands> commands;
};

TEST_F(DataSetCommandsTest, TheSaveQuestionGuardsAnUnsavedDataSet) {
  EXPECT_EQ(commands->PromptSaveData(), mrIgnore);
  EXPECT_TRUE(dialogs.Questions().empty());

  const int id = NewRunDataSet({});
  dialogs.AnswerMessage(mrCancel);
  EXPECT_EQ(commands->PromptSaveData(), mrCancel);
  EXPECT_FALSE(DataSaved);
  EXPECT_TRUE(SampleStored(id));
  EXPECT_EQ(dialogs.LastQuestion().buttons, mbYesNoCancel);
  EXPECT_EQ(dialogs.LastQuestion().text.rfind("The current data is unsaved.\r", 0), 0u);

  // No discards the data set's row and its stress rows.
  dialogs.AnswerMessage(mrNo);
  EXPECT_EQ(commands->PromptSaveData(), mrNo);
  EXPECT_TRUE(DataSaved);
  EXPECT_FALSE(SampleStored(id));
  EXPECT_EQ(StressRows(id), 0);

  // Yes saves it.
  const int second = NewRunDataSet({.sample = "2"});
  dialogs.AnswerMessage(mrYes);
  dialogs.AnswerMessage(mrOk);
  EXPECT_EQ(commands->PromptSaveData(), mrYes);
  EXPECT_TRUE(DataSaved);
  EXPECT_TRUE(SampleStored(second));
  EXPECT_EQ(dialogs.LastQuestion().text, "Data Saved");
}

TEST_F(DataSetCommandsTest, OpenCancelledAtTheSaveQuestionChangesNothing) {
  const int id = NewRunDataSet({});
  dialogs.AnswerMessage(mrCancel);
  commands->Open();
  EXPECT_TRUE(chooser.titles.empty());
  EXPECT_EQ(SlotSampleIDs[0], id);
  EXPECT_EQ(view.cleared, 0);
  EXPECT_FALSE(DataSaved);
}

TEST_F(DataSetCommandsTest, SaveWritesTheRawDataOfTheCurrentDataSetByItsKey) {
  const int id = NewRunDataSet({.product = "A/B", .batch = "1.5", .sample = "3"});
  AddDataSet({.product = "Other"});  // Tbl_SampInfo now sits on this row
  view.saveRaw = true;
  dialogs.AnswerMessage(mrOk);
  ASSERT_TRUE(commands->Save());
  const std::string file = SharedFolder + "AB_15_3.RAW";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(RowsIn(file, id), 5);
  EXPECT_EQ(RowsIn(file), 5);
  EXPECT_EQ(view.log.back(), "Raw Data File: " + file);
  EXPECT_TRUE(DataSaved);
  EXPECT_FALSE(view.items["savedata_bitem"]);
  EXPECT_FALSE(view.items["ckbx_SaveRawData"]);
  EXPECT_FALSE(view.saveRaw);
  EXPECT_EQ(progress.busy, 0);

  // Saving again with raw data replaces the file.
  AddRawRows(id, 2);
  view.saveRaw = true;
  dialogs.AnswerMessage(mrOk);
  ASSERT_TRUE(commands->Save());
  EXPECT_EQ(RowsIn(file, id), 7);
}

TEST_F(DataSetCommandsTest, SaveAsksBeforeReplacingTheRawDataOfAnotherDataSet) {
  const int first = NewRunDataSet({.product = "AB"});
  view.saveRaw = true;
  dialogs.AnswerMessage(mrOk);
  ASSERT_TRUE(commands->Save());
  const std::string file = SharedFolder + "AB_B1_1.RAW";
  const std::string before = apptest::ReadText(file);

  // "A/B" gives the same file name as "AB".
  NewRunDataSet({.product = "A/B"}, 3);
  view.saveRaw = true;
  dialogs.AnswerMessage(mrNo);
  EXPECT_FALSE(commands->Save());
  EXPECT_NE(dialogs.LastQuestion().text.find("another data set"), std::string::npos);
  EXPECT_FALSE(DataSaved);
  EXPECT_EQ(apptest::ReadText(file), before);
  EXPECT_EQ(RowsIn(file, first), 5);

  view.saveRaw = true;
  dialogs.AnswerMessage(mrYes);
  dialogs.AnswerMessage(mrOk);
  EXPECT_TRUE(commands->Save());
  EXPECT_EQ(RowsIn(file, SlotSampleIDs[0]), 3);
}

TEST_F(DataSetCommandsTest, ARawDataFileThatCannotBeWrittenLeavesTheDataSetUnsaved) {
  NewRunDataSet({});
  // A folder where the file belongs: the new file cannot take its place.
  const std::string file = SharedFolder + "Flour_B1_1.RAW";
  fs::create_directories(fs::path(file) / "keep");
  view.saveRaw = true;
  EXPECT_FALSE(commands->Save());
  EXPECT_FALSE(DataSaved);
  EXPECT_TRUE(fs::is_directory(fs::path(file) / "keep"));
  EXPECT_EQ(dialogs.LastQuestion().type, mtError);
  EXPECT_EQ(view.log.back().rfind("The Raw Data could not be saved: ", 0), 0u);
  // Said in the operator's words, without the program's name for the raw-data query.
  EXPECT_EQ(dialogs.Messages().back().rfind("The Raw Data could not be saved.\rCannot save the recordset to '" + file +
                                                "': ",
                                            0),
            0u)
      << dialogs.Messages().back();
  EXPECT_EQ(dialogs.Messages().back().find("Qry_"), std::string::npos) << dialogs.Messages().back();
  EXPECT_EQ(progress.busy, 0);
  // No leftovers of the attempt.
  for (const auto& e : fs::directory_iterator(root))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();

  // Through the save question, the failed save stops the command that asked.
  view.saveRaw = true;
  dialogs.AnswerMessage(mrYes);
  dialogs.AnswerMessage(mrOk);
  EXPECT_EQ(commands->PromptSaveData(), mrCancel);
  EXPECT_FALSE(DataSaved);
}

TEST_F(DataSetCommandsTest, APowerCutWhileSaveWritesLeavesTheOldFileWhole) {
  const int id = NewRunDataSet({}, 3);
  view.saveRaw = true;
  dialogs.AnswerMessage(mrOk);
  ASSERT_TRUE(commands->Save());
  const std::string file = SharedFolder + "Flour_B1_1.RAW";
  const std::string before = apptest::ReadText(file);

  // A large new recording, written by a child process that is killed while it writes.
  AddRawRows(id, 120000);
  view.saveRaw = true;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    commands->Save();
    ::_exit(0);
  }
  bool killed = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!killed && std::chrono::steady_clock::now() < deadline) {
    for (const auto& e : fs::directory_iterator(root)) {
      std::error_code ec;
      if (e.path().filename().string().find(".tmp-") != std::string::npos && fs::file_size(e.path(), ec) > 0) {
        ::kill(child, SIGKILL);
        killed = true;
        break;
      }
    }
    if (!killed) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(killed) << "the child finished before it could be cut off";
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(apptest::ReadText(file), before);
  EXPECT_EQ(RowsIn(file, id), 3);
}

// Names of 30 four-byte characters, and an over-long name stored by an earlier version: the
// data set saves with its raw data, opens with it and deletes with it; the raw-data file name
// stays within the file system's limit and differs for names that differ only at their ends.
TEST_F(DataSetCommandsTest, LongNamesSaveOpenAndDeleteWithTheirRawData) {
  std::string emoji30;
  for (int i = 0; i < 30; ++i) emoji30 += "\xF0\x9F\x98\x80";
  const std::string stored200(200, 'p');
  struct Case {
    std::string product, batch;
  } cases[] = {{emoji30, emoji30}, {stored200, emoji30 + "x"}, {stored200, emoji30 + "y"}};
  std::vector<std::string> files;
  for (const Case& c : cases) {
    const int id = NewRunDataSet({.product = c.product, .batch = c.batch, .sample = "1"});
    view.saveRaw = true;
    dialogs.Clear();
    dialogs.AnswerMessage(mrOk);
    ASSERT_TRUE(commands->Save()) << (dialogs.Messages().empty() ? "" : dialogs.Messages().front());
    const std::string file = DbRunDataStore::RawDataFile(c.product, c.batch, "1");
    const std::string name = fs::path(file).filename().string();
    EXPECT_LE(name.size() + std::string(".tmp-00000000-journal").size(), 255u) << name;
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(RowsIn(file, id), 5);
    files.push_back(file);
  }
  EXPECT_NE(files[1], files[2]);
  EXPECT_EQ(files[0], SharedFolder + DbRunDataStore::DataSetFileName(emoji30, emoji30, "1") + ".RAW");

  // The last one opens with its raw data and is deleted with it.
  commands->ClearDataSet();
  module->Tbl_SampInfo.Last();
  chooser.chosen = static_cast<int>(module->Tbl_SampInfo.FieldByName("SampleID").AsInteger());
  dialogs.Clear();
  dialogs.AnswerMessage(mrYes);  // display the raw data
  commands->Open();
  EXPECT_TRUE(RawDataPresent);
  EXPECT_EQ(module->Qry_RawData.RecordCount(), 5);
  dialogs.AnswerMessage(mrYesToAll);
  commands->Delete();
  EXPECT_FALSE(SampleStored(chooser.chosen));
  EXPECT_FALSE(fs::exists(files[2]));
  EXPECT_TRUE(fs::exists(files[1]));
}

TEST_F(DataSetCommandsTest, OpenShowsTheRawDataOfTheChosenDataSetOnly) {
  const int id = NewRunDataSet({.testType = 2});
  view.saveRaw = true;
  dialogs.AnswerMessage(mrOk);
  ASSERT_TRUE(commands->Save());
  // The file also holds readings of another data set of the same file name.
  module->ReopenQuiet(module->Qry_RawData, {0});
  AddRawRows(id, 4);
  AddRawRows(id + 100, 2);
  module->Qry_RawData.SaveToFile(SharedFolder + "Flour_B1_1.RAW");
  commands->ClearDataSet();

  chooser.chosen = id;
  dialogs.AnswerMessage(mrYes);  // display the raw data
  dialogs.AnswerMessage(mrOk);   // the warning
  commands->Open();
  EXPECT_EQ(chooser.titles, std::vector<std::string>{"Open Stress Data File"});
  EXPECT_EQ(dialogs.Questions()[dialogs.Questions().size() - 2].text, "Do you want to display the Raw Data?");
  EXPECT_EQ(progress.shown, std::vector<std::string>{"Loading the Raw Data..."});
  EXPECT_EQ(progress.lastSeconds, 200);
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(progress.busy, 0);
  EXPECT_EQ(dialogs.LastQuestion().type, mtWarning);
  EXPECT_NE(view.log.back().find("2 readings of another data set"), std::string::npos);
  EXPECT_EQ(module->Qry_RawData.RecordCount(), 4);
  EXPECT_TRUE(RawDataPresent);
  EXPECT_EQ(view.redrawn, 1);

  EXPECT_EQ(SlotSampleIDs[0], id);
  EXPECT_EQ(SlotTestTypes[0], 2);
  EXPECT_EQ(view.status[1], "Flour / B1 / 1");
  EXPECT_EQ(view.status[3], "Wall Friction");
  EXPECT_EQ(view.configured.back(), 2);
  EXPECT_EQ(view.analysed, 1);
  EXPECT_EQ(module->Qry_CurrData.RecordCount(), 3);
  EXPECT_TRUE(view.items["details_bitem"]);
  EXPECT_TRUE(view.items["deldata_bitem"]);
  EXPECT_FALSE(view.items["savedata_bitem"]);
  EXPECT_TRUE(DataSaved);

  // Clearing drops the raw rows and the filter that hid the foreign ones.
  commands->ClearDataSet();
  EXPECT_EQ(module->Qry_RawData.RecordCount(), 0);
  EXPECT_FALSE(module->Qry_RawData.Filtered());
}

// Another program renames a data set after its Save: its raw-data file keeps the former names.
// Open finds it by the data set's key in the readings (not a file of readings of a data set no
// longer stored), and Delete takes it along. A data set without any raw-data file opens saying
// which file it looked for.
TEST_F(DataSetCommandsTest, ADataSetRenamedAfterItsSaveOpensAndDeletesWithItsRawReadings) {
  const int id = NewRunDataSet({});
  view.saveRaw = true;
  dialogs.AnswerMessage(mrOk);
  ASSERT_TRUE(commands->Save());
  const std::string saved = SharedFolder + "Flour_B1_1.RAW";
  ASSERT_EQ(RowsIn(saved, id), 5);
  module->ReopenQuiet(module->Qry_RawData, {0});
  AddRawRows(id + 7, 3);
  const std::string gone = SharedFolder + "Gone_B1_1.RAW";
  module->Qry_RawData.SaveToFile(gone);
  commands->ClearDataSet();
  module->SX_Connect.ExecuteRaw("UPDATE \"Sample Information\" SET ProductName = 'Chalk', BatchNumber = 'C 2' "
                                "WHERE SampleID = " + std::to_string(id));

  chooser.chosen = id;
  dialogs.Clear();
  dialogs.AnswerMessage(mrYes);
  commands->Open();
  ASSERT_EQ(dialogs.Questions().size(), 1u);
  EXPECT_EQ(dialogs.Questions()[0].text, "Do you want to display the Raw Data?");
  EXPECT_EQ(module->Qry_RawData.RecordCount(), 5);
  EXPECT_TRUE(RawDataPresent);
  EXPECT_EQ(view.status[1], "Chalk / C 2 / 1");
  EXPECT_NE(std::find(view.log.begin(), view.log.end(),
                      "The Raw Data of Chalk / C 2 / 1 is in " + saved + ", the file of names it had before."),
            view.log.end())
      << testing::PrintToString(view.log);

  dialogs.Clear();
  dialogs.AnswerMessage(mrYesToAll);
  commands->Delete();
  ASSERT_EQ(dialogs.Questions().size(), 1u);
  EXPECT_EQ(dialogs.Questions()[0].buttons, (TMsgDlgButtons{mbYes, mbCancel, mbYesToAll}));
  EXPECT_FALSE(SampleStored(id));
  EXPECT_FALSE(fs::exists(saved));
  EXPECT_TRUE(fs::exists(gone));

  const int without = AddDataSet({.sample = "9"});
  chooser.chosen = without;
  dialogs.Clear();
  commands->Open();
  EXPECT_TRUE(dialogs.Questions().empty());
  EXPECT_EQ(SlotSampleIDs[0], without);
  EXPECT_NE(std::find(view.log.begin(), view.log.end(),
                      "The data set Flour / B1 / 9 opens without Raw Data: there is no " + SharedFolder +
                          "Flour_B1_9.RAW, nor another raw-data file of its readings."),
            view.log.end())
      << testing::PrintToString(view.log);
}

// Renamed behind the table of data sets, a data set's raw-data file is the one of the names the
// database holds now: the file of its former names, which another data set has taken since, is
// that one's and stays.
TEST_F(DataSetCommandsTest, DeleteTakesTheRawDataFileOfTheNamesTheDatabaseHoldsNow) {
  const int id = AddDataSet({});
  const int other = AddDataSet({.sample = "2"});
  module->SX_Connect.ExecuteRaw("UPDATE \"Sample Information\" SET ProductName = 'Chalk' WHERE SampleID = " +
                                std::to_string(id));
  module->SX_Connect.ExecuteRaw("UPDATE \"Sample Information\" SET SampleNumber = '1' WHERE SampleID = " +
                                std::to_string(other));
  const std::string own = SharedFolder + "Chalk_B1_1.RAW";
  const std::string others = SharedFolder + "Flour_B1_1.RAW";
  for (const auto& [owner, file] : {std::pair{id, own}, std::pair{other, others}}) {
    module->ReopenQuiet(module->Qry_RawData, {0});
    AddRawRows(owner, 3);
    module->Qry_RawData.SaveToFile(file);
  }
  module->ReopenQuiet(module->Qry_RawData, {0});
  SlotSampleIDs[0] = id;
  dialogs.AnswerMessage(mrYesToAll);
  commands->Delete();
  ASSERT_EQ(dialogs.Questions().size(), 1u);
  EXPECT_EQ(dialogs.Questions()[0].buttons, (TMsgDlgButtons{mbYes, mbCancel, mbYesToAll}));
  EXPECT_FALSE(SampleStored(id));
  EXPECT_FALSE(fs::exists(own));
  EXPECT_TRUE(SampleStored(other));
  EXPECT_EQ(RowsIn(others, other), 3);
}

TEST_F(DataSetCommandsTest, ACorruptRawDataFileStillOpensTheDataSet) {
  const int id = AddDataSet({});
  apptest::WriteText(SharedFolder + "Flour_B1_1.RAW", "not a recordset");
  chooser.chosen = id;
  dialogs.AnswerMessage(mrYes);
  dialogs.AnswerMessage(mrOk);
  commands->Open();
  EXPECT_EQ(dialogs.LastQuestion().text.rfind("The Raw Data is corrupt and cannot be displayed.\r", 0), 0u);
  EXPECT_NE(dialogs.LastQuestion().text.find(SharedFolder + "Flour_B1_1.RAW"), std::string::npos);
  EXPECT_EQ(view.log.front(), "The Raw Data is corrupt and cannot be displayed.");
  EXPECT_FALSE(RawDataPresent);
  EXPECT_EQ(SlotSampleIDs[0], id);
  EXPECT_EQ(view.analysed, 1);
  EXPECT_FALSE(progress.visible);
}

TEST_F(DataSetCommandsTest, ClearDataSetEmptiesTheViewWithoutTheBlankRawDataFile) {
  const int id = NewRunDataSet({});
  ASSERT_FALSE(fs::exists(SharedFolder + "Blank_Raw_Data.RAW"));
  SecureMode = true;
  commands->EnableDataSetItems(true);
  EXPECT_FALSE(view.items["deldata_bitem"]);
  DensityFileID = 4;
  HopperFileID = 5;
  commands->ClearDataSet();
  EXPECT_EQ(SlotSampleIDs[0], 0);
  EXPECT_EQ(module->Qry_RawData.RecordCount(), 0);
  EXPECT_EQ(module->Qry_CurrData.RecordCount(), 0);
  EXPECT_FALSE(RawDataPresent);
  EXPECT_EQ(DensityFileID, 0);
  EXPECT_EQ(HopperFileID, 0);
  EXPECT_EQ(view.cleared, 1);
  EXPECT_EQ(view.withdrawn, 1);
  EXPECT_EQ(view.status[1], "");
  for (const char* item : {"details_bitem", "cleardata_bitem", "deldata_bitem", "export_bitem", "raw_exp_bitem",
                           "savedata_bitem", "ckbx_SaveRawData", "lbl_SaveRawData"})
    EXPECT_FALSE(view.items[item]) << item;
  // The data set itself stays in the database.
  EXPECT_TRUE(SampleStored(id));
}

TEST_F(DataSetCommandsTest, DeleteAsksByWhetherARawDataFileExists) {
  struct Case {
    const char* name;
    bool rawFile;
    int answer;
    bool rowKept, fileKept, cleared;
  } cases[] = {
      {"no file, OK", false, mrOk, false, false, true},
      {"no file, Cancel", false, mrCancel, true, false, false},
      {"file, Yes", true, mrYes, true, false, true},
      {"file, Yes To All", true, mrYesToAll, false, false, true},
      {"file, Cancel", true, mrCancel, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int id = AddDataSet({.sample = c.name});
    const std::string file = DbRunDataStore::RawDataFile("Flour", "B1", c.name);
    if (c.rawFile) apptest::WriteText(file, "raw");
    SlotSampleIDs[0] = id;
    view.cleared = 0;
    dialogs.Clear();
    dialogs.AnswerMessage(c.answer);
    commands->Delete();
    ASSERT_EQ(dialogs.Questions().size(), 1u);
    const TMsgDlgButtons expected = c.rawFile ? TMsgDlgButtons{mbYes, mbCancel, mbYesToAll} : mbOKCancel;
    EXPECT_EQ(dialogs.Questions()[0].buttons, expected);
    EXPECT_EQ(SampleStored(id), c.rowKept);
    EXPECT_EQ(fs::exists(file), c.fileKept);
    EXPECT_EQ(view.cleared, c.cleared ? 1 : 0);
    EXPECT_EQ(SlotSampleIDs[0], c.cleared ? 0 : id);
  }
}

// Two data sets of the same names share one raw-data file name, and so the names an unfinished
// Save's raw data is kept under. Deleting one takes along only what is its own: a kept file with
// its readings, or one cut off before any reading when no other data set has those names; a
// file of the other's readings, or one cut off while the other still has the names, stays.
TEST_F(DataSetCommandsTest, DeleteTakesAlongOnlyTheUnfinishedRawFilesOfItsOwn) {
  const DataSetSpec spec{.product = "Limestone", .batch = "K", .sample = "1"};
  const int first = AddDataSet(spec);
  const int second = AddDataSet(spec);
  const std::string raw = DbRunDataStore::RawDataFile("Limestone", "K", "1");
  const std::string ofFirst = raw + ".unfinished", ofSecond = raw + ".unfinished-2", cut = raw + ".unfinished-3";
  apptest::WriteRawReadings(ofFirst, first, 3);
  apptest::WriteRawReadings(ofSecond, second, 3);
  apptest::WriteText(cut, "SQLite format 3");  // cut off before its first page was whole
  ASSERT_EQ(TDataSetCommands::UnfinishedRawFiles(raw).size(), 3u);

  const auto remove = [&](int id) {
    SlotSampleIDs[0] = id;
    dialogs.Clear();
    dialogs.AnswerMessage(mrOk);  // no raw-data file: the plain question
    commands->Delete();
    EXPECT_FALSE(SampleStored(id));
  };
  remove(first);
  EXPECT_FALSE(fs::exists(ofFirst));
  EXPECT_TRUE(fs::exists(ofSecond)) << "the other data set's readings went with this one";
  EXPECT_TRUE(fs::exists(cut)) << "a cut-off file that may be the other data set's went with this one";
  EXPECT_EQ(RowsIn(ofSecond, second), 3);
  bool toldKept = false;
  for (const std::string& line : view.log) toldKept = toldKept || line.find(cut + " was kept") != std::string::npos;
  EXPECT_TRUE(toldKept);

  remove(second);
  EXPECT_FALSE(fs::exists(ofSecond));
  EXPECT_FALSE(fs::exists(cut)) << "no data set of these names is left to own it";
}

// Delete removes the raw-data file only through the common folder's door: a folder standing at
// the file's name stays, and so does whatever another account's link on the way to the folder
// leads to (here a file of root's). Each is said, naming what stood in the way.
TEST_F(DataSetCommandsTest, DeleteRemovesTheRawDataFileOnlyThroughTheFolderDoor) {
  struct Case {
    const char* sample;
    bool throughLink;     // the folder is reached through another account's link
    std::string kept;     // what must still be there afterwards
    std::string said;     // in the message and the log
  };
  const std::string real = (root / "real").string() + "/";
  const std::string linked = (root / "shared" / "common").string() + "/";
  const std::string folder = DbRunDataStore::RawDataFile("Flour", "B1", "folder");
  std::vector<Case> cases = {{"folder", false, folder, "\"" + folder + "\": " + std::strerror(EISDIR)}};
  // The link needs another account (a test run as root); elsewhere only the folder is tried.
  otheraccount::Account other;
  std::string why;
  if (otheraccount::Available(other, why)) {
    fs::create_directories(real);
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    ASSERT_TRUE(otheraccount::MakeSharedFolder((root / "shared").string()));
    const std::string link = linked.substr(0, linked.size() - 1), target = real.substr(0, real.size() - 1);
    ASSERT_EQ(0, otheraccount::Run(other, [&] { return ::symlink(target.c_str(), link.c_str()) == 0 ? 0 : 1; }));
    cases.push_back({"link", true, real + fs::path(DbRunDataStore::RawDataFile("Flour", "B1", "link")).filename().string(),
                     "\"" + link + "\" is a link made by another account; it was not followed"});
  }
  const std::string common = SharedFolder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    const int id = AddDataSet({.sample = c.sample});
    if (c.throughLink) {
      apptest::WriteText(c.kept, "root's own file");
      SharedFolder = linked;
    } else {
      fs::create_directory(c.kept);
    }
    SlotSampleIDs[0] = id;
    dialogs.Clear();
    view.log.clear();
    dialogs.AnswerMessage(mrYes);  // the Raw Data only
    commands->Delete();
    SharedFolder = common;
    EXPECT_TRUE(fs::exists(c.kept));
    if (c.throughLink) {
      EXPECT_EQ(apptest::ReadText(c.kept), "root's own file");
    }
    const std::vector<std::string> messages = dialogs.Messages();
    EXPECT_EQ(messages.size(), 2u);
    const std::string said = messages.size() == 2u ? messages[1] : "";
    EXPECT_NE(said.find("was not deleted"), std::string::npos) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(view.log.empty() ? "" : view.log.back(), said);
    EXPECT_TRUE(SampleStored(id));
  }
}

// The data management wizard archives (removes) or restores (rewrites) stored data sets behind
// the window's back: a data set the window shows that left the database is let go, as after
// Delete; one rewritten is shown again; the others are left alone.
TEST_F(DataSetCommandsTest, ADataSetChangedByTheWizardIsLetGoOrShownAgain) {
  struct Case {
    const char* name;
    bool removeCurrent, removeOther, rewriteCurrent;
    bool cleared;
    int analysed;
  } cases[] = {
      {"current archived", true, false, false, true, 0},
      {"current archived with the others", true, true, false, true, 0},
      {"current restored over itself", false, false, true, false, 1},
      {"another one archived", false, true, false, false, 0},
      {"nothing changed", false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int current = AddDataSet({.sample = std::string(c.name) + " current"});
    const int other = AddDataSet({.sample = std::string(c.name) + " other"});
    const int kept = AddDataSet({.sample = std::string(c.name) + " kept"});
    SlotSampleIDs[0] = current;
    SlotTestTypes[0] = 1;
    DensityFileID = other;
    HopperFileID = kept;
    DataSaved = true;
    commands->EnableDataSetItems(true);
    view.cleared = view.analysed = 0;
    view.log.clear();
    for (auto [remove, id] : {std::pair{c.removeCurrent, current}, std::pair{c.removeOther, other}})
      if (remove)
        module->SX_Connect.ExecuteRaw("DELETE FROM \"Sample Information\" WHERE SampleID = " + std::to_string(id));
    std::vector<int> rewritten{kept};
    if (c.rewriteCurrent) rewritten.push_back(current);
    commands->StoredDataSetsChanged(rewritten);

    EXPECT_EQ(view.cleared, c.cleared ? 1 : 0);
    EXPECT_EQ(view.analysed, c.analysed);
    EXPECT_EQ(SlotSampleIDs[0], c.cleared ? 0 : current);
    EXPECT_EQ(view.items["details_bitem"], !c.cleared);
    EXPECT_EQ(view.log.size(), c.cleared ? 1u : 0u);
    if (c.cleared) {
      EXPECT_NE(view.log[0].find("SampleID " + std::to_string(current)), std::string::npos);
    }
    EXPECT_TRUE(DataSaved);
    // A separate density or hopper file that left the database is let go as well.
    EXPECT_EQ(DensityFileID, c.cleared || c.removeOther ? 0 : other);
    EXPECT_EQ(HopperFileID, c.cleared ? 0 : kept);
  }
}

TEST_F(DataSetCommandsTest, DeletingTheUnsavedDataSetLeavesNothingToSave) {
  const int id = NewRunDataSet({});
  dialogs.AnswerMessage(mrOk);
  commands->Delete();
  EXPECT_FALSE(SampleStored(id));
  EXPECT_TRUE(DataSaved);
  EXPECT_EQ(commands->PromptSaveData(), mrIgnore);
}

TEST_F(DataSetCommandsTest, ImportRestoresTheGridAndCursorOnEveryPath) {
  const int source = AddDataSet({.testType = 1, .steps = 4});
  RecentFolders[0] = root.string();
  const std::string file = (root / "in" / "set.ADTG").string();
  fs::create_directories(root / "in");
  WriteExchangeFile(*module, source, file);
  module->SX_Connect.ExecuteRaw("UPDATE \"Sample Information\" SET ProductName = 'Old'");
  module->Tbl_SampInfo.Requery();

  dialogs.AnswerFiles({file});
  commands->Import();
  EXPECT_EQ(dialogs.Questions()[0].fileDialog.Title, "Import Data");
  EXPECT_EQ(dialogs.Questions()[0].fileDialog.Filter, "External Stress Data Files (*.ADTG)|*.ADTG");
  const int id = SlotSampleIDs[0];
  EXPECT_NE(id, 0);
  EXPECT_NE(id, source);
  EXPECT_EQ(view.status[1], "Flour/B1/1");
  EXPECT_EQ(view.status[3], "Time Vuzi Function");
  EXPECT_EQ(SlotTestTypes[0], 1);
  EXPECT_EQ(view.configured.back(), 1);
  EXPECT_EQ(view.analysed, 1);
  EXPECT_TRUE(view.items["details_bitem"]);
  EXPECT_EQ(StressRows(id), 4);
  EXPECT_FALSE(module->Qry_CurrData.ControlsDisabled());
  EXPECT_EQ(progress.busy, 0);
  EXPECT_EQ(RecentFolders[0], (root / "in").string() + "/");

  // Cancelled at the duplicate question: the view stays cleared.
  dialogs.Clear();
  dialogs.AnswerFiles({file});
  dialogs.AnswerMessage(mrCancel);
  commands->Import();
  EXPECT_EQ(SlotSampleIDs[0], 0);
  EXPECT_FALSE(view.items["details_bitem"]);
  EXPECT_FALSE(module->Qry_CurrData.ControlsDisabled());
  EXPECT_EQ(progress.busy, 0);

  // A refused file: the error goes on to the program's handler, the display comes back.
  const std::string bad = (root / "in" / "bad.ADTG").string();
  apptest::WriteText(bad, "nonsense");
  dialogs.Clear();
  dialogs.AnswerFiles({bad});
  EXPECT_THROW(commands->Import(), EDatabaseError);
  EXPECT_FALSE(module->Qry_CurrData.ControlsDisabled());
  EXPECT_EQ(progress.busy, 0);
  EXPECT_EQ(apptest::ReadText(bad), "nonsense");
}

TEST_F(DataSetCommandsTest, SaveLogWritesAReadOnlyLogAndOverwritesOneOnConfirmation) {
  view.log = {"line 1", "line 2"};
  dialogs.AnswerFiles({});
  commands->SaveLog();
  EXPECT_EQ(dialogs.LastQuestion().fileDialog.FileName, "*.LOG");
  EXPECT_EQ(dialogs.LastQuestion().fileDialog.InitialDir, DocumentsFolder);
  EXPECT_TRUE(dialogs.LastQuestion().save);

  const std::string typed = DocumentsFolder + "run1.txt";
  const std::string log = DocumentsFolder + "run1.LOG";
  dialogs.AnswerFiles({typed});
  commands->SaveLog();
  EXPECT_FALSE(fs::exists(typed));
  EXPECT_EQ(apptest::ReadText(log), "line 1\nline 2\n");
  EXPECT_EQ(fs::status(log).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  // Over the read-only log: the forced name's file is confirmed first.
  view.log.push_back("line 3");
  dialogs.AnswerFiles({typed});
  dialogs.AnswerMessage(mrYes);
  commands->SaveLog();
  EXPECT_EQ(apptest::ReadText(log), "line 1\nline 2\nline 3\n");
  EXPECT_EQ(fs::status(log).permissions() & fs::perms::owner_write, fs::perms::none);

  // With a current data set the name is its file name.
  SlotSampleIDs[0] = AddDataSet({.product = "A/B", .batch = "1.5", .sample = "3"});
  dialogs.AnswerFiles({});
  commands->SaveLog();
  EXPECT_EQ(dialogs.LastQuestion().fileDialog.FileName, "AB_15_3");
}

// A log that cannot be written is not saved: the message names the file and the cause, and no
// part of it is left behind.
TEST_F(DataSetCommandsTest, SaveLogThatCannotBeWrittenNamesTheCause) {
  view.log = std::vector<std::string>(400, std::string(99, 'x'));  // 40 kB
  const std::string atTheLimit = DocumentsFolder + "limit.LOG";
  const std::string aFolder = DocumentsFolder + "folder.LOG";
  fs::create_directory(aFolder);
  const struct {
    std::string file;
    bool limited;  // at a file-size limit of 8 kB
    std::string said;
  } cases[] = {
      {atTheLimit, true, "The log could not be saved to " + atTheLimit + ": File too large."},
      {aFolder, false, "The log could not be saved to " + aFolder + ": Is a directory."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    {
      std::optional<testsupport::FileSizeLimit> limit;
      if (c.limited) limit.emplace(8192);
      dialogs.AnswerFiles({c.file});
      commands->SaveLog();
    }
    ASSERT_FALSE(dialogs.Messages().empty());
    EXPECT_EQ(dialogs.Messages().back(), c.said);
  }
  EXPECT_FALSE(fs::exists(atTheLimit));
  EXPECT_TRUE(fs::is_directory(aFolder));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(DocumentsFolder)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"folder.LOG"});
}

// Delete while another program holds the database: the data set stays, with its raw data and as
// the current one, and the message says that nothing was changed and why; once the lock is gone
// the same Delete removes it.
TEST_F(DataSetCommandsTest, ADeleteUnderALockSaysTheDataSetWasNotDeleted) {
  const int id = NewRunDataSet({}, 3);
  const std::string raw = SharedFolder + "Flour_B1_1.RAW";
  module->Qry_RawData.SaveToFile(raw);
  module->SX_Connect.BusyTimeoutMs = 50;
  const std::string database = module->SX_Connect.FileName();
  const auto rowsOf = [&](const char* table) {
    TDbConnection c(database);
    c.Open();
    TSqlStatement count(c.Handle(), std::string("SELECT COUNT(*) FROM \"") + table + "\" WHERE SampleID = ?");
    count.Bind(1, Variant(id));
    count.Step();
    return count.Column(0).AsInteger();
  };
  const long long stressRows = rowsOf("Stress Data");
  {
    TDbConnection other(database);
    other.Open();
    other.ExecuteRaw("BEGIN EXCLUSIVE");
    dialogs.AnswerMessage(mrYesToAll);
    dialogs.AnswerMessage(mrOk);
    commands->Delete();
    ASSERT_FALSE(dialogs.Messages().empty());
    EXPECT_EQ(dialogs.Messages().back(),
              "The data set was not deleted; nothing was changed.\rThe database is locked by another program: "
              "database is locked (" +
                  database + ")");
    other.RollbackTrans();
  }
  EXPECT_EQ(SlotSampleIDs[0], id);
  EXPECT_TRUE(fs::exists(raw));
  EXPECT_EQ(rowsOf("Sample Information"), 1);
  EXPECT_EQ(rowsOf("Stress Data"), stressRows);
  dialogs.AnswerMessage(mrYesToAll);
  commands->Delete();
  EXPECT_EQ(SlotSampleIDs[0], 0);
  EXPECT_FALSE(fs::exists(raw));
  EXPECT_EQ(rowsOf("Sample Information"), 0);
}

// A run on another computer that could not write its mark left a note in the database: every
// other computer refuses to delete its data set, for ever if that computer was replaced. The
// administrator's Delete names the computer and asks whether to release the data set (not
// releasing is the default); released, it is offered as a test that ended, here deleted. In
// secure mode, or for a test that may run on this computer, only the refusal comes.
TEST_F(DataSetCommandsTest, TheAdministratorReleasesADataSetANoteOfAnotherComputerHolds) {
  const int elsewhere = NewRunDataSet({.batch = "B2"});
  const int here = AddDataSet({.batch = "B3"});
  TDbConnection& db = module->SX_Connect;
  const auto note = [&](int id, const std::string& batch) {
    UnsavedRun run;
    run.SampleID = id;
    run.Product = "Flour";
    run.Batch = batch;
    run.Sample = "1";
    run.Steps = 3;
    unmarkedruns::Note(db, run, "it cannot be created: Permission denied");
  };
  note(elsewhere, "B2");
  note(here, "B3");  // this program's process: a test running on this computer
  db.ExecuteRaw("UPDATE \"Unmarked Runs\" SET Machine = '0123456789abcdef0123456789abcdef', Host = 'lab-pc-2' "
                "WHERE SampleID = " + std::to_string(elsewhere));
  std::vector<UnsavedRun> offered;
  commands->OfferReleasedRun = [&](const UnsavedRun& run) {
    offered.push_back(run);
    module->RunMark().Delete(run);
  };
  const std::string refusal = "The data set Flour / B2 / 1 cannot be deleted: whether a test is running on it in "
                              "another program cannot be told (its test was started by a program of root on lab-pc-2 "
                              "at " + DateTimeToStr(clock.Now()) + ", which could not write its mark beside the test "
                              "database; only a program on lab-pc-2 can tell whether it still runs, and there the next "
                              "start after it has ended offers the data set; if no program on lab-pc-2 runs it any "
                              "more (the computer was replaced or reinstalled), the administrator can release the data "
                              "set with Delete, which names the computer and asks first). Nothing was changed.";
  // In secure mode: the refusal only.
  SecureMode = true;
  commands->Delete();
  ASSERT_EQ(dialogs.Questions().size(), 1u);
  EXPECT_EQ(dialogs.Questions()[0].text, refusal);
  EXPECT_TRUE(dialogs.Questions()[0].choices.empty());
  SecureMode = false;
  // The administrator asked: Enter releases nothing.
  dialogs.Clear();
  dialogs.AnswerQuestion(TScriptedDialogService::QuestionAnswer::Enter);
  commands->Delete();
  ASSERT_EQ(dialogs.Questions().size(), 1u);
  const auto& asked = dialogs.Questions()[0];
  EXPECT_EQ(asked.text.rfind(refusal + "\r\rRelease the data set from the test started on lab-pc-2? ", 0), 0u)
      << asked.text;
  EXPECT_EQ(asked.choices, (std::vector<std::string>{"Release It from lab-pc-2", "Do Not Release"}));
  EXPECT_EQ(asked.defaultChoice, 1);
  EXPECT_EQ(asked.cancelChoice, 1);
  EXPECT_TRUE(offered.empty());
  EXPECT_TRUE(SampleStored(elsewhere));
  // Released: offered as a test that ended, and deleted with its note.
  dialogs.AnswerQuestion(TScriptedDialogService::QuestionAnswer::Press("Release It from lab-pc-2"));
  commands->Delete();
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].Identity(), "Flour / B2 / 1");
  EXPECT_TRUE(offered[0].Unmarked);
  EXPECT_EQ(offered[0].ReleasedFrom, "lab-pc-2");
  EXPECT_FALSE(SampleStored(elsewhere));
  EXPECT_FALSE(unmarkedruns::Find(db, elsewhere).has_value());
  EXPECT_EQ(SlotSampleIDs[0], 0);
  EXPECT_NE(std::find(view.log.begin(), view.log.end(),
                      "The data set Flour / B2 / 1 was released from the test started on lab-pc-2 by the "
                      "administrator."),
            view.log.end());
  // A test running on this computer: refused, never asked to release.
  SlotSampleIDs[0] = here;
  dialogs.Clear();
  commands->Delete();
  ASSERT_EQ(dialogs.Questions().size(), 1u);
  UnsavedRun running;
  running.SampleID = here;
  running.Product = "Flour";
  running.Batch = "B3";
  running.Sample = "1";
  EXPECT_EQ(dialogs.Questions()[0].text, UnsavedRunMark::RunningElsewhereText(running, "deleted"));
  EXPECT_TRUE(dialogs.Questions()[0].choices.empty());
  EXPECT_TRUE(SampleStored(here));
  EXPECT_EQ(offered.size(), 1u);
}

TEST_F(DataSetCommandsTest, DetailsShowTheCurrentOrTheSelectedComparisonDataSet) {
  SlotSampleIDs[0] = 7;
  SlotSampleIDs[3] = 12;
  commands->Details();
  commands->DetailsComparison();  // nothing selected
  view.selected = 2;
  commands->DetailsComparison();
  EXPECT_EQ(view.details, (std::vector<std::pair<int, std::string>>{{7, "Current Data Set Details"},
                                                                    {12, "Data Set #3"}}));
}

}  // namespace

namespace {
// "Export Raw Data": the raw readings of the current data set as a spreadsheet under the
// proposed name, each tagged field's label given its unit once however often it runs.
TEST_F(DataSetCommandsTest, ExportRawDataNamesTheUnitsOnce) {
  const int id = NewRunDataSet({.product = "Flour", .batch = "B7", .sample = "2"}, 3);
  (void)id;
  const std::string file = (root / "raw.XLS").string();
  for (int run = 0; run < 2; ++run) {
    dialogs.AnswerFiles({file});
    ASSERT_TRUE(commands->ExportRawData()) << run;
  }
  EXPECT_EQ(dialogs.Questions()[0].fileDialog.Title, "Export Data");
  EXPECT_EQ(dialogs.Questions()[0].fileDialog.FileName, "Flour_B7_2_RAW.XLS");
  EXPECT_EQ(view.log.back(), "Raw Data File: " + file);
  EXPECT_EQ(progress.busy, 0);
  TDataSet& raw = module->Qry_RawData;
  EXPECT_EQ(raw.FieldByName("Time").DisplayName(), "Time (s)");
  EXPECT_EQ(raw.FieldByName("Humidity").DisplayName(), "Humidity (%RH)");
  EXPECT_EQ(raw.FieldByName("TorsionalLoad").DisplayName(), "TorsionalLoad (mN\u00B7m)");
  ASSERT_TRUE(fs::exists(file));
  if (!xlstest::RequireXlrd()) return;
  const auto cells = xlstest::XlrdCells(file);
  ASSERT_TRUE(cells.has_value());
  EXPECT_TRUE(std::count(cells->begin(), cells->end(), "0 1 l Time (s)") == 1) << (*cells)[1];
  EXPECT_NE(std::find_if(cells->begin(), cells->end(),
                         [](const std::string& c) { return c.find("TorsionalLoad (mN\u00B7m)") != std::string::npos; }),
            cells->end());
}
}  // namespace

namespace {
// A calculated column of the raw data holds its values in the display unit: its label names
// that unit (°F when chosen), the stored column beside it the base unit (°C), also when the
// display unit changes between two exports.
TEST_F(DataSetCommandsTest, ExportRawDataNamesTheUnitEachColumnHolds) {
  NewRunDataSet({.product = "Flour", .batch = "B7", .sample = "2"}, 3);
  const std::string file = (root / "raw.XLS").string();
  TDataSet& raw = module->Qry_RawData;
  for (const auto& [unit, shown] : {std::pair{TempC, "DispTemp (\u00B0C)"}, std::pair{TempF, "DispTemp (\u00B0F)"}}) {
    TemperatureUnitType = unit;
    BuildUnitTypes();
    dialogs.AnswerFiles({file});
    ASSERT_TRUE(commands->ExportRawData());
    EXPECT_EQ(raw.FieldByName("DispTemp").DisplayName(), shown);
    EXPECT_EQ(raw.FieldByName("Temperature").DisplayName(), "Temperature (\u00B0C)");
  }
  UseBaseDisplayUnitChoices();
}
}  // namespace

namespace {
// Every reading of the exported raw data stands in the sheet as the raw-data query holds it:
// numbers as number cells of the same value (integers exactly), texts and other values as
// labels of their display text, each under its field's label, read back by python3-xlrd.
TEST_F(DataSetCommandsTest, ExportRawDataWritesEveryReadingAsStored) {
  NewRunDataSet({.product = "Flour", .batch = "B7", .sample = "2"}, 4);
  const std::string file = (root / "readings.XLS").string();
  dialogs.AnswerFiles({file});
  ASSERT_TRUE(commands->ExportRawData());
  if (!xlstest::RequireXlrd()) return;
  const auto cells = xlstest::XlrdCells(file);
  ASSERT_TRUE(cells.has_value());
  std::map<std::pair<int, int>, std::string> sheet;  // (row, column) -> "kind value"
  for (const std::string& cell : *cells) {
    const std::size_t a = cell.find(' '), b = cell.find(' ', a + 1);
    sheet[{std::stoi(cell.substr(0, a)), std::stoi(cell.substr(a + 1, b - a - 1))}] = cell.substr(b + 1);
  }
  ASSERT_EQ(sheet.size(), cells->size()) << "a cell written twice";
  TDataSet& raw = module->Qry_RawData;
  std::vector<TField*> visible;
  for (int i = 0; i < raw.FieldCount(); ++i)
    if (raw.Fields(i).Visible) visible.push_back(&raw.Fields(i));
  ASSERT_EQ(visible.size(), 22u);  // the capacity the README names rests on it
  int row = 0;
  std::size_t numbers = 0;
  for (std::size_t k = 0; k < visible.size(); ++k)
    EXPECT_EQ(sheet[std::make_pair(0, static_cast<int>(k))], "l " + visible[k]->DisplayName()) << k;
  for (raw.First(); !raw.Eof(); raw.Next()) {
    ++row;
    for (std::size_t k = 0; k < visible.size(); ++k) {
      const TField& field = *visible[k];
      const std::string& got = sheet[std::make_pair(row, static_cast<int>(k))];
      const std::string where = "row " + std::to_string(row) + " " + field.FieldName;
      if (field.IsNull()) {
        EXPECT_EQ(got, "") << where;
      } else if (field.DataType == ftFloat || field.DataType == ftInteger || field.DataType == ftSmallint ||
                 field.DataType == ftAutoInc || field.DataType == ftLargeint) {
        ASSERT_EQ(got.substr(0, 2), "n ") << where << ": " << got;
        EXPECT_EQ(std::stod(got.substr(2)), field.AsFloat()) << where;
        ++numbers;
      } else {
        EXPECT_EQ(got, "l " + (field.DataType == ftString ? field.AsString() : field.DisplayText())) << where;
      }
    }
  }
  EXPECT_EQ(row, 4);
  EXPECT_GT(numbers, 4u * 15);
}
}  // namespace
