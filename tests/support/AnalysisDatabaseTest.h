#pragma once
// A test on a fresh test database file named after the test, opened on `connection`, with the
// program's state reset before and after.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Connection.h"
#include "FlowFunctionFixture.h"
#include "ProgramState.h"

class AnalysisDatabaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProgramState();
    file = AnalysisFixtureFile(::testing::UnitTest::GetInstance()->current_test_info()->name());
    connection.ConnectionString = file;
    connection.Open();
  }
  void TearDown() override {
    connection.Close();
    std::filesystem::remove(file);
    ResetProgramState();
  }
  double Number(const std::string& sql) { return QueryNumber(connection, sql); }

  std::string file;
  TDbConnection connection;
};
