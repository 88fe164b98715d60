/*
 * Rebuilds a component tree from a binary stream of tagged values. ReadRootComponent checks the
 * signature, then ReadComponentBody and ReadComponent call each other down the tree. ReadProperty
 * hands a value to a published property's setter or, failing that, to the object's
 * DefineProperties, which calls back into this reader. References to other components are queued
 * and set once the whole tree has been read. Bytes are fetched through ReadRaw, which keeps to the
 * end noted at construction.
 */
#include "Reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <strings.h>

#include "Component.h"
#include "Exceptions.h"
#include "Persistent.h"
#include "Streams.h"
#include "UiExceptions.h"

namespace {

// Components, lists and nested objects deeper than this are refused (a hostile stream
// would otherwise exhaust the call stack).
constexpr int kMaxDepth = 64;

// Builds the number byte by byte, so the result depends on neither the machine's byte order nor
// the buffer's alignment. The bytes 2C 01 00 00 give 300. T can be at most eight bytes wide.
template <class T>
T GetLittleEndian(const unsigned char* in) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  return static_cast<T>(bits);
}

bool SameNameNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

const char* ValueName(TValueType t) {
  switch (t) {
    case TValueType::Null: return "list end";
    case TValueType::List: return "list";
    case TValueType::Int: return "integer";
    case TValueType::Float: return "float";
    case TValueType::String: return "string";
    case TValueType::False:
    case TValueType::True: return "Boolean";
    case TValueType::Ident: return "identifier";
    case TValueType::Set: return "set";
    case TValueType::Binary: return "binary";
    case TValueType::Nil: return "nil";
    case TValueType::Collection: return "collection";
  }
  return "value";
}

}  // namespace

// The end is fixed here, so data appended to the stream later is not read.
TReader::TReader(TStream& stream) : TFiler(stream), end_(stream.Size()) {}

std::int64_t TReader::Remaining() { return end_ - Stream().Position(); }

void TReader::ReadRaw(void* buffer, std::int64_t count) {
  // Refused as a whole before any byte is taken, so the stream position stays where it was.
  if (count < 0 || count > Remaining()) throw EReadError("Unexpected end of stream");
  Stream().ReadBuffer(buffer, count);
}

void TReader::Enter() {
  if (++depth_ > kMaxDepth) {
    // A caller whose Enter throws does not reach its Leave, so the level is taken back here.
    --depth_;
    throw EReadError("Stream nested too deeply");
  }
}

// Peeks at the next tag by reading it and moving back, which needs a stream that can seek. At the
// end of the data it raises, so a loop on EndOfList ends with an error when the closing marker is
// absent.
TValueType TReader::NextValue() {
  const std::int64_t at = Stream().Position();
  const TValueType t = ReadValue();
  Stream().SetPosition(at);
  return t;
}

TValueType TReader::ReadValue() {
  std::uint8_t b = 0;
  ReadRaw(&b, 1);
  // Collection is taken as the highest tag; a tag added after it must move this bound.
  if (b > static_cast<std::uint8_t>(TValueType::Collection))
    throw EReadError("Invalid value tag " + std::to_string(b) + " in stream");
  return static_cast<TValueType>(b);
}

void TReader::Expect(TValueType type, const char* what) {
  const TValueType t = ReadValue();
  if (t != type) throw EReadError(std::string("Expected ") + what + ", found " + ValueName(t));
}

std::string TReader::ReadCounted() {
  unsigned char n[4];
  ReadRaw(n, 4);
  const auto length = GetLittleEndian<std::uint32_t>(n);
  // Checked before the string is allocated, so a length of 4000000000 in a short stream fails
  // without claiming that memory.
  if (length > Remaining()) throw EReadError("Unexpected end of stream");
  std::string text(length, '\0');
  ReadRaw(text.data(), length);
  return text;
}

std::int64_t TReader::ReadInt64() {
  Expect(TValueType::Int, "integer");
  unsigned char b[8];
  ReadRaw(b, 8);
  return GetLittleEndian<std::int64_t>(b);
}

int TReader::ReadInteger() {
  const std::int64_t v = ReadInt64();
  // Integers are stored in eight bytes; 2147483648 raises here instead of wrapping to a negative
  // int.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    throw EReadError("Integer " + std::to_string(v) + " out of range");
  return static_cast<int>(v);
}

double TReader::ReadFloat() {
  // Only peeked, because ReadInt64 and Expect each consume the tag themselves. An integer beyond
  // 2^53 may be rounded by the conversion.
  const TValueType t = NextValue();
  if (t == TValueType::Int) return static_cast<double>(ReadInt64());
  Expect(TValueType::Float, "float");
  unsigned char b[8];
  ReadRaw(b, 8);
  // The eight bytes are the double's bit pattern, so they are reinterpreted, not converted as a
  // number.
  return std::bit_cast<double>(GetLittleEndian<std::uint64_t>(b));
}

std::string TReader::ReadString() {
  Expect(TValueType::String, "string");
  return ReadCounted();
}

bool TReader::ReadBoolean() {
  const TValueType t = ReadValue();
  // The tag itself is the value; no bytes follow it.
  if (t == TValueType::True) return true;
  if (t == TValueType::False) return false;
  throw EReadError(std::string("Expected Boolean, found ") + ValueName(t));
}

std::string TReader::ReadIdent() {
  Expect(TValueType::Ident, "identifier");
  return ReadCounted();
}

std::uint64_t TReader::ReadSet() {
  Expect(TValueType::Set, "set");
  unsigned char b[8];
  ReadRaw(b, 8);
  return GetLittleEndian<std::uint64_t>(b);
}

std::string TReader::ReadBinary() {
  Expect(TValueType::Binary, "binary");
  return ReadCounted();
}

void TReader::ReadListBegin() { Expect(TValueType::List, "list"); }
void TReader::ReadListEnd() { Expect(TValueType::Null, "list end"); }

// Consumes the tag, then as much as that type carries. Lists and collections recurse, and each
// level counts against the depth limit through Enter.
void TReader::SkipValue() {
  Enter();
  switch (ReadValue()) {
    case TValueType::Int:
    case TValueType::Float:
    case TValueType::Set: {
      unsigned char b[8];
      ReadRaw(b, 8);
      break;
    }
    case TValueType::String:
    case TValueType::Ident:
    case TValueType::Binary: {
      unsigned char n[4];
      ReadRaw(n, 4);
      const auto length = GetLittleEndian<std::uint32_t>(n);
      if (length > Remaining()) throw EReadError("Unexpected end of stream");
      Stream().Seek(length, soCurrent);
      break;
    }
    case TValueType::List:
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    case TValueType::Collection:
      // Each item is a list of name and value pairs with its own end marker; one more marker
      // closes the collection.
      while (!EndOfList()) {
        ReadListBegin();
        while (!EndOfList()) {
          ReadIdent();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      break;
    // Null, True, False and Nil consist of the tag alone.
    default:
      break;
  }
  Leave();
}

void TReader::ReadCollection(const std::function<TPersistent*()>& addItem,
                             const std::function<void(TPersistent*)>& itemRead) {
  const TValueType t = ReadValue();
  if (t == TValueType::Nil) return;
  if (t != TValueType::Collection) throw EReadError(std::string("Expected collection, found ") + ValueName(t));
  Enter();
  while (!EndOfList()) {
    ReadListBegin();
    // Called once per item, after its list has opened and before its properties are read. The
    // result is dereferenced at once, so it must not be null.
    TPersistent* item = addItem();
    ReadProperties(*item);
    // ReadProperties stops in front of the end marker, so it is consumed here, before itemRead
    // sees the finished object.
    ReadListEnd();
    if (itemRead) itemRead(item);
  }
  ReadListEnd();
  Leave();
}

void TReader::ReadSignature() {
  char signature[4];
  std::uint8_t version = 0;
  // Four signature bytes and one version byte; anything shorter is reported as a wrong format, not
  // as an unexpected end.
  if (Remaining() < 5) throw EReadError("Invalid stream format");
  ReadRaw(signature, 4);
  if (std::memcmp(signature, kStreamSignature, 4) != 0) throw EReadError("Invalid stream format");
  ReadRaw(&version, 1);
  if (version != kStreamVersion) throw EReadError("Unsupported stream version " + std::to_string(version));
}

void TReader::ReadRootComponent(TComponent& root) {
  ReadSignature();
  // Must come before the body: ReadComponent searches and creates through the root, and component
  // references are refused without one.
  SetRoot(&root);
  created_.clear();
  fixups_.clear();
  root.BeginLoading();
  try {
    const std::string className = ReadString();
    if (!SameNameNoCase(className, root.ClassName()))
      throw EReadError("Stream holds a " + className + ", not a " + root.ClassName());
    const std::string name = ReadString();
    // An empty name in the stream leaves the root's present name. The name has to be set before
    // ResolveFixups, which compares references with it.
    if (!name.empty()) root.SetName(name);
    ReadComponentBody(root, 0);
    ResolveFixups();
  } catch (...) {
    // Free what this read created, last created first (children before their parents).
    std::vector<TComponent*> created;
    // Emptying the member first means the reader keeps no pointers to the components about to be
    // deleted.
    created.swap(created_);
    for (auto it = created.rbegin(); it != created.rend(); ++it) delete *it;
    // The queued entries may point into objects just freed.
    fixups_.clear();
    root.EndLoading();
    // Rethrows the current exception to sort it by type: an EReadError passes unchanged and other
    // standard exceptions become one, so callers need to catch a single type for them.
    try {
      throw;
    } catch (const EReadError&) {
      throw;
    } catch (const std::exception& e) {
      throw EReadError(e.what());
    }
  }
  created_.clear();
  root.EndLoading();
}

// A body is two lists in a row, the properties and then the children, each closed by its own end
// marker. Children are numbered from 0 in stream order.
void TReader::ReadComponentBody(TComponent& component, int depth) {
  ReadProperties(component);
  ReadListEnd();
  int index = 0;
  while (!EndOfList()) ReadComponent(&component, index++, depth + 1);
  ReadListEnd();
}

void TReader::ReadComponent(TComponent* parent, int index, int depth) {
  // Tree depth travels as an argument, apart from the depth_ count of nested values. The root is
  // 0, so children at level 64 are read and level 65 is refused.
  if (depth > kMaxDepth) throw EReadError("Stream nested too deeply");
  const std::string className = ReadString();
  const std::string name = ReadString();
  const TClassInfo* info = FindClass(className);
  if (!info) throw EReadError("Class " + className + " not found");
  TComponent* root = Root();
  TComponent* existing = root->FindComponent(name);
  TComponent* component = nullptr;
  // Reuse needs exactly the same class information; a component of a derived class does not match.
  // A reused component is not added to created_, so a failed read does not delete it.
  if (existing && &existing->ClassInfo() == info) {
    component = existing;
    if (parent) parent->SetChildOrder(component, index);
  } else {
    if (!info->CanCreate()) throw EReadError("Class " + className + " cannot be created");
    try {
      component = info->Create(root);
    } catch (const std::exception& e) {
      throw EReadError("Error creating " + className + ": " + e.what());
    }
    // Recorded before naming and parenting, either of which may throw, so the cleanup in
    // ReadRootComponent finds it.
    created_.push_back(component);
    component->BeginLoading();
    try {
      component->SetName(name);
      if (component->HasParent()) component->SetParentComponent(parent);
    } catch (const EReadError&) {
      throw;
    } catch (const std::exception& e) {
      throw EReadError("Error reading " + className + " " + name + ": " + e.what());
    }
  }
  ReadComponentBody(*component, depth);
}

void TReader::ReadProperties(TPersistent& object) {
  while (!EndOfList()) ReadProperty(object);
}

// Tries the published properties first, then the ones the object defines itself. Errors gain the
// owner and the full property name on the way out.
void TReader::ReadProperty(TPersistent& object) {
  const std::string name = ReadIdent();
  auto* component = dynamic_cast<TComponent*>(&object);
  // An unnamed component, or an object that is not a component, is identified by its class in
  // messages.
  const std::string owner = component && !component->Name().empty() ? component->Name() : object.ClassName();
  try {
    // A dotted name goes through the nested objects its leading parts name.
    TPersistent* target = &object;
    std::size_t start = 0;
    // For "A.B.C" the loop steps into A and then B, leaving C as the last part.
    for (std::size_t dot; (dot = name.find('.', start)) != std::string::npos; start = dot + 1) {
      const std::string head = name.substr(start, dot - start);
      const TPropInfo* p = target->ClassInfo().FindProperty(head);
      TPersistent* next = p && p->Kind == tkClass && p->GetObject ? p->GetObject(*target) : nullptr;
      // A component held by a property is refused as a step, so a dotted name cannot reach into
      // another component.
      if (!next || dynamic_cast<TComponent*>(next)) throw EReadError("Property " + head + " holds no object");
      target = next;
    }
    const std::string last = name.substr(start);
    if (const TPropInfo* p = target->ClassInfo().FindProperty(last)) {
      ReadPropValue(*target, *p, name);
      return;
    }
    // DefineProperties calls back into DefineProperty on this reader, which compares names with
    // pendingName_. The callback may read nested objects that pass through here again, so both
    // fields are saved and put back; otherwise the outer search would lose its found flag.
    const std::string savedName = pendingName_;
    const bool savedFound = pendingFound_;
    pendingName_ = last;
    pendingFound_ = false;
    target->DefineProperties(*this);
    const bool found = pendingFound_;
    pendingName_ = savedName;
    pendingFound_ = savedFound;
    if (!found) throw EReadError("Property " + last + " does not exist");
  } catch (const EReadError& e) {
    // The prefix shows that a deeper call has already named the property, so the message is not
    // wrapped twice.
    if (e.Message().rfind("Error reading ", 0) == 0) throw;
    throw EReadError("Error reading " + owner + "." + name + ": " + e.Message());
  } catch (const std::exception& e) {
    throw EReadError("Error reading " + owner + "." + name + ": " + e.what());
  }
}

void TReader::ReadPropValue(TPersistent& object, const TPropInfo& prop, const std::string& name) {
  if (!prop.HasSetter() && prop.Kind != tkClass) throw EReadError("Property is read-only");
  auto checkRange = [&](std::int64_t v) {
    if (v < prop.MinValue || v > prop.MaxValue) throw EReadError("Value " + std::to_string(v) + " out of range");
  };
  switch (prop.Kind) {
    case tkInteger:
    case tkChar:
    case tkInt64: {
      const std::int64_t v = ReadInt64();
      checkRange(v);
      prop.SetOrdinal(object, v);
      break;
    }
    case tkEnumeration: {
      if (prop.IsBoolean) {
        prop.SetOrdinal(object, ReadBoolean() ? 1 : 0);
        break;
      }
      const std::string ident = ReadIdent();
      // The position in EnumNames is the ordinal: a match on the third name sets 2.
      auto it = std::find_if(prop.EnumNames.begin(), prop.EnumNames.end(),
                             [&](const std::string& n) { return SameNameNoCase(n, ident); });
      if (it == prop.EnumNames.end()) throw EReadError("Invalid property value " + ident);
      prop.SetOrdinal(object, it - prop.EnumNames.begin());
      break;
    }
    case tkSet: {
      const std::uint64_t mask = ReadSet();
      // A bit outside the set's members is refused: with a mask of binary 0111, 0101 passes and
      // 1000 raises.
      if (mask & ~prop.SetMask()) throw EReadError("Invalid set value");
      prop.SetOrdinal(object, static_cast<std::int64_t>(mask));
      break;
    }
    case tkFloat:
      prop.SetFloat(object, ReadFloat());
      break;
    case tkString:
      prop.SetString(object, ReadString());
      break;
    case tkVariant: {
      // Peeks, since the reader chosen below checks and consumes the tag itself. Nil has no reader
      // of its own, so its case takes the tag with ReadValue.
      switch (NextValue()) {
        case TValueType::Int: prop.SetVariant(object, ReadInt64()); break;
        case TValueType::Float: prop.SetVariant(object, ReadFloat()); break;
        case TValueType::String: prop.SetVariant(object, ReadString()); break;
        case TValueType::True:
        case TValueType::False: prop.SetVariant(object, ReadBoolean()); break;
        case TValueType::Nil: ReadValue(); prop.SetVariant(object, TPropVariant{}); break;
        default: throw EReadError("Invalid property value");
      }
      break;
    }
    case tkClass: {
      if (!prop.HasSetter()) throw EReadError("Property is read-only");
      // Nil needs no lookup, so the reference is cleared at once instead of being queued.
      if (NextValue() == TValueType::Nil) {
        ReadValue();
        prop.SetObject(object, nullptr);
      } else {
        if (!Root()) throw EReadError("Component references are read only with a root component");
        // Resolved once the whole stream is read: the component may come later.
        fixups_.push_back({&object, &prop, name, ReadIdent()});
      }
      break;
    }
    case tkMethod:
      throw EReadError("Events are not read from streams");
  }
}

// Runs after the whole tree has been read. The entries hold plain pointers, so the objects they
// name must still be alive at this point.
void TReader::ResolveFixups() {
  // Every reference is looked up before any is set, so a missing one changes nothing.
  TComponent* root = Root();
  std::vector<TComponent*> targets;
  for (const Fixup& f : fixups_) {
    TComponent* target = SameNameNoCase(root->Name(), f.componentName) ? root : root->FindComponent(f.componentName);
    if (!target) throw EReadError("Error reading " + f.name + ": component " + f.componentName + " not found");
    targets.push_back(target);
  }
  // targets was filled in the order of fixups_, so the same index pairs a reference with its
  // component.
  for (std::size_t i = 0; i < fixups_.size(); ++i) {
    const Fixup& f = fixups_[i];
    try {
      f.prop->SetObject(*f.object, targets[i]);
    } catch (const std::exception& e) {
      throw EReadError("Error reading " + f.name + ": " + e.what());
    }
  }
  fixups_.clear();
}

// Called by an object's DefineProperties for the properties it offers. The first one that has a
// reader and matches the pending name reads the value; the rest return without touching the
// stream. The write callback and the flag play no part in reading.
void TReader::DefineProperty(const std::string& name, const std::function<void(TReader&)>& readData,
                             const std::function<void(TWriter&)>&, bool) {
  if (pendingFound_ || pendingName_.empty() || !SameNameNoCase(name, pendingName_) || !readData) return;
  pendingFound_ = true;
  const std::string saved = pendingName_;
  pendingName_.clear();  // the reader may read nested objects with defined properties of their own
  // Counts a level because readData may read collections whose items define properties in turn.
  Enter();
  readData(*this);
  Leave();
  pendingName_ = saved;
}

void TReader::DefineBinaryProperty(const std::string& name, const std::function<void(TStream&)>& readData,
                                   const std::function<void(TStream&)>&, bool) {
  if (pendingFound_ || pendingName_.empty() || !SameNameNoCase(name, pendingName_) || !readData) return;
  pendingFound_ = true;
  // The whole block is taken from the stream first, so readData works on its own copy; bytes it
  // leaves unread do not shift the position of the next property.
  const std::string bytes = ReadBinary();
  TMemoryStream data;
  data.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  // Writing left the position at the end, so it is rewound for readData.
  data.SetPosition(0);
  readData(data);
}
