#pragma once
// The DB text prints the value of a dataset field, formatted by a mask that depends on the
// field's type; a memo or blob field prints as lines.
#include "RbCustomLabel.h"
#include "data/RbDataSet.h"

class TRbDBText : public TRbCustomLabel {
public:
  explicit TRbDBText(TComponent* owner = nullptr);
  ~TRbDBText() override;
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // Not owned: the dataset outlives the control or is set to none before it goes.
  IRbDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(IRbDataSet* dataSet) { dataSet_ = dataSet; }
  const std::string& DataField() const { return dataField_; }
  // Also the caption, so that the designer shows the field name.
  void SetDataField(const std::string& field);
  std::string Mask;

  IRbField* BoundField() const { return boundField_; }
  int BoundFieldIndex() const { return boundFieldIndex_; }
  bool FieldFound() const { return fieldFound_; }
  bool HoldsMemo() const { return holdsMemo_; }

  // The text printing would give for the current record; a memo or blob field loads Lines
  // instead and leaves `text` unchanged.
  void GetFieldString(std::string& text) override;

  // A stored text or memo field's value stays a text wherever it is exported.
  bool PrintsTextValue() const override;
  bool UsesCaptionText() const override { return !holdsMemo_; }
  bool GrowsWithContent() const override { return true; }
  void GetExpandedHeight(double& height) override;
  void PrepareToPrint() override;
  void PrintAt(int offsetX, int offsetY) override;
  void EndPrinting() override;

protected:
  bool MirrorsAlignment() const override;

private:
  void Bind();

  IRbDataSet* dataSet_ = nullptr;
  std::string dataField_;
  IRbField* boundField_ = nullptr;
  int boundFieldIndex_ = -1;
  bool fieldFound_ = false;
  bool holdsMemo_ = false;
};
