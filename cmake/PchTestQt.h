// The test programs of the user-interface libraries: standard, Qt Widgets and GoogleTest
// headers, precompiled once per build.
#pragma once
#include "PchQt.h"

#include <gtest/gtest.h>
