/*
 * Describes the table and query components for streaming, and lists dataset components by walking
 * the ownership tree.
 */
#include "RbDataSetComponents.h"

#include "Application.h"
#include "TypeInfo.h"

// Both properties read and write the embedded Table directly; the component keeps no copy.
const TClassInfo& TTable::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TTable>("TTable", &TComponent::StaticClassInfo())
          .String("TableName", [](const TTable& t) { return t.Table.TableName; },
                  [](TTable& t, const std::string& v) { t.Table.TableName = v; })
          .String("IndexFieldNames", [](const TTable& t) { return t.Table.IndexFieldNames; },
                  [](TTable& t, const std::string& v) { t.Table.IndexFieldNames = v; })
          .Factory([](TComponent* owner) { return new TTable(owner); })
          .Build();
  return info;
}

const TClassInfo& TQuery::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TQuery>("TQuery", &TComponent::StaticClassInfo())
                                     .Factory([](TComponent* owner) { return new TQuery(owner); })
                                     .Build();
  return info;
}

namespace {
// Appends datasets in ownership order, depth first. A dataset is listed but not searched itself.
// If a form owns a table, then a panel that owns a query, the result is the table followed by the
// query.
void CollectOwned(const TComponent& owner, bool descend, TRbDataSetEntries& found) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    TComponent* c = owner.Components(i);
    if (auto* dataSet = dynamic_cast<TRbDataSetComponent*>(c))
      found.emplace_back(c->Name(), dataSet);
    else if (descend && c->ComponentCount() > 0)
      CollectOwned(*c, true, found);
  }
}
}  // namespace

TRbDataSetEntries CollectDatasets(const TComponent& component, bool withDataModules) {
  TRbDataSetEntries found;
  CollectOwned(component, true, found);
  // Application may be null, and then just the component's own datasets are returned. Modules are
  // searched one level deep.
  if (withDataModules && Application) {
    for (int i = 0; i < Application->ComponentCount(); ++i)
      if (auto* module = dynamic_cast<TRbDataModule*>(Application->Components(i))) CollectOwned(*module, false, found);
  }
  return found;
}
