/*
 * Carries values from the expression environment into a query's parameters between closing and
 * reopening the dataset, matching by name and then strictly by type.
 */
#include "RbQueryParams.h"

#include "DateUtils.h"
#include "DbDataSets.h"
#include "data/RbDataSet.h"
#include "RbEvEnvironment.h"

bool RbParamsFromFunctions(IRbDataSet& dataSet, const TRbEvEnvironment& environment) {
  TParameters* params = dataSet.QueryParameters();
  // A dataset without a parameter list counts as having no match.
  if (!params) return false;
  for (int i = 0; i < params->Count(); ++i)
    if (environment.IndexOf((*params)[i].Name) >= 0) return true;
  return false;
}

void RbFillQueryParams(IRbDataSet& dataSet, TRbEvEnvironment& environment) {
  // Closed first, so that the Open at the end runs with the new values. Both happen even when no
  // parameter matches.
  dataSet.Close();
  if (TParameters* params = dataSet.QueryParameters())
    for (int i = 0; i < params->Count(); ++i) {
      TParameter& param = (*params)[i];
      if (environment.IndexOf(param.Name) < 0) continue;
      const TRbEvValue value = environment.EntryValue(param.Name);
      switch (param.DataType) {
        case ftString:
          if (value.Kind == evString) param.SetValue(Variant(value.Text));
          break;
        case ftSmallint:
        case ftInteger:
          // Kinds are not converted into each other: an integer 5 fills an integer parameter but
          // leaves a float parameter untouched.
          if (value.Kind == evInteger) param.SetValue(Variant(value.Integer));
          break;
        case ftBoolean:
          if (value.Kind == evBoolean) param.SetValue(Variant(value.Boolean));
          break;
        case ftFloat:
          if (value.Kind == evFloat) param.SetValue(Variant(value.Float));
          break;
        case ftDate:
          // A conversion exception leaves the function before Open, so the dataset then stays
          // closed and parameters assigned earlier keep their new values.
          if (value.Kind == evString) param.SetValue(Variant::FromDateTime(StrToDate(value.Text)));
          break;
        case ftTime:
          if (value.Kind == evString) param.SetValue(Variant::FromDateTime(StrToTime(value.Text)));
          break;
        case ftDateTime:
          if (value.Kind == evString) param.SetValue(Variant::FromDateTime(StrToDateTime(value.Text)));
          break;
        default:
          break;
      }
    }
  dataSet.Open();
}
