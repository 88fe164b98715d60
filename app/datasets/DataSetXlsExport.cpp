#include "DataSetXlsExport.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "DataSet.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "Field.h"
#include "FileUtils.h"
#include "xls/RbXlsRecordWriter.h"
#include "Streams.h"

namespace {
// The attribute bytes of the three cell kinds: labels centred, integers right-aligned in the
// format "0", numbers right-aligned in the format "0.00".
constexpr TRbXlsRecordWriter::CellAttributes kLabelCell{0, 0, 2};
constexpr TRbXlsRecordWriter::CellAttributes kIntegerCell{0, 0, 3};
constexpr TRbXlsRecordWriter::CellAttributes kNumberCell{0, 1, 3};

void WriteValue(TRbXlsRecordWriter& writer, int row, int column, TField& field) {
  if (field.IsNull()) return;
  switch (field.DataType) {
    case ftSmallint:
    case ftInteger:
    case ftAutoInc: writer.WriteInteger(row, column, field.AsInteger(), kIntegerCell); break;
    case ftLargeint: writer.WriteNumber(row, column, static_cast<double>(field.AsInteger()), kNumberCell); break;
    case ftFloat: writer.WriteNumber(row, column, field.AsFloat(), kNumberCell); break;
    case ftString: writer.WriteLabel(row, column, field.AsString(), kLabelCell); break;
    default: writer.WriteLabel(row, column, field.DisplayText(), kLabelCell); break;
  }
}
}  // namespace

std::string ForceXLSExtension(const std::string& fileName) {
  std::string upper = fileName;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (upper.find(".XLS") != std::string::npos) return fileName;
  return fileName + (fileName.find('.') == std::string::npos ? ".XLS" : "XLS");
}

bool ExportDataSetToXLS(TDataSet& dataSet, const std::string& fileName) {
  const std::string name = ForceXLSExtension(fileName);
  // Controls and position come back on every path.
  struct Restore {
    TDataSet& ds;
    bool active = false;
    ~Restore() {
      if (!active) return;
      try {
        ds.First();
      } catch (...) {
      }
      ds.EnableControls();
    }
  } restore{dataSet};
  // The sheet is made in memory and replaces the file in one step: a failed export leaves the
  // earlier file as it was and no cut file behind.
  std::string failure;
  try {
    TMemoryStream stream;
    TRbXlsRecordWriter writer(stream);
    writer.BeginBiff2Sheet({"0", "0.00"});
    dataSet.DisableControls();
    restore.active = true;
    dataSet.First();
    std::vector<TField*> visible;
    for (int i = 0; i < dataSet.FieldCount(); ++i)
      if (dataSet.Fields(i).Visible) visible.push_back(&dataSet.Fields(i));
    const int width = static_cast<int>(visible.size());
    int block = 0, row = 0;
    while (!dataSet.Eof()) {
      // A block past the sheet's last column would not be read: the export fails instead.
      if ((block + 1) * width > TRbXlsRecordWriter::MaxColumns)
        throw ERangeError("\"" + name + "\": the records need more than " +
                          std::to_string(TRbXlsRecordWriter::MaxColumns) + " columns");
      for (int k = 0; k < width; ++k) {
        const int column = block * width + k;
        if (row == 0) writer.WriteLabel(row, column, visible[static_cast<std::size_t>(k)]->DisplayName(), kLabelCell);
        else WriteValue(writer, row, column, *visible[static_cast<std::size_t>(k)]);
      }
      if (row > 0) dataSet.Next();
      if (++row > kXlsBlockRows) {
        ++block;
        row = 0;
      }
    }
    writer.EndSheet();
    WriteFileAtomic(name, stream.Bytes());
    return true;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  MessageDlg(std::string(kDataNotExported) + "\r" + failure, mtError, {mbOK});
  return false;
}
