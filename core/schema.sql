-- The test database: every table of "Sarnix.MDB" and of its backup and archive copies.
-- Every copy is made from this text, so the column order is the same in all of them
-- (transfers between databases copy rows by position).
--
-- Types: INTEGER and SMALLINT are whole numbers, FLOAT is floating point, TEXT(n) is text of
-- at most n characters, TEXT alone is a memo, DATE and TIME hold the day number (days since
-- 1899-12-30; a date is a whole number, so its year is always complete), BOOLEAN holds 0 or 1.
-- Texts compare without case, as the program's lookups by product, batch and sample expect.
--
-- A working database may hold one more table, "Unmarked Runs", made by the first run whose mark
-- could not be written beside it (core/UnmarkedRuns.h); no copy is made with it.

CREATE TABLE "Sample Information" (
  SampleID INTEGER PRIMARY KEY AUTOINCREMENT,
  ProductName TEXT(30) COLLATE NOCASE,
  BatchNumber TEXT(30) COLLATE NOCASE,
  SampleNumber TEXT(10) COLLATE NOCASE,
  FillDensity FLOAT,
  FillStress FLOAT,
  Notes TEXT COLLATE NOCASE,
  TestDate DATE,
  TestTime TIME,
  TestType SMALLINT,
  MaxStress FLOAT,
  ConditionCount SMALLINT,
  StressCount SMALLINT,
  ConditionValue FLOAT,
  ConditionStress FLOAT,
  OptionsSet SMALLINT,
  OptionsSet2 SMALLINT,
  Lid TEXT(10) COLLATE NOCASE,
  Trough TEXT(10) COLLATE NOCASE,
  AxialSpeed FLOAT,
  TorsionalSpeed FLOAT,
  DataRate SMALLINT,
  ModelNumber SMALLINT
);
CREATE INDEX "Sample Information Identity" ON "Sample Information" (ProductName, BatchNumber, SampleNumber);

CREATE TABLE "Stress Data" (
  SampleID INTEGER NOT NULL REFERENCES "Sample Information" (SampleID) ON DELETE CASCADE,
  StepNumber SMALLINT NOT NULL,
  StepType SMALLINT,
  StressStpt FLOAT,
  LocusNo SMALLINT,
  ConditionStpt FLOAT,
  NormalStress FLOAT,
  ShearStress FLOAT,
  Density FLOAT,
  Temperature FLOAT,
  Humidity FLOAT,
  PRIMARY KEY (SampleID, StepNumber)
);

CREATE TABLE "Raw Data" (
  SampleID INTEGER,
  Time FLOAT,
  StepNumber SMALLINT,
  StressStpt FLOAT,
  LocusNo SMALLINT,
  ConditionStpt FLOAT,
  AxialLoad FLOAT,
  AxialDistance FLOAT,
  TorsionalLoad FLOAT,
  TorsionalDistance FLOAT,
  Temperature FLOAT,
  Humidity FLOAT,
  Shearing BOOLEAN
);
CREATE INDEX "Raw Data SampleID" ON "Raw Data" (SampleID, Time);

CREATE TABLE "Test Stresses" (
  StepNumber SMALLINT,
  LocusNo SMALLINT,
  ConditionStpt FLOAT,
  StressStpt FLOAT,
  LoadStpt FLOAT,
  StepTime INTEGER,
  TorsionSpeed FLOAT,
  Action SMALLINT
);

CREATE TABLE "Test Templates" (
  TestTemplateName TEXT(30) COLLATE NOCASE NOT NULL PRIMARY KEY,
  TestType SMALLINT,
  MaxStress FLOAT,
  ConditionCount SMALLINT,
  StressCount SMALLINT,
  ConditionValue FLOAT,
  ConditionStress FLOAT,
  OptionsSet SMALLINT,
  OptionsSet2 SMALLINT,
  Lid TEXT(10) COLLATE NOCASE,
  Trough TEXT(10) COLLATE NOCASE
);

CREATE TABLE "Sample Templates" (
  SampleTemplateName TEXT(30) COLLATE NOCASE NOT NULL PRIMARY KEY,
  ProductName TEXT(30) COLLATE NOCASE,
  BatchNumber TEXT(30) COLLATE NOCASE,
  Notes TEXT COLLATE NOCASE
);

CREATE TABLE "Report Templates" (
  ReportTemplateName TEXT(30) COLLATE NOCASE NOT NULL,
  ReportType SMALLINT NOT NULL,
  ResultOpts1 INTEGER,
  ResultOpts2 INTEGER,
  XAxis SMALLINT,
  YAxis1 SMALLINT,
  YAxis2 SMALLINT,
  SlopeMinimum FLOAT,
  SlopeMaximum FLOAT,
  InterceptMinimum FLOAT,
  InterceptMaximum FLOAT,
  ArchingZuriFactor SMALLINT,
  RatholeZuriFactor SMALLINT,
  ZuriIndexStress FLOAT,
  WallAngleStress FLOAT,
  ArchDensityFile INTEGER,
  RatDensityFile INTEGER,
  HopperFile INTEGER,
  BinDiameter FLOAT,
  BinHeight FLOAT,
  ShowOptions INTEGER,
  DensityFile INTEGER,
  ReportOptions INTEGER,
  PRIMARY KEY (ReportTemplateName, ReportType)
);
CREATE INDEX "Report Templates Name" ON "Report Templates" (ReportTemplateName);

CREATE TABLE "Report Data Sets" (
  ReportTemplateName TEXT(30) COLLATE NOCASE,
  ReportType SMALLINT,
  SampleID INTEGER
);

CREATE TABLE "Consolidation Loci" (
  SampleID INTEGER NOT NULL,
  LocusNo SMALLINT NOT NULL,
  DataNo SMALLINT NOT NULL,
  SigmaE FLOAT,
  Sigma1 FLOAT,
  SigmaC FLOAT,
  SigmaCT FLOAT,
  Gradient FLOAT,
  Angle FLOAT,
  Cohesion FLOAT,
  CohesionT FLOAT,
  Density FLOAT,
  DeltaJ FLOAT,
  ArchingDim FLOAT,
  ArchingDimT FLOAT,
  HopperAngle FLOAT,
  PRIMARY KEY (SampleID, LocusNo, DataNo)
);

CREATE TABLE "Vuzi Curves" (
  SampleID INTEGER NOT NULL,
  CurveType SMALLINT NOT NULL,
  DataNo SMALLINT NOT NULL,
  Slope FLOAT,
  Intercept FLOAT,
  ZuriIndex FLOAT,
  ArchNormal FLOAT,
  RatholeNormal FLOAT,
  ArchStress FLOAT,
  RatholeStress FLOAT,
  ArchDeltaJ FLOAT,
  RatholeDeltaJ FLOAT,
  ArchRhoB FLOAT,
  RatholeRhoB FLOAT,
  ArchingDim FLOAT,
  RatholeDim FLOAT,
  HopperAngle FLOAT,
  SSGradient FLOAT,
  SSAngle FLOAT,
  SSCohesion FLOAT,
  MaxDensity FLOAT,
  GrpMaxDens FLOAT,
  PRIMARY KEY (SampleID, CurveType, DataNo)
);

CREATE TABLE "Displacements" (
  SampleID INTEGER NOT NULL,
  LocusNo SMALLINT NOT NULL,
  Displacement FLOAT,
  Gradient FLOAT,
  Angle FLOAT,
  Cohesion FLOAT,
  HopperAngle FLOAT,
  PRIMARY KEY (SampleID, LocusNo)
);

CREATE TABLE "Wall Angles" (
  SampleID INTEGER NOT NULL,
  LocusNo SMALLINT NOT NULL,
  NormalStress FLOAT NOT NULL,
  Displacement FLOAT NOT NULL,
  PhiW FLOAT,
  Depth FLOAT,
  PRIMARY KEY (SampleID, LocusNo, Displacement, NormalStress)
);

CREATE TABLE "Densities" (
  SampleID INTEGER NOT NULL,
  StressNo SMALLINT NOT NULL,
  NormalStress FLOAT,
  Density FLOAT,
  PRIMARY KEY (SampleID, StressNo)
);

CREATE TABLE "Result Sets" (
  grouping SMALLINT,
  samporder SMALLINT,
  SampleID INTEGER,
  ResultID SMALLINT,
  ResultName TEXT(50) COLLATE NOCASE,
  Value FLOAT,
  Units SMALLINT
);
-- Statistics rows are written by data set and result (an update first, else an insert).
CREATE INDEX "Result Sets Key" ON "Result Sets" (SampleID, ResultID);

CREATE TABLE "Statistics" (
  ResultID SMALLINT NOT NULL PRIMARY KEY,
  Minimum FLOAT,
  Maximum FLOAT,
  Average FLOAT,
  StdDev FLOAT
);
