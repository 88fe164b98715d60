/*
 * Supplies the wording from which analysis errors and warnings are put together.
 * ShowAnalysisMessages adds the warning heading itself, while the error heading is chosen by the
 * caller: CalculateClick passes one for its buttons and AnalyzeComparisonSlot one that names the
 * slot. The texts hold no line breaks, so the code that joins them has to add its own.
 */
#pragma once
// The fixed texts of the analysis messages. "%d" is filled with FormatAnalysisText.

// Headings of the error box.
inline constexpr const char* kErrorAnalyzingData = "Error Analyzing Data:";
// Heading for whatever a Calculate button leaves in the messages, whichever step it came from.
inline constexpr const char* kErrorCalculating = "Error Calculating:";
// The number is the comparison slot, not the sample ID: slot 3 gives "Error Analyzing Data Set
// #3:". It heads the box of a single slot and also separates the slots inside a collected text.
inline constexpr const char* kErrorAnalyzingDataSetNo = "Error Analyzing Data Set #%d:";
inline constexpr const char* kWarningHeading = "Warning:";

// Consolidation loci and Mohr circles.
inline constexpr const char* kLossOfStrength =
    "The Sarnix showed loss of strength beginning at locus #%d. Better results may be obtained by "
    "using separate samples between consolidation levels, or by lowering the maximum test stress.";
inline constexpr const char* kNoSteadyStatePoints = "No Steady State points were found for locus #%d.";
inline constexpr const char* kNoEndPoints = "No end points were found for locus #%d.";
inline constexpr const char* kOnlyOnePoint = "Only one stress data point was collected for locus # %d.";
inline constexpr const char* kLocusNotUsed = "This locus will not be used.";
inline constexpr const char* kZeroSlope = "The locus #%d has a zero slope.";
inline constexpr const char* kFewSteadyStatePoints = "Less than 2 Steady State points were recorded for this data file.";
inline constexpr const char* kNoSteadyStateLine = "The Steady State line will not be calculated.";
inline constexpr const char* kErrorMohrCircles = "Error calculating Mohr Circles for locus #%d.";
inline constexpr const char* kErrorConsolidationLoci = "Error calculating Consolidation Loci.";

// Flow function, critical values.
inline constexpr const char* kErrorInConsLoci = "In Analysis Cons Loci:";
inline constexpr const char* kFewLoci = "Less than two loci of data were collected.";
inline constexpr const char* kNoZuriFunction = "The Vuzi Function will not be calculated.";
inline constexpr const char* kNoTimeZuriFunction = "The Time Vuzi Function will not be calculated.";
// Handed to RunAnalysisStep as the step's own error text, so it appears when CompareZuriFunction
// fails.
inline constexpr const char* kErrorZuriFunction = "Error calculating Vuzi Function.";
// Covers arching and rathole together, since CompareCriticalValues works out both in one step.
inline constexpr const char* kErrorCriticalValues = "Error calculating Critical values.";
inline constexpr const char* kZuriFactorZero =
    "The Vuzi Factor is zero, therefore the Critical values cannot be calculated.";
inline constexpr const char* kCriticalDensityZero = "Critical Density is zero.";
inline constexpr const char* kRatholeInsufficientData =
    "There is insufficient data to calculate the Rathole critical values.";
inline constexpr const char* kHighestNormalStressZero = "Highest Normal Stress is zero.";
inline constexpr const char* kCriticalAngleOverRange = "Critical Internal Angle went over range.";
