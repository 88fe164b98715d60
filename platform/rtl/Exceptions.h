#pragma once
// Exception classes of the run-time layer. Every failure the program reports is one of
// these; the class names are the ones callers catch by.
#include <stdexcept>
#include <string>

class Exception : public std::exception {
public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }
  void SetMessage(std::string message) { message_ = std::move(message); }

private:
  std::string message_;
};

#define SARNIX_EXCEPTION(Name, Base)       \
  class Name : public Base {               \
  public:                                  \
    using Base::Base;                      \
  }

// Silent exception: unwinds without an error dialog.
SARNIX_EXCEPTION(EAbort, Exception);
SARNIX_EXCEPTION(EConvertError, Exception);
SARNIX_EXCEPTION(EInvalidOperation, Exception);
SARNIX_EXCEPTION(EInvalidPointer, Exception);
SARNIX_EXCEPTION(EInvalidCast, Exception);
SARNIX_EXCEPTION(EListError, Exception);
SARNIX_EXCEPTION(EStringListError, EListError);
SARNIX_EXCEPTION(EOutOfMemory, Exception);
SARNIX_EXCEPTION(EVariantError, Exception);
SARNIX_EXCEPTION(EDatabaseError, Exception);
SARNIX_EXCEPTION(EStreamError, Exception);
SARNIX_EXCEPTION(EFCreateError, EStreamError);
SARNIX_EXCEPTION(EFOpenError, EStreamError);
SARNIX_EXCEPTION(EReadError, EStreamError);
SARNIX_EXCEPTION(EWriteError, EStreamError);
SARNIX_EXCEPTION(EOSError, Exception);

// Integer arithmetic faults.
SARNIX_EXCEPTION(EIntError, Exception);
SARNIX_EXCEPTION(EDivByZero, EIntError);
SARNIX_EXCEPTION(ERangeError, EIntError);
SARNIX_EXCEPTION(EIntOverflow, EIntError);

// Floating-point faults. C++ does not trap, so the checked helpers raise these explicitly.
SARNIX_EXCEPTION(EMathError, Exception);
SARNIX_EXCEPTION(EInvalidOp, EMathError);
SARNIX_EXCEPTION(EZeroDivide, EMathError);
SARNIX_EXCEPTION(EOverflow, EMathError);
SARNIX_EXCEPTION(EUnderflow, EMathError);

// File input and output; carries the operating-system error code.
class EInOutError : public Exception {
public:
  EInOutError(std::string message, int errorCode) : Exception(std::move(message)), ErrorCode(errorCode) {}
  int ErrorCode;
};

#undef SARNIX_EXCEPTION
