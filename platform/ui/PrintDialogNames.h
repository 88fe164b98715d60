#pragma once
// What a screen reader hears of the desktop's print dialog, named as the window shows it: the
// page-set chooser by its caption ("Page Set:") and the page range's fields by the radio buttons
// before them ("Pages from", "Pages to", "Pages"), not by the title of the box they stand in; the
// options button by what it shows now ("Options <<" once the options are out); and, in the
// printer's properties, each chooser by the caption beside it and the page size's unit chooser,
// which has none, as "Unit".
class QPrintDialog;

// Names the dialog's controls; the properties, made when first asked for, are named when they
// show. For as long as the dialog lives.
void NamePrintDialogControls(QPrintDialog& dialog);
