#pragma once
// Translation of the program's Access-style SQL into SQLite SQL.
//
// - [Name] becomes "Name"; double-quoted names pass unchanged.
// - :Name (also written (:Name)) becomes one positional "?" per occurrence, so a name used
//   twice is two parameters, as the program's parameter lists expect.
// - #m-d-yy# and #m-d-yyyy# (also with "/") become the stored date: the TDateTime day number
//   (days since 1899-12-30), which is how Date columns are stored, so dates compare and sort
//   as numbers. Two-digit years read as 2000-2029 for 00-29 and 1930-1999 for 30-99.
// - DELETE * FROM becomes DELETE FROM.
// - <table> IN 'file' (also <table> IN 'file' (columns) and <table> (columns) IN 'file')
//   qualifies the table with an alias of the other database file; the caller attaches the
//   file under that alias with a bound parameter and detaches it afterwards.
// - In CREATE and ALTER statements the Access column types SINGLE, DOUBLE, MEMO, YESNO, LONG,
//   BYTE and CURRENCY become REAL, REAL, TEXT, INTEGER, INTEGER, INTEGER and REAL.
// Text inside string literals and quoted names is never touched.
#include <string>
#include <vector>

struct TAttachedFile {
  std::string FileName;
  std::string Alias;
};

struct TTranslatedSql {
  std::string Sql;
  std::vector<std::string> ParamNames;  // one entry per "?" in order
  std::vector<TAttachedFile> Attachments;
};

// Raises EDatabaseError for an unterminated literal or an invalid date literal.
TTranslatedSql TranslateSql(const std::string& accessSql);

// Parameter names of a statement, one per occurrence (what TranslateSql would bind).
std::vector<std::string> ParseParamNames(const std::string& accessSql);

// "Name" with embedded quotes doubled.
std::string QuoteIdent(const std::string& name);
