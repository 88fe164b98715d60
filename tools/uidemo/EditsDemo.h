#pragma once
// The edit controls' demo window: a numeric edit, a time edit, a file-save edit, a limited
// combo box and an editable grid with a numeric in-cell editor and line buttons. Built in one
// place for the tool and its tests.
#include "Controls.h"

class TNumEdit;
class TTimeEdit;
class TFileSave;
class TLimitCB;
class TLineGrid;
class QLabel;

class TEditsDemoForm : public TForm {
public:
  explicit TEditsDemoForm(TComponent* owner = nullptr);

  TNumEdit* Weight;
  TTimeEdit* StartTime;
  TFileSave* Output;
  TLimitCB* Material;
  TLineGrid* Grid;
  QLabel* Status;  // the last thing that happened (exits, corrections, grid writes)
};
