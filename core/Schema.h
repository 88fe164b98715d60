#pragma once
// The test database's tables: the schema text, the creation of a new database file and the
// column lists of the current schema (what every database should hold after an upgrade).
#include <functional>
#include <string>
#include <vector>

#include "FieldTypes.h"

class TDbConnection;

inline constexpr const char* kDatabaseFileName = "Sarnix.MDB";

// The fifteen tables in their creation order.
inline constexpr const char* kSchemaTables[] = {
    "Sample Information", "Stress Data",        "Raw Data",      "Test Stresses", "Test Templates",
    "Sample Templates",   "Report Templates",   "Report Data Sets", "Consolidation Loci", "Vuzi Curves",
    "Displacements",      "Wall Angles",        "Densities",     "Result Sets",   "Statistics"};

struct TSchemaColumn {
  std::string Table;
  std::string Name;
  std::string Declared;  // the declared SQL type, e.g. "TEXT(30)"
  TFieldType Type = ftUnknown;
  int Size = 0;          // text length, 0 for other types
};

// The SQL that creates every table and index of a new database.
const std::string& SchemaSql();

// Creates the tables in an empty database (one transaction). EDatabaseError on failure.
void CreateSchema(TDbConnection& connection);

// Creates a new database file with the schema. Raises EDatabaseError when the file exists
// already, so an existing database is never touched; a link at the name is followed only as
// the folder door follows links (another account's link in a shared folder is refused). The file is
// made under a temporary name in the folder's descriptor and renamed in without replacing
// anything: nothing is ever created where a link at the name points.
void CreateDatabaseFile(const std::string& fileName);

// For the tests of what another account of the folder does while CreateDatabaseFile runs: called
// with "written" once the temporary file is written and read back (before it is put in place),
// and "renamed" just after it was renamed to the database's name, with the temporary file's
// path. Empty (the default): nothing is called. Answers the hook it replaces.
using TNewDatabaseFileHook = std::function<void(const std::string& step, const std::string& temp)>;
TNewDatabaseFileHook SetNewDatabaseFileHook(TNewDatabaseFileHook hook);

// The columns of a table of the current schema in their order; empty for an unknown table.
const std::vector<TSchemaColumn>& SchemaColumns(const std::string& table);
// The first column of that name in any table (nullptr when none): the type of a field that a
// query selects by name.
const TSchemaColumn* FindSchemaColumn(const std::string& name);

// The column names a table of an opened database holds, in their order.
std::vector<std::string> TableColumnNames(TDbConnection& connection, const std::string& table);

// Raises EDatabaseError "not a Sarnix database (...)" unless the opened file holds every table
// of the schema. Reads only; the check TDbConnection runs before its first write.
void CheckTestDatabase(TDbConnection& connection);
// The one way a test database is opened (the program, the tools): connectionText is the
// program's connection text or a plain file name. A missing, foreign, empty or read-only file
// is refused with an EDatabaseError naming it and is left byte for byte as it was; a file whose
// group may change it but this account may not is refused with the group and the command that
// adds the account to it.
void OpenTestDatabase(TDbConnection& connection, const std::string& connectionText);
