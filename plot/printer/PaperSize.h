#pragma once
// Printer paper sizes in inches by the printer's paper-size code (the classic numbering:
// 1 Letter, 5 Legal, 8 A3, 9 A4, 11 A5, ...).
#include "PrinterInformation.h"

// x / 10 / 2.54.
double MillimetresToInches(double millimetres);
// Width and height of the paper with this code; codes outside the table give Letter
// (8.5 x 11).
void PaperSize(int code, double& width, double& height);
// The paper of the current printer, exchanged for landscape. When the printer gives no
// settings it is selected again and asked once more; still none raises Exception "Could not
// initialize printer DeviceMode Structure".
void PrinterPaperSize(TPrinterInformation& printer, double& width, double& height);
