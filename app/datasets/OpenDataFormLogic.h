#pragma once
// What the "Open Data File" form does, without widgets: the product -> batch -> sample
// cascade with the last chosen values and their fallbacks, the filter of the date pickers and
// test-type boxes, the unsaved run's own sample kept out of the list, and the choice made by
// "Open". The form is a thin view that shows the lists and reports the operator's changes.
#include <string>
#include <vector>

#include "OpenDataSource.h"

// The controls of the form the logic talks to (cbx_ProdNames, cbx_BatchNos, lbx_SampNos).
class IOpenDataFormView {
public:
  virtual ~IOpenDataFormView() = default;
  // The items in this order, `selected` the selected one (-1: no selection and no text).
  virtual void ShowProducts(const std::vector<std::string>& items, int selected) = 0;
  virtual void ShowBatches(const std::vector<std::string>& items, int selected) = 0;
  // The sample list; `selected` the one selected item (-1: none).
  virtual void ShowSamples(const std::vector<std::string>& items, int selected) = 0;
  // Indexes of the selected samples, ascending.
  virtual std::vector<int> SelectedSamples() const = 0;
  virtual void ShowError(const std::string& text) = 0;
};

class TOpenDataFormLogic {
public:
  TOpenDataFormLogic(IOpenDataFormView& view, TOpenDataSource& source);

  bool MultiFile = false;
  OpenDataFilter Filter;
  // Start from the program-wide last values; "Open" updates them to the last chosen sample.
  std::string LastProduct, LastBatch, LastSample;

  // The form is shown: refills the products (and through them batches and samples).
  void Show(TDateTime today);
  // A date picker or a test-type box changed.
  void FilterChanged(const OpenDataFilter& filter, TDateTime today);
  // The operator picked another product or batch (-1: none).
  void ProductSelected(int index);
  void BatchSelected(int index);

  // "Open": true for OK, with `chosen` the SampleIDs of the selected samples in list order
  // (every listed sample when none is selected with multi-selection, the first with single
  // selection; empty when the list is empty). A sample that cannot be found any more (deleted
  // meanwhile) is reported and logged, and the whole choice is cancelled (false).
  bool Open(std::vector<int>& chosen);

  const std::vector<std::string>& Products() const { return products_; }
  const std::vector<std::string>& Batches() const { return batches_; }
  const std::vector<std::string>& Samples() const { return samples_; }
  int ProductIndex() const { return product_; }
  int BatchIndex() const { return batch_; }

private:
  void RefillProducts();
  void ProductChanged();
  void BatchChanged();

  IOpenDataFormView& view_;
  TOpenDataSource& source_;
  std::vector<std::string> products_, batches_, samples_;
  int product_ = -1;
  int batch_ = -1;
};

// The index of `last` in `items`, else 0, or -1 for an empty list.
int IndexOrFirst(const std::vector<std::string>& items, const std::string& last);
