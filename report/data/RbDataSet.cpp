/*
 * Finds a field by scanning in index order; the first match wins and null fields are skipped.
 */
#include "RbDataSet.h"

#include <strings.h>

IRbField* IRbDataSet::FindField(const std::string& name) {
  const int count = FieldCount();
  for (int i = 0; i < count; ++i) {
    IRbField* field = Fields(i);
    if (field && strcasecmp(field->FieldName().c_str(), name.c_str()) == 0) return field;
  }
  return nullptr;
}
