#pragma once
// A component tree written to the stream format's bytes and read back from them, for the
// tests of what the components store.
#include <cstdint>
#include <string>

#include "Component.h"
#include "Reader.h"
#include "Streams.h"
#include "Writer.h"

namespace streamtest {

inline std::string Write(TComponent& root) {
  TMemoryStream s;
  TWriter writer(s);
  writer.WriteRootComponent(root);
  return s.Bytes();
}

inline void Read(const std::string& bytes, TComponent& root) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  s.SetPosition(0);
  TReader reader(s);
  reader.ReadRootComponent(root);
}

}  // namespace streamtest
