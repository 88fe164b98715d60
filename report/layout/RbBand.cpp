/*
 * Handles the design-time and loading side of report bands: their place in a report, their size,
 * their links to other bands and their painting. SetParent ties a band to its report, which keeps
 * the list of bands and lays them out. Sizes flow both ways between the control's pixel bounds and
 * size_, and SetBounds tells by flags which side started a change. Links between bands are checked
 * for circles before they are stored, and free notifications tell a band when a linked one goes
 * away.
 */
#include "RbBand.h"

#include <cstdlib>

#include "Canvas.h"
#include "Dialogs.h"
#include "RbBandReport.h"
#include "RbDesignScheme.h"
#include "controls/RbPrintable.h"
#include "common/RbResStrings.h"
#include "Screen.h"

// Adds the type's number to the first resource id, so the captions must stand in the order of
// TRbBandType without gaps: rbDetail is 2 and takes the second id after rsRbBandTitle. The
// prefixes below follow the same rule.
std::string RbBandTypeCaption(TRbBandType type) { return RbResString(TRbResId(static_cast<int>(rsRbBandTitle) + static_cast<int>(type))); }
std::string RbBandTypePrefix(TRbBandType type) { return RbResString(TRbResId(static_cast<int>(rsRbPrefixTitle) + static_cast<int>(type))); }

bool RbBandTypeIsFullWidth(TRbBandType type) {
  return type == rbTitle || type == rbPageHeader || type == rbPageFooter || type == rbSummary || type == rbOverlay;
}

namespace {
const std::vector<std::string>& BandTypeNames() {
  // The position in this list is the enumeration value, so the order must match TRbBandType.
  static const std::vector<std::string> names{"rbTitle",       "rbPageHeader",  "rbDetail",      "rbPageFooter",
                                              "rbSummary",     "rbGroupHeader", "rbGroupFooter", "rbSubDetail",
                                              "rbColumnHeader", "rbOverlay",    "rbChild"};
  return names;
}
}  // namespace

const TClassInfo& TRbCustomBand::StaticClassInfo() {
  // Size and Frame have no setter: they are reached through a pointer and changed in place.
  // LinkBand goes through SetLinkBand, so a link set by property gets the circle check as well.
  static const TClassInfo info =
      TClassBuilder<TRbCustomBand>("TRbCustomBand", &TRbControl::StaticClassInfo())
          .Object("Size", &TRbCustomBand::SizeObject, nullptr)
          .Object("Frame", [](const TRbCustomBand& c) { return const_cast<TRbFrame*>(&c.Frame()); }, nullptr)
          .Boolean("AlignToBottom", &TRbCustomBand::AlignToBottom, &TRbCustomBand::AlignToBottom).Default(0)
          .Boolean("TransparentBand", &TRbCustomBand::TransparentBand, &TRbCustomBand::TransparentBand).Default(0)
          .Boolean("ForceNewColumn", &TRbCustomBand::ForceNewColumn, &TRbCustomBand::ForceNewColumn).Default(0)
          .Boolean("ForceNewPage", &TRbCustomBand::ForceNewPage, &TRbCustomBand::ForceNewPage).Default(0)
          .Boolean("PreCaluculateBandHeight", &TRbCustomBand::PreCaluculateBandHeight,
                   &TRbCustomBand::PreCaluculateBandHeight).Default(0)
          .Boolean("KeepOnOnePage", &TRbCustomBand::KeepOnOnePage, &TRbCustomBand::KeepOnOnePage).Default(0)
          .Object("LinkBand", &TRbCustomBand::LinkBand, &TRbCustomBand::SetLinkBand)
          .Build();
  return info;
}

TRbCustomBand::TRbCustomBand(TComponent* owner) : TRbBasePanel(owner) {
  // Lets size_ resize the control while the position stays as it is.
  size_.ResizeBand = [this](int width, int height) { SetBounds(Left(), Top(), width, height); };
  SetColor(clWhite);
  // The base version is called on purpose: the override would also write to size_ and ask the
  // report for a layout.
  TRbControl::SetBounds(0, 0, 0, 40);
}

TRbCustomBand::~TRbCustomBand() {
  Destroying();
  // Takes the band off the report's list, which would otherwise keep a pointer to a destroyed
  // object.
  if (parentReport_) parentReport_->UnregisterBand(this);
  parentReport_ = nullptr;
}

void TRbCustomBand::ReorderReport() {
  if (parentReport_) {
    // The order is rebuilt first, because the layout that follows depends on it.
    parentReport_->RebuildBandOrder();
    parentReport_->LayoutBands();
  }
}

void TRbCustomBand::ChangeBandType(TRbBandType type) {
  if (type == bandType_) return;
  bandType_ = type;
  ReorderReport();
}

// Hands the verdict back, so that a setter can show the message and leave in one statement.
bool TRbCustomBand::RefuseCircular(bool circular) const {
  if (circular && IsDesigning()) ShowMessage(RbResString(rsRbCircularLink));
  return circular;
}

void TRbCustomBand::SetLinkBand(TRbCustomBand* band) {
  bool circular = false;
  int steps = 0;
  // Follows the links from the new band. If A already links to B, then B.SetLinkBand(A) visits A,
  // then B itself, and is refused; linking a band to itself fails at the first step. The step
  // limit ends the walk in a circle that does not contain this band.
  for (const TRbCustomBand* b = band; b && steps < 10000; b = b->linkBand_, ++steps)
    if (b == this) circular = true;
  if (RefuseCircular(circular)) return;
  if (linkBand_) linkBand_->RemoveFreeNotification(this);
  linkBand_ = band;
  // Asks to be told when the linked band is destroyed; Notification then clears linkBand_.
  if (band) band->FreeNotification(this);
}

void TRbCustomBand::Notification(TComponent* component, TOperation operation) {
  TRbBasePanel::Notification(component, operation);
  if (operation == opRemove && component == linkBand_) linkBand_ = nullptr;
}

void TRbCustomBand::SetParentReport(TCustomBandReport* report) { parentReport_ = report; }

void TRbCustomBand::SetParent(TRbControl* parent) {
  // Bands do not nest: a band dropped on a band goes to that band's parent.
  if (auto* band = dynamic_cast<TRbCustomBand*>(parent)) parent = band->Parent();
  // A band that moves to another parent leaves its old report first, so that it is not listed in
  // two reports.
  if (auto* old = dynamic_cast<TCustomBandReport*>(Parent()); old && old != parent) {
    old->UnregisterBand(this);
    parentReport_ = nullptr;
  }
  TRbBasePanel::SetParent(parent);
  if (auto* report = dynamic_cast<TCustomBandReport*>(parent)) {
    SetParentReport(report);
    size_.SelectUnits(report->Units());
    // A font size can be negative, and only its magnitude is wanted here.
    size_.ReportFontSize = std::abs(report->Font.Size());
    report->RegisterBand(this);
    SetZoom(report->Zoom());
  }
}

// Takes one of three paths. While loading, only the height is noted. When size_ or the report's
// layout drives the change, the bounds are applied as given and size_ is not written. Otherwise
// the change comes from outside, and the new height is carried over into size_.
void TRbCustomBand::SetBounds(int left, int top, int width, int height) {
  if (IsLoading()) {
    // 40 is the initial StreamedHeight, so it need not be noted. Loaded applies a noted height
    // later.
    if (height != 40) StreamedHeight = height;
    return;
  }
  if (size_.ApplyingToControl || LayoutUpdating) {
    TRbControl::SetBounds(left, top, width, height);
    if (size_.ApplyingToControl) {
      // Skipped while LayoutUpdating is set, so that a running layout does not start another one.
      if (!LayoutUpdating && parentReport_) parentReport_->LayoutBands();
      for (TRbControl* child : Children())
        if (auto* printable = dynamic_cast<TRbPrintable*>(child); printable && printable->AlignToBand())
          printable->ControllerNotification(this, 2);
    }
    return;
  }
  const bool moved = left != Left() || top != Top();
  // The requested width is ignored on this path; the band keeps its current one.
  TRbControl::SetBounds(left, top, Width(), height);
  // The height passed in is in pixels, so size_ must count in pixels for the comparison and the
  // assignment. RestoreUnits has to follow, or size_ would stay in pixels.
  size_.UsePixelsTemporarily();
  if (size_.Height() != height) size_.SetHeight(height);
  size_.RestoreUnits();
  // A changed position is followed by a new layout, in which the report places its bands again.
  if (moved) {
    size_.ApplyToControl();
    if (parentReport_) parentReport_->LayoutBands();
  }
  if (parentReport_) parentReport_->RequestDesignRepaint();
}

void TRbCustomBand::SetZoom(int zoom) {
  // Zero is ignored and the earlier zoom stays.
  if (zoom == 0) return;
  TRbBasePanel::SetZoom(zoom);
  size_.Zoom = zoom;
  size_.ApplyZoom();
}

void TRbCustomBand::Loaded() {
  TRbBasePanel::Loaded();
  size_.AfterLoading();
  // Falls back on the noted height only if the control still has the initial 40. With a streamed
  // height of 60 and no change by AfterLoading, the band becomes 60 high. IsLoading() must be
  // false by now, or SetBounds would merely note the height again.
  if (StreamedHeight != 40 && Height() == 40) SetBounds(Left(), Top(), Width(), StreamedHeight);
}

// The link is stored only in the child, so the child is found by searching the report's bands; the
// first match counts.
TRbCustomBand* TRbCustomBand::FindChildBand() const {
  if (!parentReport_) return nullptr;
  for (TRbCustomBand* band : parentReport_->BandList())
    if (auto* child = dynamic_cast<TRbChildBand*>(band); child && child->ParentBand() == this) return child;
  return nullptr;
}

void TRbCustomBand::SetHasChild(bool value) {
  TRbCustomBand* child = FindChildBand();
  if (value && !child) {
    auto* band = new TRbChildBand(Owner());
    // SetParent must come first: SetParentBand ignores a band that has no report and is not
    // loading.
    band->SetParent(Parent());
    band->SetParentBand(this);
  } else if (!value && child) {
    // Keeps the chain whole: with A, its child B and B's child C, removing B hands C to A before B
    // is deleted. A then still has a child.
    if (auto* grandchild = dynamic_cast<TRbChildBand*>(child->FindChildBand())) grandchild->SetParentBand(this);
    delete child;
  }
}

void TRbCustomBand::PaintDesign(TCanvas& canvas) {
  TRbBasePanel::PaintDesign(canvas);
  const TRbDesignScheme& scheme = RbDesignScheme();
  if (parentReport_) {
    FontSize = std::abs(parentReport_->Font.Size());
    if (parentReport_->Page().Ruler()) PaintRulers(canvas, parentReport_->Units());
  }
  const int w = Width(), h = Height();
  canvas.Pen.Width = 1;
  canvas.Pen.Color = scheme.BandOutlineColor;
  canvas.Pen.Style = scheme.BandOutlineStyle;
  canvas.Brush.Style = bsClear;
  canvas.MoveTo(0, 0);
  // The last pixel inside the band is at w - 1 and h - 1; lines at w or h would fall outside.
  canvas.LineTo(w - 1, 0);
  canvas.LineTo(w - 1, h - 1);
  canvas.LineTo(0, h - 1);
  canvas.LineTo(0, 0);
  // Pixels per tenth of a millimetre: an inch has 254 of them, and zoom_ is a percentage. At zoom
  // 100 and 96 pixels per inch the scale is about 0.378, so 10 mm take about 38 pixels.
  const double scale = zoom_ * Screen->PixelsPerInch() / 254.0 / 100.0;
  frame_.DrawFrame(canvas, TRect{0, 0, w, h}, scale, scale);
  // Set again because the frame was drawn on the same canvas; the caption comes last and lies on
  // top.
  canvas.Brush.Style = bsClear;
  canvas.Pen.Style = psSolid;
  canvas.Font = scheme.RulerFont();
  canvas.TextOut(2, h - canvas.TextHeight("W") - 4, BandCaption());
}

// --- TRbBand and TRbChildBand

const TClassInfo& TRbBand::StaticClassInfo() {
  // The default rbTitle must equal the initial value of bandType_.
  static const TClassInfo info =
      TClassBuilder<TRbBand>("TRbBand", &TRbCustomBand::StaticClassInfo())
          .Enumeration("BandType", BandTypeNames(), &TRbBand::BandType, &TRbBand::SetBandType).Default(rbTitle)
          .Factory([](TComponent* owner) { return new TRbBand(owner); })
          .Build();
  return info;
}

TRbBand::TRbBand(TComponent* owner) : TRbCustomBand(owner) {}

const TClassInfo& TRbChildBand::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TRbChildBand>("TRbChildBand", &TRbCustomBand::StaticClassInfo())
          .Object("ParentBand", &TRbChildBand::ParentBand, &TRbChildBand::SetParentBand)
          .Factory([](TComponent* owner) { return new TRbChildBand(owner); })
          .Build();
  return info;
}

// Set in the body because bandType_ belongs to the base class, which a derived initializer list
// cannot reach.
TRbChildBand::TRbChildBand(TComponent* owner) : TRbCustomBand(owner) { bandType_ = rbChild; }

// Called while the object is still a TRbChildBand; once this body ends, virtual calls no longer
// reach its overrides.
TRbChildBand::~TRbChildBand() { Destroying(); }

void TRbChildBand::SetParentBand(TRbCustomBand* band) {
  if (band == parentBand_) return;
  // During loading a parent band is accepted even without a report; ReorderReport then does
  // nothing.
  if (!ParentReport() && !IsLoading()) return;
  bool circular = false;
  int steps = 0;
  // Climbs from the new parent through the parents of child bands and ends at the first band of
  // another class. If C is a child of B, making C the parent of B meets B on the way and is
  // refused.
  for (const TRbCustomBand* b = band; b && steps < 10000; ++steps) {
    if (b == this) circular = true;
    auto* child = dynamic_cast<const TRbChildBand*>(b);
    b = child ? child->parentBand_ : nullptr;
  }
  if (RefuseCircular(circular)) return;
  if (parentBand_) parentBand_->RemoveFreeNotification(this);
  parentBand_ = band;
  if (band) band->FreeNotification(this);
  // The child's place follows its parent, so a new parent means a new band order.
  ReorderReport();
}

void TRbChildBand::Notification(TComponent* component, TOperation operation) {
  TRbCustomBand::Notification(component, operation);
  if (operation == opRemove && component == parentBand_) SetParentBand(nullptr);
}
