/*
 * Owns the function library and the shared environment as one function-local static, built on the
 * first call of State() and destroyed at exit. The separator, the guard and the finalised flag lie
 * outside it as plain globals, because they are still read after its destruction. Code that may
 * run that late has to go through RbSharedEnvironmentIfAlive instead of SharedEnvironment.
 */
#include "RbExprLibrary.h"

#include <memory>

#include "Application.h"
#include "DateUtils.h"
#include "RbEvEnvironment.h"
#include "RbFunctionLibrary.h"
#include "RbFunctions.h"
#include "common/RbResStrings.h"

namespace {

// Plain globals, so that evaluators freed after the library still find them.
bool g_guard = false;
char g_separator = ',';
bool g_finalised = false;

// One row of the table. The syntax text ends in a bar, and the explanation, loaded from the
// resources at registration, is appended to it to make a single string.
struct BuiltIn {
  TRbEvFunctionClass functionClass;
  const char* name;
  const char* syntax;
  TRbResId explanation;
  const char* codes;
};

// The built-in functions in registration order.
const BuiltIn kBuiltIns[] = {
    {RbFunctionClass<TRbEvIfFunction>, "IF", "IF(<Exp>, <X>, <Y>)|", rsRbFnExplainIf, "5BVV"},
    {RbFunctionClass<TRbEvStrFunction>, "STR", "STR(<X>)|", rsRbFnExplainStr, "7N"},
    {RbFunctionClass<TRbEvUpperFunction>, "UPPER", "UPPER(<X>)|", rsRbFnExplainUpper, "7S"},
    {RbFunctionClass<TRbEvLowerFunction>, "LOWER", "LOWER(<X>)|", rsRbFnExplainLower, "7S"},
    {RbFunctionClass<TRbEvPrettyFunction>, "PRETTY", "PRETTY(<X>)|", rsRbFnExplainPretty, "7S"},
    {RbFunctionClass<TRbEvTimeFunction>, "TIME", "TIME|", rsRbFnExplainTime, "1"},
    {RbFunctionClass<TRbEvDateFunction>, "DATE", "DATE|", rsRbFnExplainDate, "1"},
    {RbFunctionClass<TRbEvCopyFunction>, "COPY", "COPY(<X>, <St>,<Len>)|", rsRbFnExplainCopy, "7SNN"},
    {RbFunctionClass<TRbEvSumFunction>, "SUM", "SUM(<X>)|", rsRbFnExplainSum, "3N"},
    {RbFunctionClass<TRbEvCountFunction>, "COUNT", "COUNT|", rsRbFnExplainCount, "3"},
    {RbFunctionClass<TRbEvMaxFunction>, "MAX", "MAX(<X>)|", rsRbFnExplainMax, "3V"},
    {RbFunctionClass<TRbEvMinFunction>, "MIN", "MIN(<X>)|", rsRbFnExplainMin, "3V"},
    {RbFunctionClass<TRbEvAverageFunction>, "AVERAGE", "AVERAGE(<X>)|", rsRbFnExplainAverage, "3N"},
    {RbFunctionClass<TRbEvTrue>, "TRUE", "TRUE|", rsRbFnExplainTrue, "5"},
    {RbFunctionClass<TRbEvFalse>, "FALSE", "FALSE|", rsRbFnExplainFalse, "5"},
    {RbFunctionClass<TRbEvIntFunction>, "INT", "INT(<X>)|", rsRbFnExplainInt, "2N"},
    {RbFunctionClass<TRbEvFracFunction>, "FRAC", "FRAC(<X>)|", rsRbFnExplainFrac, "2N"},
    {RbFunctionClass<TRbEvSQRTFunction>, "SQRT", "SQRT(<X>)|", rsRbFnExplainSqrt, "2N"},
    {RbFunctionClass<TRbEvDivFunction>, "DIV", "DIV(<X>, <Y>) | ", rsRbFnExplainDiv, "2NN"},
    {RbFunctionClass<TRbEvTypeOfFunction>, "TYPEOF", "TYPEOF(<Exp>)|", rsRbFnExplainTypeOf, "6N"},
    {RbFunctionClass<TRbEvFormatNumericFunction>, "FORMATNUMERIC", "FORMATNUMERIC(<F>,<N>)|",
     rsRbFnExplainFormatNumeric, "7SN"},
};

// Nothing called from the constructor may come back through State(), because the static object
// there is still being initialised.
struct LibraryState {
  std::unique_ptr<TRbFunctionLibrary> library;
  std::unique_ptr<TRbEvEnvironment> shared;

  LibraryState() {
    g_guard = false;
    // Building the library sets the comma, so a different separator has to be set after
    // initialisation to last.
    g_separator = ',';
    library = std::make_unique<TRbFunctionLibrary>();
    const std::string vendor = RbResString(rsRbFnVendor);
    for (const BuiltIn& f : kBuiltIns)
      library->AddEntry(f.functionClass, f.name, f.syntax + RbResString(f.explanation), vendor, f.codes);

    shared = std::make_unique<TRbEvEnvironment>();
    // The added quotes make the entry a string literal of the expression language. Without them a
    // time such as 12:30:00 would be parsed as a number and rejected for its colons.
    shared->DefineEntry("AppStartTime", "'" + TimeToStr(Time()) + "'");
    shared->DefineEntry("AppStartDate", "'" + DateToStr(Date()) + "'");
    // The title the window framework has at this moment; the program sets its own later.
    shared->DefineEntry("AppName", "'" + (Application ? Application->Title : std::string()) + "'");
  }

  ~LibraryState() {
    // Entries' evaluators deactivate the shared environment as they go: they find it gone.
    g_finalised = true;
    g_guard = true;
    // Runs with both flags already set, since freeing the entries is what sends the deactivations.
    shared->Clear();
    shared.reset();
    library.reset();
    g_guard = false;
  }
};

LibraryState& State() {
  static LibraryState state;
  return state;
}

}  // namespace

void InitializeExpressionLibrary() { State(); }

TRbFunctionLibrary& FunctionLibrary() { return *State().library; }

TRbEvEnvironment& SharedEnvironment() { return *State().shared; }

// The flag is tested before State() is touched, as the static object must not be used once
// destroyed. Before that point, a call builds the library if need be.
TRbEvEnvironment* RbSharedEnvironmentIfAlive() { return g_finalised ? nullptr : &SharedEnvironment(); }

char ArgumentSeparator() { return g_separator; }

void SetArgumentSeparator(char separator) { g_separator = separator; }

bool& RbEnvironmentGuard() { return g_guard; }
