// The cell texts of the result grids: stored base values shown in the display unit the column
// title names, with that unit's decimals, for SI and non-SI choices of stress, distance and
// density; numbers without unit with their fixed decimals; the texts that replace values not
// calculated or out of range. Expected texts are hand-computed from the unit factors.
#include <gtest/gtest.h>

#include <map>

#include "AnalysisEngine.h"
#include "AnalysisSetup.h"
#include "AppTestSupport.h"
#include "ProgramState.h"
#include "pages/ResultGrids.h"
#include "pages/ResultPagesWidgetView.h"
#include "Units.h"

namespace {

constexpr ResultColumn Unit(int entry, int places = 0, int text = 0) { return {entry, places, 0, text}; }
constexpr ResultColumn Plain(int decimals, int text = 0) { return {0, 0, decimals, text}; }

class ResultGridsTest : public testing::Test {
protected:
  void SetUp() override { ResetProgramState(); UseBaseDisplayUnitChoices(); }
  void TearDown() override { ResetProgramState(); }

  // One display unit chosen for each of stress, distance and density (the others as stored).
  static void Choose(TConvType stress, TConvType distance, TConvType density) {
    StressUnitType = stress;
    DistanceUnitType = distance;
    DensityUnitType = density;
    BuildUnitTypes();
  }
  static std::string Text(const ResultColumn& column, double stored, double archNormal = 1, double ratholeNormal = 1) {
    return ResultCellText(column, stored, archNormal, ratholeNormal, ProgramDisplayUnits());
  }
};

TEST_F(ResultGridsTest, ValuesShowInTheChosenDisplayUnitWithItsDecimals) {
  struct Case {
    const char* what;
    TConvType* stress;
    TConvType* distance;
    TConvType* density;
    ResultColumn column;
    double stored;
    const char* shown;
  };
  const ResultColumn dimension = Unit(utDimension), stress = Unit(utNormalStress), density = Unit(utDensity);
  // A critical dimension converts with the distance entry and shows with the dimension decimals.
  const ResultColumn criticalDim = Unit(utDistance, utDimension, 7);
  const ResultColumn shear = Unit(utShearStress, utNormalStress);
  const Case cases[] = {
      // Arching dimensions (stored in mm): 1 mm steps give 3 decimals in m, 1 in cm, 2 in in.
      {"arching dimension in m", &StressKPa, &DistM, &DensKgm3, dimension, 33.379, "0.033"},
      {"larger arching dimension in m", &StressKPa, &DistM, &DensKgm3, dimension, 436.549, "0.437"},
      {"arching dimension in mm", &StressKPa, &DistMm, &DensKgm3, dimension, 33.379, "33"},
      {"arching dimension in cm", &StressKPa, &DistCm, &DensKgm3, dimension, 33.379, "3.3"},
      {"arching dimension in ft", &StressKPa, &DistFt, &DensKgm3, dimension, 33.379, "0.110"},
      {"arching dimension in in", &StressKPa, &DistIn, &DensKgm3, dimension, 33.379, "1.31"},
      {"critical dimension in m", &StressKPa, &DistM, &DensKgm3, criticalDim, 436.549, "0.437"},
      {"displacement in m", &StressKPa, &DistM, &DensKgm3, Unit(utDistance), 1.26, "0.0013"},
      // Stresses (stored in kPa, three decimals): 1 Pa steps.
      {"stress in kPa", &StressKPa, &DistMm, &DensKgm3, stress, 2.645, "2.645"},
      {"stress in Pa", &StressPa, &DistMm, &DensKgm3, stress, 2.645, "2645"},
      {"stress in N/m2", &StressNm2, &DistMm, &DensKgm3, stress, 2.645, "2645"},
      {"stress in lb/ft2", &StressLbFt2, &DistMm, &DensKgm3, stress, 2.645, "55.24"},
      {"stress in lb/in2", &StressLbIn2, &DistMm, &DensKgm3, stress, 2.645, "0.3836"},
      {"cohesion in lb/ft2", &StressLbFt2, &DistMm, &DensKgm3, shear, 0.5, "10.44"},
      // Densities (stored in kg/m³, one decimal; 0.1 kg/m³ is 0.00625 lb/ft³: two decimals).
      {"density in kg/m3", &StressKPa, &DistMm, &DensKgm3, density, 1137.64, "1137.6"},
      {"density in g/cm3", &StressKPa, &DistMm, &DensGcm3, density, 1137.64, "1.1376"},
      {"density in lb/ft3", &StressKPa, &DistMm, &DensLbft3, density, 1137.6, "71.10"},
      // Numbers without unit keep their decimals whatever the units.
      {"slope", &StressPa, &DistM, &DensGcm3, Plain(2), 0.2567, "0.26"},
      {"angle", &StressPa, &DistM, &DensGcm3, Plain(1), 35.46, "35.5"},
  };
  for (const Case& c : cases) {
    Choose(*c.stress, *c.distance, *c.density);
    EXPECT_EQ(Text(c.column, c.stored), c.shown) << c.what;
  }
}

TEST_F(ResultGridsTest, ValuesNotCalculatedOrOutOfRangeShowTheirTexts) {
  Choose(StressKPa, DistM, DensKgm3);
  struct Case {
    const char* what;
    ResultColumn column;
    double stored, archNormal, ratholeNormal;
    const char* shown;
  };
  const Case cases[] = {
      {"arching stress not calculated", Unit(utNormalStress, 0, 3), -1, -1, 2, "------"},
      {"rat-hole stress calculated", Unit(utNormalStress, 0, 4), 0.166, -1, 2, "0.166"},
      {"arching density not calculated", Unit(utDensity, 0, 5), -1, -1, 2, "------"},
      {"arching dimension of no flow", Unit(utDistance, utDimension, 7), -1, -1, 2, "no flow"},
      {"arching dimension of free flow", Unit(utDistance, utDimension, 7), 0, 0, 2, "free flow"},
      {"arching dimension", Unit(utDistance, utDimension, 7), 434.2, 3.1, 2, "0.434"},
      {"rat-hole dimension of no flow", Unit(utDistance, utDimension, 8), -1, 2, -1, "no flow"},
      {"hopper angle of free flow", Plain(1, 9), 0, 0, 2, "free flow"},
      {"temperature", Unit(utTemperature, 0, kTemperatureText), 24.56, 0, 0, "24.6"},
      {"temperature above range", Unit(utTemperature, 0, kTemperatureText), 130, 0, 0, "------"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.column, c.stored, c.archNormal, c.ratholeNormal), c.shown) << c.what;
}

// Every column of every Analysis grid has a format, so no grid shows a stored value unconverted.
TEST_F(ResultGridsTest, EveryAnalysisGridColumnHasAFormat) {
  const std::map<std::string, std::size_t> columns{
      {"S1ZuriResGrid", 10}, {"S1WallResGrid", 4}, {"S1DataGrid", 6},     {"FL1ResGrid", 6},
      {"FL1DataGrid", 6},    {"FR1ResGrid", 3},    {"FR1ZuriDataGrid", 3}, {"FR1WallDataGrid", 4},
      {"FR1MaxWallDataGrid", 3}, {"D1ResGrid", 3}, {"D1ZuriDataGrid", 3}, {"D1DensDataGrid", 2},
      {"M1ResGrid", 3},      {"H1WallResGrid", 2}, {"M1DataGrid", 3},     {"C1ResGrid", 2}};
  for (const ResultGridQuery& q : AnalysisGridQueries()) {
    ASSERT_TRUE(columns.count(q.Grid)) << q.Grid;
    EXPECT_EQ(q.Columns.size(), columns.at(q.Grid)) << q.Grid;
  }
  // So has every column of the comparison results, for either quantity of the graph.
  for (const bool dimensions : {false, true})
    for (const ResultGridQuery& q : ComparisonResultQueries(dimensions))
      EXPECT_EQ(static_cast<int>(q.Columns.size()), TResultPagesWidgetView::GridColumns(q.Grid)) << q.Grid;
}

}  // namespace
