#pragma once
// The system-data control prints a value of the run (time, date, page number, report title,
// record count or number) behind a fixed prefix.
#include "RbCustomLabel.h"

enum TRbSysDataType : std::uint8_t {
  rbsTime,
  rbsDate,
  rbsDateTime,
  rbsPageNumber,
  rbsReportTitle,
  rbsDetailCount,
  rbsDetailNo,
};

class TRbSysData : public TRbCustomLabel {
public:
  explicit TRbSysData(TComponent* owner = nullptr);
  ~TRbSysData() override;
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TRbSysDataType Data() const { return data_; }
  void SetData(TRbSysDataType data);
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);

  // Text + "(" + the word of Data + ")".
  std::string DesignerCaption() const;
  // Sets the caption to Text and the value, then prints.
  void PrintAt(int offsetX, int offsetY) override;

private:
  TRbSysDataType data_ = rbsTime;
  std::string text_;
};

// "Time", "Date", "Date/Time", "Page#", "Report title", "Detail count", "Detail no".
std::string RbSysDataWord(TRbSysDataType data);
