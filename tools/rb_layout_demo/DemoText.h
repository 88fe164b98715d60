#pragma once
// A one-line text control for the layout demo: it writes its text where its band prints and
// adds a line to the demo's trace.
#include <functional>
#include <string>
#include <vector>

#include "controls/RbPrintable.h"

class TDemoText : public TRbPrintable {
public:
  TDemoText(TComponent* owner, std::vector<std::string>& trace, std::string label);

  void PrintAt(int offsetX, int offsetY) override;

  std::function<std::string()> Text;
  int FontSize = 10;
  bool Bold = false;

private:
  std::vector<std::string>& trace_;
  std::string label_;
};
