#pragma once
// "Data File Management" (Tmove_files_frm): the data management wizard. The mode ("Export
// Data" or "Import Data") enables its options: export as spreadsheets or exchange files,
// backup and archive; import of exchange files and restore from a backup or archive. In
// Secure Mode archive and restore cannot be chosen. "Next" runs the chosen operation
// (TDataManagement) and the wizard stays open; "Done" closes it. The wizard owns one selection
// list (Tlist_data_frm), which keeps its choice while the wizard is open.
#include <functional>
#include <memory>

#include "Controls.h"
#include "DataManagement.h"
#include "ListDataForm.h"

class QPushButton;
class QRadioButton;

class Tmove_files_frm : public TForm, private IDataSetListDialog {
public:
  Tmove_files_frm(DataManagementParts parts, TDataSetSelection::Lookup lookup, Tlist_data_frm::ChooseFn choose,
                  bool secureMode, TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~Tmove_files_frm() override;

  // The mode rule, also applied when the wizard opens.
  void rbtn_MoveTypeClick();
  void btn_NextClick();

  Tlist_data_frm& ListForm() { return *list_; }
  TDataManagement& Operations() { return ops_; }
  // Runs the selection list modally and says whether it closed with OK; the default shows it.
  // Tests and the tour operate the list here instead.
  std::function<bool(Tlist_data_frm&)> ListRunner;

  QRadioButton *rbtn_Export = nullptr, *rbtn_Import = nullptr;
  QRadioButton *rbtn_exp_excel = nullptr, *rbtn_exp_adtg = nullptr, *rbtn_backup = nullptr, *rbtn_archive = nullptr;
  QRadioButton *rbtn_imp_adtg = nullptr, *rbtn_imp_DB = nullptr;
  QPushButton *btn_Next = nullptr, *btn_Done = nullptr;

private:
  TDataSetSelection& Selection() override { return list_->Selection(); }
  bool ShowList() override;

  bool secureMode_;
  std::unique_ptr<Tlist_data_frm> list_;
  TDataManagement ops_;
};

// ShowDataManagement: the wizard shown modally, freed when it closes.
void ShowDataManagement(DataManagementParts parts, TDataSetSelection::Lookup lookup, Tlist_data_frm::ChooseFn choose,
                        bool secureMode);
