#pragma once
// The report engine's resource strings: one identifier per text, all loaded through the
// run-time layer's LoadResString so that a translation engine can replace them.
#include <string>

#include "Format.h"

enum TRbResId : int {
  // expression evaluator
  rsRbEvNotPrepared = 61000,
  rsRbEvTrue,
  rsRbEvFalse,
  rsRbEvInvalidNot,
  rsRbEvMissing,
  rsRbEvErrorIn,
  rsRbEvIllegalNumeric,
  rsRbEvUnknownFunction,
  rsRbEvUnknownFieldType,
  rsRbEvIncompatible,
  rsRbEvCannot,
  rsRbEvVerbAdd,
  rsRbEvVerbSubtract,
  rsRbEvVerbMultiply,
  rsRbEvVerbDivide,
  rsRbEvWordBoolean,
  rsRbEvWordString,
  rsRbEvWordNumeric,
  rsRbEvDivideByZero,
  rsRbEvIntegerOverflow,
  rsRbEvTooComplex,
  rsRbEvFieldNotFound,
  // built-in functions and environments
  rsRbFnWrongArguments,
  rsRbFnMissingArgument,
  rsRbFnConversionError,
  rsRbFnDivisionByZero,
  rsRbFnInvalidFormat,
  rsRbFnInvalidSqrt,
  rsRbFnTooManyArguments,
  rsRbFnRecursiveCall,
  rsRbFnVendor,
  rsRbFnExplainIf,
  rsRbFnExplainStr,
  rsRbFnExplainUpper,
  rsRbFnExplainLower,
  rsRbFnExplainPretty,
  rsRbFnExplainTime,
  rsRbFnExplainDate,
  rsRbFnExplainCopy,
  rsRbFnExplainSum,
  rsRbFnExplainCount,
  rsRbFnExplainMax,
  rsRbFnExplainMin,
  rsRbFnExplainAverage,
  rsRbFnExplainTrue,
  rsRbFnExplainFalse,
  rsRbFnExplainInt,
  rsRbFnExplainFrac,
  rsRbFnExplainSqrt,
  rsRbFnExplainDiv,
  rsRbFnExplainTypeOf,
  rsRbFnExplainFormatNumeric,
  // printer, page stream and export filters
  rsRbPrinterNotReady,
  rsRbIllegalNewPage,
  rsRbDamagedReportFile,
  rsRbAbstractFilterDescription,
  rsRbAbstractFilterName,
  rsRbFilterVendor,
  rsRbBandReportFile,
  // bands
  rsRbBandTitle,
  rsRbBandPageHeader,
  rsRbBandDetail,
  rsRbBandPageFooter,
  rsRbBandSummary,
  rsRbBandGroupHeader,
  rsRbBandGroupFooter,
  rsRbBandSubDetail,
  rsRbBandColumnHeader,
  rsRbBandOverlay,
  rsRbBandChild,
  rsRbPrefixTitle,
  rsRbPrefixPageHeader,
  rsRbPrefixDetail,
  rsRbPrefixPageFooter,
  rsRbPrefixSummary,
  rsRbPrefixGroupHeader,
  rsRbPrefixGroupFooter,
  rsRbPrefixSubDetail,
  rsRbPrefixColumnHeader,
  rsRbPrefixOverlay,
  rsRbPrefixChild,
  rsRbCircularLink,
  // report component, print dialogs and progress form
  rsRbNoPrinter,
  rsRbPrintingProgress,
  rsRbExportingProgress,
  rsRbCompleted,
  rsRbCancel,
  rsRbResEnd
};

// The text of a report resource string.
std::string RbResString(TRbResId id);
// The resource string used as a Format pattern. A translated pattern that does not fit the
// arguments falls back to the native pattern, so a message never raises.
std::string RbResFormat(TRbResId id, std::initializer_list<FormatArg> args);
