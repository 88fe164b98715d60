#include "UnsavedRunMark.h"

#include <filesystem>
#include <fstream>

#include "DataModule.h"
#include "SqlStatement.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

std::string UnsavedRun::Identity() const { return Product + " / " + Batch + " / " + Sample; }

UnsavedRunMark::UnsavedRunMark(TData_Module& dataModule)
    : m_(dataModule), file_(dataModule.SX_Connect.FileName() + ".unsaved-run") {}

void UnsavedRunMark::Set(const UnsavedRun& run) {
  // Written aside and renamed, so that a crash leaves the old mark or the new one, whole.
  const std::string part = file_ + ".new";
  {
    std::ofstream out(part, std::ios::trunc);
    out << run.SampleID << '\n' << run.Product << '\n' << run.Batch << '\n' << run.Sample << '\n';
    out.flush();
    if (!out) return;
  }
  std::error_code ec;
  fs::rename(part, file_, ec);
}

void UnsavedRunMark::Clear() {
  std::error_code ec;
  fs::remove(file_, ec);
}

UnsavedRun UnsavedRunMark::Sweep() {
  UnsavedRun run;
  {
    std::ifstream in(file_);
    if (!in) return {};
    std::string id;
    std::getline(in, id);
    std::getline(in, run.Product);
    std::getline(in, run.Batch);
    std::getline(in, run.Sample);
    try {
      run.SampleID = std::stoi(id);
    } catch (const std::exception&) {
      run.SampleID = 0;
    }
  }
  TDbConnection& db = m_.SX_Connect;
  int removed = 0;
  if (run.SampleID > 0) {
    db.BeginTrans();
    try {
      TSqlStatement info(db.Handle(),
                         "DELETE FROM \"Sample Information\" WHERE SampleID = ? AND ProductName = ? AND "
                         "BatchNumber = ? AND SampleNumber = ?");
      info.BindInt(1, run.SampleID);
      info.Bind(2, Variant(run.Product));
      info.Bind(3, Variant(run.Batch));
      info.Bind(4, Variant(run.Sample));
      removed = info.Execute();
      if (removed > 0)
        for (const char* table : {"Stress Data", "Raw Data"}) {
          TSqlStatement rows(db.Handle(), std::string("DELETE FROM \"") + table + "\" WHERE SampleID = ?");
          rows.BindInt(1, run.SampleID);
          rows.Execute();
        }
      db.CommitTrans();
    } catch (...) {
      if (db.InTransaction()) db.RollbackTrans();
      throw;
    }
  }
  Clear();
  if (removed == 0) return {};
  return run;
}
