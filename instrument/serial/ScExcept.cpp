/*
 * Turns a negative result code of the serial library into a typed C++ exception. RaiseForErrorCode
 * sorts the code by fixed ranges first, then looks it up in a constant table that pairs codes with
 * throwing functions. For example, -3007 passes the ranges, matches its table row and leaves as
 * EBufferIsEmpty. No state is kept between calls.
 */
#include "ScExcept.h"

#include "ScMisc.h"
#include "ScStrMap.h"

// The message is looked up by the positive number, while ErrorCode keeps the sign it was given:
// -3007 gives the text of 3007 and ErrorCode -3007.
EScException::EScException(std::int32_t code)
    : Exception(ErrorMessageText(code < 0 ? -code : code)), ErrorCode(code) {}

namespace {

// A class can't be stored in a table, but a pointer to its instance of this template can. E needs
// a constructor taking the code alone, which the exception classes inherit from EScException.
template <class E>
[[noreturn]] void Throw(std::int32_t code) {
  throw E(code);
}

using Thrower = void (*)(std::int32_t);

struct CodeClass {
  std::int32_t code;
  Thrower raise;
};

// Codes are unique, so row order doesn't matter, though several may share a class, as -6006, -6008
// and -6009 do. A negative code with neither a row nor a range below ends as the generic
// exception.
constexpr CodeClass kClasses[] = {
    {-1002, &Throw<EBadArgument>},         {-1003, &Throw<EGotQuitMsg>},
    {-1004, &Throw<EBufferTooBig>},        {-1005, &Throw<EPortNotAssigned>},
    {-1006, &Throw<EInternal>},            {-1007, &Throw<EModemNotAssigned>},
    {-1008, &Throw<EPhonebookNotAssigned>}, {-1009, &Throw<ECannotUseWithWinSock>},
    {-2001, &Throw<EBadId>},               {-2002, &Throw<EBaudRate>},
    {-2003, &Throw<EByteSize>},            {-2004, &Throw<EDefault>},
    {-2005, &Throw<EHardware>},            {-2006, &Throw<EMemory>},
    {-2007, &Throw<ECommNotOpen>},         {-2008, &Throw<EAlreadyOpen>},
    {-2009, &Throw<ENoHandles>},           {-2010, &Throw<ENoTimers>},
    {-2011, &Throw<ENoPortSelected>},      {-2012, &Throw<ENotOpenedByTapi>},
    {-3001, &Throw<ENullApi>},             {-3003, &Throw<ERegisterHandlerFailed>},
    {-3004, &Throw<EPutBlockFail>},        {-3005, &Throw<EGetBlockFail>},
    {-3006, &Throw<EOutputBufferTooSmall>}, {-3007, &Throw<EBufferIsEmpty>},
    {-3008, &Throw<ETracingNotEnabled>},   {-3009, &Throw<ELoggingNotEnabled>},
    {-3010, &Throw<EBaseAddressNotSet>},   {-4001, &Throw<EModemNotStarted>},
    {-4002, &Throw<EModemBusy>},           {-4003, &Throw<EModemNotDialing>},
    {-4004, &Throw<ENotDialing>},          {-4005, &Throw<EAlreadyDialing>},
    {-4006, &Throw<EModemNotResponding>},  {-4007, &Throw<EModemRejectedCommand>},
    {-4008, &Throw<EModemStatusMismatch>}, {-5001, &Throw<ENoMoreTriggers>},
    {-5002, &Throw<ETriggerTooLong>},      {-5003, &Throw<EBadTriggerHandle>},
    {-6006, &Throw<EProtocol>},            {-6008, &Throw<EProtocol>},
    {-6009, &Throw<EProtocol>},            {-7001, &Throw<EKeyTooLong>},
    {-7002, &Throw<EDataTooLarge>},        {-7003, &Throw<EInternal>},
    {-7004, &Throw<EIniWrite>},            {-7005, &Throw<EIniRead>},
    {-7006, &Throw<EInternal>},            {-7007, &Throw<ERecordExists>},
    {-7008, &Throw<ERecordNotFound>},      {-7010, &Throw<EDatabaseFull>},
    {-7011, &Throw<EDatabaseEmpty>},       {-7012, &Throw<EInternal>},
    {-7013, &Throw<EBadFieldList>},        {-7014, &Throw<EBadFieldForIndex>},
    {-8001, &Throw<EFaxBadFormat>},        {-8002, &Throw<EBadGraphicsFormat>},
    {-8003, &Throw<EConvertAbort>},        {-8004, &Throw<EUnpackAbort>},
    {-8005, &Throw<ECantMakeBitmap>},      {-8053, &Throw<EInvalidPageNumber>},
    {-8060, &Throw<EFaxBadMachine>},       {-8061, &Throw<EFaxBadModemResult>},
    {-8062, &Throw<EFaxTrainError>},       {-8063, &Throw<EFaxInitError>},
    {-8064, &Throw<EFaxBusy>},             {-8065, &Throw<EFaxVoiceCall>},
    {-8066, &Throw<EFaxDataCall>},         {-8067, &Throw<EFaxNoDialTone>},
    {-8068, &Throw<EFaxNoCarrier>},        {-8069, &Throw<EFaxSessionError>},
    {-8070, &Throw<EFaxPageError>},        {-13980, &Throw<ERasLoadFail>},
};

}  // namespace

std::int32_t RaiseForErrorCode(const TScBaseComponent* component, std::int32_t code) {
  if (code >= 0) return code;
  // A null component counts as not loading, so its errors are raised.
  if (component != nullptr && component->IsLoading()) return code;
  // Must come before the range test, which also covers -8.
  if (code == -8) throw EOutOfMemory(ErrorMessageText(8));
  // EInOutError receives the positive number: -5 is raised with 5.
  if (code <= -2 && code >= -162) throw EInOutError(ErrorMessageText(-code), -code);
  // A matching row throws, so the loop goes on only past rows that differ.
  for (const CodeClass& c : kClasses)
    if (c.code == code) c.raise(code);
  // The telephony errors share their family class.
  if (code <= -13801 && code >= -13942) throw ETapi(code);
  // ErrorCode is 0 here, so a handler can't tell which code came in; -1 and -3002 both end this
  // way.
  throw EScException("Serial port exception", 0);
}
