// The outline: finding an entry by key and the tree it fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/RbOutline.h"

namespace {

// Checks how TRbOutline finds an entry by key and how it fills a tree through IRbOutlineNodes.
// FakeNodes records the calls in order; its Add returns the new node's index, which the outline
// passes back as the parent of deeper entries, with -1 for the top.
struct FakeNodes : IRbOutlineNodes {
  void BeginUpdate() override { log.push_back("begin"); }
  void EndUpdate() override { log.push_back("end"); }
  void Clear() override {
    log.push_back("clear");
    parents.clear();
  }
  int Add(int parent, const std::string& caption) override {
    parents.push_back(parent);
    log.push_back(caption);
    return static_cast<int>(parents.size()) - 1;
  }
  std::vector<int> parents;
  std::vector<std::string> log;
};

TEST(RbOutline, FindEntryHitAndMiss) {
  TRbOutline outline;
  outline.AddEntry({"Results", 0, {10, 20, 30, 40}, 2, 7});
  outline.AddEntry({"Again", 0, {1, 1, 2, 2}, 5, 7});
  const auto hit = outline.FindEntry(7);
  EXPECT_EQ(hit.Page, 2);
  EXPECT_EQ(hit.Area.Left, 10);
  EXPECT_EQ(hit.Area.Bottom, 40);
  const auto miss = outline.FindEntry(8);
  // An unknown key is no error: it gives page 0 and an empty area.
  EXPECT_EQ(miss.Page, 0);
  EXPECT_TRUE(miss.Area.IsEmpty());
}

TEST(RbOutline, TreePlacesLevelJumpsUnderTheLastHigherNode) {
  TRbOutline outline;
  FakeNodes nodes;
  outline.AddEntry({"deep first", 2, {}, 1, 1});  // above level 0 first: goes to the top
  outline.AddEntry({"a", 0, {}, 1, 2});
  outline.AddEntry({"a.b.c", 2, {}, 1, 3});       // jump 0 -> 2: under "a"
  outline.AddEntry({"a.b.c.d", 3, {}, 1, 4});
  outline.AddEntry({"a.x", 1, {}, 1, 5});         // back up: under "a"
  outline.AddEntry({"b", 0, {}, 2, 6});
  outline.SetTreeNodes(&nodes);
  // Node 1 is "a", so "a.b.c" gets parent 1, "a.b.c.d" gets 2, and "a.x" returns to 1.
  EXPECT_EQ(nodes.parents, (std::vector<int>{-1, -1, 1, 2, 1, -1}));
  EXPECT_EQ(nodes.log.front(), "clear");
  EXPECT_EQ(nodes.log[1], "begin");
  EXPECT_EQ(nodes.log.back(), "end");
  outline.AddEntry({std::string(60, 'z'), 0, {}, 3, 9});
  EXPECT_EQ(outline.Entries().back().Title.size(), TRbOutline::kMaxTitle);
  // Clear empties the parents, so a full refill leaves 7, not 6 + 7.
  EXPECT_EQ(nodes.parents.size(), 7u);  // rebuilt with the new entry
}

}  // namespace
