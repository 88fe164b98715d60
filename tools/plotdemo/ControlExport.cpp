/*
 * Creates the folder, then runs one demo control through four exports under a common base name, so
 * that all files picture the same state; the returned text is built from the names, not from the
 * exports' results.
 */
#include "ControlExport.h"

#include <filesystem>

#include "DemoControl.h"

std::string ExportDemoControl(const std::string& dir) {
  std::filesystem::create_directories(dir);
  TxDemoControl control;
  control.SetBounds(0, 0, 480, 320);
  control.SetBorderStyle(xbsRaised);
  const std::string base = (std::filesystem::path(dir) / "control").string();
  // The plot's save command: bitmap, metafile, JPEG at quality 100 progressive, PNG level 9.
  control.ExportBitmap(base + ".bmp");
  control.ExportMetafile(base + ".emf");
  control.ExportJPEG(base + ".jpg", 100, true);
  control.ExportPNG(base + ".png", 9);
  return base + ".bmp, " + base + ".emf, " + base + ".jpg, " + base + ".png";
}
