#pragma once
// A string grid with line management (LineGridRules.h: numbering in column 0, inserting,
// deleting, clearing and moving lines under MaxLines) and optional in-cell editors: a file-save
// edit, a limited combo box, a numeric edit or a time edit laid over the cell being edited
// instead of the grid's own text editor, chosen by EditorKind (ekNone by default).
#include <memory>
#include <string>
#include <vector>

#include "LineGridRules.h"
#include "StringGrid.h"
#include "TypeInfo.h"

class TFileSave;
class TLimitCB;
class TNumEdit;
class TTimeEdit;

enum TEditorKind : std::uint8_t { ekFileSave, ekLimitCB, ekNumEdit, ekTimeEdit, ekNone };

inline constexpr TGridOptions kLineGridOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine |
                                                 goDrawFocusSelected | goEditing | goTabs | goThumbTracking;

class TLineGrid : public TStringGrid {
public:
  explicit TLineGrid(TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~TLineGrid() override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TEditorKind EditorKind() const { return editorKind_; }
  void SetEditorKind(TEditorKind kind);
  bool AutoSize() const { return rules_.AutoSize; }
  void SetAutoSize(bool autoSize) { rules_.AutoSize = autoSize; }
  int MaxLines() const { return rules_.MaxLines(); }
  virtual void SetMaxLines(int lines) { rules_.SetMaxLines(lines); }

  // The editors' properties, each through the editor's own setter.
  virtual void SetSaveText(const std::string& v);
  virtual std::string SaveText() const;
  virtual void SetSaveExt(const std::string& v);
  virtual std::string SaveExt() const;
  virtual void SetSaveDesc(const std::string& v);
  virtual std::string SaveDesc() const;
  virtual void SetCBItems(const std::vector<std::string>& items);
  virtual std::vector<std::string> CBItems() const;
  virtual void SetCBIndex(int index);
  virtual int CBIndex() const;
  virtual void SetNumMask(const std::string& v);
  virtual std::string NumMask() const;
  virtual void SetNumDef(double v);
  virtual double NumDef() const;
  virtual void SetNumMax(double v);
  virtual double NumMax() const;
  virtual void SetNumMin(double v);
  virtual double NumMin() const;
  virtual void SetTimeMask(const std::string& v);
  virtual std::string TimeMask() const;
  virtual void SetTimeDef(const std::string& v);
  virtual std::string TimeDef() const;

  // False for fixed cells.
  bool SelectCell(int col, int row) override;
  // With an editor kind: shows that editor over the cell (with the cell's text when it has
  // one) and answers no mask; with ekNone the grid's own mask and the cell becomes current.
  std::string GetEditMask(int col, int row) override;
  // Makes the cell current and opens its editor, unless SelectCell refuses it.
  virtual void EditCell(int col, int row);

  virtual bool InsertLine(bool after) { return rules_.InsertLine(after); }
  // With confirm: asks "Are you sure you wish to delete this line?" first.
  virtual void DeleteLine(bool confirm) { rules_.DeleteLine(confirm); }
  virtual void ClearLine(int row) { rules_.ClearLine(row); }
  virtual void ClearLines() { rules_.ClearLines(); }
  virtual void MoveLine(bool up) { rules_.MoveLine(up); }
  virtual void NumberLines() { rules_.NumberLines(); }
  virtual void MoveRowsUp(int row) { rules_.MoveRowsUp(row); }
  virtual void MoveRowsDown(int row) { rules_.MoveRowsDown(row); }

  // Bound to the OnExit of the four editors: the editor's value goes into the cell it was
  // opened on through the edit-text path, then the editor is disabled and hidden.
  virtual void EditorExit(TComponent* sender);
  // Ends any editing in progress (writing an open editor's value).
  void CloseEditor();

  TLimitCB* const ComboEditor;
  TNumEdit* const NumEditor;
  TFileSave* const FileEditor;
  TTimeEdit* const TimeEditor;

protected:
  bool InplaceEditorAllowed(int, int) override { return editorKind_ == ekNone; }
  // CBItems streams as "CBItems", a list of strings.
  void DefineProperties(TFiler& filer) override;
  // A CBIndex read before the streamed items is applied once they are in.
  void Loaded() override;
  // The grid moving to another cell (Tab, the arrow keys) ends the editing first.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
  class Lines;
  std::unique_ptr<Lines> lines_;
  TLineGridRules rules_;
  TEditorKind editorKind_ = ekNone;
  int pendingCBIndex_ = -1;
  // The cell the shown editor edits (-1 while none is shown).
  int editCol_ = -1, editRow_ = -1;
  QWidget* ShownEditor() const;
  bool EditorOpen() const;
};
