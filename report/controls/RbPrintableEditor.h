#pragma once
// The design-time descriptor of a printable control that editors extend: the control it
// describes and what an editor reads and sets on it. The base answers neutral values and
// edits nothing.
#include <string>

#include "Color.h"
#include "Graphics.h"
#include "export/RbExportFilter.h"

class TRbPrintable;

class TRbPrintableEditor {
public:
  explicit TRbPrintableEditor(TRbPrintable* control) : DescriptorControl(control) {}
  virtual ~TRbPrintableEditor() = default;

  virtual TColor EditorColor() const { return 0; }
  virtual const TFont* EditorFont() const { return nullptr; }
  virtual std::string EditedClass() const { return "TRbPrintable"; }
  virtual std::string EditorValue() const { return {}; }
  virtual std::string GlyphResourceName() const { return {}; }
  virtual std::string ControlKindName() const { return {}; }
  virtual TAlignment EditorAlignment() const { return taLeftJustify; }
  virtual void SetEditorAlignment(TAlignment) {}
  virtual void SetEditorColor(TColor color) = 0;
  virtual void SetEditorFont(const TFont& font) = 0;
  virtual void SetEditorValue(const std::string& text) = 0;
  // Whether the user confirmed the edit.
  virtual bool EditProperties() = 0;

  TRbPrintable* DescriptorControl;
};
