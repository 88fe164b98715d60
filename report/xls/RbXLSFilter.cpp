#include "RbXLSFilter.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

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
#include "Streams.h"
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
  // The sheet is built in memory and replaces the file only when it is complete, through the
  // shared writer (a new temporary file under a name nobody can tell beforehand, renamed in): a
  // failed export leaves the file it was replacing as it was.
  if (FileExists(fileName) && FileIsReadOnly(fileName))
    throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(EACCES));
  // A file reached through a symbolic link is replaced where the link points.
  finalName_ = ReplaceableFile(fileName);
  givenName_ = fileName;
  failed_ = false;
  blockColumn_ = blockWidth_ = blockIndex_ = 0;
  columnHeadings_.clear();
  sheet_ = std::make_unique<TMemoryStream>();
  writer_ = std::make_unique<TRbXlsRecordWriter>(*sheet_);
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
  // The writer goes before the sheet it writes into.
  const std::unique_ptr<TMemoryStream> sheet = std::move(sheet_);
  if (writer_) {
    const auto writer = std::move(writer_);
    if (!failed_) {
      try {
        writer->EndSheet();
      } catch (const EStreamError& e) {
        WriteFailed(e, errno);
      }
    }
  }
  TRbAbstractExportFilter::CloseTarget();
  // A failure or refusal was raised where it happened; the file stays as it was.
  if (!sheet || failed_) return;
  int error = 0;
  try {
    WriteFileAtomic(finalName_,
                    std::string_view(reinterpret_cast<const char*>(sheet->Memory()), static_cast<std::size_t>(sheet->Size())),
                    &error);
  } catch (const EFCreateError&) {
    failed_ = true;
    // A refused link names itself; any other cause is told for the name the export was given.
    if (error == 0) throw;
    throw EFCreateError("Cannot create file \"" + givenName_ + "\". " + std::strerror(error));
  } catch (const EWriteError&) {
    failed_ = true;
    throw EWriteError("The spreadsheet \"" + finalName_ + "\" could not be written: " + std::strerror(error));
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
  if (lost_.empty()) return {};
  // Each field once, in the order met, with every line it lost characters on counted and its
  // first texts quoted; a text the report prints again under another caption (a page heading
  // repeating the product) is named once, under the field it came with first.
  struct Field {
    std::string Name;
    std::vector<std::string> Texts;  // distinct, in the order met
    int Lines = 0;
  };
  std::vector<Field> fields;
  const auto named = [&](const std::string& text) {
    for (const Field& field : fields)
      if (std::find(field.Texts.begin(), field.Texts.end(), text) != field.Texts.end()) return &field;
    return static_cast<const Field*>(nullptr);
  };
  for (const LostText& lost : lost_) {
    std::string name = lost.Field;
    while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
    if (name.empty()) name = "a label";
    auto field = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.Name == name; });
    const Field* earlier = named(lost.Text);
    if (earlier && (field == fields.end() || earlier != &*field)) continue;
    if (field == fields.end()) {
      fields.push_back({name, {}, 0});
      field = fields.end() - 1;
    }
    ++field->Lines;
    if (!earlier) field->Texts.push_back(lost.Text);
  }
  constexpr std::size_t kQuoted = 3;
  std::vector<std::string> parts;
  for (const Field& field : fields) {
    std::string quoted;
    for (std::size_t i = 0; i < field.Texts.size() && i < kQuoted; ++i)
      quoted += (i == 0 ? "\"" : ", \"") + field.Texts[i] + "\"";
    if (field.Texts.size() > kQuoted) quoted += " and " + std::to_string(field.Texts.size() - kQuoted) + " more";
    parts.push_back(field.Lines == 1 ? field.Name + " (" + quoted + ")"
                                     : field.Name + " (" + std::to_string(field.Lines) + " lines: " + quoted + ")");
  }
  std::string list;
  for (std::size_t i = 0; i < parts.size(); ++i)
    list += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return RbResFormat(rsRbXlsLostCharacters, {list});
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
        if (!writer_->WriteLabel(row, column, text)) lost_.push_back({std::string(), text});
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

  // Lines below the rows every reader takes continue in a new block of columns. A sheet that
  // cannot hold the page so is refused before any of the page is written.
  constexpr int kBlockRows = TRbXlsRecordWriter::ReadableRows;
  {
    std::int64_t r = row, left = LineTotal;
    int first = blockColumn_, width = row < kBlockRows ? std::max(blockWidth_, ColumnTotal) : blockWidth_;
    while (r + left > kBlockRows) {
      left -= std::max<std::int64_t>(kBlockRows - r, 0);
      r = 0;
      first += width;
      width = ColumnTotal;
    }
    if (first + ColumnTotal > TRbXlsRecordWriter::MaxColumns) {
      failed_ = true;
      const std::int64_t needed = static_cast<std::int64_t>(blockIndex_) * kBlockRows + row + LineTotal;
      throw ERbError(RbResFormat(rsRbXlsTooManyRows, {static_cast<int>(std::min<std::int64_t>(needed, INT32_MAX))}));
    }
  }
  if (LineTotal > 0 && row < kBlockRows) blockWidth_ = std::max(blockWidth_, ColumnTotal);
  const int pageFirstBlock = blockIndex_;

  const char separator = FormatSettings().ThousandSeparator;
  const auto& cells = GridCells();
  auto cell = cells.begin();
  for (int line = 0; line < LineTotal; ++line) {
    if (row >= kBlockRows) {
      blockColumn_ += blockWidth_;
      blockWidth_ = ColumnTotal;
      ++blockIndex_;
      row = 0;
    }
    if (progress && !continuing) {
      progress->SetProgress(line * 100 / LineTotal);
      if (Application) Application->ProcessMessages();
    }
    // The page's texts come line by line, column by column, the first one of each place.
    std::string leading;  // the line's first text when a label
    std::string caption;  // the "...:" label just before the current text, still waiting for its value
    bool first = true, labelsOnly = true;
    std::vector<std::pair<int, std::string>> labels;
    std::vector<std::pair<int, std::string>> captions;  // the line's "...:" labels and their columns
    bool endsWithCaption = false;
    for (; cell != cells.end() && cell->Line == line + 1; ++cell) {
      const TTextEntry& entry = PageEntries()[cell->Entry];
      const std::string& text = entry.EntryText;
      if (text.empty() || cell->Column > ColumnTotal) continue;
      const int column = blockColumn_ + cell->Column - 1;
      // A number as the report formatted it; a text value (a name, an identifier, a note) stays
      // the text it is, separators and leading zeros kept, and takes a number's place on its line.
      const std::string clean = entry.TextValue ? text : WithoutSeparator(text, separator);
      double value = 0;
      const bool number = !entry.TextValue && TryStrToFloat(clean, value);
      if (number) WriteCell(2, row, clean, column);
      if (number || entry.TextValue) {
        // A value: it neither heads a column nor captions what follows.
        labelsOnly = false;
        caption.clear();
        endsWithCaption = false;
      }
      if (!number) {
        const std::size_t lostBefore = lost_.size();
        WriteCell(3, row, text, column);
        if (lost_.size() > lostBefore) {
          // A field is named by its own caption: the "...:" label just before it on its line,
          // else the caption or heading over its column, else the label leading its line.
          std::string field = caption;
          if (field.empty())
            if (const auto heading = columnHeadings_.find(column); heading != columnHeadings_.end())
              field = heading->second;
          if (field.empty() && !first) field = leading;
          lost_.back().Field = field;
        }
      }
      if (!number && !entry.TextValue) {
        if (first) leading = text;
        std::string trimmed = text;
        while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
        endsWithCaption = !trimmed.empty() && trimmed.back() == ':';
        if (endsWithCaption) {
          caption = trimmed;
          captions.emplace_back(column, trimmed);
        } else {
          caption.clear();
        }
        labels.emplace_back(column, text);
      }
      first = false;
    }
    if (labelsOnly && labels.size() >= 2 && captions.empty()) {
      // A line of two or more labels, none of them a caption, and nothing else heads the
      // columns below it.
      columnHeadings_.clear();
      for (const auto& [column, text] : labels) columnHeadings_[column] = text;
    } else {
      // A caption with its value beside it ends what its column was headed by; a caption that
      // ends its line heads its column below it (the lines of the notes under "Notes:").
      for (std::size_t i = 0; i < captions.size(); ++i) {
        if (endsWithCaption && i + 1 == captions.size())
          columnHeadings_[captions[i].first] = captions[i].second;
        else
          columnHeadings_.erase(captions[i].first);
      }
    }
    ++row;
  }
  try {
    writer_->Commit();
  } catch (const EStreamError& e) {
    WriteFailed(e, errno);
  }
  // In a new block the rows start again from its top.
  if (SheetRowHigh < row || blockIndex_ != pageFirstBlock) SheetRowHigh = row;
  if (rowElement) TRbEvEnvironment::StoreInteger(rowElement, row);
}
