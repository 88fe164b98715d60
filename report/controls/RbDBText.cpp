/*
 * Prints the current record's value of one dataset field. PrepareToPrint binds the field name to a
 * field object and its index. PrintAt and GetExpandedHeight then fetch the value through
 * GetFieldString, which fills PrintText with a masked string or, for a blob, fills Lines.
 * EndPrinting drops the binding, so a later fetch gives an empty text until the next bind.
 */
#include "RbDBText.h"

#include "DateUtils.h"
#include "FloatFormat.h"
#include "expressions/RbText.h"

namespace {
// A field's text as lines: each line break (CR LF, CR or LF) ends a line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // Only a non-empty rest is added: "a\n" gives one line and an empty text gives none, while
  // "a\n\nb" keeps its empty middle line.
  if (!line.empty()) lines.push_back(line);
  return lines;
}
}  // namespace

const TClassInfo& TRbDBText::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TRbDBText>("TRbDBText", &TRbCustomLabel::StaticClassInfo())
          .String("DataField", &TRbDBText::DataField, &TRbDBText::SetDataField)
          .String("Mask", &TRbDBText::Mask, &TRbDBText::Mask)
          .Factory([](TComponent* owner) { return new TRbDBText(owner); })
          .Build();
  return info;
}

TRbDBText::TRbDBText(TComponent* owner) : TRbCustomLabel(owner) {}
TRbDBText::~TRbDBText() { Destroying(); }

void TRbDBText::SetDataField(const std::string& field) {
  dataField_ = field;
  SetCaption(field);
}

// An unbound control answers true, so the answer can change once Bind has found a numeric or date
// field.
bool TRbDBText::MirrorsAlignment() const { return !boundField_ || !boundField_->IsNumericOrDate(); }

bool TRbDBText::PrintsTextValue() const {
  return HoldsTextValue || (boundField_ && boundField_->IsStoredText());
}

void TRbDBText::Bind() {
  boundField_ = nullptr;
  boundFieldIndex_ = -1;
  fieldFound_ = false;
  holdsMemo_ = false;
  if (!dataSet_) return;
  for (int i = 0; i < dataSet_->FieldCount(); ++i) {
    IRbField* field = dataSet_->Fields(i);
    if (field && RbSameText(field->FieldName(), dataField_)) {
      boundField_ = field;
      boundFieldIndex_ = i;
      fieldFound_ = true;
      holdsMemo_ = field->IsBlob();
      // GetFieldString leaves PrintText alone for a blob, so a text from an earlier binding has to
      // be cleared here.
      if (holdsMemo_) PrintText.clear();
      return;
    }
  }
}

void TRbDBText::PrepareToPrint() {
  TRbCustomLabel::PrepareToPrint();
  Bind();
}

void TRbDBText::EndPrinting() {
  TRbCustomLabel::EndPrinting();
  boundField_ = nullptr;
  fieldFound_ = false;
  SetCaption(dataField_.empty() ? Name() : dataField_);
}

void TRbDBText::GetFieldString(std::string& text) {
  // With default fields the object is looked up again at each fetch, by the index Bind stored,
  // instead of relying on the stored pointer.
  if (fieldFound_ && dataSet_ && dataSet_->DefaultFields()) boundField_ = dataSet_->Fields(boundFieldIndex_);
  IRbField* field = boundField_;
  if (!field) {
    text.clear();
    return;
  }
  try {
    if (field->IsBlob()) {
      Lines = SplitLines(field->AsString());
      return;
    }
    // An empty mask takes the String case whatever the field's class, so the mask formatters below
    // run only with a mask to apply.
    switch (Mask.empty() ? TRbFieldClass::String : field->FieldClass()) {
      case TRbFieldClass::String:
        text = field->DisplayText();
        break;
      case TRbFieldClass::Integer:
      case TRbFieldClass::Smallint:
      case TRbFieldClass::Word:
        text = FormatFloat(Mask, static_cast<double>(field->AsInteger()));
        break;
      case TRbFieldClass::Float:
      case TRbFieldClass::Currency:
      case TRbFieldClass::BCD:
        text = FormatFloat(Mask, field->AsFloat());
        break;
      case TRbFieldClass::Date:
      case TRbFieldClass::DateTime:
        text = FormatDateTime(Mask, field->AsDateTime());
        break;
      case TRbFieldClass::Boolean:
      case TRbFieldClass::Other:
        // No mask applies to such a field: it prints as it displays.
        text = field->DisplayText();
        break;
    }
  } catch (...) {
    // An exception while reading or formatting the value ends here as an empty text and does not
    // reach the caller.
    text.clear();
  }
}

void TRbDBText::GetExpandedHeight(double& height) {
  // The fetch comes before wrapping so that the line count belongs to this record; 3 wrapped lines
  // of 40 pixels give a height of 120.
  GetFieldString(PrintText);
  WrapLines();
  height = static_cast<double>(LineHeightPixels()) * static_cast<double>(WrappedLines.size());
}

void TRbDBText::PrintAt(int offsetX, int offsetY) {
  // A continuation on the next page prints the rest of the text it started with.
  if (PrintComplete()) GetFieldString(PrintText);
  PrintLabel(offsetX, offsetY);
}
