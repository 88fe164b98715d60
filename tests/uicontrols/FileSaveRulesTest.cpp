// Extension, name and description rules of the file-save edit.
#include "FileSaveRules.h"

#include <gtest/gtest.h>

namespace {

using namespace FileSaveRules;

TEST(FileSaveRulesTest, Extensions) {
  EXPECT_EQ("TXT", NormaliseExt(".TXT"));
  EXPECT_EQ("jpe", NormaliseExt("jpeg"));
  EXPECT_EQ("*", NormaliseExt(""));
  EXPECT_EQ("raw", NormaliseExt("r.a.w"));
  EXPECT_EQ("Data|*.TXT", Filter("Data", NormaliseExt(".TXT")));
}

TEST(FileSaveRulesTest, NamesFollowTheExtension) {
  struct Case {
    const char* name;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"test", "raw", "test.raw"},
      {"test.txt", "raw", "test.raw"},
      {"a.b.raw", "raw", "a.b.raw"},
      {"a.b.txt", "raw", "a.b.raw"},                        // only the last extension
      {"DATA.RAW", "raw", "DATA.RAW"},                      // matched without case, kept as typed
      {"data.rawx", "raw", "data.raw"},                     // the final extension only
      {"/home/j.doe/run.txt", "raw", "/home/j.doe/run.raw"},
      {"/home/j.doe/run", "raw", "/home/j.doe/run.raw"},   // a folder's point is no extension
      {"C:\\a.b\\run", "raw", "C:\\a.b\\run.raw"},
      {"*.*", "*", "*.*"},
      {"", "*", "*.*"},
      {"", "raw", "*.raw"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, ConformName(c.name, c.ext)) << c.name;
}

TEST(FileSaveRulesTest, Descriptions) {
  const std::string all = "All Files (*.*)";
  struct Case {
    const char* desc;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"Raw data  ", "raw", "Raw data"},
      {"Raw data    ", "raw", "Raw data"},
      {"Raw data   ", "raw", "Raw data "},  // pairs only
      {"Raw data ", "raw", "Raw data "},    // one blank after a letter stays
      {"  ", "raw", ""},
      {" ", "raw", " "},                    // shorter than two: trimming ends
      {"", "*", "All Files (*.*)"},
      {"", "raw", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, TrimDesc(c.desc, c.ext, all)) << "[" << c.desc << "]";
  EXPECT_EQ("|*.raw", Filter(TrimDesc("", "raw", all), "raw"));
}

}  // namespace
