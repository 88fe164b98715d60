#pragma once
// Writes components and persistent objects to a TStream in the byte form of Filer.h.
//
//   TMemoryStream s;
//   TWriter writer(s);
//   writer.WriteRootComponent(plot);     // signature, then the component and its children
//
// DefineProperties writers use the value writers (WriteInteger ... WriteListEnd,
// WriteCollection). Failures raise EWriteError naming the property.
#include <cstdint>
#include <string>
#include <vector>

#include "Filer.h"

class TPersistent;
struct TPropInfo;

class TWriter : public TFiler {
public:
  explicit TWriter(TStream& stream) : TFiler(stream) {}

  bool IsWriter() const override { return true; }

  // The signature, then `root` as a component (with Root() = root).
  void WriteRootComponent(TComponent& root);
  // The signature alone, for streams of values or persistent objects without a root.
  void WriteSignature();
  // Class name, name, properties, defined properties, list end, children, list end.
  void WriteComponent(TComponent& component);
  // The stored published properties of `object` (those with a getter, a setter or an object
  // value, and a value other than the default), then its defined properties. Nested objects
  // are written with dotted names under `prefix`.
  void WriteProperties(TPersistent& object);

  // Values.
  void WriteInteger(std::int64_t value);
  void WriteFloat(double value);
  void WriteString(const std::string& value);
  void WriteBoolean(bool value);
  void WriteIdent(const std::string& ident);
  void WriteSet(std::uint64_t mask);
  void WriteBinary(const void* data, std::size_t size);
  void WriteNil();
  void WriteListBegin();
  void WriteListEnd();
  void WriteCollectionMarker();
  // A property name (a defined property's writer may write any values after it).
  void WritePropName(const std::string& name);
  // The collection marker; per item a list start, its properties, a list end; a final list
  // end. TReader::ReadCollection reads it back.
  void WriteCollection(const std::vector<TPersistent*>& items);

  void DefineProperty(const std::string& name, const std::function<void(TReader&)>& readData,
                      const std::function<void(TWriter&)>& writeData, bool hasData) override;
  void DefineBinaryProperty(const std::string& name, const std::function<void(TStream&)>& readData,
                            const std::function<void(TStream&)>& writeData, bool hasData) override;

private:
  void WriteValue(TValueType type);
  void WriteRaw(const void* data, std::size_t size);
  void WriteCounted(const std::string& text);
  void WritePropertiesUnder(TPersistent& object, const std::string& prefix, int depth);
  void WriteProperty(TPersistent& object, const TPropInfo& prop, const std::string& fullName, int depth);

  std::string prefix_;  // dotted prefix of the nested object whose defined properties are written
};
