#pragma once
// The report engine's paper sizes and output bins and the tables that translate them into
// the platform's codes and millimetres.
#include <array>
#include <string>
#include <vector>

// 70 paper sizes: the platform paper code of value k is k for Default (0) to A3ExtraTrans (68)
// and 256 for Custom (69). Default and Custom carry no size of their own.
enum class TRbPaperSize : int {
  Default,
  Letter,
  LetterSmall,
  Tabloid,
  Ledger,
  Legal,
  Statement,
  Executive,
  A3,
  A4,
  A4Small,
  A5,
  B4,
  B5,
  Folio,
  Quarto,
  qr10X14,
  qr11X17,
  Note,
  Env9,
  Env10,
  Env11,
  Env12,
  Env14,
  CSheet,
  DSheet,
  ESheet,
  EnvDL,
  EnvC5,
  EnvC3,
  EnvC4,
  EnvC6,
  EnvC65,
  EnvB4,
  EnvB5,
  EnvB6,
  EnvItaly,
  EnvMonarch,
  EnvPersonal,
  FanfoldUSStd,
  FanfoldGerStd,
  FanfoldGerLegal,
  B4ISO,
  PostcardJap,
  qr9X11,
  qr10X11,
  qr15X11,
  EnvInvite,
  Reserved1,
  Reserved2,
  LetterExtra,
  LegalExtra,
  TabloidExtra,
  A4Extra,
  LetterTrans,
  A4Trans,
  LetterExtraTrans,
  SuperASuperAA4,
  SuperBSuperBA3,
  LetterPlus,
  A4Plus,
  A5Trans,
  B5Trans,
  A3Extra,
  A5Extra,
  B5Extra,
  A2,
  A3Trans,
  A3ExtraTrans,
  Custom
};
constexpr int kRbPaperSizeCount = 70;

// 14 output bins with their platform source codes (First and Upper share 1, Cassette and Last 14).
enum class TRbBin : int {
  First, Upper, Lower, Middle, Manual, Envelope, EnvManual, Auto, Tractor, SmallFormat,
  LargeFormat, LargeCapacity, Cassette, Last
};
constexpr int kRbBinCount = 14;

struct TRbPaperInfo {
  const char* Name;
  int Code;          // platform paper code
  double WidthMM;    // 0 for Default and Custom
  double LengthMM;
};

const TRbPaperInfo& RbPaperInfo(TRbPaperSize size);
int RbPaperCode(TRbPaperSize size);
int RbBinCode(TRbBin bin);
// The first size (Default included) or bin in table order with this code, or none.
bool RbPaperSizeOfCode(int code, TRbPaperSize& size);
bool RbBinOfCode(int code, TRbBin& bin);
// The first size in table order (Default and Custom left out) of this upright width and length
// in millimetres, to half a millimetre; none when no size has them.
bool RbPaperSizeOfLengths(double widthMM, double lengthMM, TRbPaperSize& size);
// Names in value order, as the component stream writes them.
const std::vector<std::string>& RbPaperSizeNames();
const std::vector<std::string>& RbBinNames();
