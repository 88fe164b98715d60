/*
 * Computes where the rulers, margin rectangle and column lines of the design view lie. Ruler lines
 * are counted from the panel extent and then placed by index, so rounding does not add up from
 * line to line.
 */
#include "RbDesignGeometry.h"

#include "MathUtils.h"
#include "common/RbRounding.h"

namespace {
}  // namespace

std::vector<TRbRulerLine> RbRulerLines(TRbUnit units, bool vertical, int extent, int p, int z,
                                       int fontSize) {
  std::vector<TRbRulerLine> lines;
  if (z <= 0 || p <= 0) return lines;
  switch (units) {
    case TRbUnit::Inches: {
      const int count = RbRound(static_cast<double>(extent) / p / z * 400.0);
      for (int i = 1; i <= count; ++i) {
        const bool major = i % 4 == 0;
        if (!major && z < 50) continue;
        lines.push_back({RbRound(i * static_cast<double>(p) / 4.0 * z / 100.0), major, major ? i / 4 : -1});
      }
      break;
    }
    case TRbUnit::MM: {
      const double q = 1.0 / p * 5.08 / z * 100.0;
      const int count = RbRound(extent * q);
      for (int i = 1; i <= count; ++i) {
        const bool major = i % 2 == 0;
        if (!major && z < 60) continue;
        lines.push_back({RbRound(i / q), major, major && z >= 60 ? i / 2 : -1});
      }
      break;
    }
    case TRbUnit::Characters: {
      if (vertical) {
        const double cell = CharacterCellWidth(fontSize);
        const int count = RbRound(extent / static_cast<double>(p) * 25.4 / cell / 10.0);
        // One line per ten characters, hence 2.54 instead of 25.4 and the number i * 10.
        for (int i = 1; i <= count; ++i) lines.push_back({RbRound(cell * i * p / 2.54), true, i * 10});
      } else {
        const double cell = CharacterCellHeight(fontSize);
        const int count = RbRound(extent / static_cast<double>(p) * 25.4 / cell);
        for (int j = 1; j <= count; ++j) lines.push_back({RbRound(cell * j * p / 25.4), true, j});
      }
      break;
    }
    case TRbUnit::Pixels:
    case TRbUnit::Native: break;
  }
  return lines;
}

TRbDesignRect RbMarginRect(const TRbDesignPage& page, int panelWidth, int panelHeight) {
  return {RbRound(page.LeftMargin), RbRound(page.TopMargin), RbRound(panelWidth - page.RightMargin),
          RbRound(panelHeight - page.BottomMargin)};
}

std::vector<int> RbColumnLineXs(const TRbDesignPage& page) {
  std::vector<int> xs;
  if (page.Columns <= 1) return xs;
  // Width 800, margins 40, space 20 and three columns give 227 after rounding, so the lines are
  // 267, 287, 514 and 534.
  const double c = static_cast<double>(
      RbRound((page.Width - page.LeftMargin - page.RightMargin - page.ColumnSpace * (page.Columns - 1)) /
        page.Columns));
  for (int i = 1; i < page.Columns; ++i) {
    xs.push_back(RbRound(page.LeftMargin + c * i + page.ColumnSpace * (i - 1)));
    xs.push_back(RbRound(page.LeftMargin + (page.ColumnSpace + c) * i));
  }
  return xs;
}
