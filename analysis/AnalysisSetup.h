#pragma once
// What every program and tool that shows analysis results sets up once, in one place.
class TData_Module;

// The statistics list of the data module (Qry_StatRep) shows each result in the display unit
// of its own unit entry (ResultRecs), with that entry's decimals.
void InstallResultUnits(TData_Module& module);

// The display unit choices at the base units (grams, millimetres, kilopascals, kilograms per
// cubic metre, seconds, degrees Celsius) and the unit table built from them: what a program
// without saved settings shows. Each entry keeps its own decimals (0 for dimensions, 1 for
// angles and densities, 2 for slopes, 3 for stresses).
void UseBaseDisplayUnitChoices();
