/*
 * Presents a dataset to Qt views by caching only its shape, the visible field indexes and the row
 * count, and fetching cell text from the dataset on request. Rebuild refreshes that cache, first
 * in the constructor and then on each deDataSetChange event. The model holds a reference and is
 * registered as an observer until its destructor runs, so the dataset must outlive it.
 */
#include "DatasetTableModel.h"

#include "Exceptions.h"

DatasetTableModel::DatasetTableModel(TDataSet& dataSet, QObject* parent)
    : QAbstractTableModel(parent), dataSet_(dataSet) {
  Rebuild();
  dataSet_.AddObserver(this);
}

DatasetTableModel::~DatasetTableModel() { dataSet_.RemoveObserver(this); }

void DatasetTableModel::Rebuild() {
  columns_.clear();
  rows_ = 0;
  // A closed dataset leaves the model with no rows and no columns.
  if (!dataSet_.Active()) return;
  for (int i = 0; i < dataSet_.FieldCount(); ++i)
    if (dataSet_.Fields(i).Visible) columns_.push_back(i);
  rows_ = dataSet_.RecordCount();
}

// A valid parent is a cell, and cells in a flat table have no children.
int DatasetTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DatasetTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

int DatasetTableModel::FieldIndexOf(int column) const {
  return column >= 0 && column < static_cast<int>(columns_.size()) ? columns_[column] : -1;
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_ || !dataSet_.Active()) return {};
  const int field = FieldIndexOf(index.column());
  if (field < 0) return {};
  try {
    return QString::fromStdString(dataSet_.DisplayTextAt(index.row(), field));
  } catch (const Exception& e) {
    // A text hook that fails shows its message in the cell rather than escaping into Qt.
    return QString::fromStdString(e.Message());
  }
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  const int field = FieldIndexOf(section);
  if (field < 0) return {};
  return QString::fromStdString(dataSet_.Fields(field).DisplayName());
}

void DatasetTableModel::DataSetEvent(TDataSet&, TDataEvent event) {
  switch (event) {
    case deDataSetChange:
      // Views drop their stored indexes between these two calls, so the cached shape may change
      // only inside them.
      beginResetModel();
      Rebuild();
      endResetModel();
      break;
    case deRecordChange: {
      // RecNo counts from 1 and model rows from 0: record 5 is row 4. A RecNo of 0 gives -1 and is
      // ignored.
      const int row = dataSet_.RecNo() - 1;
      if (row >= 0 && row < rows_ && !columns_.empty())
        emit dataChanged(index(row, 0), index(row, static_cast<int>(columns_.size()) - 1));
      break;
    }
    case deDataSetScroll:
    case deUpdateState: break;
  }
}
