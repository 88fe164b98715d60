// Component streams as they come from files: the reader on the input into a root that holds
// children, nested objects, collections, a binary property and an image list. Every failure
// must be an EReadError; a stream that was read is written again and must read back. The
// first rewrite may differ from the next (an empty string or a float 0 counts as default and
// is not written, so it reads back as the constructor's value), but from then on writing
// what was read gives the same bytes. The image list's own data reader gets the input too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Exceptions.h"
#include "ImageList.h"
#include "Reader.h"
#include "StreamTestClasses.h"
#include "Writer.h"

using namespace streamtest;

namespace {

std::string WriteBack(TContainer& root) {
  TMemoryStream s;
  TWriter writer(s);
  writer.WriteRootComponent(root);
  return s.Bytes();
}

void RegisterOnce() {
  static const bool done = [] {
    RegisterAll();
    RegisterClass(TCustomImageList::StaticClassInfo());
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RegisterOnce();
  TMemoryStream input;
  input.WriteBuffer(data, static_cast<std::int64_t>(size));

  input.SetPosition(0);
  TContainer root;
  bool read = false;
  try {
    TReader reader(input);
    reader.ReadRootComponent(root);
    read = true;
  } catch (const EReadError&) {
  }
  if (read) {
    std::string written = WriteBack(root);
    for (int round = 0; round < 2; ++round) {
      TMemoryStream again;
      again.WriteBuffer(written.data(), static_cast<std::int64_t>(written.size()));
      again.SetPosition(0);
      TContainer copy;
      try {
        TReader reader(again);
        reader.ReadRootComponent(copy);
      } catch (const EReadError& e) {
        std::fprintf(stderr, "a stream written from what was read does not read back: %s\n", e.what());
        std::abort();
      }
      const std::string rewritten = WriteBack(copy);
      if (round == 1 && rewritten != written) {
        std::fprintf(stderr, "writing what was read does not settle\n");
        std::abort();
      }
      written = rewritten;
    }
  }

  input.SetPosition(0);
  TCustomImageList list;
  try {
    list.ReadData(input);
  } catch (const EReadError&) {
  }
  return 0;
}
