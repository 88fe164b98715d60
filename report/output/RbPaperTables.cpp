/*
 * Translates the report engine's paper sizes and bins into platform codes, millimetres and names,
 * and back. Two constant tables hold the data, and an enum value serves directly as the row index,
 * so forward lookups are plain array reads. Reverse lookups scan from the top and stop at the
 * first match; on failure they return false and leave the output argument as it was.
 */
#include "RbPaperTables.h"

#include <cmath>

namespace {
// Rows must stay in the order of TRbPaperSize, because a cast enum value is the index. A row
// inserted without its enumerator at the same place would shift the sizes and codes after it.
constexpr TRbPaperInfo kPapers[kRbPaperSizeCount] = {
    {"Default", 0, 0, 0},
    {"Letter", 1, 215.9, 279.4},
    {"LetterSmall", 2, 215.9, 279.4},
    {"Tabloid", 3, 279.4, 431.8},
    {"Ledger", 4, 431.8, 279.4},
    {"Legal", 5, 215.9, 355.6},
    {"Statement", 6, 139.7, 215.9},
    {"Executive", 7, 190.5, 254},
    {"A3", 8, 297, 420},
    {"A4", 9, 210, 297},
    {"A4Small", 10, 210, 297},
    {"A5", 11, 148, 210},
    {"B4", 12, 250, 354},
    {"B5", 13, 182, 257},
    {"Folio", 14, 215.9, 330.2},
    {"Quarto", 15, 215, 275},
    {"qr10X14", 16, 254, 355.6},
    {"qr11X17", 17, 279.4, 431.8},
    {"Note", 18, 215.9, 279.4},
    {"Env9", 19, 98.43, 225.4},
    {"Env10", 20, 104.8, 241.3},
    {"Env11", 21, 114.3, 263.5},
    {"Env12", 22, 120.7, 279.4},
    {"Env14", 23, 127, 292.1},
    {"CSheet", 24, 431.8, 558.8},
    {"DSheet", 25, 558.8, 863.6},
    {"ESheet", 26, 863.6, 1117.6},
    {"EnvDL", 27, 110, 220},
    {"EnvC5", 28, 162, 229},
    {"EnvC3", 29, 324, 458},
    {"EnvC4", 30, 229, 324},
    {"EnvC6", 31, 114, 162},
    {"EnvC65", 32, 114, 229},
    {"EnvB4", 33, 250, 353},
    {"EnvB5", 34, 176, 250},
    {"EnvB6", 35, 176, 125},
    {"EnvItaly", 36, 110, 230},
    {"EnvMonarch", 37, 98.43, 190.5},
    {"EnvPersonal", 38, 92.01, 165.1},
    {"FanfoldUSStd", 39, 377.8, 279.4},
    {"FanfoldGerStd", 40, 215.9, 304.8},
    {"FanfoldGerLegal", 41, 215.9, 330.2},
    {"B4ISO", 42, 250, 353},
    {"PostcardJap", 43, 100, 148},
    {"qr9X11", 44, 228.6, 279.4},
    {"qr10X11", 45, 254, 279.4},
    {"qr15X11", 46, 381, 279.4},
    {"EnvInvite", 47, 220, 220},
    {"Reserved1", 48, 100, 100},
    {"Reserved2", 49, 100, 100},
    {"LetterExtra", 50, 241.3, 304.8},
    {"LegalExtra", 51, 241.3, 381},
    {"TabloidExtra", 52, 296.9, 457.2},
    {"A4Extra", 53, 236, 322},
    {"LetterTrans", 54, 279.4, 215.9},
    {"A4Trans", 55, 297, 210},
    {"LetterExtraTrans", 56, 304.8, 241.3},
    {"SuperASuperAA4", 57, 227, 356},
    {"SuperBSuperBA3", 58, 305, 487},
    {"LetterPlus", 59, 215.9, 322.3},
    {"A4Plus", 60, 210, 330},
    {"A5Trans", 61, 210, 148},
    {"B5Trans", 62, 257, 182},
    {"A3Extra", 63, 322, 445},
    {"A5Extra", 64, 174, 235},
    {"B5Extra", 65, 201, 276},
    {"A2", 66, 420, 594},
    {"A3Trans", 67, 420, 297},
    {"A3ExtraTrans", 68, 445, 322},
    {"Custom", 256, 0, 0},
};

// Same order as TRbBin. Two codes occur twice, so going to a code and back can change the bin:
// Last gives 14, and 14 gives Cassette.
constexpr struct {
  const char* Name;
  int Code;
} kBins[kRbBinCount] = {
    {"First", 1}, {"Upper", 1}, {"Lower", 2}, {"Middle", 3}, {"Manual", 4},
    {"Envelope", 5}, {"EnvManual", 6}, {"Auto", 7}, {"Tractor", 8}, {"SmallFormat", 9},
    {"LargeFormat", 10}, {"LargeCapacity", 11}, {"Cassette", 14}, {"Last", 14},
};
}  // namespace

// The size must be a declared enumerator, since it is used as an index unchecked.
const TRbPaperInfo& RbPaperInfo(TRbPaperSize size) { return kPapers[static_cast<int>(size)]; }
int RbPaperCode(TRbPaperSize size) { return kPapers[static_cast<int>(size)].Code; }
int RbBinCode(TRbBin bin) { return kBins[static_cast<int>(bin)].Code; }

// The code is not the index for Custom: 256 finds row 69, while 69 itself finds nothing.
bool RbPaperSizeOfCode(int code, TRbPaperSize& size) {
  for (int i = 0; i < kRbPaperSizeCount; ++i) {
    if (kPapers[i].Code == code) {
      size = static_cast<TRbPaperSize>(i);
      return true;
    }
  }
  return false;
}

// Width and length are not swapped to find a match: 210.4 x 297.3 gives A4, ahead of A4Small, but
// 297 x 210 gives A4Trans. 250 x 353 is 1 mm off B4 and so gives EnvB4, ahead of B4ISO.
bool RbPaperSizeOfLengths(double widthMM, double lengthMM, TRbPaperSize& size) {
  // The bounds leave out Default and Custom, whose 0 x 0 would otherwise match a zero size.
  for (int i = 1; i < kRbPaperSizeCount - 1; ++i) {
    if (std::abs(kPapers[i].WidthMM - widthMM) <= 0.5 && std::abs(kPapers[i].LengthMM - lengthMM) <= 0.5) {
      size = static_cast<TRbPaperSize>(i);
      return true;
    }
  }
  return false;
}

// Code 1 gives First and 14 gives Cassette; 0, 12 and 13 give none.
bool RbBinOfCode(int code, TRbBin& bin) {
  for (int i = 0; i < kRbBinCount; ++i) {
    if (kBins[i].Code == code) {
      bin = static_cast<TRbBin>(i);
      return true;
    }
  }
  return false;
}

// Built once on the first call; the reference stays valid until the program's static objects are
// destroyed.
const std::vector<std::string>& RbPaperSizeNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& paper : kPapers) out.emplace_back(paper.Name);
    return out;
  }();
  return names;
}

const std::vector<std::string>& RbBinNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& bin : kBins) out.emplace_back(bin.Name);
    return out;
  }();
  return names;
}
