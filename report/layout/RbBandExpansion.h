#pragma once
// How far a band has grown while its controls print, and the rule by which a growing control
// claims more room: growth that another control already claimed is shared, not added.

struct TRbBandExpansion {
  double Expansion = 0;  // tenths of a millimetre below the band's own height

  // canExpand: whether the room left takes Amount more (the flow's CanExpand). Answers true
  // when the control may go on without growing the band (the room is already claimed), false
  // when it grew the band or when there is no room (then nothing changes).
  bool ExpandBy(bool canExpand, double& newExpansion, bool& controlHasGrown, double amount) {
    if (!canExpand) return false;
    if (!controlHasGrown && amount < Expansion) {
      newExpansion = Expansion;
      controlHasGrown = true;
      return true;
    }
    Expansion += amount;
    newExpansion = Expansion;
    controlHasGrown = true;
    return false;
  }
};
