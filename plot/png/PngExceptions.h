/*
 * Gives the PNG code its error vocabulary: one exception class per kind of failure and, apart from
 * them, the texts to raise them with. The code that throws pairs a class with a text itself, so
 * nothing here ties the two together. Each class derives directly from Exception, so a handler for
 * Exception catches them all, while a handler for one class catches none of the others. The zlib
 * texts are unfinished sentences that the thrower completes with ZlibResultText.
 */
#pragma once
// Exception classes of the PNG codec, each with the message it is raised with.
#include <string>

#include "Exceptions.h"

// Inheriting the constructors lets each class be built from a message just like Exception. The
// final semicolon is left to the place of use.
#define SARNIX_PNG_EXCEPTION(Name)  \
  class Name : public Exception {   \
  public:                           \
    using Exception::Exception;     \
  }

SARNIX_PNG_EXCEPTION(EPNGInvalidFileHeader);
SARNIX_PNG_EXCEPTION(EPngUnexpectedEnd);
SARNIX_PNG_EXCEPTION(EPNGIHDRNotFirst);
SARNIX_PNG_EXCEPTION(EPngInvalidIHDR);
SARNIX_PNG_EXCEPTION(EPNGSizeExceeds);
SARNIX_PNG_EXCEPTION(EPNGUnknownCompression);
SARNIX_PNG_EXCEPTION(EPNGUnknownInterlace);
SARNIX_PNG_EXCEPTION(EPNGUnknownCriticalChunk);
SARNIX_PNG_EXCEPTION(EPngInvalidCRC);
SARNIX_PNG_EXCEPTION(EPNGInvalidPalette);
SARNIX_PNG_EXCEPTION(EPNGMissingMultipleIDAT);
SARNIX_PNG_EXCEPTION(EPNGZLIBError);
SARNIX_PNG_EXCEPTION(EPNGNoImageData);
// Serves failures without a class of their own, such as a palette picture drawn without its PLTE
// chunk.
SARNIX_PNG_EXCEPTION(EPngError);
SARNIX_PNG_EXCEPTION(EPNGHeaderNotPresent);
// Raised when a computed size exceeds ImageMemoryLimit, before the buffers are allocated.
SARNIX_PNG_EXCEPTION(EPNGOutMemory);
SARNIX_PNG_EXCEPTION(EPNGInvalidNewSize);

#undef SARNIX_PNG_EXCEPTION

namespace pngmsg {
inline const char* const InvalidFileHeader =
    "The file being readed is not a valid \"Portable Network Graphics\" image because it contains an invalid "
    "header. This file may be corruped, try obtaining it again.";
inline const char* const UnexpectedEnd =
    "This \"Portable Network Graphics\" image is invalid because the decoder found an unexpected end of the file.";
inline const char* const IHDRNotFirst =
    "This \"Portable Network Graphics\" image is not supported or it might be invalid.\r\n(IHDR chunk is not the "
    "first)";
inline const char* const InvalidIHDR =
    "The \"Portable Network Graphics\" image could not be loaded because one of its main piece of data (ihdr) might "
    "be corrupted";
// The limit named here repeats the one tested in TChunkIHDR::ReadPayload, so both must change
// together.
inline const char* const SizeExceeds =
    "This \"Portable Network Graphics\" image is not supported because either it's width or height exceeds the "
    "maximum size, which is 65535 pixels length.";
inline const char* const UnknownCompression =
    "This \"Portable Network Graphics\" image is encoded with an unknown compression scheme which could not be "
    "decoded.";
inline const char* const UnknownInterlace =
    "This \"Portable Network Graphics\" image uses an unknown interlace scheme which could not be decoded.";
inline const char* const UnknownCriticalChunk =
    "This \"Portable Network Graphics\" image contains an unknown critical part which could not be decoded.";
inline const char* const InvalidCRC =
    "This \"Portable Network Graphics\" image is not valid because it contains invalid pieces of data (crc error)";
inline const char* const InvalidPalette = "The \"Portable Network Graphics\" image contains an invalid palette.";
inline const char* const MissingMultipleIDAT =
    "This \"Portable Network Graphics\" image is invalid because it has missing image parts.";
// Ends in a space because the zlib result is appended, giving for example "Description: data error
// (-3)".
inline const char* const ZLIBError =
    "Could not decompress the image because it contains invalid compressed data.\r\n Description: ";
// The encoder's counterpart of ZLIBError, raised with the same class, EPNGZLIBError. It is a plain
// pointer, so the concatenation works only because ZlibResultText returns a std::string.
inline const char* const CompressError = "Could not compress the image.\r\n Description: ";
inline const char* const NoImageData = "This \"Portable Network Graphics\" image contains no data.";
inline const char* const ChunksNotCompatible = "The chunks must be compatible to be assigned.";
inline const char* const NoSuchPaletteEntry = "There is no such palette entry.";
inline const char* const HeaderNotPresent =
    "This operation is not valid because the current image contains no valid header.";
inline const char* const OutMemory =
    "Some operation could not be performed because the system is out of resources. Close some windows and try "
    "again.";
inline const char* const InvalidNewSize = "The new size provided for image resizing is invalid.";

// The description of a zlib result code: "data error (-3)", "stream end (1)", ...
std::string ZlibResultText(int code);
}  // namespace pngmsg
