#pragma once
// The globals of the expression library. The library initialises once, on first use or when
// the program calls InitializeExpressionLibrary at start-up, in this order: the argument
// separator ","; the function library with its 21 built-in functions in their order; the
// shared environment with APPSTARTTIME, APPSTARTDATE and APPNAME. Both are freed at exit.
class TRbFunctionLibrary;
class TRbEvEnvironment;

void InitializeExpressionLibrary();

TRbFunctionLibrary& FunctionLibrary();
// The environment every expression searches after its local one.
TRbEvEnvironment& SharedEnvironment();
// Null once the library has been freed at exit (evaluators destroyed later skip it).
TRbEvEnvironment* RbSharedEnvironmentIfAlive();

// The character between function arguments (",").
char ArgumentSeparator();
void SetArgumentSeparator(char separator);

// Set while an environment deactivates, so that the shared environment ignores the
// deactivations its own and other entries' evaluators send meanwhile.
bool& RbEnvironmentGuard();
