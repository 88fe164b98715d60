#pragma once
// Text controls on the report fixture: the reference device measures every character as one
// pixel wide (so line breaks do not depend on fonts), and the helpers read the texts a run
// wrote on the recorded sheets and what an export filter received.
#include <string>
#include <vector>

#include "controls/RbBackgroundShape.h"
#include "export/RbExportFilter.h"
#include "controls/RbTextMetrics.h"
#include "ReportFixture.h"
#include "TextMeasurer.h"

namespace rbtest {

class TextControlFixture : public ReportFixture {
public:
  void SetUp() override {
    ReportFixture::SetUp();
    SetRbReferenceMeasurer(&metric);
  }
  void TearDown() override {
    SetRbReferenceMeasurer(nullptr);
    ReportFixture::TearDown();
  }
  // "text@y" of every text written on sheet `page` (from 1).
  std::vector<std::string> Texts(int page, bool withY = false) const {
    std::vector<std::string> texts;
    for (const TCanvasCall& call : recorder->Sheets()[static_cast<std::size_t>(page - 1)]->CallsNamed("TextOut"))
      texts.push_back(withY ? call.Text + "@" + std::to_string(call.Args[1]) : call.Text);
    return texts;
  }
  // 1 pixel per character, lines 10 pixels high.
  TFixedTextMeasurer metric{1, 10, 8};
};

// Logs what a run hands to an export filter.
class LoggingFilter : public TRbExportFilter {
public:
  LoggingFilter() : TRbExportFilter("") {}
  void PutGraphic(TRbPrintable* control, double x, double y) override {
    auto* shape = dynamic_cast<TRbBackgroundShape*>(control);
    std::string line = "shape " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
    if (shape)
      line += " " + std::to_string(shape->Width()) + "x" + std::to_string(shape->Height()) + " brush " +
              std::to_string(shape->Brush.Color) + (shape->Pen.Style == psClear ? " no pen" : " pen");
    Log.push_back(line);
  }
  void PutText(const TFont&, TColor, double, double y, TAlignment alignment, const std::string& text) override {
    Log.push_back("text \"" + text + "\" " + std::to_string(static_cast<int>(y)) + " " +
                  std::to_string(static_cast<int>(alignment)));
  }
  std::vector<std::string> Log;
};

}  // namespace rbtest
