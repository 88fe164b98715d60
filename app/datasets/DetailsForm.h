#pragma once
// The details window of a data set: its sample identity and test method in two grids, the
// options it was tested with, and its notes, which "Edit Notes" makes editable and "Save
// Notes" stores ("Cancel" puts the stored notes back). Created once and refilled for the data
// set of every showing.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Controls.h"
#include "Variant.h"

class QLabel;
class QPlainTextEdit;
class QToolButton;
class TData_Module;
class TStringGrid;

class Tfrm_Details : public TForm {
public:
  explicit Tfrm_Details(TData_Module& module, TComponent* owner = nullptr, QWidget* parent = nullptr);

  // The SampleID shown.
  int DetailsSampleID = 0;

  // A data set the database no longer holds but this program keeps in memory to store again (a
  // run's data set removed while its test ran, which Save stores again): its "Sample
  // Information" row, nullptr for any other data set. Its details are shown from the row, and
  // Save Notes keeps the notes with it through KeepNotes.
  std::function<const std::vector<std::pair<std::string, Variant>>*(int sampleID)> KeptDataSet;
  std::function<void(int sampleID, const std::string& notes)> KeepNotes;

  // Fills the window for DetailsSampleID (what OnShow does). A SampleID without a row leaves
  // it as the last showing left it.
  void Refill();
  void EditNotes();
  void SaveNotesClick();
  void CancelNotes();

  TStringGrid* SampInfoGrid = nullptr;
  TStringGrid* TestInfoGrid = nullptr;
  QPlainTextEdit* NotesMemo = nullptr;
  QPlainTextEdit* OptsMemo = nullptr;
  QToolButton* EditNotes_bitem = nullptr;
  QToolButton* SaveNotes_bitem = nullptr;
  QToolButton* CancelNotes_bitem = nullptr;

protected:
  void hideEvent(QHideEvent* event) override;

private:
  const std::vector<std::pair<std::string, Variant>>* Kept() const;
  // Whether the database holds the data set shown.
  bool NotesStored() const;

  TData_Module& m_;
};

// Shows the details window modally for a data set with the caller's caption; nothing for a
// SampleID of 0 or less.
void ShowDataDetails(Tfrm_Details& form, int sampleID, const std::string& caption);
