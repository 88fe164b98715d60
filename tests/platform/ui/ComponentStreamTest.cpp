// Component streams: round trips of every value kind, defaults, collections, children,
// defined properties, and hostile input.
#include <gtest/gtest.h>

#include <cmath>

#include "Exceptions.h"
#include "PropertyText.h"
#include "StreamTestClasses.h"
#include "ComponentStreamBytes.h"
#include "Streams.h"

using namespace streamtest;

namespace {

// Remembers whether the reader ever asked for bytes past the end of the data.
class SpyStream : public TMemoryStream {
public:
  // The request is compared with what is left before the base class reads, since the read moves
  // the position. With 3 bytes left, asking for 4 sets the flag.
  std::int64_t Read(void* buffer, std::int64_t count) override {
    if (count > Size() - Position()) overread = true;
    return TMemoryStream::Read(buffer, count);
  }
  bool overread = false;
};

// Every registered property of a and b agrees (nested objects compared property by property).
void ExpectSameProperties(const TPersistent& a, const TPersistent& b, const std::string& path = "") {
  // Class descriptions are compared by address, so a class has to hand out one static object. A
  // failed ASSERT leaves only this call, and the calling test goes on.
  ASSERT_EQ(&a.ClassInfo(), &b.ClassInfo());
  for (const TPropInfo* p : a.ClassInfo().Properties()) {
    SCOPED_TRACE(path + p->Name);
    if (!p->HasGetter()) continue;
    switch (p->Kind) {
      // Compared exactly, without a tolerance, so a float that lost a bit in the stream fails. A
      // NaN would fail too.
      case tkFloat: EXPECT_EQ(p->GetFloat(a), p->GetFloat(b)); break;
      case tkString: EXPECT_EQ(p->GetString(a), p->GetString(b)); break;
      case tkVariant: EXPECT_EQ(p->GetVariant(a), p->GetVariant(b)); break;
      case tkClass: {
        const TPersistent* x = p->GetObject(a);
        const TPersistent* y = p->GetObject(b);
        // A component behind a property counts as a reference and is compared by name only;
        // following it could run in circles when two components refer to each other.
        if (auto* cx = dynamic_cast<const TComponent*>(x)) {
          ASSERT_NE(y, nullptr);
          EXPECT_EQ(cx->Name(), static_cast<const TComponent*>(y)->Name());
        } else if (x && y) {
          ExpectSameProperties(*x, *y, path + p->Name + ".");
        } else {
          EXPECT_EQ(x == nullptr, y == nullptr);
        }
        break;
      }
      case tkMethod: break;
      default:
        if (p->Name != "Name") {
          EXPECT_EQ(p->GetOrdinal(a), p->GetOrdinal(b));
        }
    }
  }
}

// The values strain the stream: a fraction with no exact binary form, a caption with a line break,
// a byte above 127 and over 255 characters, and a number too big for 32 bits. Limit is 5 while
// Width is 321, so it differs and gets stored. Any earlier name is replaced by Plot1.
TObject* Filled(TObject& o) {
  o.SetName("Plot1");
  o.Tag = -7;
  o.width = 321;
  o.visible = false;
  o.separator = ',';
  o.style = stBar;
  o.options = 6;
  o.factor = -1.0 / 3.0;
  o.caption = std::string("two\r\nlines \xB5 ") + std::string(300, 'z');
  o.font.SetName("Arial");
  o.font.SetColor(clBlue);
  o.font.SetHeight(-15);
  o.font.SetStyle(fsUnderline);
  o.value = std::string("variant text");
  o.big = std::int64_t{1} << 40;
  o.limit = 5;
  return &o;
}

class ComponentStreamTest : public ::testing::Test {
protected:
  void SetUp() override { RegisterAll(); }
};

}  // namespace

TEST_F(ComponentStreamTest, EveryValueKindRoundTrips) {
  TObject source;
  Filled(source);
  const std::string bytes = Write(source);
  EXPECT_EQ(bytes.substr(0, 5), std::string("SXCS\x01", 5));

  TObject back;
  Read(bytes, back);
  ExpectSameProperties(source, back);
  EXPECT_EQ(back.Name(), "Plot1");
  EXPECT_EQ(back.caption, source.caption);
  EXPECT_EQ(back.loaded, 1);
  EXPECT_FALSE(back.IsLoading());

  // The variant's other kinds.
  for (const TPropVariant& v : {TPropVariant(std::int64_t{-5}), TPropVariant(2.5), TPropVariant(true)}) {
    // Filled already covered a string, so these add an integer, a float and a boolean. A new
    // target each time keeps an earlier value from passing for the one just read.
    source.value = v;
    TObject again;
    Read(Write(source), again);
    EXPECT_EQ(again.value, v);
  }
}

TEST_F(ComponentStreamTest, DefaultsAreNotWrittenYetReadBackRight) {
  TObject source;
  source.limit = source.width;  // not stored while equal
  const std::string bytes = Write(source);
  for (const char* name : {"Width", "Visible", "Separator", "Style", "Options", "Factor", "Caption", "Big",
                           "Value", "Hidden", "Computed", "Limit", "Buddy", "Tag", "Blob", "Items"})
    EXPECT_EQ(bytes.find(name), std::string::npos) << name;
  EXPECT_NE(bytes.find("Font.Name"), std::string::npos);  // no declared default: always written

  TObject back;
  back.width = 5;  // a value the stream does not carry stays as it is
  Read(bytes, back);
  // The reader does not reset what the stream leaves out: 5 survives although the source had the
  // default width. A faithful copy therefore needs a fresh target.
  EXPECT_EQ(back.width, 5);
  TObject fresh;
  Read(bytes, fresh);
  ExpectSameProperties(source, fresh);
}

TEST_F(ComponentStreamTest, CollectionOfThreeItems) {
  TObject source;
  for (int i = 0; i < 3; ++i) {
    source.items.push_back(new TItem);
    source.items.back()->number = 10 * (i + 1);
    source.items.back()->label = "item " + std::to_string(i);
  }
  TObject back;
  back.items.push_back(new TItem);  // replaced by the stream's items
  Read(Write(source), back);
  ASSERT_EQ(back.items.size(), 3u);
  for (int i = 0; i < 3; ++i) ExpectSameProperties(*source.items[i], *back.items[i]);
  EXPECT_EQ(back.items[2]->label, "item 2");
  EXPECT_EQ(back.itemsRead, (std::vector<int>{10, 20, 30}));  // each item handed over once read
}

TEST_F(ComponentStreamTest, DefinedBinaryPropertyAbsentAndPresent) {
  TObject source;
  TObject back;
  back.blob = "kept";
  Read(Write(source), back);
  EXPECT_EQ(back.blob, "kept");  // absent: not written, so not read

  // The 16 bytes are 3 escaped ones, 12 of text and the literal's closing zero, so the blob begins
  // and ends with a zero byte. Without the explicit length the string would stop at the first zero
  // and be empty.
  source.blob = std::string("\0\x01\xFF image bytes", 16);
  Read(Write(source), back);
  EXPECT_EQ(back.blob, source.blob);
}

TEST_F(ComponentStreamTest, ChildrenAreCreatedThroughTheRegistryInOrder) {
  TContainer source;
  source.SetName("Form1");
  source.title = "root";
  auto* a = new TChild(&source);
  a->SetName("First");
  a->size = 1;
  a->SetParentComponent(&source);
  auto* b = new TChild(&source);
  b->SetName("Second");
  b->size = 2;
  b->SetParentComponent(&source);
  auto* plain = new TObject(&source);  // owned, without parent: a child of the root itself
  plain->SetName("Plain");
  plain->buddy = b;
  Filled(*plain);
  // Filled has renamed the object Plot1, so its name is set again; the lookup after the read needs
  // it.
  plain->SetName("Plain");

  TContainer back;
  Read(Write(source), back);
  EXPECT_EQ(back.title, "root");
  ASSERT_EQ(back.children.size(), 2u);
  EXPECT_EQ(back.children[0]->Name(), "First");
  EXPECT_EQ(back.children[0]->size, 1);
  EXPECT_EQ(back.children[1]->Name(), "Second");
  EXPECT_EQ(back.children[1]->Owner(), &back);
  auto* plainBack = dynamic_cast<TObject*>(back.FindComponent("Plain"));
  ASSERT_NE(plainBack, nullptr);
  // Buddy is compared by name only here, so its pointer is checked separately: it must lead to the
  // new tree's Second, not the source's.
  ExpectSameProperties(*plain, *plainBack);
  EXPECT_EQ(plainBack->buddy, back.children[1]);  // the reference resolved by name
  EXPECT_EQ(back.loaded, 1);
  EXPECT_EQ(back.children[0]->loaded, 1);
  EXPECT_EQ(back.children[1]->loaded, 1);
  EXPECT_EQ(plainBack->loaded, 1);
}

TEST_F(ComponentStreamTest, ExistingChildrenAreReadIntoAndReordered) {
  TContainer source;
  for (const char* name : {"B", "A"}) {
    auto* c = new TChild(&source);
    c->SetName(name);
    c->SetParentComponent(&source);
  }
  source.children[1]->size = 9;
  TContainer target;
  for (const char* name : {"A", "B"}) {
    auto* c = new TChild(&target);
    c->SetName(name);
    c->SetParentComponent(&target);
  }
  TChild* existingA = target.children[0];
  Read(Write(source), target);
  ASSERT_EQ(target.children.size(), 2u);
  EXPECT_EQ(target.children[0]->Name(), "B");
  // Children are matched by name, not by position: the same object is kept and moved to the
  // stream's order. The count of 2 below shows that none was added.
  EXPECT_EQ(target.children[1], existingA);
  EXPECT_EQ(existingA->size, 9);
  EXPECT_EQ(target.ComponentCount(), 2);
}

TEST_F(ComponentStreamTest, TruncatedStreamsRaiseWithoutReadingPastTheEnd) {
  TContainer source;
  auto* c = new TChild(&source);
  c->SetName("Child");
  c->SetParentComponent(&source);
  auto* o = new TObject(&source);
  Filled(*o);
  o->items.push_back(new TItem);
  o->blob = "abc";
  const std::string bytes = Write(source);
  // Tries each proper prefix, from no bytes to all but one, so the cut falls in names, lengths,
  // values and list ends alike. Even the last byte is needed.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    SpyStream s;
    s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(n));
    s.SetPosition(0);
    TContainer target;
    TReader reader(s);
    EXPECT_THROW(reader.ReadRootComponent(target), EReadError);
    EXPECT_FALSE(s.overread);
    EXPECT_EQ(target.ComponentCount(), 0);  // what the read created is freed
    // The child must leave its parent's list as well as its owner, or the container would keep a
    // pointer to a freed object.
    EXPECT_TRUE(target.children.empty());
    EXPECT_FALSE(target.IsLoading());
  }
}

TEST_F(ComponentStreamTest, MalformedStreamsRaiseNamingWhatFailed) {
  TContainer source;
  source.title = "T";
  auto* o = new TObject(&source);
  o->SetName("Obj");
  o->width = 3;
  o->style = stLine;
  const std::string good = Write(source);

  // Changes the first match only. The replacements below are as long as what they replace, so the
  // rest of the stream stays in step. Text that is not found fails the check, and replace then
  // throws for the position.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string b = good;
    const std::size_t at = b.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return b.replace(at, from.size(), to);
  };
  // Texts with zero bytes need an explicit length: 11 is one byte, a four-byte length, the 5
  // letters of Width and the value tag. Lengths are stored low byte first, so a fourth byte of 7F
  // turns 5 into 2130706437. Tag 63 in hexadecimal is the 99 of the message.
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"flipped signature", replaced("SXCS", "SXCT"), "Invalid stream format"},
      {"new version", replaced(std::string("SXCS\x01", 5), std::string("SXCS\x02", 5)), "version 2"},
      {"unknown class", replaced("TStreamTestObject", "TStreamTestObjecX"), "Class TStreamTestObjecX not found"},
      {"wrong root class", replaced("TStreamTestContainer", "TStreamTestContainex"), "TStreamTestContainex"},
      {"unknown property", replaced("Width", "Widtx"), "Obj.Widtx"},
      {"unknown enumeration name", replaced("stLine", "stLinx"), "Obj.Style"},
      {"string for integer", replaced(std::string("\x07\x05\0\0\0Width\x02", 11), std::string("\x07\x05\0\0\0Width\x04", 11)),
       "Obj.Width"},
      {"unknown value tag", replaced(std::string("\x07\x05\0\0\0Width\x02", 11), std::string("\x07\x05\0\0\0Width\x63", 11)),
       "Invalid value tag 99"},
      {"length past the end", replaced(std::string("\x05\0\0\0Title", 9), std::string("\x05\0\0\x7FTitle", 9)),
       "Unexpected end of stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpyStream s;
    s.WriteBuffer(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size()));
    s.SetPosition(0);
    TContainer target;
    TReader reader(s);
    try {
      reader.ReadRootComponent(target);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
    // For the oversized length this means the reader has to compare it with the bytes left before
    // it reads.
    EXPECT_FALSE(s.overread);
    EXPECT_EQ(target.ComponentCount(), 0);
  }
}

TEST_F(ComponentStreamTest, OutOfRangeValuesAndMissingReferencesAreRefused) {
  TObject source;
  source.width = 2;
  // Builds a root by hand: signature, class name, empty component name, then the properties under
  // test. The first list end closes the properties, the second the children.
  auto build = [](const std::function<void(TWriter&)>& props) {
    TMemoryStream s;
    TWriter w(s);
    s.WriteBuffer("SXCS\x01", 5);
    w.WriteString("TStreamTestObject");
    w.WriteString("");
    props(w);
    w.WriteListEnd();
    w.WriteListEnd();
    return s.Bytes();
  };
  // The values are well formed, but their properties cannot take them: 1 << 40 exceeds a 32-bit
  // integer and 300 a single byte, Nobody names no component, Buddy.Width goes through a Buddy
  // never set, and Items expects a collection.
  const std::function<void(TWriter&)> cases[] = {
      [](TWriter& w) { w.WritePropName("Width"); w.WriteInteger(std::int64_t{1} << 40); },
      [](TWriter& w) { w.WritePropName("Separator"); w.WriteInteger(300); },
      [](TWriter& w) { w.WritePropName("Options"); w.WriteSet(8); },
      [](TWriter& w) { w.WritePropName("Computed"); w.WriteInteger(1); },
      [](TWriter& w) { w.WritePropName("Buddy"); w.WriteIdent("Nobody"); },
      [](TWriter& w) { w.WritePropName("Buddy.Width"); w.WriteInteger(1); },
      [](TWriter& w) { w.WritePropName("Items"); w.WriteInteger(1); },
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    TObject target;
    EXPECT_THROW(Read(build(cases[i]), target), EReadError);
    EXPECT_EQ(target.loaded, 1);  // loading ends even after a failure
  }
}

TEST_F(ComponentStreamTest, ValuesTheReaderWouldRefuseAreNotWritten) {
  TObject o;
  // Tag is pointer-sized and can hold 1 << 40, but the reader refuses such an integer, so the
  // writer has to fail rather than leave an unreadable stream.
  o.Tag = static_cast<std::intptr_t>(std::int64_t{1} << 40);
  TMemoryStream s;
  TWriter writer(s);
  try {
    writer.WriteRootComponent(o);
    FAIL() << "no error";
  } catch (const EWriteError& e) {
    EXPECT_NE(e.Message().find("Tag"), std::string::npos) << e.Message();
  }
  // Back to 0, so that the second failure can come only from the style. Enumerations are written
  // by name, and 7 has none.
  o.Tag = 0;
  o.style = static_cast<TStyle>(7);
  EXPECT_THROW(Write(o), EWriteError);
}

TEST_F(ComponentStreamTest, DeeplyNestedComponentsAreRefused) {
  TMemoryStream s;
  TWriter w(s);
  s.WriteBuffer("SXCS\x01", 5);
  w.WriteString("TStreamTestContainer");
  w.WriteString("");
  w.WriteListEnd();
  // Only the property lists are closed, which is what nests the children. The message is checked
  // below because the data also ends early: without a depth limit the read would still fail, but
  // with another error.
  for (int i = 0; i < 5000; ++i) {  // each child the first child of the one before
    w.WriteString("TStreamTestChild");
    w.WriteString("");
    w.WriteListEnd();
  }
  TContainer target;
  try {
    Read(s.Bytes(), target);
    FAIL() << "no error";
  } catch (const EReadError& e) {
    EXPECT_NE(e.Message().find("nested too deeply"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(target.ComponentCount(), 0);
}

TEST_F(ComponentStreamTest, PersistentObjectsWithoutARoot) {
  TMemoryStream s;
  TWriter writer(s);
  writer.WriteSignature();
  TItem a;
  a.number = 4;
  a.label = "four";
  // The same item goes in twice and comes back as two separate objects, since the stream keeps no
  // identity for items.
  TItem* items[] = {&a, &a};
  writer.WriteCollection({items[0], items[1]});
  writer.WriteFloat(1.5);

  s.SetPosition(0);
  TReader reader(s);
  reader.ReadSignature();
  std::vector<TItem> back(2);
  int next = 0;
  // The callback supplies the object for each item in turn. The vector has its 2 elements from the
  // start, so their addresses stay valid, but a third item would run past its end.
  reader.ReadCollection([&]() -> TPersistent* { return &back[next++]; });
  EXPECT_EQ(back[1].label, "four");
  EXPECT_EQ(back[1].number, 4);
  EXPECT_EQ(reader.ReadFloat(), 1.5);
  EXPECT_THROW(reader.ReadValue(), EReadError);  // the end of the data

  TMemoryStream refs;
  TWriter refWriter(refs);
  refWriter.WritePropName("Buddy");
  refWriter.WriteIdent("Someone");
  refs.SetPosition(0);
  TReader refReader(refs);
  TObject o;
  // A reference is resolved by name among a root's components; ReadProperty on its own has no root
  // to search, so it refuses.
  EXPECT_THROW(refReader.ReadProperty(o), EReadError);
}

namespace {

// The first property can be read and the second throws, so a message with Broken in it shows that
// the failing property is the one reported.
class TFailing : public TPersistent {
public:
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info =
        TClassBuilder<TFailing>("TFailing", &TPersistent::StaticClassInfo())
            .Integer("Good", [](const TFailing&) { return 1; }, [](TFailing&, int) {})
            .Integer("Broken", [](const TFailing&) -> int { throw EConvertError("cannot read"); },
                     [](TFailing&, int) {})
            .Build();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
};

}  // namespace

TEST(WriteObjectPropertiesTest, AFailureRaisesAWriteErrorNamingTheProperty) {
  TMemoryStream s;
  TWriter writer(s);
  TFailing failing;
  try {
    WriteObjectProperties(writer, failing);
    FAIL() << "no error";
  } catch (const EWriteError& e) {
    EXPECT_NE(e.Message().find("Broken"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("cannot read"), std::string::npos) << e.Message();
  }
}
