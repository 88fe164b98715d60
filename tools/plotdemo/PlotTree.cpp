/*
 * Walks a plot's object managers, one per kind of object, and writes an indented line for each
 * object they hold, under a header with the plot's size and total object count.
 */
#include "PlotTree.h"

#include <string>

#include "PlotComponent.h"

void PrintPlotTree(std::ostream& out, TxPlotComponent& plot) {
  TxPlotMasterManager& master = plot.MasterManager();
  out << plot.ClassName() << " (" << plot.width() << " x " << plot.height() << ", "
      << plot.ObjectManager()->Count() << " objects)\n";
  for (TxPlotObjectManagerCustom* manager : master.KindManagers()) {
    out << "  " << manager->BaseName() << " (" << manager->Count() << ")\n";
    for (int i = 0; i < manager->Count(); ++i) {
      TxPlotObject* object = manager->Items(i);
      out << "    " << i << ": \"" << object->Name() << "\"";
      // Z order and caption exist only on some kinds, so the casts decide which details a line
      // gets.
      if (auto* layout = dynamic_cast<TxPlotLayoutObject*>(object)) out << "  ZOrder " << layout->ZOrder();
      if (auto* label = dynamic_cast<TxPlotLabel*>(object)) out << "  Caption \"" << label->Caption() << "\"";
      if (!object->Visible()) out << "  hidden";
      out << "\n";
    }
  }
}
