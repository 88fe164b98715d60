#pragma once
// TxPlotLayoutManager: the plot's layout objects (axes, legends, labels, toolbars, tables,
// data views) in the rows around the data view. It keeps per side the objects sorted by row
// and start (text keys: ZOrder then StartPercent, three digits each), gives an added object
// a row (sharing the outermost one when it fits, else opening a new one and pushing the
// others outward), closes the row a removed object leaves, and turns the axes when X and Y
// swap orientation. It does not own its objects. Two placeholders stand for the data view's
// own row on each orientation; their rows are the plot's DataViewZHorz and DataViewZVert.
#include <string>
#include <vector>

#include "PlotLayoutRows.h"
#include "PlotManagers.h"

// The data view's row on one orientation: never drawn, hit or listed on a side.
class TxPlotDataViewLayout : public TxPlotLayoutObject {
public:
  TxPlotDataViewLayout(TxPlotComponent* owner, bool horizontal);
};

class TxPlotDataViewHorz : public TxPlotDataViewLayout {
public:
  explicit TxPlotDataViewHorz(TxPlotComponent* owner) : TxPlotDataViewLayout(owner, true) {}
};

class TxPlotDataViewVert : public TxPlotDataViewLayout {
public:
  explicit TxPlotDataViewVert(TxPlotComponent* owner) : TxPlotDataViewLayout(owner, false) {}
};

// One entry of a side list: the key it was sorted by and the object.
struct TxLayoutSideEntry {
  std::string Key;
  TxPlotLayoutObject* Object = nullptr;
};
using TxLayoutSideList = std::vector<TxLayoutSideEntry>;

class TxPlotLayoutManager : public TxPlotObjectManagerCustom {
public:
  TxPlotLayoutManager(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
                      TxPlotNotify onRename);
  ~TxPlotLayoutManager() override;

  // Raises: the layout manager makes no objects of its own.
  TxPlotObject* CreateObject() override;
  std::string BaseName() const override { return "Layout Object"; }
  // Takes layout objects only; axes, toolbars, legends, data views and labels rebuild the
  // sides on a placement change; an X axis lies horizontal unless the axes are reversed, a Y
  // axis the opposite; while active the object is placed at row 0.
  void AddObject(TxPlotObject* object) override;
  // Takes the object off its side; while active, closes the row it leaves.
  void ObjectRemovedFromList(TxPlotObject* object) override;

  TxPlotLayoutObject* Item(int index) const { return static_cast<TxPlotLayoutObject*>(Items(index)); }

  // Placement and sorting run only while active; becoming active rebuilds the sides.
  bool Active() const { return active_; }
  void SetActive(bool value);
  bool XYAxesReverse() const { return axesReversed_; }
  // While active, turns the axes.
  void SetXYAxesReverse(bool value);

  // Mode 0: into row when the object fits there, else a new row there; mode 1: a new row at
  // row; mode 2: a new row after row; other modes only shift the rows at and above row.
  void Place(TxPlotLayoutObject* object, int row, int mode);
  // When the object was alone in its row, the rows above move down by one.
  void CloseGap(TxPlotLayoutObject* object);
  // Every axis leaves its row, takes its orientation and is placed at row 0.
  void ReorientAxes();
  // Sorts every layout object but the data views into its side list (only while active).
  void Rebuild();

  const TxLayoutSideList& TopList() const { return top_; }
  const TxLayoutSideList& BottomList() const { return bottom_; }
  const TxLayoutSideList& LeftList() const { return left_; }
  const TxLayoutSideList& RightList() const { return right_; }
  int TopRowCount() const { return topRows_; }
  int BottomRowCount() const { return bottomRows_; }
  int LeftRowCount() const { return leftRows_; }
  int RightRowCount() const { return rightRows_; }
  // The number of distinct rows of a side list.
  static int RowCount(const TxLayoutSideList& list);

  TxPlotDataViewHorz& HorizontalPlaceholder() { return *horizontal_; }
  TxPlotDataViewVert& VerticalPlaceholder() { return *vertical_; }

private:
  // What row placement needs of an object, remembered so that a removed object's row can be
  // closed after the object itself is gone.
  struct Record {
    TxPlotObject* Object = nullptr;
    TxLayoutRowEntry Row;
  };
  void Remember(TxPlotObject* object);
  void RememberAll();
  // The rows of every object and the two placeholders (last two entries).
  std::vector<TxLayoutRowEntry> RowEntries() const;
  // Applies new rows and orientations through the objects' setters (one rebuild at the end)
  // and stores the placeholders' rows in the plot.
  void Apply(const std::vector<TxLayoutRowEntry>& entries);
  void PullPlaceholders();
  int IndexOfRecord(const TxPlotObject* object) const;

  bool axesReversed_ = false;
  bool active_ = false;
  bool applying_ = false;
  TxPlotDataViewHorz* horizontal_ = nullptr;
  TxPlotDataViewVert* vertical_ = nullptr;
  TxLayoutSideList top_, bottom_, left_, right_;
  int leftRows_ = 0, rightRows_ = 0, bottomRows_ = 0, topRows_ = 0;
  std::vector<Record> records_;  // in list order
};
