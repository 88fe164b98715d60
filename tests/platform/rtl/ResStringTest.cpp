/*
 * Checks that LoadResString returns the native text until a hook is set, and then whatever the
 * hook answers. The hook is shared by the whole program, so the test requires that none is set at
 * the start and clears it at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "ResString.h"

TEST(ResString, NativeTextWithoutHookAndRedirectedWithOne) {
  ASSERT_FALSE(SetResStringHook({}));
  EXPECT_EQ(LoadResString(4711, "Conversion error"), "Conversion error");
  EXPECT_EQ(LoadResString(TResStringRec{4712, "True"}), "True");

  int seenId = 0;
  std::string seenText;
  SetResStringHook([&](int id, const std::string& native) {
    seenId = id;
    seenText = native;
    return id == 4711 ? std::string("Umwandlungsfehler") : native;
  });
  EXPECT_EQ(LoadResString(4711, "Conversion error"), "Umwandlungsfehler");
  EXPECT_EQ(seenId, 4711);
  EXPECT_EQ(seenText, "Conversion error");
  EXPECT_EQ(LoadResString(4712, "True"), "True");  // the hook answers the native text itself

  // The hook refers to locals of this test, so it must be gone before they are.
  const TResStringHook previous = SetResStringHook({});
  EXPECT_TRUE(previous);
  EXPECT_EQ(LoadResString(4711, "Conversion error"), "Conversion error");
}
