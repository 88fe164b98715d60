/*
 * Runs the cascade in which each list depends on the choice above it. A filter change reloads the
 * products, ProductChanged reloads the batches and BatchChanged the samples, each step showing its
 * list before the next starts. The indexes product_ and batch_ point into the lists last loaded,
 * with -1 for no choice. Refills only read the last values; Open alone changes them.
 */
#include "OpenDataFormLogic.h"

#include <algorithm>

#include "DatasetHelpers.h"
#include "ProgramState.h"

namespace {

// The database compares product, batch and sample without case (ASCII letters).
bool SameName(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has. Only
  // A to Z are folded: "Lot-a" equals "LOT-A", while other bytes must match exactly.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

// An exact match wins over one that differs in case: in {"abc", "ABC"}, "ABC" gives 1, "Abc" gives
// 0, and an unknown name also gives 0.
int IndexOrFirst(const std::vector<std::string>& items, const std::string& last) {
  if (items.empty()) return -1;
  const auto it = std::find(items.begin(), items.end(), last);
  if (it != items.end()) return static_cast<int>(it - items.begin());
  const auto same = std::find_if(items.begin(), items.end(), [&](const std::string& s) { return SameName(s, last); });
  return same == items.end() ? 0 : static_cast<int>(same - items.begin());
}

TOpenDataFormLogic::TOpenDataFormLogic(IOpenDataFormView& view, TOpenDataSource& source)
    : view_(view), source_(source) {}

void TOpenDataFormLogic::Show(TDateTime today) { FilterChanged(Filter, today); }

void TOpenDataFormLogic::FilterChanged(const OpenDataFilter& filter, TDateTime today) {
  Filter = filter;
  // The source needs the new filter before RefillProducts asks it for products.
  source_.SetFilter(Filter, today);
  RefillProducts();
}

void TOpenDataFormLogic::RefillProducts() {
  products_.clear();
  if ((Filter.Types & kAllTestTypes) == 0) {
    // Nothing can match: empty lists without asking the database.
    product_ = batch_ = -1;
    batches_.clear();
    samples_.clear();
    view_.ShowProducts(products_, -1);
    view_.ShowBatches(batches_, -1);
    view_.ShowSamples(samples_, -1);
    return;
  }
  products_ = source_.Products();
  // LastProduct is not changed here, so a product hidden by one filter is selected again when a
  // later filter brings it back.
  product_ = IndexOrFirst(products_, LastProduct);
  view_.ShowProducts(products_, product_);
  ProductChanged();
}

void TOpenDataFormLogic::ProductSelected(int index) {
  // An index outside the list becomes -1, which empties the batches and samples below it.
  product_ = index >= 0 && index < static_cast<int>(products_.size()) ? index : -1;
  ProductChanged();
}

void TOpenDataFormLogic::BatchSelected(int index) {
  batch_ = index >= 0 && index < static_cast<int>(batches_.size()) ? index : -1;
  BatchChanged();
}

void TOpenDataFormLogic::ProductChanged() {
  batches_.clear();
  if (product_ >= 0) batches_ = source_.Batches(products_[product_]);
  batch_ = IndexOrFirst(batches_, LastBatch);
  view_.ShowBatches(batches_, batch_);
  BatchChanged();
}

void TOpenDataFormLogic::BatchChanged() {
  samples_.clear();
  if (product_ >= 0 && batch_ >= 0) {
    const std::string& product = products_[product_];
    const std::string& batch = batches_[batch_];
    samples_ = source_.Samples(product, batch);
    // The data set a test run is still collecting cannot be opened. It lives only in the
    // working database; a backup file with the same names keeps its sample.
    if (!DataSaved && source_.BrowsingWorkingDatabase() && SameName(product, CurrentProductName) &&
        SameName(batch, CurrentBatchNumber))
      std::erase_if(samples_, [](const std::string& s) { return SameName(s, CurrentSampleNumber); });
  }
  // The index is looked up after the removal above, so it fits the list as shown; if LastSample
  // was the one removed, the first row is selected.
  view_.ShowSamples(samples_, IndexOrFirst(samples_, LastSample));
}

bool TOpenDataFormLogic::Open(std::vector<int>& chosen) {
  chosen.clear();
  // An empty list still counts as OK, with nothing chosen.
  if (samples_.empty() || product_ < 0 || batch_ < 0) return true;
  std::vector<int> selected = view_.SelectedSamples();
  std::erase_if(selected, [this](int i) { return i < 0 || i >= static_cast<int>(samples_.size()); });
  if (selected.empty()) {
    if (MultiFile)
      for (int i = 0; i < static_cast<int>(samples_.size()); ++i) selected.push_back(i);
    else
      selected.push_back(0);
  } else if (!MultiFile) {
    // The indexes ascend, so this keeps the topmost selected sample.
    selected.resize(1);
  }
  const std::string& product = products_[product_];
  const std::string& batch = batches_[batch_];
  // Collected apart from chosen, which stays empty if a later sample cannot be found.
  std::vector<int> ids;
  for (int i : selected) {
    const std::string& sample = samples_[i];
    const auto id = source_.Locate(product, batch, sample);
    if (!id) {
      const std::string text = "Error opening data file:\nProduct Name: " + product + "\nBatch Number: " + batch +
                               "\nSample Number: " + sample;
      view_.ShowError(text);
      ProgramLog().LogLine(text);
      return false;
    }
    ids.push_back(*id);
    // Overwritten for each sample found, so after choosing rows 0, 2 and 5 the values name row 5.
    LastProduct = product;
    LastBatch = batch;
    LastSample = sample;
  }
  chosen = std::move(ids);
  return true;
}
