/*
 * Checks the list of translation targets, the table of translated texts and the chain of modules
 * that may take over a translator's work. Target entries pair a class mask with a property name
 * and either include or exclude it; the tests cover matching, comparing and reading the older
 * binary form, both directly and through a component stream. The table tests fix that items keep
 * their order and their address. The module tests record each query, so that the order of asking
 * and the point where it stops can be compared with a list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component.h"
#include "ComponentStreamBytes.h"
#include "Exceptions.h"
#include "LxError.h"
#include "LxModules.h"
#include "LxTargets.h"
#include "LxTranslatorTable.h"

namespace {

TEST(LxTargets, MatchingIncludeAndExcludeEntries) {
  TLxTargetProperties anyCaption;
  anyCaption.Add("", lxtkInclude, "Caption");
  TLxTargetProperties buttonsExcluded;
  // The exclusion for TButton wins over the inclusion for any class, but only for that class:
  // TLabel's caption stays a target.
  buttonsExcluded.Add("", lxtkInclude, "Caption");
  buttonsExcluded.Add("TButton", lxtkExclude, "Caption");
  TLxTargetProperties fonts;
  // An empty property name covers the whole class. Only such an entry makes IsClassTarget true;
  // the caption entry for any class does not.
  fonts.Add("TFont", lxtkInclude, "");

  EXPECT_EQ(anyCaption.ExcludeCount(), 0);
  EXPECT_EQ(buttonsExcluded.ExcludeCount(), 1);
  EXPECT_TRUE(anyCaption.IsTarget("TLabel", "caption"));  // names ignore case
  EXPECT_FALSE(anyCaption.IsTarget("TLabel", "Hint"));
  EXPECT_FALSE(anyCaption.IsExcluded("TLabel", "Caption"));
  EXPECT_FALSE(buttonsExcluded.IsTarget("TButton", "Caption"));
  EXPECT_TRUE(buttonsExcluded.IsExcluded("tbutton", "CAPTION"));
  EXPECT_TRUE(buttonsExcluded.IsTarget("TLabel", "Caption"));
  EXPECT_TRUE(fonts.IsClassTarget("TFont"));
  EXPECT_TRUE(fonts.IsTarget("TFont", "Name"));
  EXPECT_FALSE(fonts.IsTarget("TLabel", "Name"));
  EXPECT_FALSE(anyCaption.IsClassTarget("TLabel"));

  // Include and exclude entries for the same class now stand side by side, and again the exclusion
  // wins.
  fonts.Add("TFont", lxtkExclude, "");
  EXPECT_FALSE(fonts.IsClassTarget("TFont"));
  EXPECT_FALSE(fonts.IsTarget("TFont", "Name"));
}

TEST(LxTargets, SameTargetsIgnoresTheOrder) {
  TLxTargetProperties a, b;
  a.Add("", lxtkInclude, "Hint");
  a.Add("", lxtkInclude, "Caption");
  a.Add("TMemo", lxtkInclude, "Text");
  b.Add("TMemo", lxtkInclude, "Text");
  b.Add("", lxtkInclude, "Caption");
  b.Add("", lxtkInclude, "Hint");
  EXPECT_TRUE(a.SameTargets(b));
  EXPECT_TRUE(b.SameTargets(a));
  // The index follows the order of adding, so "Hint", added last to b, is at 2, though it is at 0
  // in a.
  EXPECT_EQ(b.IndexOfEntry(TLxTargetProperty("", lxtkInclude, "Hint")), 2);
  EXPECT_EQ(b.IndexOfEntry(TLxTargetProperty("", lxtkExclude, "Hint")), -1);
  // Matching a property ignores case, as in IsTarget, but looking up an entry does not.
  EXPECT_EQ(b.IndexOfEntry(TLxTargetProperty("", lxtkInclude, "hint")), -1);  // entries compare exactly

  TLxTargetProperties c;
  c.Assign(a);
  EXPECT_TRUE(c.SameTargets(a));
  // The kind is part of an entry: a "Hint" exclusion beside the "Hint" inclusion is a fourth
  // entry, not a duplicate.
  c.Add("", lxtkExclude, "Hint");
  EXPECT_FALSE(c.SameTargets(a));
  EXPECT_EQ(c.ExcludeCount(), 1);
  c.Assign(a);
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(c.ExcludeCount(), 0);
  c.Clear();
  EXPECT_FALSE(c.SameTargets(a));
}

// The legacy value: list begin, the pair count, the pairs, list end.
std::string LegacyBytes() {
  // The lengths are given explicitly because the bytes contain zeros, at which a plain C string
  // would end.
  std::string bytes("\x01\x03\x02\x00", 4);  // two pairs, the count as a 16-bit integer
  // Tag 6 is a string with a one-byte length, so "*" takes three bytes and "Caption" nine. The
  // literal is split before "Caption" because its C would be read as another digit of the hex
  // escape.
  bytes += std::string("\x06\x01*\x06\x07" "Caption", 12);
  // Tag 0x0C is a string with a four-byte length, low byte first. Using both string forms in one
  // value makes the reader handle each: 1 + 4 + 5 bytes for the mask, 1 + 1 + 4 for the name.
  bytes += std::string("\x0C\x05\x00\x00\x00TMemo\x06\x04Text", 16);
  bytes += '\x00';
  return bytes;
}

TEST(LxTargets, ReadsTheLegacyData) {
  TLxTargetProperties targets;
  // This entry must be gone afterwards, because the legacy data replaces the list and does not add
  // to it. The format holds no kind, so the entries read are inclusions.
  targets.Add("TOld", lxtkExclude, "Gone");
  targets.ReadLegacyData(LegacyBytes());
  ASSERT_EQ(targets.Count(), 2);
  EXPECT_EQ(targets.Items(0).Mask, "*");  // kept as it stands
  EXPECT_EQ(targets.Items(0).PropertyName, "Caption");
  EXPECT_EQ(targets.Items(1).Mask, "TMemo");
  EXPECT_EQ(targets.Items(1).PropertyName, "Text");
  EXPECT_EQ(targets.Items(1).Kind, lxtkInclude);
  EXPECT_EQ(targets.ExcludeCount(), 0);

  // A count of zero is valid and empties the list; here the count is an 8-bit integer with tag 2,
  // where LegacyBytes uses 16 bits.
  targets.ReadLegacyData(std::string("\x01\x02\x00\x00", 4));
  EXPECT_EQ(targets.Count(), 0);
}

TEST(LxTargets, TruncatedOrMalformedLegacyDataIsRefused) {
  const std::string good = LegacyBytes();
  std::vector<std::string> bad;
  // Each proper prefix, from no bytes up to all but the closing zero.
  for (std::size_t n = 0; n < good.size(); ++n) bad.push_back(good.substr(0, n));
  bad.push_back(good + '\x00');                                         // bytes behind the list
  bad.push_back(std::string("\x01\x04\xFF\xFF\xFF\x7F\x00", 7));        // a count far past the data
  // The 8-bit integer is signed, so 0xFF is -1.
  bad.push_back(std::string("\x01\x02\xFF\x00", 4));                    // a negative count
  bad.push_back(std::string("\x01\x06\x01\x31\x00", 5));                // the count is no integer
  bad.push_back(std::string("\x01\x02\x01\x0C\xFF\xFF\xFF\xFF\x06\x00\x00", 11));  // a string longer than the data
  bad.push_back(std::string("\x01\x02\x01\x07\x01" "a\x06\x00\x00", 9));  // an unknown string tag
  bad.push_back(std::string("\x02\x02\x00\x00", 4));                    // no list
  for (const auto& bytes : bad) {
    TLxTargetProperties targets;
    // The entry added here must survive the failed read, so the list may not be touched before the
    // whole value has been read and found valid.
    targets.Add("", lxtkInclude, "Hint");
    EXPECT_THROW(targets.ReadLegacyData(bytes), ELxError) << bytes.size();
    ASSERT_EQ(targets.Count(), 1);  // unchanged
    EXPECT_EQ(targets.Items(0).PropertyName, "Hint");
  }
}

// A component with nothing but a target list as a property, so the list can travel through a
// component stream without a translator around it.
class TargetHolder : public TComponent {
public:
  using TComponent::TComponent;
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TargetHolder>("TTargetHolder", &TComponent::StaticClassInfo())
                                       .Object("Targets", [](const TargetHolder& h) { return &h.targets; }, nullptr)
                                       .Build();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  // The getter receives a const holder but must hand out a pointer through which the stream reader
  // can fill the list; there is no setter, so the list is changed in place.
  mutable TLxTargetProperties targets;
};

// Builds by hand a stream that the current writer no longer produces. The dotted name leads the
// reader into the Targets object; the first list end closes the properties, the second the child
// components.
std::string HolderStream(const std::string& legacy) {
  TMemoryStream s;
  TWriter w(s);
  w.WriteSignature();
  w.WriteString("TTargetHolder");
  w.WriteString("Holder");
  w.WriteIdent("Targets.Data");
  w.WriteBinary(legacy.data(), legacy.size());
  w.WriteListEnd();
  w.WriteListEnd();
  return s.Bytes();
}

TEST(LxTargets, TheLegacyPropertyIsReadFromAComponentStreamButNeverWritten) {
  TargetHolder holder;
  streamtest::Read(HolderStream(LegacyBytes()), holder);
  ASSERT_EQ(holder.targets.Count(), 2);
  EXPECT_EQ(holder.targets.Items(1).Mask, "TMemo");

  const std::string written = streamtest::Write(holder);
  EXPECT_EQ(written.find("Data"), std::string::npos);

  TargetHolder damaged;
  // Nine bytes end just behind the length of "Caption", before its letters. Read through a stream,
  // the damage surfaces as EReadError and not as the ELxError of a direct call.
  EXPECT_THROW(streamtest::Read(HolderStream(LegacyBytes().substr(0, 9)), damaged), EReadError);
  EXPECT_EQ(damaged.targets.Count(), 0);
}

// The table keeps its items in the order they came, each where it was put: a translator holds
// on to an item while it adds the next ones and writes its current text back into it.
TEST(LxTranslatorTable, KeepsItsItemsInOrder) {
  TLxTranslatorTable table;
  // Only the addresses of these two matter. The label occurs twice below, so an object is no key
  // of the table.
  TComponent label, button;
  const struct {
    const void* object;
    const char* property;
    const char* native;
  } added[] = {{&label, "Caption", "&Open"}, {&button, "Caption", "Save"}, {&label, "Hint", "A tip"}};
  std::vector<const TLxTranslatorTableItem*> places;
  for (const auto& a : added) {
    auto item = std::make_unique<TLxTranslatorTableItem>();
    item->Object = a.object;
    item->PropertyName = a.property;
    item->NativeText = a.native;
    // The address is noted before ownership passes to the table. It must stay valid while later
    // items are added, which the comparison with places checks.
    places.push_back(item.get());
    table.Add(std::move(item));
  }
  ASSERT_EQ(table.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(&table.Items(i), places[static_cast<std::size_t>(i)]);
    EXPECT_EQ(table.Items(i).Object, added[i].object);
    EXPECT_EQ(table.Items(i).PropertyName, added[i].property);
    EXPECT_EQ(table.Items(i).NativeText, added[i].native);
  }
  table.Items(1).CurrentStripped = "Open";
  const TLxTranslatorTable& read = table;
  EXPECT_EQ(read.Items(1).CurrentStripped, "Open");
  EXPECT_EQ(read.Items(0).CurrentStripped, "");

  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  auto again = std::make_unique<TLxTranslatorTableItem>();
  again->NativeText = "Red";
  table.Add(std::move(again));
  ASSERT_EQ(table.Count(), 1);
  EXPECT_EQ(table.Items(0).NativeText, "Red");
}

// Each query asks the modules in list order and stops at the first that answers true; none
// answering, or none there (as in this program, whose engine adds none), answers false. The
// base module answers false to all four.
TEST(LxModules, QueriesAskTheModulesInOrderUntilOneAnswers) {
  // One value for each method a module can override.
  enum Query { kCustom, kMirror, kUnmirror, kReadingOrder };
  struct Asked {
    int module;
    Query query;
    const void* translator;
    const void* control;
    const void* state;
    bool operator==(const Asked&) const = default;
  };
  std::vector<Asked> asked;
  // The modules of a test share one log by reference, so the order of its records is the order in
  // which they were asked.
  struct Recording : TLxModule {
    Recording(int n, bool answer, std::vector<Asked>& log) : n(n), answer(answer), log(log) {}
    bool Record(Query q, TComponent* t, TComponent* c, const void* s) {
      // The addresses of the arguments are kept, not their contents: comparing them shows that the
      // list hands on the very objects it was given, including the state a module may change.
      log.push_back({n, q, t, c, s});
      return answer;
    }
    bool CustomTranslate(TComponent* t, TComponent* c) override { return Record(kCustom, t, c, nullptr); }
    bool MirrorControl(TComponent* t, TComponent* c, TLxBidirectionalState& s) override {
      return Record(kMirror, t, c, &s);
    }
    bool UnmirrorControl(TComponent* t, TComponent* c, TLxBidirectionalState& s) override {
      return Record(kUnmirror, t, c, &s);
    }
    bool SetReadingOrder(TComponent* t, TComponent* c) override { return Record(kReadingOrder, t, c, nullptr); }
    int n;
    bool answer;
    std::vector<Asked>& log;
  };
  TComponent translator, control;
  TLxBidirectionalState state;
  const auto ask = [&](const TLxModules& modules, Query q) {
    switch (q) {
      case kCustom: return modules.CustomTranslate(&translator, &control);
      case kMirror: return modules.MirrorControl(&translator, &control, state);
      case kUnmirror: return modules.UnmirrorControl(&translator, &control, state);
      case kReadingOrder: return modules.SetReadingOrder(&translator, &control);
    }
    return false;
  };

  const struct {
    const char* name;
    // In the second-answers case the third module would answer true as well; it must not appear in
    // the log, because asking stops before it.
    std::vector<bool> answers;  // one module each
    bool answer;
    std::vector<int> asked;  // the modules asked, in order
  } cases[] = {
      {"no module", {}, false, {}},
      {"none answers", {false, false, false}, false, {0, 1, 2}},
      {"the second answers", {false, true, true}, true, {0, 1}},
      {"the first answers", {true, false}, true, {0}},
  };
  for (const auto& c : cases) {
    TLxModules modules;
    for (std::size_t i = 0; i < c.answers.size(); ++i)
      modules.Add(std::make_unique<Recording>(static_cast<int>(i), c.answers[i], asked));
    ASSERT_EQ(modules.Count(), static_cast<int>(c.answers.size()));
    for (Query q : {kCustom, kMirror, kUnmirror, kReadingOrder}) {
      SCOPED_TRACE(std::string(c.name) + ", query " + std::to_string(q));
      asked.clear();
      EXPECT_EQ(ask(modules, q), c.answer);
      std::vector<Asked> expected;
      // Only the two mirroring queries carry a state; the others record null in its place.
      const void* s = q == kMirror || q == kUnmirror ? &state : nullptr;
      for (int m : c.asked) expected.push_back({m, q, &translator, &control, s});
      EXPECT_EQ(asked, expected);
    }
  }

  TLxModules base;
  base.Add(std::make_unique<TLxModule>());
  for (Query q : {kCustom, kMirror, kUnmirror, kReadingOrder}) EXPECT_FALSE(ask(base, q)) << q;
  // The base module leaves the state as it was, besides answering false.
  EXPECT_FALSE(state.Flipped);
  // Each call returns the same list, shared by the whole process.
  EXPECT_EQ(&LxModules(), &LxModules());
  EXPECT_EQ(LxModules().Count(), 0);
}

}  // namespace
