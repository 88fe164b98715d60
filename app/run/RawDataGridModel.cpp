/*
 * Presents a dataset's fields as a table with a fixed set and order of columns, whatever order the
 * query delivers them in. It wraps a source model, and a map from grid column to source column
 * connects the two. Cell requests go through that map, while the reading's number and the headings
 * are made here. When the source resets, the map is rebuilt before the views are told that the
 * reset is over.
 */
#include "RawDataGridModel.h"

#include <string>

#include "Units.h"

namespace {

// This table and the two below are indexed by grid column, so inserting a column means shifting
// all three and adjusting kColumns.
constexpr const char* kFields[TRawDataGridModel::kColumns] = {
    "",         "DispCStpt", "DispSStpt", "DispTime", "DispALoad",
    "DispADist", "DispTLoad", "DispTDist", "DispTemp", "DispHumid"};
// The unit of each column's values (0: none of the unit table).
constexpr int kUnits[TRawDataGridModel::kColumns] = {0,          utNormalStress, utNormalStress, utTime, utLoad,
                                                     utDistance, 0,              utDistance,     utTemperature, 0};
// The fixed unit of the columns outside the unit table: the torque reading is calibrated so that
// the trough's torque factor turns it into a shear stress in mN/m², that is, it is in mN·m; the
// humidity is relative.
constexpr const char* kFixedTitles[TRawDataGridModel::kColumns] = {"", "", "", "", "", "", "(mN·m)", "", "", "(%RH)"};

}  // namespace

TRawDataGridModel::TRawDataGridModel(TDataSet& rawData, QObject* parent)
    : QAbstractTableModel(parent), source_(new DatasetTableModel(rawData, this)) {
  MapColumns();
  // The reset is passed on in two halves: views are told to drop their indexes before the source
  // changes, and read again only after the columns have been mapped anew. Ending the reset before
  // MapColumns would let them read new data through the old map.
  connect(source_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
  connect(source_, &QAbstractItemModel::modelReset, this, [this] {
    MapColumns();
    endResetModel();
  });
  connect(source_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
    // Source columns can stand in a different order, so a changed range there need not be one
    // range here; the rows are reported as changed over their full width.
    emit dataChanged(index(from.row(), 0), index(to.row(), kColumns - 1));
  });
}

void TRawDataGridModel::MapColumns() {
  // A field the query does not deliver keeps -1, and its cells stay blank.
  sourceColumn_.fill(-1);
  TDataSet& ds = source_->DataSet();
  for (int s = 0; s < source_->columnCount(); ++s) {
    const int field = source_->FieldIndexOf(s);
    if (field < 0) continue;
    const std::string name = ds.Fields(field).FieldName;
    // Column 0 has no field, so the search starts at 1. If "DispALoad" is source column 2,
    // sourceColumn_[4] becomes 2.
    for (int c = 1; c < kColumns; ++c)
      if (name == kFields[c]) sourceColumn_[c] = s;
  }
}

int TRawDataGridModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : source_->rowCount();
}

int TRawDataGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant TRawDataGridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  if (index.column() == 0) return index.row() + 1;
  const int s = sourceColumn_[static_cast<std::size_t>(index.column())];
  return s < 0 ? QVariant() : source_->data(source_->index(index.row(), s), role);
}

QVariant TRawDataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::AccessibleTextRole && orientation == Qt::Horizontal) {
    // The call to itself with the display role yields the heading as shown, including one set by a
    // result page. simplified turns line breaks into single blanks, so that wrapped captions
    // compare and join cleanly.
    const QString unit = headerData(section, orientation, Qt::DisplayRole).toString().simplified();
    const QString caption = captionOver_ ? captionOver_(section).simplified() : QString();
    // A caption that equals the heading is spoken once, not twice.
    if (caption.isEmpty() || caption == unit) return unit;
    return unit.isEmpty() ? caption : caption + QLatin1Char(' ') + unit;
  }
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  if (section == 0) return QStringLiteral("#");
  if (section < 0 || section >= kColumns) return {};
  const auto c = static_cast<std::size_t>(section);
  // A title set by the result pages, else the unit caption of the column in the current units.
  if (titled_[c]) return titles_[c];
  // The unit caption is looked up at each request, so a view picks up changed units when it next
  // asks for the heading.
  return kUnits[c] != 0 ? QString::fromStdString(UnitTypes[kUnits[c]].Caption) : QString::fromUtf8(kFixedTitles[c]);
}

bool TRawDataGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumns || (role != Qt::EditRole && role != Qt::DisplayRole))
    return false;
  titles_[static_cast<std::size_t>(section)] = value.toString();
  // The flag marks a title as set, not the text: an empty title therefore also replaces the unit
  // caption.
  titled_[static_cast<std::size_t>(section)] = true;
  emit headerDataChanged(orientation, section, section);
  return true;
}
