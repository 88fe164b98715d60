#pragma once
// The serial library's message table: the text of every error code it reports.
#include <cstdint>
#include <span>
#include <string>

struct ScMessageNumberLookupRecord {
  std::int32_t MessageNumber;
  const char* Message;
};

// The records, sorted by the absolute value of the number; each absolute value occurs once.
std::span<const ScMessageNumberLookupRecord> ScMessageTable();

// The message of a code, looked up by its absolute value; codes the table lacks get the
// system's text for that number (control characters blanked, runs of blanks cut to one), or an
// empty text when the system knows none either. At most 255 characters; never fails.
std::string ErrorMessageText(std::int32_t code);
