// The plot leaving the screen without a printer: the retained metafile and picture, the
// clipboard copy and the save-image dialog.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <algorithm>
#include <cctype>

#include "Dialogs.h"
#include "Exceptions.h"
#include "JPEGImage.h"
#include "MetafileCanvas.h"
#include "PlotComponent.h"
#include "PlotOutputState.h"
#include "xEditorButtons.h"

void RecordPlotMetafile(TxPlotComponent& plot, TMetafile& metafile, const std::string& description) {
  // The same metafile is recorded into again and again, so the previous records have to go first.
  metafile.Clear();
  metafile.SetWidth(plot.width());
  metafile.SetHeight(plot.height());
  TMetafileCanvas canvas(metafile, "Kelvra", description);
  plot.PaintToCanvas(canvas);
  // Ends the recording, since callers use the metafile as soon as this returns.
  canvas.Close();
}

std::vector<bool> ToolBarVisibility(const TxPlotComponent& plot) {
  std::vector<bool> visible;
  for (int i = 0; i < plot.ToolBarCount(); ++i) visible.push_back(plot.ToolBar(i)->Visible());
  return visible;
}

void HideToolBars(TxPlotComponent& plot) {
  for (int i = 0; i < plot.ToolBarCount(); ++i) plot.ToolBar(i)->SetVisible(false);
}

void RestoreToolBars(TxPlotComponent& plot, const std::vector<bool>& visible) {
  // The number of toolbars may have changed since the flags were taken. With three flags and two
  // toolbars left, two are restored; toolbars beyond the saved flags keep their state.
  const int count = std::min(plot.ToolBarCount(), static_cast<int>(visible.size()));
  for (int i = 0; i < count; ++i) plot.ToolBar(i)->SetVisible(visible[static_cast<std::size_t>(i)]);
}

TxPlotOutputState& TxPlotComponent::OutputState() {
  // Created on first use, so a plot that is never printed, copied or previewed carries no output
  // state.
  if (!output_) output_ = std::make_shared<TxPlotOutputState>();
  return *output_;
}

// Records the plot afresh on each call, so the picture shows its current look. The picture stays
// owned by the output state and gets a new graphic each time, so a graphic taken from an earlier
// call should not be kept.
TPicture* TxPlotComponent::PlotPicture() {
  TxPlotOutputState& state = OutputState();
  if (!state.RetainedPicture) state.RetainedPicture = std::make_unique<TPicture>();
  if (!state.RetainedMetafile) state.RetainedMetafile = std::make_unique<TMetafile>();
  RecordPlotMetafile(*this, *state.RetainedMetafile, "xPlot");
  auto graphic = std::make_unique<TMetafile>();
  // SetGraphic takes ownership of what it is given, so the picture gets a metafile of its own and
  // the retained one stays with the state.
  graphic->Assign(state.RetainedMetafile.get());
  state.RetainedPicture->SetGraphic(std::move(graphic));
  return state.RetainedPicture.get();
}

void TxPlotComponent::CopyPlotToClipboard() {
  BeginUpdate();
  const std::vector<bool> toolBars = ToolBarVisibility(*this);
  // Undoes the hiding on each way out, exceptions included. The toolbars come back before
  // EndUpdate, so both changes fall inside one update bracket.
  struct Restore {
    TxPlotComponent& plot;
    const std::vector<bool>& toolBars;
    ~Restore() {
      RestoreToolBars(plot, toolBars);
      plot.EndUpdate();
    }
  } restore{*this, toolBars};
  HideToolBars(*this);
  MasterManager().ClearFocus();

  QClipboard* clipboard = QGuiApplication::clipboard();
  switch (CopyToClipBoardFormat) {
    case 0: {  // metafile, with a bitmap beside it for programs that cannot read one
      TxPlotOutputState& state = OutputState();
      if (!state.RetainedMetafile) state.RetainedMetafile = std::make_unique<TMetafile>();
      RecordPlotMetafile(*this, *state.RetainedMetafile, "Strip Chart");
      // Refers to the retained metafile's own buffer. QByteArray copies the bytes, so a later
      // recording does not alter what was put on the clipboard.
      const std::vector<std::uint8_t>& data = state.RetainedMetafile->Data();
      auto* mime = new QMimeData;
      mime->setData("image/x-emf",
                    QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())));
      mime->setImageData(PaintToBitmap()->Image());
      // The clipboard takes ownership of the mime object; without a clipboard it has to be deleted
      // here.
      if (clipboard) clipboard->setMimeData(mime);
      else delete mime;
      break;
    }
    case 1:  // bitmap
      if (clipboard) clipboard->setImage(PaintToBitmap()->Image());
      break;
    case 2: {  // JPEG
      const std::unique_ptr<TJPEGImage> jpeg = MakeJPEGImage(100, false);
      // With no image made, the clipboard keeps its former content.
      if (!jpeg) break;
      const std::vector<std::uint8_t>& data = jpeg->Data();
      auto* mime = new QMimeData;
      mime->setData("image/jpeg",
                    QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())));
      if (clipboard) clipboard->setMimeData(mime);
      else delete mime;
      break;
    }
    default:
      break;
  }
}

namespace {

// The file name's extension without its dot, in lower case ("" when it has none).
std::string LowerExtension(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of("/\\");
  const std::size_t dot = fileName.find_last_of('.');
  // A dot before the last slash belongs to a folder: "/a.b/plot" has no extension, while
  // "/a.b/plot.PNG" gives "png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = fileName.substr(dot + 1);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of non-ASCII names can be.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

void TxPlotComponent::SavePlotImageDialog() {
  TxPlotOutputState& state = OutputState();
  if (!state.SavePicker) {
    state.SavePicker = new TxComponentEditorSavePicker(this, this);
    state.SavePicker->hide();
  }
  TxComponentEditorSavePicker& picker = *state.SavePicker;
  // The picker is reused and Execute leaves the chosen name in FileName, so the fields are set
  // again for each run.
  picker.Filter = "Bitmap (*.bmp)|*.bmp|Enhanced Metafile (*.emf)|*.emf|JPEG File (*.jpg)|*.jpg|PNG (*.png)|*.png";
  picker.FileName = "Untitled";
  picker.DefaultExt.clear();
  // "plot.png" typed with the bitmap filter chosen is a PNG file of that name.
  picker.KeepKnownExtension = true;
  if (!picker.Execute()) return;
  MasterManager().ClearFocus();
  const std::string fileName = picker.FileName;
  const std::string ext = LowerExtension(fileName);
  // The extension of the returned name decides the format, not the filter. Only these four
  // spellings count: "jpeg" or a name without an extension ends in the message.
  if (ext == "bmp") {
    ExportBitmap(fileName);
  } else if (ext == "emf") {
    ExportMetafile(fileName);
  } else if (ext == "jpg") {
    ExportJPEG(fileName, 100, true);
  } else if (ext == "png") {
    ExportPNG(fileName, 9);
  } else {
    DialogService().MessageDlg("", "Unsupported image file type: " + fileName, mtError, {mbOK}, 0);
  }
}
