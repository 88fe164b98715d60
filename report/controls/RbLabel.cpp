/*
 * Implements two text controls on the common label base: one publishes its caption as its text,
 * the other holds a list of lines. The second blanks its caption to print, and streams its lines
 * through DefineProperties as a list of strings.
 */
#include "RbLabel.h"

#include "Filer.h"
#include "editors/RbLabelEditor.h"
#include "Reader.h"
#include "Writer.h"

const TClassInfo& TRbLabel::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TRbLabel>("TRbLabel", &TRbCustomLabel::StaticClassInfo())
          .String("Caption", &TRbLabel::Caption, &TRbLabel::SetCaption)
          .Factory([](TComponent* owner) { return new TRbLabel(owner); })
          .Build();
  return info;
}

TRbLabel::TRbLabel(TComponent* owner) : TRbCustomLabel(owner) {}
TRbLabel::~TRbLabel() { Destroying(); }

std::unique_ptr<TRbPrintableEditor> TRbLabel::CreateEditor() { return std::make_unique<TRbLabelEditor>(this); }

const TClassInfo& TRbMemo::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TRbMemo>("TRbMemo", &TRbCustomLabel::StaticClassInfo())
                                     .Factory([](TComponent* owner) { return new TRbMemo(owner); })
                                     .Build();
  return info;
}

TRbMemo::TRbMemo(TComponent* owner) : TRbCustomLabel(owner) {}
TRbMemo::~TRbMemo() { Destroying(); }

void TRbMemo::SetLines(const std::vector<std::string>& lines) {
  Lines = lines;
  // The wrapped lines are derived from Lines, so they are renewed before the repaint; assigning
  // Lines directly skips both steps.
  WrapLines();
  Invalidate();
}

void TRbMemo::GetExpandedHeight(double& height) {
  // Wraps again before counting, so the height does not rest on an older wrap: 4 wrapped lines of
  // 30 pixels give 120.
  WrapLines();
  height = static_cast<double>(LineHeightPixels()) * static_cast<double>(WrappedLines.size());
}

void TRbMemo::PrintAt(int offsetX, int offsetY) {
  SetCaption("");
  PrintLabel(offsetX, offsetY);
  // The caption becomes the control's name, not whatever it held before printing.
  SetCaption(Name());
}

void TRbMemo::PaintDesign(TCanvas& canvas) {
  // A memo without lines keeps its caption and paints that.
  if (!Lines.empty()) SetCaption("");
  TRbCustomLabel::PaintDesign(canvas);
}

void TRbMemo::DefineProperties(TFiler& filer) {
  TRbCustomLabel::DefineProperties(filer);
  filer.DefineProperty(
      "Lines",
      [this](TReader& reader) {
        std::vector<std::string> lines;
        reader.ReadListBegin();
        while (!reader.EndOfList()) lines.push_back(reader.ReadString());
        reader.ReadListEnd();
        // The list is read to its end first, so wrapping and repainting happen once.
        SetLines(lines);
      },
      [this](TWriter& writer) {
        writer.WriteListBegin();
        for (const std::string& line : Lines) writer.WriteString(line);
        writer.WriteListEnd();
      },
      !Lines.empty());
}
