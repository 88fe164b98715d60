/*
 * Lets a test feed field values to expressions without a database. The dataset owns its field
 * objects and hands out references and plain pointers to them. A field keeps one value per type
 * and does not convert between them, so the member that is set must fit the getter that will be
 * read. Reopen replaces the objects, after which references and pointers taken earlier must not be
 * used.
 */
#pragma once
// In-memory datasets for the evaluator tests: named fields of a chosen class whose current
// values the test sets directly.
#include <memory>
#include <string>
#include <vector>

#include "data/RbDataSet.h"

class FakeField : public IRbField {
public:
  FakeField(std::string name, TRbFieldClass fieldClass) : name_(std::move(name)), class_(fieldClass) {}

  std::string FieldName() const override { return name_; }
  TRbFieldClass FieldClass() const override { return class_; }
  std::string AsString() const override { return text; }
  std::int32_t AsInteger() const override { return integer; }
  double AsFloat() const override { return number; }
  bool AsBoolean() const override { return boolean; }

  void SetClass(TRbFieldClass fieldClass) { class_ = fieldClass; }
  // Set changes the class along with the value. To keep a class such as Smallint or Currency,
  // write the member directly.
  FakeField& Set(std::int32_t v) { integer = v; class_ = TRbFieldClass::Integer; return *this; }
  FakeField& Set(double v) { number = v; class_ = TRbFieldClass::Float; return *this; }
  FakeField& Set(bool v) { boolean = v; class_ = TRbFieldClass::Boolean; return *this; }
  // Takes const char* because a string literal would prefer the conversion to bool over one to
  // std::string.
  FakeField& Set(const char* v) { text = v; class_ = TRbFieldClass::String; return *this; }

  std::string text;
  std::int32_t integer = 0;
  double number = 0;
  bool boolean = false;

private:
  std::string name_;
  TRbFieldClass class_;
};

class FakeDataSet : public IRbDataSet {
public:
  explicit FakeDataSet(std::string name, bool defaultFields = false)
      : name_(std::move(name)), defaultFields_(defaultFields) {}

  FakeField& AddField(const std::string& name, TRbFieldClass fieldClass) {
    fields_.push_back(std::make_unique<FakeField>(name, fieldClass));
    return *fields_.back();
  }
  FakeField& Field(int index) { return *fields_[static_cast<std::size_t>(index)]; }

  // Makes every field object anew (as a dataset with automatic fields does when it reopens);
  // the old objects are freed.
  void Reopen() {
    for (auto& field : fields_) {
      // The copy is made while the old object still exists, so name, class and values survive at a
      // new address.
      auto fresh = std::make_unique<FakeField>(*field);
      field = std::move(fresh);
    }
  }

  std::string Name() const override { return name_; }
  int FieldCount() const override { return static_cast<int>(fields_.size()); }
  IRbField* Fields(int index) override {
    return index >= 0 && index < FieldCount() ? fields_[static_cast<std::size_t>(index)].get() : nullptr;
  }
  bool DefaultFields() const override { return defaultFields_; }

private:
  std::string name_;
  bool defaultFields_;
  std::vector<std::unique_ptr<FakeField>> fields_;
};
