#pragma once
// What the analysis of the current data set and the comparison and statistics both read of a
// stored data set: its "Sample Information" row and its "Stress Data" rows. One prepared
// statement per query, kept by the connection; NULL reads as 0 or "".
#include <optional>
#include <vector>

#include "BulkDensity.h"
#include "ConsolidationLoci.h"

class TDbConnection;

std::optional<SampleInfoRow> ReadSampleInfo(TDbConnection& connection, int sampleId);
// "Stress Data" rows of one locus in StepNumber order.
std::vector<StressDataRow> ReadStressRowsByLocus(TDbConnection& connection, int sampleId, int locusNo);
// "Stress Data" rows of LocusNo 0 (the density steps) in StepNumber order.
std::vector<DensityStepRow> ReadDensityStepRows(TDbConnection& connection, int sampleId);
