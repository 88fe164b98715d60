#pragma once
// Bands with a data loop of their own: the controller band and the sub-detail, a detail band
// over a second dataset with optional header and footer bands.
#include <memory>

#include "RbBand.h"
#include "RbController.h"

class TRbControllerBand : public TRbCustomBand {
public:
  explicit TRbControllerBand(TComponent* owner = nullptr);
  ~TRbControllerBand() override;
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TRbController& BandController() const { return *controller_; }
  TComponent* Master() const { return controller_->Master(); }
  // Refuses itself and a master whose chain leads back here; the report rebuilds its order.
  virtual void SetMaster(TComponent* master);
  bool PrintBefore() const { return controller_->PrintBefore(); }
  void SetPrintBefore(bool value);

  bool FunctionPublished = false;
  virtual std::string FunctionExpression() const { return {}; }
  virtual void PublishFunction();
  virtual void WithdrawFunction();

  void SetParentReport(TCustomBandReport* report) override;
  void SetParent(TRbControl* parent) override;
  void SetName(const std::string& name) override;

protected:
  virtual std::unique_ptr<TRbController> CreateController();

private:
  std::unique_ptr<TRbController> controller_;
};

class TRbSubDetail;

// The presence switches of a sub-detail's header and footer bands.
class TRbSubDetailGroupBands {
public:
  explicit TRbSubDetailGroupBands(TRbSubDetail& band) : band_(band) {}
  bool HasHeader() const;
  bool HasFooter() const;
  void SetHasHeader(bool value);
  void SetHasFooter(bool value);

private:
  TRbSubDetail& band_;
};

class TRbSubDetail : public TRbControllerBand {
public:
  explicit TRbSubDetail(TComponent* owner = nullptr);
  ~TRbSubDetail() override;
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TRbSubDetailGroupBands& Bands() { return bands_; }
  TRbCustomBand* HeaderBand() const { return BandController().Header(); }
  TRbCustomBand* FooterBand() const { return BandController().Footer(); }
  void SetHeaderBand(TRbCustomBand* band) { BandController().SetHeader(band); }
  void SetFooterBand(TRbCustomBand* band) { BandController().SetFooter(band); }

private:
  TRbSubDetailGroupBands bands_{*this};
};
