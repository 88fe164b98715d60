/*
 * Builds a label's caption from a fixed prefix and a value looked up at print time. Until
 * printing, the caption is a placeholder that names the kind of value, and both setters rebuild
 * it. PrintAt replaces it with the real value and then leaves the layout and output to the label
 * base class. The printed caption stays in place afterwards, until a setter or the next PrintAt
 * changes it.
 */
#include "RbSysData.h"

#include "DateUtils.h"
#include "layout/RbBandReport.h"
#include "common/RbResStrings.h"

// The table is indexed by the enum value and must keep its order. A value past rbsDetailNo falls
// back to the word for the time.
std::string RbSysDataWord(TRbSysDataType data) {
  static const TRbResId words[] = {rsRbSysTime,        rsRbSysDate,        rsRbSysDateTime, rsRbSysPageNumber,
                                   rsRbSysReportTitle, rsRbSysDetailCount, rsRbSysDetailNo};
  return RbResString(words[data <= rbsDetailNo ? data : rbsTime]);
}

const TClassInfo& TRbSysData::StaticClassInfo() {
  // Data and Text are written through their setters, so loading a stored control also refreshes
  // its caption.
  static const TClassInfo info =
      TClassBuilder<TRbSysData>("TRbSysData", &TRbCustomLabel::StaticClassInfo())
          .Enumeration("Data",
                       {"rbsTime", "rbsDate", "rbsDateTime", "rbsPageNumber", "rbsReportTitle", "rbsDetailCount",
                        "rbsDetailNo"},
                       [](const TRbSysData& c) { return static_cast<int>(c.Data()); },
                       [](TRbSysData& c, int v) { c.SetData(static_cast<TRbSysDataType>(v)); })
          .Default(rbsTime)
          .String("Text", &TRbSysData::Text, &TRbSysData::SetText)
          .Factory([](TComponent* owner) { return new TRbSysData(owner); })
          .Build();
  return info;
}

TRbSysData::TRbSysData(TComponent* owner) : TRbCustomLabel(owner) { SetCaption(DesignerCaption()); }
TRbSysData::~TRbSysData() { Destroying(); }

// With the text "Page " and rbsPageNumber this gives "Page (Page#)".
std::string TRbSysData::DesignerCaption() const { return text_ + "(" + RbSysDataWord(data_) + ")"; }

void TRbSysData::SetData(TRbSysDataType data) {
  data_ = data;
  SetCaption(DesignerCaption());
}

void TRbSysData::SetText(const std::string& text) {
  text_ = text;
  SetCaption(DesignerCaption());
}

void TRbSysData::PrintAt(int offsetX, int offsetY) {
  TCustomBandReport* report = ParentReport();
  // Null when there is no report or it is not a TBandReport; the two detail cases then leave the
  // caption as it was.
  auto* bandReport = dynamic_cast<TBandReport*>(report);
  // A continuation on the next page prints the rest of the text it started with.
  if (PrintComplete()) switch (data_) {
      case rbsTime:
        SetCaption(text_ + FormatDateTime("t", Now()));
        break;
      case rbsDate:
        // Same format as rbsDateTime; only the value differs, the current date instead of the
        // current moment.
        SetCaption(text_ + FormatDateTime("c", Date()));
        break;
      case rbsDateTime:
        SetCaption(text_ + FormatDateTime("c", Now()));
        break;
      case rbsPageNumber:
        // Without a report the number printed is 0.
        SetCaption(text_ + std::to_string(report ? report->PageNo() : 0));
        break;
      case rbsReportTitle:
        SetCaption(text_ + (report ? report->ReportTitle : std::string()));
        break;
      case rbsDetailCount:
        if (bandReport) SetCaption(text_ + std::to_string(bandReport->MainRecordCount()));
        break;
      case rbsDetailNo:
        if (bandReport) SetCaption(text_ + std::to_string(bandReport->DetailNumber()));
        break;
    }
  PrintLabel(offsetX, offsetY);
}
