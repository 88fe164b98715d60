/*
 * Collects what the file system and the account databases say about one path, and words parts of
 * it for advice texts. A failed stat or a granted access returns early, leaving the group and user
 * fields at their defaults.
 */
#include "GroupAccess.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

GroupAccessFacts ReadGroupAccessFacts(const std::string& path, int use) {
  GroupAccessFacts facts;
  facts.path = path;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return facts;
  facts.mayUse = ::access(path.c_str(), use) == 0;
  if (facts.mayUse) return facts;
  // The group's permission bits for what access(2) asked (R_OK 4, W_OK 2, X_OK 1 sit three bits
  // above the group's read, write and execute bits).
  const mode_t wanted = static_cast<mode_t>(use & 07) << 3;
  facts.groupMayUse = (st.st_mode & wanted) == wanted;
  if (const group* g = ::getgrgid(st.st_gid)) facts.group = g->gr_name;
  if (const passwd* pw = ::getpwuid(::getuid())) {
    facts.user = pw->pw_name;
    int count = 64;
    std::vector<gid_t> groups(count);
    // A negative result means the list did not fit; count then holds the number needed, so the
    // second call has room.
    if (::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0) {
      groups.resize(count);
      ::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count);
    }
    groups.resize(count > 0 ? count : 0);
    for (gid_t g : groups)
      if (g == st.st_gid) facts.listedInGroup = true;
  }
  return facts;
}

std::string AccountText(const GroupAccessFacts& facts) {
  return facts.user.empty() ? std::string("Your account") : "The account " + facts.user;
}

std::string AddToGroupCommand(const GroupAccessFacts& facts) {
  return "adduser " + (facts.user.empty() ? std::string("USER") : facts.user) + " " + facts.group;
}
