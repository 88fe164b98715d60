#pragma once
// The unit-conversion registry: families of conversion types that convert into each other
// through a common unit of the family. A type converts to the common unit either by a factor
// (common = value x factor) or by a pair of procedures (for offset scales such as degrees
// Fahrenheit). Handles are never reused, so a handle kept after its family was unregistered
// is simply unknown; 0 is never a valid handle. The registry is process-wide and safe to
// read from any thread.
#include <functional>
#include <string>
#include <vector>

#include "ConvTypes.h"
#include "Exceptions.h"

// Raised for unknown handles and for conversions between different families.
class EConversionError : public Exception {
public:
  using Exception::Exception;
};

using TConversionProc = std::function<double(double)>;

TConvFamily RegisterConversionFamily(const std::string& description);
// Removes the family and all of its types.
void UnregisterConversionFamily(TConvFamily family);

// Raises EConversionError for an unknown family, a description already registered in the
// family, or a zero factor.
TConvType RegisterConversionType(TConvFamily family, const std::string& description, double factor);
TConvType RegisterConversionType(TConvFamily family, const std::string& description,
                                 TConversionProc toCommon, TConversionProc fromCommon);
void UnregisterConversionType(TConvType type);

// value in `fromType` expressed in `toType`: fromCommon(toType, toCommon(fromType, value)).
double Convert(double value, TConvType fromType, TConvType toType);
// Convert from one type to another for many values: the types are looked up once (raising
// what Convert raises), and Apply gives for every value the double Convert gives.
class TConversion {
public:
  double Apply(double value) const {
    const double common = toCommon_ ? toCommon_(value) : value * toFactor_;
    return fromCommon_ ? fromCommon_(common) : common / fromFactor_;
  }

private:
  friend TConversion ConversionBetween(TConvType fromType, TConvType toType);
  double toFactor_ = 1.0;
  double fromFactor_ = 1.0;
  TConversionProc toCommon_;
  TConversionProc fromCommon_;
};
TConversion ConversionBetween(TConvType fromType, TConvType toType);
double ConvertTo(double value, TConvType fromType);    // to the family's common unit
double ConvertFrom(TConvType toType, double value);    // from the family's common unit

bool ConvTypesCompatible(TConvType a, TConvType b);
TConvFamily ConvTypeToFamily(TConvType type);
std::string ConvTypeToDescription(TConvType type);
std::string ConvFamilyToDescription(TConvFamily family);
bool DescriptionToConvType(TConvFamily family, const std::string& description, TConvType& type);
bool DescriptionToConvFamily(const std::string& description, TConvFamily& family);
// Registration order.
std::vector<TConvFamily> GetConvFamilies();
std::vector<TConvType> GetConvTypes(TConvFamily family);
