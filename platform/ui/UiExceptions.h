#pragma once
// Exception classes of the window framework.
#include "Exceptions.h"

class EComponentError : public Exception {
public:
  using Exception::Exception;
};

class EInvalidGraphic : public Exception {
public:
  using Exception::Exception;
};
