#pragma once
// The translation engine's own exception class; its messages are the engine's texts.
#include "Exceptions.h"

class ELxError : public Exception {
public:
  using Exception::Exception;
};
