/*
 * Breaks a label's text into lines and puts them on a canvas, into an export filter or on the
 * design surface. Changes of text, font or parent lead to WrapLines, which fills WrappedLines and,
 * under AutoSize, resizes the control; printing and design painting call it again before they read
 * those lines. PrintLabel does the work behind PrintAt and PrintClipped. NextLine and the
 * print-complete flag carry its position from one page to the next. PrintText starts as a copy of
 * the caption and is what gets printed, so one print can differ from the stored caption.
 */
#include "RbCustomLabel.h"

#include <algorithm>
#include <cstdlib>

#include "Canvas.h"
#include "Filer.h"
#include "MathUtils.h"
#include "RbBackgroundShape.h"
#include "layout/RbBand.h"
#include "layout/RbBandReport.h"
#include "output/RbPrinter.h"
#include "RbTextMetrics.h"
#include "Reader.h"
#include "Screen.h"
#include "Writer.h"
#include "common/RbRounding.h"

namespace {
// A frame line of w points in tenths of a millimetre.
double FrameLength(int points) { return RbRound(points / 72.0 * 254.0); }
}  // namespace

// The table is built once, on the first call. Enumerations travel as integers cast to and from the
// enum, so the names must stand in the order of the enum's values. The defaults repeat the member
// initialisers (AutoSize, ParentFont and WordWrap 1, AutoStretch 0); change both together.
const TClassInfo& TRbCustomLabel::StaticClassInfo() {
  using L = TRbCustomLabel;
  static const TClassInfo info =
      TClassBuilder<L>("TRbCustomLabel", &TRbPrintable::StaticClassInfo())
          .Enumeration("Alignment", {"taLeftJustify", "taRightJustify", "taCenter"},
                       [](const L& c) { return static_cast<int>(c.Alignment()); },
                       [](L& c, int v) { c.SetAlignment(static_cast<TAlignment>(v)); })
          .Default(taLeftJustify)
          .Boolean("AlignToBand", &L::AlignToBand, &L::SetAlignToBand).Default(0)
          .Boolean("AutoSize", &L::AutoSize, &L::SetAutoSize).Default(1)
          .Boolean("AutoStretch", &L::AutoStretch, &L::SetAutoStretch).Default(0)
          .Enumeration("BiDiMode", {"bdLeftToRight", "bdRightToLeft"},
                       [](const L& c) { return static_cast<int>(c.BiDiMode()); },
                       [](L& c, int v) { c.SetBiDiMode(static_cast<TRbBiDiMode>(v)); })
          .Default(rbBdLeftToRight)
          .Object("Font", &L::FontObject, &L::SetFontObject)
          .Stored([](const L& c) { return !c.ParentFont(); })
          .Boolean("ParentFont", &L::ParentFont, &L::SetParentFont).Default(1)
          .Boolean("Transparent", &L::Transparent, &L::SetTransparent).Default(0)
          .Boolean("WordWrap", &L::WordWrap, &L::SetWordWrap).Default(1)
          .Build();
  return info;
}

// The font handler is in place before the first text is set. The closing SetCaption finds no
// parent yet, so WrapLines returns at once and no lines are built until SetParent.
TRbCustomLabel::TRbCustomLabel(TComponent* owner) : TRbPrintable(owner) {
  font_.OnChange = [this] {
    // A font change from outside ends the link to the report's font; a copy made by SetParentFont
    // must not, which is why it raises settingFont_.
    if (!settingFont_) parentFont_ = false;
    RefreshLines();
  };
  SetCaption("");
}

TRbCustomLabel::~TRbCustomLabel() { Destroying(); }

void TRbCustomLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  PrintText = caption;
  WrapLines();
  Invalidate();
}

void TRbCustomLabel::SetAutoSize(bool value) {
  autoSize_ = value;
  RefreshLines();
}

void TRbCustomLabel::SetAutoStretch(bool value) {
  autoStretch_ = value;
  Invalidate();
}

// Only repaints: PaintDesign and PrintLabel both wrap again before they use the lines.
void TRbCustomLabel::SetWordWrap(bool value) {
  wordWrap_ = value;
  Invalidate();
}

void TRbCustomLabel::SetBiDiMode(TRbBiDiMode value) {
  biDiMode_ = value;
  Invalidate();
}

void TRbCustomLabel::SetFont(const TFont& font) {
  font_.Assign(font);  // OnChange clears ParentFont and rebuilds the lines
}

// Turning the flag on copies the report's font at once. Without a report only the flag is kept,
// and SetParent makes the copy when the control joins one.
void TRbCustomLabel::SetParentFont(bool value) {
  parentFont_ = value;
  if (value && ParentReport()) {
    settingFont_ = true;
    font_.Assign(ParentReport()->Font);
    settingFont_ = false;
  }
}

void TRbCustomLabel::SetAlignment(TAlignment alignment) {
  TRbPrintable::SetAlignment(alignment);
  RefreshLines();
}

// Swaps left and right under right-to-left reading and leaves centre as it is; the stored
// alignment does not change. WrapLines resizes by the stored alignment, while the text itself is
// placed by this one.
TAlignment TRbCustomLabel::DrawAlignment() const {
  if (biDiMode_ != rbBdRightToLeft || !MirrorsAlignment()) return Alignment();
  switch (Alignment()) {
    case taLeftJustify:
      return taRightJustify;
    case taRightJustify:
      return taLeftJustify;
    default:
      return taCenter;
  }
}

// A caption that is empty or still equals the name follows a renaming. The test must run before
// the base stores the new name: with name and caption both "Label1", renaming to "Title" makes the
// caption "Title", while a caption "Total" stays.
void TRbCustomLabel::SetName(const std::string& name) {
  // Not while a stream is read: the stream names the control before its caption, and an
  // empty caption is not written, so it must not turn into the name.
  const bool followsName = !IsLoading() && (caption_.empty() || caption_ == Name());
  TRbPrintable::SetName(name);
  if (followsName) SetCaption(Name());
}

// The report's font is taken before the lines are built, because widths are measured with it. This
// is also the first point at which WrapLines can do anything, since it needs a parent.
void TRbCustomLabel::SetParent(TRbControl* parent) {
  TRbPrintable::SetParent(parent);
  if (parentFont_ && ParentReport()) SetParentFont(true);
  RefreshLines();
}

void TRbCustomLabel::RefreshLines() {
  WrapLines();
  Invalidate();
}

// --- measuring and breaking

int TRbCustomLabel::MeasureWidth(const std::string& text) const {
  // Inside a report the width is scaled by the zoom, so it compares directly with Width(): 80
  // pixels at zoom 150 count as 120.
  const int width = RbMeasureTextWidth(Font(), text);
  return ParentReport() ? MulDiv(width, Zoom(), 100) : width;
}

int TRbCustomLabel::LineHeightPixels() const { return MulDiv(RbMeasureTextHeight(Font(), "W"), Zoom(), 100); }

// Reduces the three line endings to a single CR and leaves the breaking to BreakParagraph:
// "a\r\nb\nc" becomes "a\rb\rc". The CR of a CR LF pair is skipped and the LF is the one
// converted, so the pair does not yield an extra empty line.
void TRbCustomLabel::BreakText(const std::string& text, std::vector<std::string>& lines) const {
  // A line ends at CR LF, at LF alone and at CR alone: one paragraph break each.
  std::string clean;
  clean.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    clean += text[i] == '\n' ? '\r' : text[i];
  }
  BreakParagraph(std::move(clean), lines);
}

// Appends the lines of the text to the list. An empty paragraph still gives one empty line, so
// blank lines in the source keep their height on the page.
void TRbCustomLabel::BreakParagraph(std::string text, std::vector<std::string>& lines) const {
  // Each carriage return ends a paragraph of its own; what follows the last one is the last.
  for (std::size_t cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r')) {
    // The piece handed on holds no CR, so the recursion goes one level deep.
    BreakParagraph(text.substr(0, cr), lines);
    text.erase(0, cr + 1);
  }
  // With AutoSize the control takes its width from the text, so a paragraph is never broken to
  // fit.
  if (autoSize_) {
    lines.push_back(text);
    return;
  }
  const int limit = Width();
  std::string line;
  bool stop = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A word runs up to and including its space or hyphen: "well-known fact" splits into "well-",
    // "known " and "fact". The separator counts in the measured width.
    const std::size_t end = text.find_first_of("\r -", pos);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    std::string word = text.substr(pos, next - pos);
    pos = next;
    if (MeasureWidth(line + word) <= limit) {
      line += word;
      continue;
    }
    if (line.empty()) {
      // A word too wide on its own: the characters that fit strictly inside the width stay,
      // the rest of the word is dropped.
      std::size_t taken = 0;
      while (taken < word.size()) {
        // A UTF-8 character is taken whole: bytes of the form 10xxxxxx continue the one before, so
        // the two bytes C3 A9 are measured and added together.
        std::size_t len = 1;
        while (taken + len < word.size() && (static_cast<unsigned char>(word[taken + len]) & 0xC0) == 0x80) ++len;
        if (MeasureWidth(line + word.substr(taken, len)) >= limit) break;
        line += word.substr(taken, len);
        taken += len;
      }
      word.clear();
    }
    lines.push_back(line);
    line.clear();
    // The word did not fit behind the text before it and is too wide even for a line of its own.
    // It is shortened from the end, one whole UTF-8 character at a time, until it fits; unlike the
    // case above, it may fill the width exactly. What is cut off is not carried to another line.
    if (!word.empty() && MeasureWidth(word) > limit) {
      if (limit == 0) {
        word.clear();
      } else {
        while (!word.empty() && MeasureWidth(word) > limit) {
          std::size_t cut = word.size() - 1;
          while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
          word.erase(cut);
        }
      }
      lines.push_back(word);
      word.clear();
    }
    if (!wordWrap_) {
      stop = true;
    } else {
      line = word;
    }
  }
  if (!stop) lines.push_back(line);
}

// Chooses the source of the lines (PrintText, the memo lines, or the name as a design
// placeholder), then adapts the control's size. Without a parent it leaves the earlier lines
// untouched.
void TRbCustomLabel::WrapLines() {
  if (!Parent()) return;
  WrappedLines.clear();
  TCustomBandReport* report = ParentReport();
  const int minHeight = LineHeightPixels() + 1;
  if (UsesCaptionText()) {
    BreakText(PrintText, WrappedLines);
    // The control is made at least one line high even without AutoSize. The flag keeps a WrapLines
    // that runs while a length is being set from resizing again.
    if (report && !sizingInProgress_) {
      sizingInProgress_ = true;
      if (Height() < minHeight) SetPixelLength(TRbPrintableSize::HeightIx, minHeight);
      sizingInProgress_ = false;
    }
  } else if (autoSize_) {
    // Under AutoSize each memo line stays one printed line, so break characters inside it are
    // removed; the other branch may turn one memo line into several.
    for (const std::string& line : Lines) {
      std::string clean;
      for (char c : line)
        if (c != '\n' && c != '\r') clean += c;
      WrappedLines.push_back(clean);
    }
  } else {
    for (const std::string& line : Lines) BreakText(line, WrappedLines);
  }
  // An empty memo shows its name in the designer so that it stays visible there; this does not
  // happen in a run.
  if (!UsesCaptionText() && Lines.empty() && IsDesigning()) BreakText(Name(), WrappedLines);
  if (autoSize_ && report && !sizingInProgress_) {
    int width = 0;
    for (const std::string& line : WrappedLines) width = std::max(width, MeasureWidth(line));
    // The frame's sides take room inside the control, so their widths are added to the longest
    // line.
    if (Frame().DrawLeft()) width += Frame().Width();
    if (Frame().DrawRight()) width += Frame().Width();
    sizingInProgress_ = true;
    const int oldWidth = Width();
    // Right-aligned text keeps its right edge and centred text its middle while the width changes.
    // Shrinking from 100 to 60 moves the left edge by 40 for right alignment and by 20 for centre.
    if (Alignment() == taRightJustify)
      SetPixelLength(TRbPrintableSize::LeftIx, Left() + (oldWidth - width));
    else if (Alignment() == taCenter)
      SetPixelLength(TRbPrintableSize::LeftIx, Left() + (oldWidth - width) / 2);
    if (Width() != width) SetPixelLength(TRbPrintableSize::WidthIx, width);
    if ((IsDesigning() && WrappedLines.empty()) || Height() < minHeight)
      SetPixelLength(TRbPrintableSize::HeightIx, minHeight);
    sizingInProgress_ = false;
  }
}

void TRbCustomLabel::SetPixelLength(int index, int pixels) {
  // Only the length concerned changes: the others keep their exact stored values.
  Size().UsePixelsTemporarily();
  Size().Set(index, pixels);
  Size().RestoreUnits();
}

// --- the run

void TRbCustomLabel::PrepareToPrint() {
  TRbPrintable::PrepareToPrint();
  // Puts PrintText back to the caption, so a value assigned to PrintText before preparation does
  // not survive it.
  SetCaption(caption_);
}

void TRbCustomLabel::PrintAt(int offsetX, int offsetY) { PrintLabel(offsetX, offsetY); }

void TRbCustomLabel::PrintClipped(int offsetX, int offsetY) {
  // Nothing fitted on a page opened for this control: its next line prints regardless and
  // the rest is dropped, so the run cannot open pages without end.
  printOneLine_ = true;
  PrintLabel(offsetX, offsetY);
  // PrintLabel can return or finish without asking whether a line fits; the flag must not stay set
  // for a later print.
  printOneLine_ = false;
  // PrintLabel may have reported lines left over. Marking the control complete makes the next
  // print start again at its first line.
  SetPrintComplete(true);
}

// Prints from NextLine on for as long as lines fit. Positions are computed in the report's stored
// units and converted to device pixels only when drawing. The order matters: OnPrint may change
// text and font, wrapping then needs both, and the background must be down before the lines.
// Without a report or printer nothing prints.
void TRbCustomLabel::PrintLabel(int offsetX, int offsetY) {
  if (!CountsAsEnabled()) return;
  if (!RunPrinter()) PrepareToPrint();
  TCustomBandReport* report = ParentReport();
  TRbPrinter* printer = report ? report->ReportPrinter() : nullptr;
  if (!printer) return;
  TCanvas* canvas = printer->PageCanvas();
  const bool draw = report->DrawToCanvas && canvas;
  TRbExportFilter* filter = report->Exporting ? report->ExportFilter : nullptr;
  const TRbPrintableSize& size = Size();
  auto lineHeight = [&] {
    const int pixels = canvas ? canvas->TextHeight("W") : RbMeasureTextHeight(Font(), "W");
    return pixels / printer->ScaleY();
  };
  // The canvas measures the line height even when nothing is drawn on it, so it needs the label's
  // font in either case.
  if (canvas) canvas->Font = Font();
  double left = size.Stored(TRbPrintableSize::LeftIx) + offsetX;
  double top = size.Stored(TRbPrintableSize::TopIx) + offsetY;
  double height = size.Stored(TRbPrintableSize::HeightIx);
  double lineH = lineHeight();

  const std::string before = PrintText;
  bool replaced = false;
  if (OnPrint) {
    std::string value = PrintText;
    OnPrint(*this, value);
    // The handler may have changed the font or the height, so everything taken from them is read
    // again.
    if (canvas) canvas->Font = Font();
    height = size.Stored(TRbPrintableSize::HeightIx);
    lineH = lineHeight();
    if (value != PrintText) {
      PrintText = value;
      replaced = true;
    }
  }
  // WrapLines may resize the control under AutoSize; the width from before is needed below to find
  // where the text belongs.
  const double oldWidth = size.Stored(TRbPrintableSize::WidthIx);
  WrapLines();
  const double width = size.Stored(TRbPrintableSize::WidthIx);

  // A white background is handed over only where it covers something: a coloured band or the
  // page's background picture (white paper needs none).
  auto coversSomething = [&] {
    const TRbCustomBand* band = ParentBand();
    return report->BackImage() || (band && !band->TransparentBand && band->Color() != clWhite);
  };
  if (filter && !Transparent() && (Color() != clWhite || coversSomething())) {
    // The shape is a local object, so the filter can use the pointer only during the call.
    TRbBackgroundShape shape(this);
    shape.Brush.Style = bsSolid;
    shape.Brush.Color = Color();
    shape.Pen.Style = psClear;
    shape.SetColor(Color());
    shape.TRbControl::SetBounds(printer->HorzPos(left), printer->VertPos(top), printer->HorzPos(width),
                                printer->VertPos(height));
    filter->PutGraphic(&shape, shape.Left(), shape.Top());
  }
  if (draw && !Transparent()) {
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = Color();
    canvas->Pen.Width = 0;
    canvas->FillRect(TRect{printer->HorzPos(left), printer->VertPos(top), printer->HorzPos(left + width),
                           printer->VertPos(top + height)});
  }
  const double frameWidth = Frame().HasSides() ? FrameLength(Frame().Width()) : 0;
  if (Frame().DrawTop()) top += frameWidth;
  if (Frame().DrawLeft()) left += frameWidth;
  // One unit of tolerance lets a line through that misses by rounding: with height 50 and a line
  // height of 51, the first line still fits.
  double bottom = top + height + 1;
  double y = top;
  double x = left;
  // left was read before WrapLines moved the control, so the shift is repeated here. With left 100
  // and a width going from 500 to 300, x becomes 300, and adding the width below gives 600, the
  // old right edge.
  if (autoSize_ && Alignment() == taRightJustify) x = left - (width - oldWidth);
  if (autoSize_ && Alignment() == taCenter) x = left - (width - oldWidth) / 2;
  const TAlignment alignment = DrawAlignment();
  if (alignment == taRightJustify) x += width;
  if (alignment == taCenter) x += width / 2;
  if (canvas) canvas->BkMode = bkTransparent;

  // A completed control starts afresh; an incomplete one goes on at the line where the previous
  // page stopped.
  if (PrintComplete()) NextLine = 0;
  double growth = 0;
  bool grown = false;
  TRbCustomBand* band = ParentBand();
  // Decides whether one more line may print, and acts on it: it uses up the one-line permission of
  // PrintClipped, or makes the band grow by a line.
  auto fits = [&] {
    if (printOneLine_) {
      printOneLine_ = false;
      return true;
    }
    if (bottom >= y + lineH) return true;
    if (!autoStretch_ || !band || !band->CanExpand(lineH)) return false;
    // Only the strip between the old and the new growth is filled, because filling the whole cell
    // would cover the lines already printed.
    const double previous = growth;
    band->ExpandBy(growth, grown, lineH);
    bottom = top + height + 1 + growth;
    if (draw && !Transparent()) {
      canvas->Brush.Style = bsSolid;
      canvas->Brush.Color = Color();
      canvas->FillRect(TRect{printer->HorzPos(left), printer->VertPos(top + height + previous),
                             printer->HorzPos(left + width), printer->VertPos(top + height + growth)});
    }
    return true;
  };
  // The index is tested before fits() because fits() has side effects: asked after the last line,
  // it could expand the band for nothing.
  while (NextLine >= 0 && NextLine < static_cast<int>(WrappedLines.size()) && fits()) {
    const std::string& line = WrappedLines[static_cast<std::size_t>(NextLine)];
    if (draw && !line.empty()) {
      // The cell's top edge is the reference point; right and centre text end or centre on x.
      int deviceX = printer->HorzPos(x);
      const int textWidth = canvas->TextWidth(line);
      if (alignment == taRightJustify) deviceX -= textWidth;
      if (alignment == taCenter) deviceX -= textWidth / 2;
      canvas->TextOut(deviceX, printer->VertPos(y), line);
    }
    // The filter receives empty lines too, with the anchor x and the alignment, in report units
    // rather than device pixels.
    if (filter) {
      if (PrintsTextValue())
        filter->PutTextValue(Font(), Color(), x, y, alignment, line);
      else
        filter->PutText(Font(), Color(), x, y, alignment, line);
    }
    y += lineH;
    ++NextLine;
    // Goes up by one for each printed line and is not reset between prints, so an unchanged
    // Progress() means that no line came out.
    ++progress_;
  }
  const bool linesLeft = NextLine < static_cast<int>(WrappedLines.size());
  // Lines left over continue on another page only with AutoStretch; otherwise the control counts
  // as complete and they are dropped.
  SetPrintComplete(!(linesLeft && autoStretch_));
  if (canvas) canvas->ResetClip();
  // The handler's text holds for this print alone.
  if (replaced) PrintText = before;

  // The frame comes last because only now is the growth known that its bottom edge must enclose.
  if ((report->DrawToCanvas || report->Exporting) && canvas && Frame().HasSides()) {
    const TRect r{printer->HorzPos(left - frameWidth), printer->VertPos(top - frameWidth),
                  printer->HorzPos(left + width), printer->VertPos(top + height + growth)};
    Frame().DrawFrame(*canvas, r, printer->ScaleX(), printer->ScaleY());
    if (filter) Frame().ExportFrame(*filter, r, printer->ScaleX(), printer->ScaleY());
  }
}

// --- design view

void TRbCustomLabel::PaintDesign(TCanvas& canvas) {
  if (IsPrinting()) return;
  TFont font = Font();
  // The font is scaled by the zoom for the screen only: 10 points at zoom 150 are drawn as 15, and
  // the label's own font stays as it is.
  font.SetSize(RbRound(font.Size() * Zoom() / 100.0));
  canvas.Font = font;
  TRbPrintable::PaintDesign(canvas);
  WrapLines();
  if (!Transparent()) {
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Color();
    canvas.FillRect(TRect{0, 0, Width(), Height()});
    // The fill would hide the frame the base drew: it is drawn again on top.
    const double scale = Zoom() * Screen->PixelsPerInch() / 254.0 / 100.0;
    Frame().DrawFrame(canvas, TRect{0, 0, Width() - 1, Height() - 1}, scale, scale);
  }
  // Converts the frame width from points to zoomed screen pixels: 3 points at 96 pixels per inch
  // and zoom 100 give 4.
  const int offset = RbRound(Zoom() * (Frame().Width() / 72.0 * Screen->PixelsPerInch()) / 100.0);
  int y = Frame().DrawTop() ? offset : 0;
  const int left = Frame().DrawLeft() ? offset : 0;
  const int step = canvas.TextHeight("W");
  const TAlignment alignment = DrawAlignment();
  canvas.BkMode = bkTransparent;
  for (const std::string& line : WrappedLines) {
    int x = left;
    if (alignment == taRightJustify) x = Width() - canvas.TextWidth(line);
    if (alignment == taCenter) x = (Width() - canvas.TextWidth(line)) / 2;
    canvas.TextOut(x, y, line);
    y += step;
  }
}

// --- stored forms

void TRbCustomLabel::DefineProperties(TFiler& filer) {
  TRbPrintable::DefineProperties(filer);
  // The reader only notes the size; Loaded applies it once the whole control has been read.
  filer.DefineProperty(
      "FontSize", [this](TReader& reader) { StoredFontSize = static_cast<int>(reader.ReadInteger()); },
      [this](TWriter& writer) { writer.WriteInteger(Font().Size()); }, true);
}

void TRbCustomLabel::Loaded() {
  TRbPrintable::Loaded();
  if (StoredFontSize > 0) {
    // SetSize can fire OnChange, which clears ParentFont, so the flag is saved and put back.
    const bool parent = parentFont_;
    font_.SetSize(StoredFontSize);
    parentFont_ = parent;
  }
  RefreshLines();
}
