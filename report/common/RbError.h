#pragma once
// The report engine's own exception: a message only.
#include "Exceptions.h"

class ERbError : public Exception {
public:
  using Exception::Exception;
};
