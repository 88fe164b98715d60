#include "RbXLSFilter.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include <QApplication>
#include <QWidget>

#include "Application.h"
#include "Component.h"
#include "Controls.h"
#include "Exceptions.h"
#include "FileUtils.h"
#include "FormatSettings.h"
#include "layout/RbBandReport.h"
#include "common/RbError.h"
#include "expressions/RbEvEnvironment.h"
#include "expressions/RbEvValue.h"
#include "output/RbPrinter.h"
#include "common/RbResStrings.h"
#include "StrConvert.h"
#include "TypeInfo.h"

namespace {

// The progress form the report shows while it runs, found by its class among the open forms,
// the most recent first.
TForm* OpenProgressForm() {
  if (!QApplication::instance()) return nullptr;
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    auto* form = dynamic_cast<TForm*>(*it);
    if (form && form->ClassInfo().Name() == "TRbProgressForm") return form;
  }
  return nullptr;
}

std::string WithoutSeparator(const std::string& text, char separator) {
  if (separator == '\0') return text;
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != separator) clean += c;
  return clean;
}

}  // namespace

TRbXLSFilter::TRbXLSFilter(std::string fileName) : TRbAbstractExportFilter(std::move(fileName)) {
  PositionTolerance = 1.0;
}

TRbXLSFilter::~TRbXLSFilter() {
  if (!writer_) return;
  // Gone while an error unwinds: the export did not finish, and the file it would have
  // replaced stays as it was.
  if (std::uncaught_exceptions() > 0) failed_ = true;
  try {
    TRbXLSFilter::CloseTarget();
  } catch (...) {
    // A destructor cannot report it; the file it would have replaced stays as it was.
  }
}

void TRbXLSFilter::WriteFailed(const std::exception& e, int error) {
  failed_ = true;
  const std::string cause = error != 0 ? std::strerror(error) : e.what();
  throw EWriteError("The spreadsheet \"" + finalName_ + "\" could not be written: " + cause);
}

std::string TRbXLSFilter::GetDescription() const { return RbResString(rsRbXlsDescription); }

std::string TRbXLSFilter::GetFilterName() const { return RbResString(rsRbXlsFilterName); }

void TRbXLSFilter::BeginExport(int paperWidth, int paperLength, const TFont& font) {
  if (Concatenate && ReportCount > 0 && writer_) return;
  TRbAbstractExportFilter::BeginExport(paperWidth, paperLength, font);
  SheetRowHigh = -1;
}

void TRbXLSFilter::OpenTarget(const std::string& fileName) {
  // The sheet is written under a temporary name beside the file and replaces it only when it is
  // complete: a failed export leaves the file it was replacing as it was.
  if (FileExists(fileName) && FileIsReadOnly(fileName))
    throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(EACCES));
  static std::atomic<unsigned> counter{0};
  // A file reached through a symbolic link is replaced where the link points.
  finalName_ = ReplaceableFile(fileName);
  tempName_ = ExtractFilePath(finalName_) + "." + ExtractFileName(finalName_) + ".tmp-" + std::to_string(::getpid()) +
              "_" + std::to_string(counter++);
  failed_ = false;
  try {
    TRbAbstractExportFilter::OpenTarget(tempName_);
  } catch (const EStreamError&) {
    const int error = errno;
    tempName_.clear();
    throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(error));
  }
  writer_ = std::make_unique<TRbXlsRecordWriter>(*TargetStream());
  try {
    writer_->BeginSheet();
  } catch (const EStreamError& e) {
    WriteFailed(e, errno);
  }
  if (OwnerReport) {
    TRbEvEnvironment& functions = OwnerReport->Functions();
    if (functions.IndexOf(RowEntryName) < 0)
      functions.DefineEntry(RowEntryName, "0");
    else
      TRbEvEnvironment::StoreInteger(functions.ConstantElement(RowEntryName), 0);
  }
}

void TRbXLSFilter::CloseTarget() {
  const bool open = writer_ != nullptr;
  try {
    if (writer_) {
      auto writer = std::move(writer_);
      if (!failed_) {
        try {
          writer->EndSheet();
          if (auto* file = dynamic_cast<TFileStream*>(TargetStream())) file->Flush();
        } catch (const EStreamError& e) {
          WriteFailed(e, errno);
        }
      }
    }
    TRbAbstractExportFilter::CloseTarget();
    if (!open || tempName_.empty()) return;
    if (failed_) {
      // The failure or refusal was raised where it happened; the file stays as it was.
      ::unlink(tempName_.c_str());
      tempName_.clear();
      return;
    }
    if (::rename(tempName_.c_str(), finalName_.c_str()) != 0)
      throw EWriteError("The spreadsheet \"" + finalName_ + "\" could not be written: " + std::strerror(errno));
    tempName_.clear();
  } catch (...) {
    TRbAbstractExportFilter::CloseTarget();
    if (!tempName_.empty()) ::unlink(tempName_.c_str());
    tempName_.clear();
    throw;
  }
}

void TRbXLSFilter::EndExport() {
  ++ReportCount;
  if (!Concatenate) {
    TRbAbstractExportFilter::EndExport();
    return;
  }
  ExportPageHeight = ReportCount * ExportPageHeight;
}

std::string TRbXLSFilter::Warning() const {
  if (lostLabel_.empty()) return {};
  std::string field = lostField_;
  while (!field.empty() && (field.back() == ':' || field.back() == ' ')) field.pop_back();
  if (field.empty()) return RbResFormat(rsRbXlsLostCharacters, {std::string("a label"), lostLabel_});
  return RbResFormat(rsRbXlsLostCharacters, {field, lostLabel_});
}

void TRbXLSFilter::WriteRecordHeader(std::int64_t number, std::int64_t length) {
  if (!writer_) throw ERbError("The spreadsheet file is not open");
  try {
    writer_->WriteRecordHeader(number, length);
  } catch (const EStreamError& e) {
    WriteFailed(e, errno);
  }
}

void TRbXLSFilter::WriteCell(int kind, std::int64_t row, const std::string& text, std::int64_t column) {
  if (kind < 1 || kind > 3) return;
  if (!writer_) throw ERbError("The spreadsheet file is not open");
  try {
    switch (kind) {
      case 1:
        writer_->WriteInteger(row, column, StrToInt(text));
        break;
      case 2:
        writer_->WriteNumber(row, column, StrToFloat(text));
        break;
      default:
        if (!writer_->WriteLabel(row, column, text) && lostLabel_.empty()) lostLabel_ = text;
        break;
    }
  } catch (const EStreamError& e) {
    WriteFailed(e, errno);
  }
}

void TRbXLSFilter::WritePage() {
  if (ColumnTotal > TRbXlsRecordWriter::MaxColumns) {
    failed_ = true;  // a refused sheet never replaces the file
    throw ERbError(RbResFormat(rsRbXlsTooManyColumns, {ColumnTotal}));
  }
  TRbPrinter* progress = OwnerReport ? OwnerReport->ReportPrinter() : nullptr;

  TRbEvElement* rowElement = nullptr;
  int row = 0;
  if (OwnerReport && OwnerReport->Functions().IndexOf(RowEntryName) >= 0) {
    rowElement = OwnerReport->Functions().ConstantElement(RowEntryName);
    const TRbEvValue value = OwnerReport->Functions().EntryValue(RowEntryName);
    if (value.Kind == evInteger) row = value.Integer;
  }
  // Without a report to keep the row, pages still continue below the rows written so far
  // instead of writing over them.
  if (!rowElement && SheetRowHigh > 0) row = SheetRowHigh;
  const bool continuing = row > 0;
  if (!continuing && LineTotal > 0)
    if (TForm* form = OpenProgressForm()) form->SetCaption(RbResString(rsRbXlsWriting));
  if (ReportCount > 0) row = SheetRowHigh;

  // A sheet that cannot hold the page is refused before any of the page is written.
  if (static_cast<std::int64_t>(row) + LineTotal > TRbXlsRecordWriter::MaxRows) {
    failed_ = true;
    throw ERbError(RbResFormat(rsRbXlsTooManyRows, {static_cast<int>(row + static_cast<std::int64_t>(LineTotal))}));
  }

  const char separator = FormatSettings().ThousandSeparator;
  const auto& cells = GridCells();
  auto cell = cells.begin();
  for (int line = 0; line < LineTotal; ++line) {
    if (progress && !continuing) {
      progress->SetProgress(line * 100 / LineTotal);
      if (Application) Application->ProcessMessages();
    }
    // The page's texts come line by line, column by column, the first one of each place.
    std::string heading;
    for (; cell != cells.end() && cell->Line == line + 1; ++cell) {
      const std::string& text = PageEntries()[cell->Entry].EntryText;
      if (text.empty() || cell->Column > ColumnTotal) continue;
      const int column = cell->Column - 1;
      const std::string clean = WithoutSeparator(text, separator);
      double value = 0;
      if (TryStrToFloat(clean, value)) {
        WriteCell(2, row, clean, column);
      } else {
        const bool lostBefore = !lostLabel_.empty();
        WriteCell(3, row, text, column);
        // The field is named by the label that leads its line (the warning says "a label" when
        // none does).
        if (!lostBefore && !lostLabel_.empty()) lostField_ = heading;
        if (heading.empty()) heading = text;
      }
    }
    ++row;
  }
  try {
    writer_->Commit();
  } catch (const EStreamError& e) {
    WriteFailed(e, errno);
  }
  if (SheetRowHigh < row) SheetRowHigh = row;
  if (rowElement) TRbEvEnvironment::StoreInteger(rowElement, row);
}
