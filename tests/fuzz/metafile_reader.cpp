// Metafiles: the record checks of TMetafile on the input as a file, then the texts and the
// player onto a canvas that logs its calls (so huge shapes cost no drawing time).
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Metafile.h"
#include "RecordingCanvas.h"
#include "Streams.h"
#include "UiExceptions.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream stream;
  if (size > 0) stream.WriteBuffer(data, static_cast<std::int64_t>(size));
  stream.SetPosition(0);
  TMetafile mf;
  try {
    mf.LoadFromStream(stream);
  } catch (const Exception&) {
    return 0;
  }
  (void)mf.Texts();
  (void)mf.Description();
  TRecordingCanvas canvas;
  mf.Draw(canvas, {0, 0, 64, 48});
  mf.Draw(canvas, {10, 10, 10 + mf.Width(), 10 + mf.Height()});
  return 0;
}
