#pragma once
// What TWriter and TReader share: the stream, the root component, the byte form's value
// tags and the DefineProperties interface.
//
// The byte form (all integers little-endian):
//   stream     := "SXCS" version:u8(=1) component
//   component  := String(class name) String(name) property* Null component* Null
//   property   := Ident(name, dotted for nested objects such as "Font.Color") value
//   value      := Int i64 | Float f64 | String u32 bytes | False | True | Ident u32 bytes
//               | Set u64 | Binary u32 bytes | Nil | List value* Null
//               | Collection (List property* Null)* Null
// Each value starts with its one-byte tag (TValueType). A defined property is its name
// followed by whatever values its writer wrote.
#include <cstdint>
#include <functional>
#include <string>

#include "Streams.h"

class TComponent;
class TReader;
class TWriter;

enum class TValueType : std::uint8_t {
  Null = 0,  // end of a list
  List = 1,
  Int = 2,
  Float = 3,
  String = 4,
  False = 5,
  True = 6,
  Ident = 7,
  Set = 8,
  Binary = 9,
  Nil = 10,
  Collection = 11,
};

inline constexpr char kStreamSignature[4] = {'S', 'X', 'C', 'S'};
inline constexpr std::uint8_t kStreamVersion = 1;

class TFiler {
public:
  explicit TFiler(TStream& stream) : stream_(stream) {}
  virtual ~TFiler() = default;
  TFiler(const TFiler&) = delete;
  TFiler& operator=(const TFiler&) = delete;

  TStream& Stream() { return stream_; }
  // The component being written or read as a whole (the owner of the components read).
  TComponent* Root() const { return root_; }
  void SetRoot(TComponent* root) { root_ = root; }
  virtual bool IsWriter() const = 0;

  // A stream property: written (by writeData) when hasData is true; read by readData when a
  // stream carries it. readData reads exactly the values writeData wrote.
  virtual void DefineProperty(const std::string& name, const std::function<void(TReader&)>& readData,
                              const std::function<void(TWriter&)>& writeData, bool hasData) = 0;
  // A stream property holding bytes (image data and the like), stored as one Binary value.
  // readData gets a memory stream holding exactly the stored bytes, positioned at 0.
  virtual void DefineBinaryProperty(const std::string& name, const std::function<void(TStream&)>& readData,
                                    const std::function<void(TStream&)>& writeData, bool hasData) = 0;

private:
  TStream& stream_;
  TComponent* root_ = nullptr;
};
