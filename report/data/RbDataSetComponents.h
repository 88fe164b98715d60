#pragma once
// Datasets as components of a report form: "TTable" and "TQuery" hold the database tables and
// queries of platform/db, so that a form's component stream can create them by class name and
// the expression builder can list them (CollectDatasets). A data module is a component the
// application owns that holds datasets shared by several forms.
#include <string>
#include <utility>
#include <vector>

#include "Component.h"
#include "DbDataSets.h"

class TRbDataSetComponent : public TComponent {
public:
  using TComponent::TComponent;
  virtual TDataSet& DataSet() = 0;
};

class TTable : public TRbDataSetComponent {
public:
  explicit TTable(TComponent* owner = nullptr) : TRbDataSetComponent(owner) {}
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  TDataSet& DataSet() override { return Table; }
  TDbTable Table;
};

class TQuery : public TRbDataSetComponent {
public:
  explicit TQuery(TComponent* owner = nullptr) : TRbDataSetComponent(owner) {}
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  TDataSet& DataSet() override { return Query; }
  TDbQuery Query;
};

class TRbDataModule : public TComponent {
public:
  using TComponent::TComponent;
};

// Name and dataset, in the order found.
using TRbDataSetEntries = std::vector<std::pair<std::string, TRbDataSetComponent*>>;

// Every dataset among the component's owned components, descending into owned components that
// own components themselves, and, with `withDataModules`, every dataset owned directly by each
// data module the application owns.
TRbDataSetEntries CollectDatasets(const TComponent& component, bool withDataModules);
