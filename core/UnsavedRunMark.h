#pragma once
// The data set of a run that has not been saved yet, marked in a small file next to the test
// database. A run writes its "Sample Information" row when it starts and its stress data only
// when the operator saves; a program that ends without either (a crash, a kill, a power cut)
// leaves the row behind without its data. The next start finds the mark and removes that row
// (with whatever of its data reached the database), so that no half data set is offered;
// nothing else is touched.
#include <string>

class TData_Module;

struct UnsavedRun {
  int SampleID = 0;
  std::string Product;
  std::string Batch;
  std::string Sample;
  // "Product / Batch / Sample".
  std::string Identity() const;
};

class UnsavedRunMark {
public:
  // The mark of the database of `dataModule` (its file's name with ".unsaved-run").
  explicit UnsavedRunMark(TData_Module& dataModule);

  // The run's row is written and the run begins: its data set is not saved yet.
  void Set(const UnsavedRun& run);
  // Saved, or removed by the operator, or the program closes as it should.
  void Clear();
  const std::string& FileName() const { return file_; }

  // At the start: the data set of a mark left behind is removed in one transaction when its
  // row (same SampleID, product, batch and sample) is still there; the mark goes either way.
  // Returns the run removed (SampleID 0 when there was none). Raises EDatabaseError when the
  // database refuses; the mark then stays for the next start.
  UnsavedRun Sweep();

private:
  TData_Module& m_;
  std::string file_;
};
