// TDataSet::SaveToFile and LoadFromFile: the dataset's columns and rows as a one-table
// SQLite file. Writing goes to a temporary file that replaces the target only when it is
// complete and flushed; reading checks the file thoroughly before it touches the dataset.
#include "RecordsetFile.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "DataSet.h"
#include "DbFailure.h"
#include "Exceptions.h"
#include "FileUtils.h"
#include "FolderDoor.h"
#include "HeldTempFile.h"
#include "SqlStatement.h"
#include "SqlTranslator.h"
#include "SqliteFolderDoor.h"

namespace {

struct Db {
  Db() { UseFolderDoorForSqlite(); }
  sqlite3* h = nullptr;
  ~Db() { sqlite3_close_v2(h); }
  void Exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : sqlite3_errmsg(h);
      sqlite3_free(err);
      throw EDatabaseError(msg);
    }
  }
};

const char* DeclaredType(TColKind kind) {
  switch (kind) {
    case TColKind::Int:
    case TColKind::Bool: return " INTEGER";
    case TColKind::Float:
    case TColKind::DateTime: return " REAL";
    case TColKind::Text: return " TEXT";
    case TColKind::Any: return "";
  }
  return "";
}

void BindCell(TSqlStatement& stmt, int index, const TStoreColumn& c, std::uint32_t row) {
  if (c.Kind == TColKind::Any) return stmt.Bind(index, c.Anys[row]);
  if (c.Nulls[row]) return stmt.Bind(index, Variant());
  switch (c.Kind) {
    case TColKind::Int:
    case TColKind::Bool: stmt.BindInt(index, c.Ints[row]); break;
    case TColKind::Float:
    case TColKind::DateTime: stmt.BindDouble(index, c.Doubles[row]); break;
    case TColKind::Text: stmt.Bind(index, Variant(c.Texts[row])); break;
    case TColKind::Any: break;
  }
}

// The header's own checks: an SQLite file whose page count fits its length.
// The file is opened once through the folder door (a FIFO or another account's link in a shared
// folder is refused at once) and described and read from that descriptor.
std::int64_t CheckHeader(const std::string& fileName) {
  const int fd = TFolderDoor::OpenPath(fileName, O_RDONLY);
  if (fd < 0) throw EDatabaseError(errno == ENOENT ? std::string("the file does not exist") : TFolderDoor::LastRefusal());
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw EDatabaseError(std::strerror(errno));
  if (st.st_size == 0) throw EDatabaseError("the file is empty");
  unsigned char h[100] = {};
  std::size_t got = 0;
  while (got < sizeof h) {
    const ssize_t n = ::pread(fd, h + got, sizeof h - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < sizeof h || std::memcmp(h, "SQLite format 3", 16) != 0)
    throw EDatabaseError("the file is not a recordset file");
  unsigned pageSize = (h[16] << 8) | h[17];
  if (pageSize == 1) pageSize = 65536;
  const unsigned long long pages =
      (static_cast<unsigned long long>(h[28]) << 24) | (h[29] << 16) | (h[30] << 8) | h[31];
  if (pageSize < 512 || static_cast<unsigned long long>(st.st_size) < pages * pageSize)
    throw EDatabaseError("the file is truncated");
  return static_cast<std::int64_t>(st.st_size);
}

// Only the three tables the writer makes are read: a view, trigger, virtual or generated
// column or any other object in the file is refused before a row is read, so a crafted file
// cannot make the reader compute without bound.
void CheckObjects(sqlite3* db) {
  static const char* const kTables[] = {"Recordset", "Fields", "Rows"};
  int tables = 0;
  TSqlStatement objects(db, "SELECT type, name, sql FROM sqlite_master");
  while (objects.Step()) {
    const std::string type = objects.Column(0).AsString();
    const std::string name = objects.Column(1).AsString();
    const Variant sql = objects.Column(2);
    bool expected = false;
    if (type == "table" && sql.Type() == TVarType::String && sql.RawString().starts_with("CREATE TABLE "))
      for (const char* t : kTables) expected = expected || name == t;
    // The index of the Recordset table's primary key, made by SQLite itself.
    if (type == "index" && name == "sqlite_autoindex_Recordset_1" && sql.IsNull()) expected = true;
    if (!expected) throw EDatabaseError("the file holds an unexpected " + type + " \"" + name + "\"");
    tables += type == "table";
  }
  if (tables != 3) throw EDatabaseError("the file's description is missing");
  for (const char* t : kTables) {
    TSqlStatement columns(db, "SELECT count(*) FROM pragma_table_xinfo(?) WHERE hidden <> 0");
    columns.Bind(1, Variant(std::string(t)));
    if (columns.Step() && columns.Column(0).AsInteger() != 0)
      throw EDatabaseError("the file holds computed columns in \"" + std::string(t) + "\"");
  }
}

// Rows are read one at a time; the stored row count sizes the reservation, within what a
// file of its length can hold (a row takes at least four bytes of a page: its cell pointer,
// its sizes and its record header), so a damaged count cannot ask for memory out of all
// proportion to the file.
constexpr std::int64_t kMinRowBytes = 4;
constexpr int kMaxColumns = 2000;
constexpr int kMaxCellBytes = 16 * 1024 * 1024;
// Rows the store grows by while a file is read.
constexpr std::uint32_t kLoadBlockRows = 4096;

// The rows are read by a function of the reading statement's own, which SQLite hands a row's
// cells as its arguments (a group of columns a call, within SQLite's limit of arguments): the
// cells are read from those values without a call into the statement for each. The function
// stands in the statement's condition and is false for every row, so the whole file is read
// within one step of the statement rather than a step (and a return from SQLite) a row.
constexpr const char* kCellsFunction = "recordset_row_cells";
constexpr int kCellsPerCall = 100;

std::string TextOf(sqlite3_value* cell) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(cell));
  const int bytes = sqlite3_value_bytes(cell);
  return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

Variant VariantOf(sqlite3_value* cell) {
  switch (sqlite3_value_type(cell)) {
    case SQLITE_INTEGER: return Variant(static_cast<std::int64_t>(sqlite3_value_int64(cell)));
    case SQLITE_FLOAT: return Variant(sqlite3_value_double(cell));
    case SQLITE_NULL: return Variant();
    default: return Variant(TextOf(cell));  // text, and binary data as its bytes
  }
}

class RowReader {
public:
  RowReader(TRecordStore& store, std::uint32_t reserved)
      : store_(store), reserved_(reserved), calls_((store.ColumnCount() + kCellsPerCall - 1) / kCellsPerCall) {
    reading_.resize(static_cast<std::size_t>(store.ColumnCount()));
    for (int i = 0; i < store.ColumnCount(); ++i) reading_[i] = ReadingOf(i);
  }

  // The row the cells handed next belong to (the rows whose every group of cells was handed).
  std::uint32_t Row = 0;
  // What stopped the reading (the statement then fails).
  std::exception_ptr Failure;

  // The SQL function: the first column's index, then the cells of that column and those after it.
  static void Cells(sqlite3_context* context, int argc, sqlite3_value** argv) {
    auto* reader = static_cast<RowReader*>(sqlite3_user_data(context));
    try {
      const std::int64_t first = argc > 0 ? sqlite3_value_int64(argv[0]) : -1;
      if (first < 0 || first + argc - 1 > reader->store_.ColumnCount())
        throw EDatabaseError("the rows do not match the column descriptions");
      reader->Read(static_cast<int>(first), argc - 1, argv + 1);
      // A row is complete once each of its groups was handed, in whatever order SQLite calls them.
      if (++reader->callsInRow_ == reader->calls_) {
        reader->callsInRow_ = 0;
        ++reader->Row;
      }
      sqlite3_result_int(context, 0);
    } catch (...) {
      reader->Failure = std::current_exception();
      sqlite3_result_error(context, "the row could not be read", -1);
    }
  }

private:
  // What each column takes straight from SQLite's storage class, worked out once.
  // (A value the column's kind cannot hold changes the kind: it is worked out again then.)
  struct ColumnReading {
    bool numeric;  // text or binary data there is refused
    bool floats;   // a float is stored as it is
    bool ints;     // an integer is stored as it is
    bool bools;    // an integer is stored as true or false
  };

  ColumnReading ReadingOf(int i) const {
    const TColKind kind = store_.Columns[i].Kind;
    const TColKind declared = KindOfFieldType(store_.Columns[i].Type);
    return ColumnReading{declared != TColKind::Text && declared != TColKind::Any,
                         kind == TColKind::Float || kind == TColKind::DateTime, kind == TColKind::Int,
                         kind == TColKind::Bool};
  }

  void Read(int first, int count, sqlite3_value** cells) {
    const std::uint32_t row = Row;
    // The store grows a block of rows at a time, within the room reserved for the rows the
    // file declares (beyond it, a block at a time), and is cut to the rows read at the end.
    // The block's rows are marked as holding values at once, a word at a time: every cell of a
    // row read is then either stored or marked null below, and rows not read are cut.
    if (row == store_.RowCount()) {
      if (row == UINT32_MAX) throw EDatabaseError("the file holds too many rows");
      const std::uint32_t block = std::min<std::uint32_t>(kLoadBlockRows, UINT32_MAX - row);
      store_.Resize(row < reserved_ ? std::min(reserved_, row + block) : row + block);
      for (TStoreColumn& c : store_.Columns) std::fill(c.Nulls.begin() + row, c.Nulls.end(), false);
    }
    TStoreColumn* columns = store_.Columns.data();
    for (int k = 0; k < count; ++k) {
      // Numbers go by the storage class: a float into a float column and an integer into an
      // integer one are stored here; the rest as the store converts them.
      const int i = first + k;
      sqlite3_value* cell = cells[k];
      TStoreColumn& c = columns[i];
      ColumnReading& reading = reading_[i];
      switch (sqlite3_value_type(cell)) {
        case SQLITE_FLOAT:
          if (reading.floats) {
            c.Doubles[row] = sqlite3_value_double(cell);
          } else {
            store_.SetFloat(row, i, sqlite3_value_double(cell));
            reading = ReadingOf(i);
          }
          break;
        case SQLITE_INTEGER:
          if (reading.ints || reading.bools) {
            const std::int64_t value = sqlite3_value_int64(cell);
            c.Ints[row] = reading.bools ? value != 0 : value;
          } else {
            store_.SetInteger(row, i, sqlite3_value_int64(cell));
            reading = ReadingOf(i);
          }
          break;
        case SQLITE_NULL:
          // A number column's new row holds the zero a null holds; any other column is told
          // through the store.
          if (reading.floats || reading.ints || reading.bools) c.Nulls[row] = true;
          else store_.Set(row, i, Variant());
          break;
        default: {
          // A number column holds numbers or nothing: text there (a damaged or foreign file)
          // is refused by its storage class and size alone, before anything is parsed.
          if (reading.numeric) {
            const bool text = sqlite3_value_type(cell) == SQLITE_TEXT;
            const int bytes = sqlite3_value_bytes(cell);
            std::string shown;
            if (text && bytes <= 40) shown = " '" + TextOf(cell) + "'";
            throw EDatabaseError("row " + std::to_string(row + 1) + ", column " + c.Name + " holds " +
                                 (text ? "the text" + shown : std::string("binary data")) +
                                 (shown.empty() ? " of " + std::to_string(bytes) + " bytes" : "") +
                                 " where a number belongs");
          }
          // Text, and binary data as its bytes.
          store_.Set(row, i, VariantOf(cell));
          reading = ReadingOf(i);
          break;
        }
      }
    }
  }

  TRecordStore& store_;
  const std::uint32_t reserved_;
  const int calls_;     // the function's calls a row
  int callsInRow_ = 0;  // those made for the row being read
  std::vector<ColumnReading> reading_;
};

}  // namespace

void TDataSet::SaveToFile(const std::string& linkOrFile) const {
  // A file reached through a symbolic link is replaced where the link points.
  std::string fileName;
  try {
    fileName = ReplaceableFile(linkOrFile);
  } catch (const EFCreateError& e) {
    throw EDatabaseError(e.Message());
  }
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) Error("Post or cancel the record being edited before saving");
  // Held while it is written (a program started meanwhile leaves it alone), through the
  // descriptor it was made with: removed again unless it took the file's place.
  THeldTempFile held(fileName, ".tmp-");
  const std::string& temp = held.Path();
  try {
    {
      Db db;
      // The temporary file is opened again by its name, through the folder door's rules: a
      // link another account put in its place meanwhile is refused rather than written through,
      // while the user's own links on the way (a linked data folder) keep working.
      TakeSqliteDoorRefusal();
      if (sqlite3_open_v2(temp.c_str(), &db.h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        throw EDatabaseError(SqliteDoorRefusalOr(db.h ? sqlite3_errmsg(db.h) : "out of memory"));
      try {
        db.Exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA page_size = 16384;"
                "PRAGMA application_id = " + std::to_string(kRecordsetApplicationId) +
                "; PRAGMA user_version = " + std::to_string(kRecordsetFormatVersion) + "; BEGIN;");
        std::string columns;
        for (const auto& c : store_.Columns)
          columns += (columns.empty() ? "" : ", ") + QuoteIdent(c.Name) + DeclaredType(c.Kind);
        db.Exec("CREATE TABLE Recordset (Key TEXT PRIMARY KEY, Value);"
                "CREATE TABLE Fields (Position INTEGER PRIMARY KEY, Name TEXT NOT NULL, DataType TEXT NOT NULL, "
                "Size INTEGER NOT NULL);"
                "CREATE TABLE Rows (" + columns + ");");
        const auto& rows = Rows();
        {
          TSqlStatement meta(db.h, "INSERT INTO Recordset (Key, Value) VALUES (?, ?)");
          const std::pair<const char*, Variant> entries[] = {
              {"Format", Variant("Sarnix recordset")},
              {"Version", Variant(kRecordsetFormatVersion)},
              {"RowCount", Variant(static_cast<std::int64_t>(rows.size()))},
              {"Name", Variant(Name)}};
          for (const auto& [key, value] : entries) {
            meta.Reset();
            meta.Bind(1, Variant(key));
            meta.Bind(2, value);
            meta.Execute();
          }
          TSqlStatement field(db.h, "INSERT INTO Fields (Position, Name, DataType, Size) VALUES (?, ?, ?, ?)");
          for (int i = 0; i < store_.ColumnCount(); ++i) {
            const auto& c = store_.Columns[i];
            field.Reset();
            field.Bind(1, Variant(i));
            field.Bind(2, Variant(c.Name));
            field.Bind(3, Variant(FieldTypeName(c.Type)));
            field.Bind(4, Variant(c.Size));
            field.Execute();
          }
        }
        std::string marks;
        for (int i = 0; i < store_.ColumnCount(); ++i) marks += i ? ", ?" : "?";
        TSqlStatement insert(db.h, "INSERT INTO Rows VALUES (" + marks + ")");
        for (std::uint32_t row : rows) {
          for (int i = 0; i < store_.ColumnCount(); ++i) BindCell(insert, i + 1, store_.Columns[i], row);
          insert.Execute();
        }
        db.Exec("COMMIT");
      } catch (const Exception& e) {
        throw EDatabaseError(SqliteDoorRefusalOr(WithSystemCause(db.h, temp, e.Message())));
      }
    }
    held.Sync();
    held.Replace();
  } catch (const Exception& e) {
    Error("Cannot save the recordset to '" + fileName + "': " + e.Message());
  }
}

void TDataSet::LoadFromFile(const std::string& fileName) {
  TRecordStore store;
  try {
    const std::int64_t fileBytes = CheckHeader(fileName);
    Db db;
    TakeSqliteDoorRefusal();
    if (sqlite3_open_v2(fileName.c_str(), &db.h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
      throw EDatabaseError(SqliteDoorRefusalOr(db.h ? sqlite3_errmsg(db.h) : "out of memory"));
    sqlite3_limit(db.h, SQLITE_LIMIT_LENGTH, kMaxCellBytes);
    {
      TSqlStatement id(db.h, "PRAGMA application_id");
      if (!id.Step() || id.Column(0).RawInt() != kRecordsetApplicationId)
        throw EDatabaseError("the file is not a recordset file");
    }
    CheckObjects(db.h);
    std::int64_t rowCount = -1;
    {
      TSqlStatement meta(db.h, "SELECT Key, Value FROM Recordset");
      bool formatOk = false;
      while (meta.Step()) {
        const std::string key = meta.Column(0).IsNull() ? "" : meta.Column(0).AsString();
        const Variant value = meta.Column(1);
        if (key == "Format") formatOk = value.Type() == TVarType::String && value.RawString() == "Sarnix recordset";
        if (key == "Version" && (value.Type() != TVarType::Integer || value.RawInt() > kRecordsetFormatVersion))
          throw EDatabaseError("the file was written by a newer program version");
        if (key == "RowCount" && value.Type() == TVarType::Integer) rowCount = value.RawInt();
      }
      if (!formatOk || rowCount < 0) throw EDatabaseError("the file's description is missing");
    }
    {
      TSqlStatement fields(db.h, "SELECT Position, Name, DataType, Size FROM Fields ORDER BY Position");
      while (fields.Step()) {
        if (fields.Column(0).RawInt() != store.ColumnCount()) throw EDatabaseError("the column descriptions are damaged");
        TStoreColumn c;
        c.Name = fields.Column(1).AsString();
        const std::string type = fields.Column(2).AsString();
        c.Type = FieldTypeFromName(type);
        if (c.Type == ftUnknown && type != FieldTypeName(ftUnknown))
          throw EDatabaseError("unknown data type '" + type + "' of column " + c.Name);
        c.Size = static_cast<int>(fields.Column(3).AsInteger());
        store.AddColumn(std::move(c));
        if (store.ColumnCount() > kMaxColumns) throw EDatabaseError("the file describes too many columns");
      }
      if (store.ColumnCount() == 0) throw EDatabaseError("the file describes no columns");
    }
    // The table's own columns, by the names it gives them.
    std::string cells;
    {
      TSqlStatement all(db.h, "SELECT * FROM Rows");
      if (all.ColumnCount() != store.ColumnCount())
        throw EDatabaseError("the rows do not match the column descriptions");
      for (int i = 0; i < store.ColumnCount(); ++i) {
        const char* name = sqlite3_column_name(all.Handle(), i);
        if (!name) throw std::bad_alloc();
        if (i % kCellsPerCall == 0) cells += std::string(i ? ") OR " : "") + kCellsFunction + "(" + std::to_string(i);
        cells += ", " + QuoteIdent(name);
      }
      cells += ")";
    }
    const std::uint32_t reserved = static_cast<std::uint32_t>(
        std::min<std::int64_t>({rowCount, fileBytes / kMinRowBytes, std::int64_t{UINT32_MAX}}));
    store.Reserve(reserved);
    RowReader reader(store, reserved);
    // Only this statement can call the function: a view or trigger of the file could not (nor
    // can the file hold one).
    if (sqlite3_create_function_v2(db.h, kCellsFunction, -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, &reader,
                                   &RowReader::Cells, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw EDatabaseError(sqlite3_errmsg(db.h));
    TSqlStatement rows(db.h, "SELECT 0 FROM Rows WHERE " + cells);
    try {
      if (rows.Step()) throw EDatabaseError("the rows could not be read");
    } catch (const EDatabaseError&) {
      if (reader.Failure) std::rethrow_exception(reader.Failure);
      throw;
    }
    store.Resize(reader.Row);
    if (store.RowCount() != static_cast<std::uint64_t>(rowCount))
      throw EDatabaseError("the file holds " + std::to_string(store.RowCount()) + " of its " +
                           std::to_string(rowCount) + " rows");
  } catch (const Exception& e) {
    Error("Cannot load the recordset file '" + fileName + "': " + e.Message());
  } catch (const std::bad_alloc&) {
    Error("Cannot load the recordset file '" + fileName + "': the file is too large to load");
  } catch (const std::length_error&) {
    Error("Cannot load the recordset file '" + fileName + "': the file is too large to load");
  }
  AdoptStore(std::move(store), true);
}
