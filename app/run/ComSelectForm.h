#pragma once
// "Select Port": the dialog a serial port with PromptForPort shows when it has no COM number.
// It lists "COM1" to "COM50" as far as they exist and selects the first; "OK" chooses the
// selected port, "Cancel" none. With no port listed, "OK" is disabled: nothing can be chosen,
// and the port opens nothing.
#include <functional>

#include "Controls.h"

class QPushButton;
class TComboBox;

class TComSelectForm : public TForm {
public:
  // `available` tells which COM numbers exist (ComPortAvailable by default).
  explicit TComSelectForm(std::function<bool(int)> available = {}, TComponent* owner = nullptr,
                          QWidget* parent = nullptr);

  // The COM number of the selected item ("COM7" gives 7); 0 when none is selected.
  int ChosenComNumber() const;

  TComboBox* PortsComboBox = nullptr;
  QPushButton* OkBtn = nullptr;
  QPushButton* AbortBtn = nullptr;
};

// Shows "Select Port" modally; the chosen COM number, or 0 for Cancel.
int PromptForComPort(std::function<bool(int)> available = {});
