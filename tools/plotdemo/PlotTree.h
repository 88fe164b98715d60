#pragma once
// Prints the object tree of a plot: per kind its objects with class, name and Z order.
#include <ostream>

class TxPlotComponent;

void PrintPlotTree(std::ostream& out, TxPlotComponent& plot);
