#pragma once
// The base of every object whose published properties are written to property text files
// and component streams. A class describes its properties in its TClassInfo (TypeInfo.h)
// and may add stream-only properties in DefineProperties.
#include <string>

#include "TypeInfo.h"

class TFiler;

class TPersistent {
public:
  virtual ~TPersistent() = default;

  static const TClassInfo& StaticClassInfo();
  // The registry entry of the object's class; every class with published properties of its
  // own overrides it (returning its StaticClassInfo()).
  virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }
  const std::string& ClassName() const { return ClassInfo().Name(); }

  // Adds properties that exist only in streams, each with a presence test, a reader and a
  // writer (TFiler::DefineProperty, DefineBinaryProperty). Called while writing and, for a
  // property name the class does not publish, while reading.
  virtual void DefineProperties(TFiler&) {}
};
