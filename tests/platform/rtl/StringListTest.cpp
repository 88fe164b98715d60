/*
 * Checks the string list: sorting and duplicates, attached objects, name=value lines, and
 * conversion to and from text, comma text and files. Out-of-range indexes and edits that a sorted
 * list does not allow raise EStringListError. Several tests build on the list left by their
 * earlier steps, so the order of calls within a test matters.
 */
#include "StringList.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "Exceptions.h"
#include "FileUtils.h"

namespace {

TEST(StringListTest, IndexErrorsNameTheIndex) {
  TStringList list;
  list.Add("a");
  try {
    (void)list.Strings(3);
    FAIL() << "no exception";
  } catch (const EStringListError& e) {
    EXPECT_STREQ("List index out of bounds (3)", e.what());
  }
  EXPECT_THROW(list.Delete(-1), EStringListError);
  // With one line in the list, 1 is the last valid place to insert.
  EXPECT_THROW(list.Insert(2, "x"), EStringListError);
  list.Insert(1, "b");  // inserting at Count appends
  EXPECT_EQ("b", list[1]);
}

TEST(StringListTest, SortedListKeepsOrderAndHandlesDuplicates) {
  TStringList list;
  list.SetSorted(true);
  list.Add("pear");
  list.Add("Apple");
  list.Add("banana");
  EXPECT_EQ("Apple,banana,pear", list.CommaText());
  // Case-insensitive by default: "APPLE" is a duplicate of "Apple".
  EXPECT_EQ(0, list.Add("APPLE"));
  EXPECT_EQ(3, list.Count());
  list.SetDuplicates(dupError);
  try {
    list.Add("PEAR");
    FAIL() << "no exception";
  } catch (const EStringListError& e) {
    EXPECT_STREQ("String list does not allow duplicates", e.what());
  }
  list.SetDuplicates(dupAccept);
  // The setting is consulted on each Add: at first a duplicate was dropped and its existing index
  // returned, then it raised, and now it is stored.
  list.Add("banana");
  EXPECT_EQ(4, list.Count());
  int index = -1;
  EXPECT_TRUE(list.Find("BANANA", index));
  // The list is Apple, banana, banana, pear, and the first of the equal lines is reported.
  EXPECT_EQ(1, index);
  EXPECT_FALSE(list.Find("cherry", index));
  EXPECT_EQ(3, index);  // where it would go
  // A sorted list chooses the places itself, so inserting at an index or overwriting a line could
  // break its order and is refused.
  EXPECT_THROW(list.Insert(0, "x"), EStringListError);
  EXPECT_THROW(list.SetString(0, "x"), EStringListError);
  list.SetCaseSensitive(true);
  EXPECT_EQ(-1, list.IndexOf("apple"));
}

TEST(StringListTest, ObjectsTravelWithTheirLine) {
  int a = 1, b = 2;
  TStringList list;
  list.SetSorted(true);
  list.AddObject("zeta", &a);
  // "alpha" sorts before "zeta" and pushes it to index 1, and its object must move along.
  list.AddObject("alpha", &b);
  EXPECT_EQ(&b, list.Objects(0));
  EXPECT_EQ(&a, list.Objects(1));
  EXPECT_EQ(1, list.IndexOfObject(&a));
}

TEST(StringListTest, NameValuePairs) {
  TStringList list;
  list.SetText("Port=3\r\nSpeed=9600\r\nplain\r\n");
  EXPECT_EQ("Port", list.Names(0));
  // A line without an equals sign has no name.
  EXPECT_EQ("", list.Names(2));
  EXPECT_EQ("9600", list.Values("speed"));
  EXPECT_EQ("", list.Values("missing"));
  EXPECT_EQ("3", list.ValueFromIndex(0));
  list.SetValue("SPEED", "19200");
  // The name is matched without regard to case, but the whole line is rewritten with the spelling
  // given.
  EXPECT_EQ("SPEED=19200", list[1]);
  list.SetValue("New", "a=b");
  // Only the first equals sign separates, so the value may contain more of them.
  EXPECT_EQ("a=b", list.Values("new"));
  // An empty value deletes the line: three lines plus "New" minus "Port" leaves three.
  list.SetValue("Port", "");
  EXPECT_EQ(-1, list.IndexOfName("Port"));
  EXPECT_EQ(3, list.Count());
}

TEST(StringListTest, TextSplitsAtEveryKindOfLineBreak) {
  TStringList list;
  // CR LF counts as one break, so only the doubled pair before "e" makes an empty line. The last
  // line needs no break to count.
  list.SetText("a\r\nb\nc\rd\r\n\r\ne");
  ASSERT_EQ(6, list.Count());
  EXPECT_EQ("", list[4]);
  EXPECT_EQ("e", list[5]);
  EXPECT_EQ("a\r\nb\r\nc\r\nd\r\n\r\ne\r\n", list.Text());
  list.SetText("");
  EXPECT_EQ(0, list.Count());
}

TEST(StringListTest, CommaTextRoundTrips) {
  // Unquoted spaces separate like commas, and a quote inside quotes is doubled. A trailing comma
  // adds an empty line, and a single empty line is written as a pair of quotes to tell it from an
  // empty list.
  struct Case {
    const char* text;
    std::vector<std::string> lines;
    const char* written;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}, "a,b,c"},
      {"a b", {"a", "b"}, "a,b"},
      {"\"a b\",\"say \"\"hi\"\"\"", {"a b", "say \"hi\""}, "\"a b\",\"say \"\"hi\"\"\""},
      {"a,,b", {"a", "", "b"}, "a,,b"},
      {"a,", {"a", ""}, "a,"},
      {"\"\"", {""}, "\"\""},
      {"  x  ,  y ", {"x", "y"}, "x,y"},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetCommaText(c.text);
    ASSERT_EQ(static_cast<int>(c.lines.size()), list.Count()) << c.text;
    for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(c.lines[i], list[i]) << c.text;
    EXPECT_EQ(c.written, list.CommaText()) << c.text;
  }
}

TEST(StringListTest, CommaTextRoundTripsAnyLines) {
  // The fixed seed repeats the same lines on every run, so a failure can be reproduced.
  std::mt19937 random(7);
  // Made of the characters that matter to quoting and splitting. It has no line breaks, so equal
  // Text below means equal lines.
  const std::string alphabet = "ab ,\"\t=";
  for (int round = 0; round < 500; ++round) {
    TStringList list;
    const int count = static_cast<int>(random() % 5);
    for (int i = 0; i < count; ++i) {
      std::string line;
      const int length = static_cast<int>(random() % 4);
      for (int k = 0; k < length; ++k) line += alphabet[random() % alphabet.size()];
      list.Add(line);
    }
    TStringList copy;
    copy.SetCommaText(list.CommaText());
    EXPECT_EQ(list.Text(), copy.Text()) << list.CommaText();
  }
}

TEST(StringListTest, FilesUseCrLfAndReadLfToo) {
  char pattern[] = "/tmp/sarnix_strlist_XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string dir = IncludeTrailingPathDelimiter(pattern);
  {
    std::ofstream(dir + "lf.txt", std::ios::binary) << "one\ntwo\n";
  }
  TStringList list;
  list.LoadFromFile(dir + "lf.txt");
  ASSERT_EQ(2, list.Count());
  list.Add("drei \xC3\xA4");
  list.SaveToFile(dir + "out.txt");
  std::ifstream in(dir + "out.txt", std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ("one\r\ntwo\r\ndrei \xC3\xA4\r\n", bytes);

  EXPECT_THROW(list.LoadFromFile(dir + "missing.txt"), EFOpenError);
  // A read-only file keeps its contents.
  ASSERT_TRUE(FileSetReadOnly(dir + "out.txt", true));
  EXPECT_THROW(TStringList().SaveToFile(dir + "out.txt"), EFCreateError);
  list.LoadFromFile(dir + "out.txt");
  // Saving an empty list over the read-only file failed, and its three lines are still there.
  EXPECT_EQ(3, list.Count());
  std::filesystem::remove_all(pattern);
}

}  // namespace

TEST(StringListTest, DeleteRangeAndDeleteIfRemoveManyLinesAtOnce) {
  TStringList list;
  list.SetText("a\nb\n\nc\nd\n\ne\n");
  int object = 0;
  list.SetObject(3, &object);
  // The index passed is the one before any deletion: "b" goes by its index 1 and the two empty
  // lines by their text, while "c" stays although it moves up to 1.
  EXPECT_EQ(list.DeleteIf([](int index, const std::string& text) { return text.empty() || index == 1; }), 3);
  EXPECT_EQ(list.Text(), "a\r\nc\r\nd\r\ne\r\n");
  EXPECT_EQ(list.Objects(1), &object);  // objects move with their lines
  // The arguments are a start and a count, so this removes "c" and "d".
  list.DeleteRange(1, 2);
  EXPECT_EQ(list.Text(), "a\r\ne\r\n");
  list.DeleteRange(0, 0);
  // Only one line is left from index 1, so a count of two raises and removes nothing.
  EXPECT_THROW(list.DeleteRange(1, 2), EStringListError);
  EXPECT_EQ(list.Count(), 2);
}
