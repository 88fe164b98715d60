/*
 * Picks a command by the first argument and the number of arguments, then runs it on a report
 * printer of its own. Make fills the printer from the sample report and saves it, while Dump and
 * Print load a saved file and list or print its pages. The commands return 0 or throw; RunRbpTool
 * turns an Exception into a message and exit code 1.
 */
#include "RbpTool.h"

#include "Exceptions.h"
#include "Metafile.h"
#include "PdfPrintDevice.h"
#include "output/RbPrinter.h"
#include "output/RbPrinterSettings.h"
#include "RbpSample.h"

namespace {

constexpr const char* kUsage =
    "usage: rbp_tool make <file.rbp> [--compress]\n"
    "       rbp_tool dump <file.rbp>\n"
    "       rbp_tool print <file.rbp> <file.pdf>\n";

int Make(const std::string& fileName, bool compress) {
  TRbPrinter printer;
  printer.Title = "Sample report";
  // Set before the run so that the choice is in place when the pages are added.
  printer.PageList().SetCompressPages(compress);
  RunSampleReport(printer, 3);
  printer.WriteReportFile(fileName);
  return 0;
}

int Dump(const std::string& fileName, std::ostream& out) {
  TRbPrinter printer;
  printer.ReadReportFile(fileName);
  TRbPageList& list = printer.PageList();
  out << "pages " << list.PageTotal() << "\n";
  out << "compressed " << (list.CompressPages() ? "yes" : "no") << "\n";
  out << "paper " << RbPaperInfo(printer.DeviceSettings().PaperSize()).Name << "\n";
  // Pages count from 1. The texts of a page follow its size on the same line, separated by bars.
  for (int page = 1; page <= list.PageTotal(); ++page) {
    const auto image = printer.PageImage(page);
    out << "page " << page << ": " << image->Width() << " x " << image->Height() << " px, " << image->Data().size()
        << " bytes";
    for (const auto& text : image->Texts()) out << " | " << text;
    out << "\n";
  }
  return 0;
}

int Print(const std::string& fileName, const std::string& pdfName) {
  // The report printer prints on the PDF device itself. Stored pages are metafiles at 96 pixels
  // per inch, so a device of that resolution takes them without any rescaling.
  TPdfPrintDevice pdf(pdfName, 96);
  TRbPrinterSettings stored;
  stored.UseStandardprinter = true;
  // The printer is given pointers to the settings and the device, so both are declared first and
  // outlive it.
  TRbPrinter printer(nullptr, &stored, &pdf);
  printer.ReadReportFile(fileName);
  // Assigned after reading, so the read cannot replace it.
  printer.Title = "Stored pages";
  printer.PrintStoredPages();
  return 0;
}

}  // namespace

int RunRbpTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    // A third argument can only be --compress once the inner test has passed, so the argument
    // count alone then tells Make whether to compress.
    if (args.size() >= 2 && args[0] == "make" && args.size() <= 3) {
      if (args.size() == 3 && args[2] != "--compress") {
        err << kUsage;
        return 2;
      }
      return Make(args[1], args.size() == 3);
    }
    if (args.size() == 2 && args[0] == "dump") return Dump(args[1], out);
    if (args.size() == 3 && args[0] == "print") return Print(args[1], args[2]);
    err << kUsage;
    return 2;
  } catch (const Exception& e) {
    err << "rbp_tool: " << e.Message() << "\n";
    return 1;
  }
}
