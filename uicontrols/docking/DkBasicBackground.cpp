/*
 * Builds the background provider's class information once, with TComponent's as its parent.
 */
#include "DkBasicBackground.h"

const TClassInfo& TDkBasicBackground::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TDkBasicBackground>("TDkBasicBackground", &TComponent::StaticClassInfo()).Build();
  return info;
}
