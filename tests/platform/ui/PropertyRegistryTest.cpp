// The published-property registry and the property text files written and read on it.
#include <gtest/gtest.h>

#include "Exceptions.h"
#include "FormatSettings.h"
#include "PropertyText.h"
#include "StreamTestClasses.h"
#include "StringList.h"

using namespace streamtest;

namespace {

// Keeps the order of the info's property list, since that order is itself what the tests compare.
std::vector<std::string> Names(const TClassInfo& info) {
  std::vector<std::string> names;
  for (const TPropInfo* p : info.Properties()) names.push_back(p->Name);
  return names;
}

std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

// The log hook is a plain function and cannot capture the fixture, so it reaches the running
// test's log through this pointer. Null means that lines are dropped.
std::vector<std::string>* logged = nullptr;
void CollectLog(const std::string& line) {
  if (logged) logged->push_back(line);
}

class PropertyTextTest : public ::testing::Test {
protected:
  // The pointer is set before the hook goes in, so no line can arrive without a place to go.
  void SetUp() override {
    logged = &log;
    SetPropertyTextLog(&CollectLog);
  }
  // Undone in reverse order. The log vector dies with the fixture, so a pointer left behind would
  // dangle into the next test.
  void TearDown() override {
    SetPropertyTextLog(nullptr);
    logged = nullptr;
  }
  std::vector<std::string> log;
  ScopedFormatSettings settings;
};

}  // namespace

TEST(PropertyRegistryTest, InheritedPropertiesComeFirstInDeclarationOrder) {
  EXPECT_EQ(Names(TBase::StaticClassInfo()), (std::vector<std::string>{"Name", "Tag", "Width", "Visible"}));
  const auto all = Names(TObject::StaticClassInfo());
  // An assertion that ends the test: begin() + 5 below would run past a shorter vector.
  ASSERT_GE(all.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 5),
            (std::vector<std::string>{"Name", "Tag", "Width", "Visible", "Separator"}));
  // Buddy is the last property TObject declares, so nothing may be appended after the class's own
  // list.
  EXPECT_EQ(all.back(), "Buddy");
  EXPECT_TRUE(TObject::StaticClassInfo().InheritsFrom(TComponent::StaticClassInfo()));
  // The relation runs only from a class towards its ancestors.
  EXPECT_FALSE(TBase::StaticClassInfo().InheritsFrom(TObject::StaticClassInfo()));
  EXPECT_EQ(TObject().ClassName(), "TStreamTestObject");
}

TEST(PropertyRegistryTest, KindsStoredAndDefaults) {
  TObject o;
  const TClassInfo& info = o.ClassInfo();
  // The expected values are for an untouched object. An integer with no declared default is not at
  // its default even when it is 0 (Hidden), while an empty string, a zero float and an unset
  // variant are (Caption, Factor, Value). Limit is not stored because its predicate compares it
  // with Width, and both start at 100.
  struct Case {
    const char* name;
    TTypeKind kind;
    bool stored, isDefault, setter;
  } cases[] = {
      {"name", tkString, false, true, true},      {"Width", tkInteger, true, true, true},
      {"Visible", tkEnumeration, true, true, true}, {"Separator", tkChar, true, true, true},
      {"Style", tkEnumeration, true, true, true}, {"Options", tkSet, true, true, true},
      {"Factor", tkFloat, true, true, true},      {"Caption", tkString, true, true, true},
      {"Font", tkClass, true, false, true},       {"OnChange", tkMethod, true, true, false},
      {"Value", tkVariant, true, true, true},     {"Big", tkInt64, true, true, true},
      {"Hidden", tkInteger, false, false, true},  {"Computed", tkInteger, true, false, false},
      {"Limit", tkInteger, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TPropInfo* p = info.FindProperty(c.name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Kind, c.kind);
    EXPECT_EQ(p->IsStored(o), c.stored);
    EXPECT_EQ(p->IsDefault(o), c.isDefault);
    EXPECT_EQ(p->HasSetter(), c.setter);
  }
  EXPECT_EQ(info.FindProperty("Missing"), nullptr);
  EXPECT_TRUE(info.FindProperty("Visible")->IsBoolean);

  o.width = 120;  // a changed value is no longer the default; Limit (100) is now stored
  EXPECT_FALSE(info.FindProperty("Width")->IsDefault(o));
  EXPECT_TRUE(info.FindProperty("Limit")->IsStored(o));
}

TEST(PropertyRegistryTest, ClassRegistryFindsAndCreatesByName) {
  RegisterAll();
  // The lookup ignores case and gives back the very table that was registered, so the pointers can
  // be compared.
  const TClassInfo* info = FindClass("tstreamtestchild");
  ASSERT_EQ(info, &TChild::StaticClassInfo());
  TComponent owner;
  // Create passes the owner on to the factory declared for the class, here TChild's lambda.
  TComponent* created = info->Create(&owner);
  EXPECT_EQ(created->ClassName(), "TStreamTestChild");
  EXPECT_EQ(created->Owner(), &owner);
  EXPECT_EQ(FindClass("TNoSuchClass"), nullptr);
  // TBase declares no factory, so creating it by name has to fail with an exception instead of
  // returning null.
  EXPECT_THROW(TBase::StaticClassInfo().Create(&owner), EInvalidOperation);
}

TEST(PropertyRegistryTest, NestedFontIsReachedThroughItsProperty) {
  TObject o;
  // The result is the address of the member itself, not a copy, so writes through it change the
  // object. A property of another kind gives null.
  EXPECT_EQ(GetObjectProperty(o, "font"), &o.font);
  EXPECT_EQ(GetObjectProperty(o, "Width"), nullptr);
  EXPECT_EQ(GetObjectProperty(o, "Buddy"), nullptr);  // holds nothing yet
  int changes = 0;
  // Both writes below must land in the object's own font and fire its callback once each. The part
  // before the dot picks the object and the part after it the property, in any letter case.
  o.font.OnChange = [&] { ++changes; };
  SetPropertyFromText(o, "Font.Color", "255");
  SetPropertyFromText(o, "FONT.name", "Arial");
  EXPECT_EQ(o.font.Color(), 255);
  EXPECT_EQ(o.font.Name(), "Arial");
  EXPECT_EQ(changes, 2);
}

TEST_F(PropertyTextTest, WritesStoredPropertiesWithSettersInPublishedOrder) {
  TObject o;
  o.width = 7;
  o.style = stBar;
  o.options = 5;
  o.factor = 2.5;
  o.caption = "Plot";
  o.font.SetColor(clRed);
  o.font.SetStyle(fsBold | fsItalic);
  TStringList lines;
  WriteProperties(o, "", lines);
  // Values at their default are written too, such as Visible = 1. Ordinals appear as numbers: '.'
  // is 46, stBar is 2, clRed is 255. Name and Hidden are missing as not stored, Computed as it has
  // no setter, and Buddy holds no object. Value and Big are left out although both are stored and
  // settable.
  EXPECT_EQ(Lines(lines), (std::vector<std::string>{
                              "Tag = 0", "Width = 7", "Visible = 1", "Separator = 46", "Style = 2", "Options = 5",
                              "Factor = 2.5", "Caption = Plot", "Font.Charset = 1", "Font.Color = 255",
                              "Font.Height = -11", "Font.Name = MS Sans Serif", "Font.Style = 3",
                              "Limit = 100"}));  // stored while it differs from Width

  TStringList exclusions;
  // Exclusions are matched against the full name, prefix included, without regard to case.
  exclusions.Add("channel0.font.name");
  exclusions.Add("Channel0.Tag");
  TStringList prefixed;
  // The blank before the prefix is trimmed. Tag would come first but is excluded, so Width opens
  // the list, which ends up two lines shorter than the unprefixed one.
  WriteProperties(o, " Channel0", prefixed, &exclusions);
  EXPECT_EQ(prefixed[0], "Channel0.Width = 7");
  EXPECT_EQ(prefixed.IndexOf("Channel0.Font.Name = MS Sans Serif"), -1);
  EXPECT_EQ(prefixed.Count(), lines.Count() - 2);
}

TEST_F(PropertyTextTest, LineBreaksAreEscapedAndRestored) {
  TObject o;
  // A raw line break would split the value over two lines of the file, so each character of it is
  // written as # and its decimal code.
  o.caption = "first\r\nsecond";
  TStringList lines;
  WriteProperties(o, "", lines);
  EXPECT_NE(lines.IndexOf("Caption = first#13#10second"), -1);
  TObject back;
  ReadProperties(back, "", lines);
  EXPECT_EQ(back.caption, "first\r\nsecond");
  // Reading takes each line it handles out of the list.
  EXPECT_TRUE(lines.Empty());
}

TEST_F(PropertyTextTest, FloatsAreWrittenWithPointAndReadWithPointOrComma) {
  TFormatSettings comma = DefaultFormatSettings();
  comma.DecimalSeparator = ',';
  TObject o;
  o.factor = 1.25;
  {
    // The user's separator is a comma inside this block, yet the text must still have a point, so
    // that files can move between locales.
    ScopedFormatSettings german(comma);
    TStringList lines;
    WriteProperties(o, "", lines);
    EXPECT_NE(lines.IndexOf("Factor = 1.25"), -1);
    SetPropertyFromText(o, "Factor", "3.5");
    EXPECT_EQ(o.factor, 3.5);
  }
  SetPropertyFromText(o, "Factor", "1,5");  // a file written where the separator is ","
  EXPECT_EQ(o.factor, 1.5);
  // 0.1 has no exact binary form, so the exact comparison holds only if parsing yields the same
  // double as the compiler's literal.
  SetPropertyFromText(o, "Factor", "0.1");
  EXPECT_EQ(o.factor, 0.1);
  EXPECT_THROW(SetPropertyFromText(o, "Factor", "x"), EConvertError);
}

TEST_F(PropertyTextTest, PrefixReadingStopsAtTheNextBlock) {
  TStringList lines;
  lines.Add("Channel0.Width = 255");
  lines.Add("channel0.Font.Color = 3");
  lines.Add("Channel1.Width = 0");
  TObject o;
  // Matching the prefix ignores case. Reading ends at the first line of another block and leaves
  // it in the list, so the next call can go on from there.
  ReadProperties(o, "Channel0", lines);
  EXPECT_EQ(o.width, 255);
  EXPECT_EQ(o.font.Color(), 3);
  ASSERT_EQ(lines.Count(), 1);
  EXPECT_EQ(lines[0], "Channel1.Width = 0");
}

TEST_F(PropertyTextTest, LinesWithoutATargetAreSkippedAndLogged) {
  TStringList lines;
  lines.Add("Buddy.Width = 3");     // the head holds no object
  lines.Add("Width.Low = 3");       // the head is not an object property
  lines.Add("Unknown = 1");
  lines.Add("Computed = 9");        // no setter
  lines.Add("Width = 42");
  TObject o;
  // Each of the four unusable lines is removed and logged, and none of them keeps the good line
  // after them from being read.
  ReadProperties(o, "", lines);
  EXPECT_EQ(o.width, 42);
  EXPECT_TRUE(lines.Empty());
  ASSERT_EQ(log.size(), 4u);
  EXPECT_NE(log[0].find("Buddy.Width"), std::string::npos);
}

TEST_F(PropertyTextTest, ValuesAreCheckedAgainstTheirProperty) {
  TObject o;
  // Style has three names, so 0 to 2 are valid. Options has three members, so its highest mask is
  // 7 and 8 would set a fourth bit. 256 does not fit a char, and 4294967296 is 2 to the 32nd,
  // which would wrap to 0 if it were cut to 32 bits.
  struct Case {
    const char* name;
    const char* value;
  } bad[] = {{"Width", "abc"}, {"Style", "3"}, {"Style", "-1"}, {"Visible", "2"},
             {"Options", "8"}, {"Separator", "256"}, {"Width", "4294967296"}};
  for (const Case& c : bad) {
    SCOPED_TRACE(std::string(c.name) + " = " + c.value);
    EXPECT_THROW(SetPropertyFromText(o, c.name, c.value), EConvertError);
  }
  SetPropertyFromText(o, "Style", "1");
  SetPropertyFromText(o, "Visible", "0");
  SetPropertyFromText(o, "Options", "7");
  EXPECT_EQ(o.style, stLine);
  EXPECT_FALSE(o.visible);
  EXPECT_EQ(o.options, 7u);
}

TEST_F(PropertyTextTest, LongValuesAreNotShortened) {
  TObject o;
  // The caption has 602 characters, and 606 once the break is escaped, so a buffer of 255 or 512
  // characters anywhere on the way would show.
  o.caption = std::string(300, 'x') + "\r\n" + std::string(300, 'y');
  TStringList lines;
  WriteProperties(o, "", lines);
  TObject back;
  ReadProperties(back, "", lines);
  EXPECT_EQ(back.caption, o.caption);
}

TEST(PropertyTextHelpersTest, SplitAtAndFindValue) {
  std::string left, right;
  // The split is at the first separator, so later ones stay in the right part. Both parts are
  // trimmed.
  EXPECT_TRUE(SplitAt("  Font.Color =  255 = x ", '=', left, right));
  EXPECT_EQ(left, "Font.Color");
  EXPECT_EQ(right, "255 = x");
  // A failed split clears both outputs, so no parts of the earlier call remain.
  EXPECT_FALSE(SplitAt("no separator", '=', left, right));
  EXPECT_EQ(left, "");
  EXPECT_EQ(right, "");

  TStringList lines;
  lines.Add("File Type = TxXYPlot");
  lines.Add("Channels = 2");
  std::string value;
  // A hit also removes the line, which is why the same search fails the second time.
  EXPECT_TRUE(FindValue("channels", value, lines));
  EXPECT_EQ(value, "2");
  EXPECT_EQ(lines.Count(), 1);
  EXPECT_FALSE(FindValue("Channels", value, lines));
  // The whole name must match: "File" does not find "File Type".
  EXPECT_FALSE(FindValue("File", value, lines));
}
