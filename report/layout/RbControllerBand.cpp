/*
 * Gives a band a data loop of its own by holding a controller whose detail is the band itself.
 * Master and print position are forwarded to that controller, after which the report reorders its
 * bands. The function entry a band publishes in its report follows the band's name: it is
 * withdrawn under the old name and defined again under the new one. The sub-detail adds header and
 * footer bands, which the controller holds and a small helper creates or deletes.
 */
#include "RbControllerBand.h"

#include "RbBandReport.h"

// --- TRbControllerBand

const TClassInfo& TRbControllerBand::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TRbControllerBand>("TRbControllerBand", &TRbCustomBand::StaticClassInfo())
          .Object("Master", &TRbControllerBand::Master, &TRbControllerBand::SetMaster)
          .Boolean("PrintBefore", &TRbControllerBand::PrintBefore, &TRbControllerBand::SetPrintBefore).Default(0)
          .Build();
  return info;
}

TRbControllerBand::TRbControllerBand(TComponent* owner) : TRbCustomBand(owner) {
  // A virtual call in a constructor runs this class's CreateController, so an override in a
  // derived class is not reached.
  controller_ = CreateController();
}

TRbControllerBand::~TRbControllerBand() {
  Destroying();
  // Derived parts are already gone here, so this runs this class's WithdrawFunction, not an
  // override.
  if (FunctionPublished) WithdrawFunction();
}

std::unique_ptr<TRbController> TRbControllerBand::CreateController() {
  auto controller = std::make_unique<TRbController>(this, nullptr);
  controller->SetDetail(this);
  return controller;
}

void TRbControllerBand::SetMaster(TComponent* master) {
  if (master == this) return;
  // Following the masters of controller bands from the new one must not lead back here.
  bool circular = false;
  // The step limit ends the walk when the masters form a loop that does not contain this band.
  int steps = 0;
  for (TComponent* m = master; m && steps < 10000; ++steps) {
    // If A already has B as master, B.SetMaster(A) goes from A to B and is caught here.
    if (m == this) circular = true;
    auto* band = dynamic_cast<TRbControllerBand*>(m);
    m = band ? band->Master() : nullptr;
  }
  if (RefuseCircular(circular)) return;
  controller_->SetMaster(master);
  ReorderReport();
}

void TRbControllerBand::SetPrintBefore(bool value) {
  if (value == controller_->PrintBefore()) return;
  controller_->SetPrintBefore(value);
  ReorderReport();
}

void TRbControllerBand::SetParentReport(TCustomBandReport* report) {
  TRbCustomBand::SetParentReport(report);
  controller_->ParentReport = report;
  if (report && !FunctionPublished) PublishFunction();
}

void TRbControllerBand::SetParent(TRbControl* parent) {
  TRbCustomBand::SetParent(parent);
  if (!Master() && ParentReport()) SetMaster(ParentReport());
}

void TRbControllerBand::SetName(const std::string& name) {
  // Must come before the base call: the entry is removed by Name(), which still has to be the old
  // name.
  if (FunctionPublished) WithdrawFunction();
  TRbCustomBand::SetName(name);
  if (ParentReport()) PublishFunction();
}

void TRbControllerBand::PublishFunction() {
  // With the default empty FunctionExpression nothing is published and the flag stays false.
  if (!ParentReport() || FunctionExpression().empty() || Name().empty()) return;
  ParentReport()->Functions().DefineEntry(Name(), FunctionExpression());
  FunctionPublished = true;
}

void TRbControllerBand::WithdrawFunction() {
  if (ParentReport()) ParentReport()->Functions().RemoveEntry(Name());
  FunctionPublished = false;
}

// --- TRbSubDetail

const TClassInfo& TRbSubDetail::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TRbSubDetail>("TRbSubDetail", &TRbControllerBand::StaticClassInfo())
          .Object("HeaderBand", &TRbSubDetail::HeaderBand, &TRbSubDetail::SetHeaderBand)
          .Object("FooterBand", &TRbSubDetail::FooterBand, &TRbSubDetail::SetFooterBand)
          .Factory([](TComponent* owner) { return new TRbSubDetail(owner); })
          .Build();
  return info;
}

TRbSubDetail::TRbSubDetail(TComponent* owner) : TRbControllerBand(owner) { bandType_ = rbSubDetail; }

TRbSubDetail::~TRbSubDetail() { Destroying(); }

bool TRbSubDetailGroupBands::HasHeader() const { return band_.HeaderBand() != nullptr; }
bool TRbSubDetailGroupBands::HasFooter() const { return band_.FooterBand() != nullptr; }

void TRbSubDetailGroupBands::SetHasHeader(bool value) {
  TCustomBandReport* report = band_.ParentReport();
  // Without a report there is nothing to create the band, so true is ignored; true with a header
  // present adds no second one.
  if (value && !band_.HeaderBand() && report) {
    band_.SetHeaderBand(report->AddNewBand(rbGroupHeader));
    report->RebuildBandOrder();
    report->LayoutBands();
  } else if (!value && band_.HeaderBand()) {
    delete band_.HeaderBand();
  }
}

void TRbSubDetailGroupBands::SetHasFooter(bool value) {
  TCustomBandReport* report = band_.ParentReport();
  if (value && !band_.FooterBand() && report) {
    band_.SetFooterBand(report->AddNewBand(rbGroupFooter));
    report->RebuildBandOrder();
    report->LayoutBands();
  } else if (!value && band_.FooterBand()) {
    delete band_.FooterBand();
  }
}
