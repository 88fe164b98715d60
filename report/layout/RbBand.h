#pragma once
// Bands: horizontal strips of the page that carry printable controls. The band type decides
// when a band prints; PrintSelf prints one band at the report's layout position, with forced
// breaks, the room check, its background, its controls in passes across breaks, its frame,
// the lines that span its height, its events and its child band.
#include <functional>
#include <string>

#include "Geometry.h"
#include "RbBandExpansion.h"
#include "RbBandSize.h"
#include "RbBasePanel.h"
#include "RbPageFlow.h"

class TCustomBandReport;
class TRbCustomController;

enum TRbBandType : int {
  rbTitle,
  rbPageHeader,
  rbDetail,
  rbPageFooter,
  rbSummary,
  rbGroupHeader,
  rbGroupFooter,
  rbSubDetail,
  rbColumnHeader,
  rbOverlay,
  rbChild,
};

// "Title", "Page Header", ...; and the name prefix of a new band ("TitleBand", ...).
std::string RbBandTypeCaption(TRbBandType type);
std::string RbBandTypePrefix(TRbBandType type);
// Types laid out over the full printable width (the others take one column).
bool RbBandTypeIsFullWidth(TRbBandType type);

class TRbCustomBand : public TRbBasePanel {
public:
  explicit TRbCustomBand(TComponent* owner = nullptr);
  ~TRbCustomBand() override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  using TBeforePrint = std::function<void(TRbCustomBand& sender, bool& printBand)>;
  using TAfterPrint = std::function<void(TRbCustomBand& sender, bool bandPrinted)>;
  TBeforePrint BeforePrint;
  TAfterPrint AfterPrint;

  TRbBandType BandType() const { return bandType_; }
  // Changes the type; the report rebuilds its band order and lays its bands out.
  void ChangeBandType(TRbBandType type);
  TRbBandSize& Size() { return size_; }
  const TRbBandSize& Size() const { return size_; }
  TRbBandSize* SizeObject() const { return const_cast<TRbBandSize*>(&size_); }

  bool AlignToBottom = false;
  bool TransparentBand = false;
  bool ForceNewColumn = false;
  bool ForceNewPage = false;
  bool PreCaluculateBandHeight = false;
  bool KeepOnOnePage = false;

  TRbCustomBand* LinkBand() const { return linkBand_; }
  // Refuses a band whose link chain leads back here (a message at design time).
  void SetLinkBand(TRbCustomBand* band);

  TCustomBandReport* ParentReport() const { return parentReport_; }
  virtual std::string BandCaption() const { return RbBandTypeCaption(bandType_); }
  virtual std::string BandNamePrefix() const { return RbBandTypePrefix(bandType_); }
  virtual void SetParentReport(TCustomBandReport* report);

  // Run-time printing.
  void PrintSelf();
  // The height the band needs with its growing controls expanded (tenths of a millimetre).
  double NeededHeight();
  // The band's height with every band linked to it (tenths of a millimetre).
  double LinkedHeight() const;
  bool CanExpand(double amount) const;
  bool ExpandBy(double& newExpansion, bool& controlHasGrown, double amount);
  double Expansion() const { return expansion_.Expansion; }
  TRect BandRect;
  TRbCustomController* NotifyController = nullptr;

  TRbCustomBand* FindChildBand() const;
  bool HasChild() const { return FindChildBand() != nullptr; }
  void SetHasChild(bool value);

  bool LayoutUpdating = false;
  int StreamedHeight = 40;

  // The band as the page flow sees it.
  TRbFlowBand& Flow() { return flow_; }

  void SetParent(TRbControl* parent) override;
  void SetBounds(int left, int top, int width, int height) override;
  void SetZoom(int zoom) override;
  void PaintDesign(TCanvas& canvas) override;

protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  // Refuses a circular link: a message at design time, silently at run time.
  bool RefuseCircular(bool circular) const;
  void ReorderReport();

  TRbBandType bandType_ = rbTitle;

private:
  class FlowView : public TRbFlowBand {
  public:
    explicit FlowView(TRbCustomBand& band) : band_(band) {}
    double Height() const override { return band_.size_.StoredHeight(); }
    double Width() const override { return band_.size_.StoredWidth(); }
    bool AlignToBottom() const override { return band_.AlignToBottom; }
    void PrintSelf() override { band_.PrintSelf(); }

  private:
    TRbCustomBand& band_;
  };
  friend class TRbBandPrinting;

  TRbBandSize size_;
  TRbBandExpansion expansion_;
  TRbCustomBand* linkBand_ = nullptr;
  TCustomBandReport* parentReport_ = nullptr;
  FlowView flow_{*this};
};

// A band of a chosen type.
class TRbBand : public TRbCustomBand {
public:
  explicit TRbBand(TComponent* owner = nullptr);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  void SetBandType(TRbBandType type) { ChangeBandType(type); }
};

// A band printed right after its parent band.
class TRbChildBand : public TRbCustomBand {
public:
  explicit TRbChildBand(TComponent* owner = nullptr);
  ~TRbChildBand() override;
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TRbCustomBand* ParentBand() const { return parentBand_; }
  // Taken only once the band belongs to a report, and refused when circular.
  void SetParentBand(TRbCustomBand* band);
  // Sets the type for the time the band prints as part of a page footer.
  void PrintAsType(TRbBandType type) { bandType_ = type; }

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TRbCustomBand* parentBand_ = nullptr;
};
