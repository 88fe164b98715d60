// The master manager's side of the run-time editor: creating, showing, releasing and
// translating the form, and keeping its lists up to date.
#include "PlotComponent.h"
#include "PlotEditorControlPage.h"
#include "PlotEditorForm.h"
#include "PlotLayoutViewer.h"
#include "PlotMasterManager.h"

// Makes the form once: a second call, or one without an owner plot, returns at once, so editor_
// names at most one live editor.
void TxPlotMasterManager::CreateEditor() {
  if (editor_ || !owner_) return;
  auto* form = new TxPlotEditorForm(owner_, this);
  // Stored before the set-up below, so a call back into this manager while the lists fill already
  // finds the form.
  editor_ = form;
  form->SetValueConverterTranslation([this](TForm& f) { TranslateForm(f); });
  form->OnClose = [this] { CloseEditor(); };
  form->LayoutViewer()->SetLayoutManager(layout_);
  form->LayoutViewer()->SetTranslationManager(&owner_->TranslationManager());
  form->FillAllLists();
  form->RestorePageIndexes(editorPages_);
  form->SetChannelButtonsVisible(owner_->UserCanAddRemoveChannels);
  TranslateForm(*form);
}

// Runs in one of two ways. With EditorFormStyle 1, Show returns at once and the form lives on in
// editor_ until CloseEditor. Otherwise ShowModal holds this call until the user is done, and the
// form is deleted here.
void TxPlotMasterManager::OpenEditor() {
  if (!owner_) return;
  if (!editor_) CreateEditor();
  // The local pointer is compared with editor_ after the calls below, because a handler may close
  // or destroy the form meanwhile. When they differ, form may dangle and must not be touched.
  TxPlotEditorForm* form = editor_;
  if (!form) return;
  const bool stayOnTop = owner_->EditorFormStyle == 1;
  try {
    form->RefreshAllPages();
    form->SetPlot(owner_);
    form->ControlPage().Load();
    form->CenterOnScreen();
    if (owner_->OnAfterOpenEditor) owner_->OnAfterOpenEditor(owner_);
    if (stayOnTop) {
      form->SetStayOnTopEditor(true);
      form->Show();
      form->activateWindow();
      if (editor_ == form) form->SavePageIndexes(editorPages_);
      return;
    }
    form->SetStayOnTopEditor(false);
    form->ShowModal();
    if (editor_ == form) form->SavePageIndexes(editorPages_);
  } catch (...) {
    // A failed modal editor is deleted before the exception goes on; a stay-on-top one stays in
    // editor_ for the next OpenEditor.
    if (!stayOnTop && editor_ == form) {
      editor_ = nullptr;
      delete form;
    }
    throw;
  }
  // A modal editor lives only while it is shown.
  if (editor_ == form) {
    editor_ = nullptr;
    delete form;
  }
}

void TxPlotMasterManager::OpenEditorOn(TxPlotObject* object) {
  if (!owner_) return;
  if (!editor_) CreateEditor();
  // The form has to exist before an object can be selected, hence the creation above; OpenEditor
  // then reuses it. A null object opens the editor with its selection left alone.
  if (editor_ && object) editor_->SelectObject(object);
  OpenEditor();
}

void TxPlotMasterManager::ApplyEditor() {
  if (editor_) editor_->ControlPage().Apply();
}

void TxPlotMasterManager::CloseEditor() {
  TxPlotEditorForm* form = editor_;
  // A modal form is left alone here, since OpenEditor still saves its pages and deletes it once
  // ShowModal returns.
  if (!form || !form->StayOnTopEditor()) return;
  // Forgotten now, freed once its own close handling has finished.
  form->SavePageIndexes(editorPages_);
  editor_ = nullptr;
  form->deleteLater();
}

void TxPlotMasterManager::EditorDestroyed(TxPlotEditorForm* form) {
  // The comparison protects a newer editor: a form released by CloseEditor may be destroyed after
  // CreateEditor has already stored its successor.
  if (editor_ == form) editor_ = nullptr;
}

void TxPlotMasterManager::EditorObjectInserted(TxPlotObject* object) {
  // Without an editor nothing needs updating, because CreateEditor fills the lists afresh.
  if (editor_) editor_->ObjectInserted(object);
}

void TxPlotMasterManager::EditorObjectRemoved(TxPlotObject* object) {
  if (editor_) editor_->ObjectRemoved(object);
}

void TxPlotMasterManager::EditorObjectRenamed(TxPlotObject* object) {
  if (editor_) editor_->ObjectRenamed(object);
}
