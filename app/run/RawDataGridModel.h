#pragma once
// RawDataGrid's columns over the raw-data query: "#" (the reading's number), then the display
// fields of consolidation, stress, time, axial load, axial distance, torque, torsional distance,
// temperature and humidity, headed by their unit captions (which the result pages may set).
#include <QAbstractTableModel>
#include <QPointer>

#include <array>
#include <functional>

#include "DatasetTableModel.h"

class TRawDataGridModel final : public QAbstractTableModel {
public:
  static constexpr int kColumns = 10;

  TRawDataGridModel(TDataSet& rawData, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

  // The caption the window shows over a column (its header row's label): a screen reader hears
  // each column's title as the caption with the unit ("Stress (kPa)"), read when asked.
  void SetCaptionOver(std::function<QString(int column)> captionOver) { captionOver_ = std::move(captionOver); }

private:
  void MapColumns();

  DatasetTableModel* source_;
  std::array<int, kColumns> sourceColumn_{};  // -1: none
  std::array<QString, kColumns> titles_;
  std::array<bool, kColumns> titled_{};
  std::function<QString(int)> captionOver_;
};
