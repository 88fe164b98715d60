#pragma once
// Topen_data_frm, "Open Data File": the product and batch combo boxes, the sample list, the
// four test-type boxes, the From and To date pickers with their check boxes, "Open" and
// "Cancel". A thin view over TOpenDataFormLogic; it lives for one use of the dialog.
#include <QDate>

#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "OpenDataFormLogic.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QListWidget;
class QPushButton;

// The date of a TDateTime and back (whole days since 1899-12-30).
QDate QDateFromDateTime(TDateTime value);
TDateTime DateTimeFromQDate(const QDate& date);

class Topen_data_frm : public TForm, public IOpenDataFormView {
public:
  explicit Topen_data_frm(TOpenDataSource& source, QWidget* parent = nullptr);
  ~Topen_data_frm() override;

  // Puts the dialog's settings into the controls (events stay quiet until Prepared).
  void Prepare(const std::string& caption, bool multiFile, const OpenDataFilter& filter);
  // Fills the lists; from now on the pickers and boxes refill them when changed.
  void Prepared(TDateTime today);

  // The filter as the controls show it.
  OpenDataFilter ControlsFilter() const;
  TOpenDataFormLogic& Logic() { return *logic_; }
  // The choice of the last "Open" (empty before one).
  const std::vector<int>& Chosen() const { return chosen_; }

  // IOpenDataFormView
  void ShowProducts(const std::vector<std::string>& items, int selected) override;
  void ShowBatches(const std::vector<std::string>& items, int selected) override;
  void ShowSamples(const std::vector<std::string>& items, int selected) override;
  std::vector<int> SelectedSamples() const override;
  void ShowError(const std::string& text) override;

  QComboBox* cbx_ProdNames = nullptr;
  QComboBox* cbx_BatchNos = nullptr;
  QListWidget* lbx_SampNos = nullptr;
  QCheckBox* ckbx_Zuri = nullptr;
  QCheckBox* ckbx_Time = nullptr;
  QCheckBox* ckbx_Wall = nullptr;
  QCheckBox* ckbx_Density = nullptr;
  QCheckBox* ckbx_FromDate = nullptr;
  QDateEdit* pckr_FromDate = nullptr;
  QCheckBox* ckbx_ToDate = nullptr;
  QDateEdit* pckr_ToDate = nullptr;
  QPushButton* btn_Open = nullptr;
  QPushButton* btn_Cancel = nullptr;

private:
  void FilterEdited();
  void btn_OpenClick();

  std::unique_ptr<TOpenDataFormLogic> logic_;
  std::vector<int> chosen_;
  bool filling_ = true;
  TDateTime today_ = 0;
};
