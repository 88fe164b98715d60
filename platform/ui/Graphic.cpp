/*
 * Routes file loading and saving through a memory stream, and assignment through the source's
 * AssignTo.
 */
#include "Graphic.h"

#include "Exceptions.h"
#include "Streams.h"

void TGraphic::LoadFromFile(const std::string& fileName) {
  TMemoryStream data;
  data.LoadFromFile(fileName);
  data.SetPosition(0);
  LoadFromStream(data);
}

void TGraphic::SaveToFile(const std::string& fileName) const {
  TMemoryStream data;
  SaveToStream(data);
  data.SaveToFile(fileName);
}

void TGraphic::Assign(const TGraphic* source) {
  if (!source) {
    Clear();
    return;
  }
  if (source->AssignTo(*this)) return;
  throw EConvertError("Cannot assign a " + source->ClassName() + " to a " + ClassName());
}

// The default knows no target class, so Assign throws unless the source's class overrides this.
bool TGraphic::AssignTo(TGraphic&) const {
  return false;
}
