#pragma once
// The design view of a report as one picture: every control paints itself in its own
// coordinates and is placed at its bounds within its parent, children over their parent.
#include <QImage>

class TRbControl;

QImage RbRenderDesignView(TRbControl& root);
