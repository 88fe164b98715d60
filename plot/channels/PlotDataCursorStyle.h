#pragma once
// What a data cursor measures; the channel computes and words the value for each style.
#include <cstdint>

enum TxPlotDataCursorStyle : std::uint8_t {
  xpcsValueXY,
  xpcsValueX,
  xpcsValueY,
  xpcsDeltaX,
  xpcsDeltaY,
  xpcsInverseDeltaX
};
