/*
 * Writes a component tree as a binary stream of values, each a one-byte type tag followed by its
 * payload, if it has one, in little-endian order. WriteRootComponent puts out the signature and
 * then recurses through WriteComponent, which writes class name, name, properties and children,
 * closing both lists with an end mark. Properties come from the class's descriptors, followed by
 * what the object adds in DefineProperties. The shared prefix_ carries the dotted path of the
 * object being written, so code that changes it has to put it back.
 */
#include "Writer.h"

#include <bit>
#include <cstring>
#include <limits>

#include "Component.h"
#include "Exceptions.h"
#include "Persistent.h"
#include "Streams.h"

namespace {

// Nested objects deeper than this are a cycle (an object holding itself).
constexpr int kMaxNesting = 32;

// Shifting makes the bytes the same on every host: the 32-bit value 258 becomes 02 01 00 00.
// Negative values go out in two's complement.
template <class T>
void PutLittleEndian(unsigned char* out, T value) {
  auto bits = static_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

}  // namespace

void TWriter::WriteRaw(const void* data, std::size_t size) {
  Stream().WriteBuffer(data, static_cast<std::int64_t>(size));
}

void TWriter::WriteValue(TValueType type) {
  const auto b = static_cast<std::uint8_t>(type);
  WriteRaw(&b, 1);
}

// The length precedes the bytes and no terminator follows, so text may contain zero bytes. The
// size is checked first because the length field has only 32 bits.
void TWriter::WriteCounted(const std::string& text) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw EWriteError("Value too long for the stream");
  unsigned char n[4];
  PutLittleEndian(n, static_cast<std::uint32_t>(text.size()));
  WriteRaw(n, 4);
  WriteRaw(text.data(), text.size());
}

void TWriter::WriteInteger(std::int64_t value) {
  WriteValue(TValueType::Int);
  unsigned char b[8];
  PutLittleEndian(b, value);
  WriteRaw(b, 8);
}

void TWriter::WriteFloat(double value) {
  WriteValue(TValueType::Float);
  unsigned char b[8];
  // The bit pattern is kept exactly; passing the double itself would convert it to an integer and
  // lose the fraction.
  PutLittleEndian(b, std::bit_cast<std::uint64_t>(value));
  WriteRaw(b, 8);
}

void TWriter::WriteString(const std::string& value) {
  WriteValue(TValueType::String);
  WriteCounted(value);
}

// The tag alone carries the value, so no payload follows.
void TWriter::WriteBoolean(bool value) { WriteValue(value ? TValueType::True : TValueType::False); }

void TWriter::WriteIdent(const std::string& ident) {
  WriteValue(TValueType::Ident);
  WriteCounted(ident);
}

void TWriter::WriteSet(std::uint64_t mask) {
  WriteValue(TValueType::Set);
  unsigned char b[8];
  PutLittleEndian(b, mask);
  WriteRaw(b, 8);
}

void TWriter::WriteBinary(const void* data, std::size_t size) {
  // Checked before the tag goes out, so a refused block leaves nothing of itself in the stream.
  if (size > std::numeric_limits<std::uint32_t>::max()) throw EWriteError("Value too long for the stream");
  WriteValue(TValueType::Binary);
  unsigned char n[4];
  PutLittleEndian(n, static_cast<std::uint32_t>(size));
  WriteRaw(n, 4);
  WriteRaw(data, size);
}

void TWriter::WriteNil() { WriteValue(TValueType::Nil); }
void TWriter::WriteListBegin() { WriteValue(TValueType::List); }
void TWriter::WriteListEnd() { WriteValue(TValueType::Null); }
void TWriter::WriteCollectionMarker() { WriteValue(TValueType::Collection); }
void TWriter::WritePropName(const std::string& name) { WriteIdent(prefix_ + name); }

// Each item is a list of its own and one more end mark closes the collection: two items give
// Collection, List, properties, Null, List, properties, Null, Null. Items must not be null. Their
// property names start without a prefix, since WriteProperties clears it.
void TWriter::WriteCollection(const std::vector<TPersistent*>& items) {
  WriteCollectionMarker();
  for (TPersistent* item : items) {
    WriteListBegin();
    WriteProperties(*item);
    WriteListEnd();
  }
  WriteListEnd();
}

void TWriter::WriteSignature() {
  WriteRaw(kStreamSignature, sizeof kStreamSignature);
  WriteRaw(&kStreamVersion, 1);
}

void TWriter::WriteRootComponent(TComponent& root) {
  // Set before anything is written, because WriteComponent hands the root to GetChildren at every
  // level.
  SetRoot(&root);
  WriteSignature();
  WriteComponent(root);
}

void TWriter::WriteComponent(TComponent& component) {
  WriteString(component.ClassName());
  WriteString(component.Name());
  WriteProperties(component);
  // Ends the properties; the second end mark below ends the children. A component without children
  // therefore finishes with two end marks in a row.
  WriteListEnd();
  component.GetChildren([this](TComponent* child) { WriteComponent(*child); }, Root() ? Root() : &component);
  WriteListEnd();
}

void TWriter::WriteProperties(TPersistent& object) {
  // This can run inside another object's custom data, for example through WriteCollection, so the
  // outer prefix is restored on success and on failure alike.
  const std::string saved = prefix_;
  prefix_.clear();
  try {
    WritePropertiesUnder(object, "", 0);
  } catch (...) {
    prefix_ = saved;
    throw;
  }
  prefix_ = saved;
}

void TWriter::WritePropertiesUnder(TPersistent& object, const std::string& prefix, int depth) {
  // The outermost object has depth 0, so depth 32 is still written and 33 is refused. This is what
  // stops the recursion on a cycle.
  if (depth > kMaxNesting) throw EWriteError("Error writing " + prefix + ": objects nested too deeply");
  for (const TPropInfo* prop : object.ClassInfo().Properties()) {
    const std::string fullName = prefix + prop->Name;
    try {
      WriteProperty(object, *prop, fullName, depth);
    } catch (const EWriteError&) {
      // Passed on unchanged, so an error from a nested property is not wrapped again under the
      // name of each object around it.
      throw;
    } catch (const std::exception& e) {
      throw EWriteError("Error writing " + fullName + ": " + e.what());
    }
  }
  // Set only after the loop, because writing a nested object leaves its own prefix behind, such as
  // "Font.". Names added by DefineProperties must carry the prefix of this object.
  prefix_ = prefix;
  object.DefineProperties(*this);
}

void TWriter::WriteProperty(TPersistent& object, const TPropInfo& prop, const std::string& fullName, int depth) {
  // The order matters: the getter has to be known to exist before IsDefault calls it.
  if (prop.Kind == tkMethod || !prop.HasGetter() || !prop.IsStored(object)) return;
  // A value without a setter could not be assigned on reading. An object property passes, since a
  // nested object can be filled through its own properties.
  if (!prop.HasSetter() && prop.Kind != tkClass) return;
  // This also drops nil objects, so the tkClass case below can rely on a held object.
  if (prop.IsDefault(object)) return;
  switch (prop.Kind) {
    case tkInteger:
    case tkChar:
    case tkInt64: {
      // A value the reader would refuse is refused here, so no stream is written that
      // cannot be read back.
      const std::int64_t v = prop.GetOrdinal(object);
      if (v < prop.MinValue || v > prop.MaxValue)
        throw EWriteError("Error writing " + fullName + ": value " + std::to_string(v) + " out of range");
      WriteIdent(fullName);
      WriteInteger(v);
      break;
    }
    case tkEnumeration: {
      const std::int64_t v = prop.GetOrdinal(object);
      // Checked against the names rather than MinValue and MaxValue, because the value indexes
      // EnumNames below. With two names, 0 and 1 pass and 2 is refused.
      if (v < 0 || v >= static_cast<std::int64_t>(prop.EnumNames.size()))
        throw EWriteError("Error writing " + fullName + ": value " + std::to_string(v) + " out of range");
      WriteIdent(fullName);
      if (prop.IsBoolean)
        WriteBoolean(v != 0);
      else
        WriteIdent(prop.EnumNames[static_cast<std::size_t>(v)]);
      break;
    }
    case tkSet:
      WriteIdent(fullName);
      // Bits beyond the declared elements are dropped silently: with three elements the mask is 7,
      // so 9 is written as 1.
      WriteSet(static_cast<std::uint64_t>(prop.GetOrdinal(object)) & prop.SetMask());
      break;
    case tkFloat:
      WriteIdent(fullName);
      WriteFloat(prop.GetFloat(object));
      break;
    case tkString:
      WriteIdent(fullName);
      WriteString(prop.GetString(object));
      break;
    case tkVariant: {
      const TPropVariant v = prop.GetVariant(object);
      WriteIdent(fullName);
      if (auto* i = std::get_if<std::int64_t>(&v)) WriteInteger(*i);
      else if (auto* d = std::get_if<double>(&v)) WriteFloat(*d);
      else if (auto* s = std::get_if<std::string>(&v)) WriteString(*s);
      else if (auto* b = std::get_if<bool>(&v)) WriteBoolean(*b);
      else WriteNil();
      break;
    }
    case tkClass: {
      TPersistent* held = prop.GetObject(object);
      if (auto* component = dynamic_cast<TComponent*>(held)) {
        // A component held by a property is a reference: written by name when it has one.
        if (!prop.HasSetter() || component->Name().empty()) return;
        WriteIdent(fullName);
        WriteIdent(component->Name());
      } else {
        // A nested object has no entry of its own, only its properties under dotted names such as
        // "Font.Color". If all of them are at their defaults and it defines no extra data, nothing
        // is written.
        WritePropertiesUnder(*held, fullName + ".", depth + 1);
      }
      break;
    }
    case tkMethod:
      break;
  }
}

// The name is already in the stream when writeData runs, so the callback has to supply the value
// that belongs to it. The reading callback is ignored here.
void TWriter::DefineProperty(const std::string& name, const std::function<void(TReader&)>&,
                             const std::function<void(TWriter&)>& writeData, bool hasData) {
  if (!hasData) return;
  const std::string fullName = prefix_ + name;
  WriteIdent(fullName);
  const std::string saved = prefix_;
  try {
    writeData(*this);
  } catch (const EWriteError&) {
    throw;
  } catch (const std::exception& e) {
    throw EWriteError("Error writing " + fullName + ": " + e.what());
  }
  // Reached only on success; after an exception WriteProperties puts back the prefix it saved.
  prefix_ = saved;
}

void TWriter::DefineBinaryProperty(const std::string& name, const std::function<void(TStream&)>&,
                                   const std::function<void(TStream&)>& writeData, bool hasData) {
  if (!hasData) return;
  const std::string fullName = prefix_ + name;
  // The data is collected in memory first, because WriteBinary needs the size ahead of the bytes.
  // It also means that a failing callback leaves neither name nor partial data in the stream.
  TMemoryStream data;
  try {
    writeData(data);
  } catch (const EWriteError&) {
    throw;
  } catch (const std::exception& e) {
    throw EWriteError("Error writing " + fullName + ": " + e.what());
  }
  WriteIdent(fullName);
  WriteBinary(data.Memory(), static_cast<std::size_t>(data.Size()));
}
