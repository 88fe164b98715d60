#pragma once
// Plays a metafile's records onto any canvas, scaled from the metafile's width and height
// into a rectangle. Pens, brushes, fonts, text settings and clipping follow the records;
// records this player does not know are skipped. The canvas's pen, brush, font, background,
// pen position and clip are restored afterwards.
#include <cstdint>
#include <optional>
#include <vector>

#include "Canvas.h"

class TMetafile;
struct TMetafileRecord;

class TMetafilePlayer {
public:
  explicit TMetafilePlayer(const TMetafile& metafile);
  void Play(TCanvas& canvas, const TRect& rect);

private:
  struct Object {
    enum Kind { None, Pen, Brush, Font } kind = None;
    TPen pen;
    TBrush brush;
    TFont font;
  };
  struct State {
    TPen pen;
    TBrush brush;
    TFont font;
    TColor textColor = clBlack;
    bool opaque = true;
    TColor bkColor = clWhite;
    std::uint32_t align = 0;
    TPoint position;
    TClipRegion clip;  // in the canvas's coordinates
  };

  void PlayRecord(const TMetafileRecord& r);
  int X(std::int32_t x) const;
  int Y(std::int32_t y) const;
  TPoint P(std::int32_t x, std::int32_t y) const { return {X(x), Y(y)}; }
  TRect R(const std::uint8_t* p) const;
  int Scaled(int length, bool horizontal) const;
  void ApplyShape();
  void ApplyClip();
  void Select(std::uint32_t handle);
  void Text(const TMetafileRecord& r);
  void StretchDib(const TMetafileRecord& r);
  void AlphaBlend(const TMetafileRecord& r);
  void Points(const TMetafileRecord& r, bool wide, bool polygon);
  void Comment(const TMetafileRecord& r);

  const TMetafile& metafile_;
  TCanvas* canvas_ = nullptr;
  TRect rect_;
  double sx_ = 1, sy_ = 1;
  bool identity_ = true;
  // The canvas area points are placed within: the target and a reach around it.
  struct Corner {
    double X = 0, Y = 0;
  };
  Corner low_, high_;
  TClipRegion baseClip_;
  bool skipRegion_ = false;       // the next region record repeats a clip comment
  std::uint32_t skipInverts_ = 0;  // pixel inversions that repeat a focus comment
  State state_;
  std::vector<State> saved_;
  std::vector<Object> objects_;
};
