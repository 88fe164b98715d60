#pragma once
// An in-memory raw-data recordset with the 13 columns of "Raw Data".
#include "DataSet.h"

inline void DefineRawDataFields(TDataSet& ds) {
  ds.AddField("SampleID", ftInteger);
  ds.AddField("Time", ftFloat);
  ds.AddField("StepNumber", ftSmallint);
  ds.AddField("StressStpt", ftFloat);
  ds.AddField("LocusNo", ftSmallint);
  for (const char* name : {"ConditionStpt", "AxialLoad", "AxialDistance", "TorsionalLoad", "TorsionalDistance",
                           "Temperature", "Humidity"})
    ds.AddField(name, ftFloat);
  ds.AddField("Shearing", ftBoolean);
}

// Row i: step 1 + i / 10, time i / 2, shearing on odd rows.
inline void AppendRawRows(TDataSet& ds, int count, int first = 0) {
  for (int i = first; i < first + count; ++i)
    ds.AppendRecord({7, i / 2.0, 1 + i / 10, 3.0, 1, 0.0, 100.0 + i, 0.5, 2.0 * i, 0.1, 21.5, 45.0, i % 2 == 1});
}
