#pragma once
// The base of filters that write one target stream: it creates the target (replacing a file of
// the same name) and frees it, and processes a page by writing it.
#include <memory>
#include <string>

#include "export/RbExportFilter.h"
#include "Streams.h"

class TRbPAbstractExportFilter : public TRbExportFilter {
public:
  using TRbExportFilter::TRbExportFilter;

  std::string GetDescription() const override { return {}; }
  std::string GetExtension() const override { return {}; }
  std::string GetFilterName() const override { return "RbAbstract"; }

  void PutGraphic(TRbPrintable*, double, double) override {}
  void PutText(const TFont&, TColor, double, double, TAlignment, const std::string&) override {}

  virtual void OpenTarget(const std::string& fileName);
  virtual void CloseTarget();
  virtual void ProcessPage();
  virtual void WritePage() {}

  TStream* TargetStream() const { return target_.get(); }
  bool PageProcessed() const { return pageProcessed_; }

protected:
  std::unique_ptr<TStream> target_;
  bool pageProcessed_ = false;
};
