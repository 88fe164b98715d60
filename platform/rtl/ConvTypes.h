#pragma once
// Handles of the unit-conversion registry: a family groups the types that convert into
// each other; a type is one unit of a family.
using TConvFamily = int;
using TConvType = int;

constexpr TConvFamily kConvFamilyNone = -1;
constexpr TConvType kConvTypeNone = -1;
