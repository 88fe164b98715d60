#pragma once
// Exception classes of the serial library and the rule that turns a negative error code into
// one of them.
#include <cstdint>
#include <string>

#include "Exceptions.h"

class TScBaseComponent;

class EScException : public Exception {
public:
  // Message: ErrorMessageText of the code's absolute value.
  explicit EScException(std::int32_t code);
  // Error code 0.
  explicit EScException(std::string message) : Exception(std::move(message)), ErrorCode(0) {}
  EScException(std::string message, std::int32_t code) : Exception(std::move(message)), ErrorCode(code) {}

  std::int32_t ErrorCode;
};

#define SC_EXCEPTION(Name, Base) \
  class Name : public Base {     \
  public:                        \
    using Base::Base;            \
  }

// Families.
SC_EXCEPTION(EGeneral, EScException);
SC_EXCEPTION(EOpenComm, EScException);
SC_EXCEPTION(ESerialIO, EScException);
SC_EXCEPTION(EModem, EScException);
SC_EXCEPTION(ETrigger, EScException);
SC_EXCEPTION(EPacket, EScException);
SC_EXCEPTION(EProtocol, EScException);
SC_EXCEPTION(EINI, EScException);
SC_EXCEPTION(EFax, EScException);
SC_EXCEPTION(ETapi, EScException);
SC_EXCEPTION(ERas, EScException);

// General.
SC_EXCEPTION(EBadArgument, EGeneral);
SC_EXCEPTION(EGotQuitMsg, EGeneral);
SC_EXCEPTION(EBufferTooBig, EGeneral);
SC_EXCEPTION(EPortNotAssigned, EGeneral);
SC_EXCEPTION(EInternal, EGeneral);
SC_EXCEPTION(EModemNotAssigned, EGeneral);
SC_EXCEPTION(EPhonebookNotAssigned, EGeneral);
SC_EXCEPTION(ECannotUseWithWinSock, EGeneral);

// Opening a port.
SC_EXCEPTION(EBadId, EOpenComm);
SC_EXCEPTION(EBaudRate, EOpenComm);
SC_EXCEPTION(EByteSize, EOpenComm);
SC_EXCEPTION(EDefault, EOpenComm);
SC_EXCEPTION(EHardware, EOpenComm);
SC_EXCEPTION(EMemory, EOpenComm);
SC_EXCEPTION(ECommNotOpen, EOpenComm);
SC_EXCEPTION(EAlreadyOpen, EOpenComm);
SC_EXCEPTION(ENoHandles, EOpenComm);
SC_EXCEPTION(ENoTimers, EOpenComm);
SC_EXCEPTION(ENoPortSelected, EOpenComm);
SC_EXCEPTION(ENotOpenedByTapi, EOpenComm);

// Device layer and buffers.
SC_EXCEPTION(ENullApi, ESerialIO);
SC_EXCEPTION(ERegisterHandlerFailed, ESerialIO);
SC_EXCEPTION(EPutBlockFail, ESerialIO);
SC_EXCEPTION(EGetBlockFail, ESerialIO);
SC_EXCEPTION(EOutputBufferTooSmall, ESerialIO);
SC_EXCEPTION(EBufferIsEmpty, ESerialIO);
SC_EXCEPTION(ETracingNotEnabled, ESerialIO);
SC_EXCEPTION(ELoggingNotEnabled, ESerialIO);
SC_EXCEPTION(EBaseAddressNotSet, ESerialIO);

// Modem.
SC_EXCEPTION(EModemNotStarted, EModem);
SC_EXCEPTION(EModemBusy, EModem);
SC_EXCEPTION(EModemNotDialing, EModem);
SC_EXCEPTION(ENotDialing, EModem);
SC_EXCEPTION(EAlreadyDialing, EModem);
SC_EXCEPTION(EModemNotResponding, EModem);
SC_EXCEPTION(EModemRejectedCommand, EModem);
SC_EXCEPTION(EModemStatusMismatch, EModem);

// Triggers.
SC_EXCEPTION(ENoMoreTriggers, ETrigger);
SC_EXCEPTION(ETriggerTooLong, ETrigger);
SC_EXCEPTION(EBadTriggerHandle, ETrigger);

// Packets: raised by the data packet itself for its invalid settings.
SC_EXCEPTION(EInvalidProperty, EPacket);

// Settings databases.
SC_EXCEPTION(EKeyTooLong, EINI);
SC_EXCEPTION(EDataTooLarge, EINI);
SC_EXCEPTION(EIniWrite, EINI);
SC_EXCEPTION(EIniRead, EINI);
SC_EXCEPTION(ERecordExists, EINI);
SC_EXCEPTION(ERecordNotFound, EINI);
SC_EXCEPTION(EDatabaseFull, EINI);
SC_EXCEPTION(EDatabaseEmpty, EINI);
SC_EXCEPTION(EBadFieldList, EINI);
SC_EXCEPTION(EBadFieldForIndex, EINI);

// Fax.
SC_EXCEPTION(EFaxBadFormat, EFax);
SC_EXCEPTION(EBadGraphicsFormat, EFax);
SC_EXCEPTION(EConvertAbort, EFax);
SC_EXCEPTION(EUnpackAbort, EFax);
SC_EXCEPTION(ECantMakeBitmap, EFax);
SC_EXCEPTION(EInvalidPageNumber, EFax);
SC_EXCEPTION(EFaxBadMachine, EFax);
SC_EXCEPTION(EFaxBadModemResult, EFax);
SC_EXCEPTION(EFaxTrainError, EFax);
SC_EXCEPTION(EFaxInitError, EFax);
SC_EXCEPTION(EFaxBusy, EFax);
SC_EXCEPTION(EFaxVoiceCall, EFax);
SC_EXCEPTION(EFaxDataCall, EFax);
SC_EXCEPTION(EFaxNoDialTone, EFax);
SC_EXCEPTION(EFaxNoCarrier, EFax);
SC_EXCEPTION(EFaxSessionError, EFax);
SC_EXCEPTION(EFaxPageError, EFax);

// Remote access.
SC_EXCEPTION(ERasLoadFail, ERas);

#undef SC_EXCEPTION

// Returns a code of 0 or above unchanged, and any code while the component is being loaded.
// A negative code raises: -2..-162 an EInOutError (-8 an EOutOfMemory), a code with a class
// of its own that class, any other the generic EScException "Serial port exception".
std::int32_t RaiseForErrorCode(const TScBaseComponent* component, std::int32_t code);
