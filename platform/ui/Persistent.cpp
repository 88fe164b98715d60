/*
 * Builds the root class entry once, on first call, without a parent.
 */
#include "Persistent.h"

const TClassInfo& TPersistent::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TPersistent>("TPersistent", nullptr).Build();
  return info;
}
