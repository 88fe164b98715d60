#pragma once
// A Qt table model over a dataset for grids. Rows are the dataset's records in its current
// order (under its filter); columns are its visible fields, headed by their DisplayLabel.
// Cells are read on demand (DisplayText of the record), so a grid over 10^5 raw readings
// only formats what it shows. The model follows the dataset's change notifications and so
// stays quiet between DisableControls and EnableControls.
#include <QAbstractTableModel>

#include <vector>

#include "DataSet.h"

class DatasetTableModel : public QAbstractTableModel, private IDataSetObserver {
  Q_OBJECT
public:
  explicit DatasetTableModel(TDataSet& dataSet, QObject* parent = nullptr);
  ~DatasetTableModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  TDataSet& DataSet() const { return dataSet_; }
  // Field index of a model column.
  int FieldIndexOf(int column) const;

private:
  void DataSetEvent(TDataSet& dataSet, TDataEvent event) override;
  void Rebuild();

  TDataSet& dataSet_;
  std::vector<int> columns_;  // visible field indexes
  int rows_ = 0;
};
