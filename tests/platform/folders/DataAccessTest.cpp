// The advice for test data this account may not change: the group that may and the command
// that adds the account to it, as for the instrument's ports; none where no group helps.
#include <gtest/gtest.h>

#include <string>

#include "CommonDataFolder.h"
#include "GroupAccess.h"

namespace {

TEST(DataAccessTest, AdviceNamesTheGroupAndTheCommand) {
  const std::string db = "/var/lib/sarnix/VTQ/Sarnix Vuzi Pro/Sarnix.MDB";
  struct Case {
    const char* name;
    GroupAccessFacts facts;
    std::string advice;
  };
  const Case cases[] = {
      {"may change it", {db, true, "sarnix", true, "anna", true}, ""},
      {"not in sarnix",
       {db, false, "sarnix", true, "ben", false},
       "The account ben is not in the group \"sarnix\", which may change the test data in " + db +
           ". Ask the administrator to add it (adduser ben sarnix), then log out and in again."},
      {"added, not logged in again",
       {db, false, "sarnix", true, "ben", true},
       "The account ben was added to the group \"sarnix\", which may change the test data in " + db +
           ", after this login: log out and in again, then start again."},
      {"unknown account",
       {db, false, "sarnix", true, "", false},
       "Your account is not in the group \"sarnix\", which may change the test data in " + db +
           ". Ask the administrator to add it (adduser USER sarnix), then log out and in again."},
      {"the group may not either", {db, false, "sarnix", false, "ben", false}, ""},
      {"a group without a name", {db, false, "", true, "ben", false}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DataAccessAdvice(c.facts), c.advice);
  }
  EXPECT_EQ(DataAccessProblem("/no/such/folder/Sarnix.MDB"), "");
}

}  // namespace
