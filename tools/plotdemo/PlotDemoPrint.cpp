/*
 * Exercises a plot's printing, image saving and print preview from the command line with no user
 * present. All three commands start from the same demo plot and differ in what stands in for the
 * user: a PDF print device, a dialog service with prepared answers, or a form grabbed into an
 * image. Each selects Qt's offscreen platform, unless the environment names one, before it creates
 * QApplication. They return 2 for wrong arguments and 1 for a reported failure, and print the
 * output path on success.
 */
#include "PlotDemoPrint.h"

#include <QApplication>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "Exceptions.h"
#include "PdfPrintDevice.h"
#include "PlotComponent.h"
#include "PlotDemoRender.h"
#include "PlotPreviewForms.h"
#include "ScriptedDialogService.h"

namespace {

// A plot with a title, titled axes and X axis 0 from 0 to 30.
void BuildDemoPlot(TxXYPlot& plot) {
  plot.SetBounds(0, 0, 600, 300);
  // The default design supplies the axes with their titles and its own plot title; the title is
  // replaced right after, so this order matters.
  ApplyPlotDesign(plot, kDefaultPlotDesign);
  plot.SetTitleText("Print demo");
  plot.XAxis(0)->SetMin(0);
  plot.XAxis(0)->SetSpan(30);
}

// The save dialog's filter (1 bmp, 2 emf, 3 jpg, 4 png) for a name's extension; 9 otherwise.
int FilterIndexFor(const std::string& name) {
  // Compares the last four characters only: "PLOT.PNG" gives ".png" and 4, "a.jpeg" gives "jpeg"
  // and 9. A name shorter than four characters also ends at 9.
  std::string ext = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".bmp") return 1;
  if (ext == ".emf") return 2;
  if (ext == ".jpg") return 3;
  if (ext == ".png") return 4;
  return 9;
}

}  // namespace

int RunPrintDemo(int argc, char** argv) {
  if (argc != 4 || std::strcmp(argv[2], "--pdf") != 0) {
    std::cerr << "usage: plotdemo print --pdf OUT.pdf\n";
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  auto device = std::make_unique<TPdfPrintDevice>(argv[3], 300);
  TPrintDeviceMode mode;
  // Reads the current mode first, so the members not set here go back unchanged. Fields tells
  // which members count, and the sizes are in tenths of a millimetre: 2159 x 2794 is 215.9 x 279.4
  // mm, or 8.5 x 11 inches.
  device->GetDeviceMode(mode);
  mode.Fields = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
  mode.PaperSize = 1;  // Letter
  mode.PaperWidth = 2159;
  mode.PaperLength = 2794;
  device->SetDeviceMode(mode);
  try {
    TxXYPlot plot;
    BuildDemoPlot(plot);
    // The plot gets a plain pointer. The device is declared outside the try block, so it outlives
    // the plot.
    plot.PlatformPrinter = device.get();
    plot.PrintShowDialog = false;
    plot.PrintDocumentName = "Plot print demo";
    // As the program's handlers do: the range printed is spread over pages of 10.
    plot.OnBeforePrint = [](TxPlotComponent* sender) { sender->XAxis(0)->SetSpan(10); };
    plot.OnBeforePrintPage = [&plot](int page, bool last) {
      std::cout << "page " << page << ": X from " << plot.XAxis(0)->Min() << (last ? " (last)" : "") << "\n";
    };
    plot.PrintPlot();
  } catch (const Exception& e) {
    std::cerr << "plotdemo print: " << e.Message() << "\n";
    return 1;
  }
  std::cout << argv[3] << "\n";
  return 0;
}

int RunSaveImageDemo(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: plotdemo save-image OUT.bmp|OUT.emf|OUT.jpg|OUT.png (any letter case)\n";
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs(dialogs);
  // The user types the name and picks the filter of its type (no extension is added then);
  // for any other type a filter the list does not have, so the name stays as typed.
  dialogs.AnswerFiles({argv[2]}, FilterIndexFor(argv[2]));
  // Both answers have to be in place before SavePlotImageDialog asks for them, as nobody is there
  // to give them later.
  dialogs.AnswerMessage(mrOk);
  try {
    TxXYPlot plot;
    BuildDemoPlot(plot);
    plot.SavePlotImageDialog();
  } catch (const Exception& e) {
    std::cerr << "plotdemo save-image: " << e.Message() << "\n";
    return 1;
  }
  // Any message shown during the save counts as a failure: the first one is printed and ends the
  // command.
  for (const std::string& message : dialogs.Messages()) {
    std::cerr << "plotdemo save-image: " << message << "\n";
    return 1;
  }
  std::cout << argv[2] << "\n";
  return 0;
}

int RunPreviewDemo(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: plotdemo preview OUT.png [SETTINGS.png]\n";
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  TxXYPlot plot;
  BuildDemoPlot(plot);
  plot.PrintDocumentName = "Plot print demo";
  TxPlotPreviewForm form;
  form.Plot = &plot;
  form.DocumentName = plot.PrintDocumentName;
  form.Orientation = plot.PrintOrientation;
  form.SetCaption(plot.PrintDocumentName + " (Preview)");
  // The form is grabbed at this size, so the picture has it too.
  form.resize(836, 563);
  if (!form.grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::cerr << "plotdemo preview: cannot write " << argv[2] << "\n";
    return 1;
  }
  std::cout << argv[2] << "\n";
  // The settings picture is optional and comes second; if it cannot be written, the preview
  // picture already exists although the result is 1.
  if (argc == 4) {
    TxPlotPreviewSettingsForm settings;
    if (!settings.grab().save(QString::fromLocal8Bit(argv[3]), "PNG")) {
      std::cerr << "plotdemo preview: cannot write " << argv[3] << "\n";
      return 1;
    }
    std::cout << argv[3] << "\n";
  }
  return 0;
}
