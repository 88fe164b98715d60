#pragma once
// The 21 built-in expression functions. Compute works on the evaluated arguments in Args;
// failures are error values. The aggregates (SUM, AVERAGE, MAX, MIN, COUNT) keep running
// totals per element: during an aggregation pass AccumulateStep takes in the argument, in an
// ordinary evaluation they only report their state.
#include "RbEvElements.h"

#define RB_FUNCTION(Name)                  \
  class Name : public TRbEvElementFunction { \
  public:                                  \
    TRbEvValue Compute() override;         \
  }

RB_FUNCTION(TRbEvIfFunction);
RB_FUNCTION(TRbEvStrFunction);
RB_FUNCTION(TRbEvUpperFunction);
RB_FUNCTION(TRbEvLowerFunction);
RB_FUNCTION(TRbEvPrettyFunction);
RB_FUNCTION(TRbEvTimeFunction);
RB_FUNCTION(TRbEvDateFunction);
RB_FUNCTION(TRbEvCopyFunction);
RB_FUNCTION(TRbEvTrue);
RB_FUNCTION(TRbEvFalse);
RB_FUNCTION(TRbEvIntFunction);
RB_FUNCTION(TRbEvFracFunction);
RB_FUNCTION(TRbEvSQRTFunction);
RB_FUNCTION(TRbEvDivFunction);
RB_FUNCTION(TRbEvTypeOfFunction);
RB_FUNCTION(TRbEvFormatNumericFunction);

#undef RB_FUNCTION

// SUM: the first number taken in starts the total (another kind makes it an error); later
// numbers are added (an integer total becomes a float when a float comes), a later string
// makes it an error, Booleans and errors are skipped. The integer 0 before the first value.
class TRbEvSumFunction : public TRbEvElementFunction {
public:
  TRbEvSumFunction() { Aggregate = true; }
  void AccumulateStep() override;
  TRbEvValue Compute() override;
  void ResetTotals() override;

protected:
  const char* name_ = "SUM";
  TRbEvValue total_;
  bool assigned_ = false;
};

// AVERAGE: SUM's pass, then the total divided by the number of passes, as a float.
class TRbEvAverageFunction : public TRbEvSumFunction {
public:
  TRbEvAverageFunction() { name_ = "AVERAGE"; }
  void AccumulateStep() override;
  TRbEvValue Compute() override;
  void ResetTotals() override;

private:
  int passes_ = 0;
  TRbEvValue average_ = TRbEvValue::FromFloat(0);
};

// MAX and MIN: the first value taken in is kept whatever its kind; a later value of the same
// kind replaces it when larger (smaller); integers and floats compare as numbers and keep a
// float; values of other kinds are passed over; a kept error stays.
class TRbEvMaxFunction : public TRbEvElementFunction {
public:
  TRbEvMaxFunction() { Aggregate = true; }
  void AccumulateStep() override;
  TRbEvValue Compute() override;
  void ResetTotals() override;

protected:
  virtual bool Better(int comparison) const { return comparison > 0; }
  const char* name_ = "MAX";

private:
  TRbEvValue kept_;
  bool assigned_ = false;
};

class TRbEvMinFunction : public TRbEvMaxFunction {
public:
  TRbEvMinFunction() { name_ = "MIN"; }

protected:
  bool Better(int comparison) const override { return comparison < 0; }
};

// COUNT: the number of aggregation passes.
class TRbEvCountFunction : public TRbEvElementFunction {
public:
  TRbEvCountFunction() { Aggregate = true; }
  void AccumulateStep() override;
  TRbEvValue Compute() override;
  void ResetTotals() override { count_ = 0; }

private:
  std::int32_t count_ = 0;
};
