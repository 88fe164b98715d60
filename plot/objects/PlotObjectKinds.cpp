#include "PlotObjectKinds.h"

#include "PlotComponent.h"
