#pragma once
// Layout objects of a fixed size for the layout tests, added to a plot through its master
// manager like any object of their kind.
#include "Canvas.h"
#include "PlotComponent.h"

namespace plottest {

template <class Base>
struct Sized : Base {
  using Base::Base;
  int Thickness = 0;
  int EndSpace = 0;
  int RequiredThickness(TCanvas&) override { return Thickness; }
  int RequiredEndSpace(TCanvas&) override { return EndSpace; }
};

using SizedLabel = Sized<TxPlotLabel>;
using SizedToolBar = Sized<TxPlotToolBar>;
using SizedLegend = Sized<TxPlotLegend>;
using SizedTable = Sized<TxPlotTable>;

// Adds an object of class T to its kind's manager (placed at row 0 while placement runs),
// then gives it its row, orientation, extent and size.
template <class T>
T* AddSized(TxPlotComponent& plot, TxPlotObjectManagerCustom* manager, bool horizontal, int zOrder, int thickness,
            double start = 0, double stop = 100) {
  const int index = plot.MasterManager().AddObject<T>(manager);
  auto* object = static_cast<T*>(manager->Items(index));
  object->Thickness = thickness;
  object->SetHorizontal(horizontal);
  object->SetZOrder(zOrder);
  object->SetStopPercent(stop);
  object->SetStartPercent(start);
  return object;
}

inline SizedLabel* AddLabel(TxPlotComponent& plot, int zOrder, int thickness, double start = 0, double stop = 100) {
  return AddSized<SizedLabel>(plot, plot.MasterManager().LabelManager(), true, zOrder, thickness, start, stop);
}
inline SizedToolBar* AddToolBar(TxPlotComponent& plot, int zOrder, int thickness) {
  return AddSized<SizedToolBar>(plot, plot.MasterManager().ToolBarManager(), true, zOrder, thickness);
}

}  // namespace plottest
