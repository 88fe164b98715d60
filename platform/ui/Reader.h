#pragma once
// Reads what TWriter wrote. The input is outside input: a wrong signature or version, an
// unknown value tag, a value of the wrong type for its property, a length past the end of
// the data, an unknown property or class, or a value out of its property's range raise
// EReadError naming the property or class. The reader never asks the stream for bytes past
// its end, and a failed ReadRootComponent frees every component it created.
//
//   TReader reader(s);
//   reader.ReadRootComponent(plot);   // BeginLoading ... read ... EndLoading (Loaded once each)
//
// DefineProperties readers use the value readers (ReadInteger ... ReadListEnd,
// ReadCollection), which raise EReadError on a value of another type.
#include <cstdint>
#include <string>
#include <vector>

#include "Filer.h"

class TPersistent;
struct TPropInfo;

class TReader : public TFiler {
public:
  // Reads from the stream's position up to its size at construction.
  explicit TReader(TStream& stream);

  bool IsWriter() const override { return false; }

  // Checks the signature and reads the component written by WriteRootComponent into `root`,
  // whose class must be the one the stream names. Components the stream holds beneath it
  // are found by name in the root or created through the class registry, owned by the root.
  // The whole read runs with the root and every component read marked as loading; at the
  // end (also after a failure, once the created components are freed) EndLoading calls
  // Loaded on each of them.
  void ReadRootComponent(TComponent& root);
  // Checks the signature and version alone, for streams that carry values or persistent
  // objects without a root component (TWriter::WriteSignature). Component references can
  // only be read under ReadRootComponent.
  void ReadSignature();
  // One property (its name and value) into `object`; published properties by the registry,
  // others through the object's DefineProperties.
  void ReadProperty(TPersistent& object);
  // Properties up to the end of the list (the list end is not consumed).
  void ReadProperties(TPersistent& object);

  // Values.
  TValueType NextValue();
  TValueType ReadValue();
  bool EndOfList() { return NextValue() == TValueType::Null; }
  std::int64_t ReadInt64();
  int ReadInteger();
  double ReadFloat();  // also accepts an integer value
  std::string ReadString();
  bool ReadBoolean();
  std::string ReadIdent();
  std::uint64_t ReadSet();
  std::string ReadBinary();
  void ReadListBegin();
  void ReadListEnd();
  // Skips one value of any type (lists and collections whole).
  void SkipValue();
  // Reads a collection: for each item `addItem` returns the object its properties are read
  // into, and `itemRead` (when given) is called with it once they are (a manager inserts
  // and names the object there). A Nil value is an empty collection; any other value than
  // the collection marker raises EReadError.
  void ReadCollection(const std::function<TPersistent*()>& addItem,
                      const std::function<void(TPersistent*)>& itemRead = {});

  void DefineProperty(const std::string& name, const std::function<void(TReader&)>& readData,
                      const std::function<void(TWriter&)>& writeData, bool hasData) override;
  void DefineBinaryProperty(const std::string& name, const std::function<void(TStream&)>& readData,
                            const std::function<void(TStream&)>& writeData, bool hasData) override;

private:
  struct Fixup {
    TPersistent* object;
    const TPropInfo* prop;
    std::string name;
    std::string componentName;
  };

  void ReadRaw(void* buffer, std::int64_t count);
  std::int64_t Remaining();
  std::string ReadCounted();
  void Expect(TValueType type, const char* what);
  void ReadComponent(TComponent* parent, int index, int depth);
  void ReadComponentBody(TComponent& component, int depth);
  void ReadPropValue(TPersistent& object, const TPropInfo& prop, const std::string& name);
  void ResolveFixups();
  void Enter();
  void Leave() { --depth_; }

  std::int64_t end_;
  int depth_ = 0;
  std::vector<TComponent*> created_;
  std::vector<Fixup> fixups_;
  std::string pendingName_;  // a defined property being looked for
  bool pendingFound_ = false;
};
