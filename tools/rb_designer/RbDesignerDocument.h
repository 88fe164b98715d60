#pragma once
// The report rb_designer works on: a form holding an in-memory "Samples" table of bulk density
// measurements and a report over it, either built in code or read from a component stream
// file. The table's data are not part of the stream; the report is bound to the table after
// reading.
#include <memory>
#include <string>

class TBandReport;
class TComponent;
class TRbControl;
class TRbDbDataSet;
class TRbPrintable;
class TTable;

class TRbDesignerDocument {
public:
  TRbDesignerDocument();
  ~TRbDesignerDocument();
  TRbDesignerDocument(const TRbDesignerDocument&) = delete;
  TRbDesignerDocument& operator=(const TRbDesignerDocument&) = delete;

  // The report built in code: title, column headers, one detail line per sample, the mean
  // density in the summary and the page number in the page footer.
  void BuildFixture();
  // Reads a report written by Save (outside input: a damaged file raises and leaves no report).
  void Load(const std::string& fileName);
  // Writes the report as a component stream, replacing the file in one step.
  void Save(const std::string& fileName) const;

  bool HasReport() const { return report_ != nullptr; }
  TBandReport& Report() const { return *report_; }
  TComponent& Form() const { return *form_; }
  TTable& Samples() const { return *samples_; }

private:
  void Bind();

  std::unique_ptr<TComponent> form_;
  TTable* samples_ = nullptr;
  std::unique_ptr<TRbDbDataSet> data_;
  TBandReport* report_ = nullptr;
};

// The printable control under a point given in the root's coordinates (the one painted last
// where several overlap, the deepest among nested ones), or none.
TRbPrintable* RbPrintableAt(TRbControl& root, int x, int y);
