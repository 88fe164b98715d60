#pragma once
// A full data disk as the analysis meets it: triggers that refuse the chosen writes to the
// chosen tables with SQLite's own "database or disk is full", only for the rows that meet
// `when` (an SQL condition on NEW, e.g. "NEW.DataNo = 2"; every row when empty). The refusal
// lasts until Room() or the end of the object.
#include <initializer_list>
#include <string>
#include <vector>

#include "Connection.h"

class FullDiskTriggers {
public:
  FullDiskTriggers(TDbConnection& db, std::initializer_list<const char*> tables, const std::string& when = "",
                   std::initializer_list<const char*> changes = {"INSERT", "UPDATE"})
      : db_(db) {
    for (const char* table : tables)
      for (const char* change : changes) {
        const std::string name = std::string("\"full ") + change + " " + table + "\"";
        db_.ExecuteRaw("CREATE TRIGGER " + name + " BEFORE " + change + " ON \"" + table + "\" " +
                       (when.empty() ? "" : "WHEN " + when + " ") +
                       "BEGIN SELECT RAISE(FAIL, 'database or disk is full'); END");
        names_.push_back(name);
      }
  }
  ~FullDiskTriggers() { Room(); }
  FullDiskTriggers(const FullDiskTriggers&) = delete;
  FullDiskTriggers& operator=(const FullDiskTriggers&) = delete;

  // Room on the disk again: the writes are let through.
  void Room() {
    for (const std::string& name : names_) db_.ExecuteRaw("DROP TRIGGER IF EXISTS " + name);
    names_.clear();
  }

private:
  TDbConnection& db_;
  std::vector<std::string> names_;
};
