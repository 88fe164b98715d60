// The standard and GoogleTest headers of the test programs, precompiled once per build.
#pragma once
#include "PchStd.h"

#include <gtest/gtest.h>
