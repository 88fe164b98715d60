/*
 * Supplies the default target and page steps; ProcessPage sets its flag before WritePage, so an
 * override already sees it true.
 */
#include "RbPAbstractExportFilter.h"

void TRbPAbstractExportFilter::OpenTarget(const std::string& fileName) {
  target_ = std::make_unique<TFileStream>(fileName, fmCreate);
}

void TRbPAbstractExportFilter::CloseTarget() { target_.reset(); }

void TRbPAbstractExportFilter::ProcessPage() {
  pageProcessed_ = true;
  WritePage();
}
