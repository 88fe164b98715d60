#include "DeviceAccess.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

std::string DeviceAccessAdvice(const DeviceAccessFacts& f) {
  if (f.mayOpen) return {};
  const std::string account = f.user.empty() ? std::string("Your account") : "The account " + f.user;
  if (f.group.empty() || !f.groupMayOpen)
    return "Only its owner may open " + f.path +
           ". The package's device rule lets the group plugdev open the instrument's USB converter;"
           " reinstall the package or reconnect the converter, or ask the administrator.";
  if (f.listedInGroup)
    return account + " was added to the group \"" + f.group + "\", which may open " + f.path +
           ", after this login: log out and in again, then connect.";
  return account + " is not in the group \"" + f.group + "\", which may open " + f.path +
         ". Ask the administrator to add it (adduser " + (f.user.empty() ? std::string("USER") : f.user) + " " +
         f.group + "), then log out and in again.";
}

DeviceAccessFacts ReadDeviceAccessFacts(const std::string& path) {
  DeviceAccessFacts facts;
  facts.path = path;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return facts;
  facts.mayOpen = ::access(path.c_str(), R_OK | W_OK) == 0;
  if (facts.mayOpen) return facts;
  facts.groupMayOpen = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
  if (const group* g = ::getgrgid(st.st_gid)) facts.group = g->gr_name;
  if (const passwd* pw = ::getpwuid(::getuid())) {
    facts.user = pw->pw_name;
    int count = 64;
    std::vector<gid_t> groups(count);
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

std::string DeviceAccessProblem(const std::string& path) { return DeviceAccessAdvice(ReadDeviceAccessFacts(path)); }

std::string UsbConverterAccessProblem(const std::string& sysDevices, const std::string& devBusUsb) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::directory_iterator it(sysDevices, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path device = it->path();
    if (FirstLine(device / "idVendor") != "0403" || FirstLine(device / "idProduct") != "6001") continue;
    const std::string bus = FirstLine(device / "busnum"), number = FirstLine(device / "devnum");
    if (bus.empty() || number.empty()) continue;
    char node[64];
    std::snprintf(node, sizeof node, "/%03d/%03d", std::atoi(bus.c_str()), std::atoi(number.c_str()));
    const std::string advice = DeviceAccessProblem(devBusUsb + node);
    if (!advice.empty()) return advice;
  }
  return {};
}
