/*
 * Turns measured entries into rectangles in stages that each rely on the one before. Visibility
 * and shared widths come first, because the summed length decides whether entries must hide behind
 * the chevron. The shown entries are then placed line by line through Placer, which collects a
 * line and adjusts it only once it is complete. Mirroring, scrolling and the stretching of line
 * separators come last, since they need the final view size.
 */
#include "DkLayout.h"

#include <algorithm>

namespace {

using Entries = std::vector<TDkLayoutEntry>;

// A floating view runs like a horizontal one; only FinishLine treats it differently.
bool IsVerticalLayout(const TDkLayoutParams& p) { return p.Orientation == dkvoVertical; }
int Along(const TDkLayoutParams& p, TSize s) { return IsVerticalLayout(p) ? s.cy : s.cx; }
int Across(const TDkLayoutParams& p, TSize s) { return IsVerticalLayout(p) ? s.cx : s.cy; }

// Hides separators that lead, follow another shown separator, or trail; returns the length
// of what it hid.
int HideStraySeparators(Entries& e, const TDkLayoutParams& p) {
  int hidden = 0;
  bool previousIsSeparator = true;  // the start counts as a separator: a leading one goes
  for (TDkLayoutEntry& entry : e) {
    // Skipped entries leave previousIsSeparator alone, so two separators with only hidden items
    // between them count as neighbours and the second goes.
    if (!entry.Shown || entry.Chevron) continue;
    if (entry.Separator && previousIsSeparator) {
      entry.Shown = false;
      hidden += Along(p, entry.Size);
      continue;
    }
    previousIsSeparator = entry.Separator;
  }
  // The forward pass can still leave one separator at the end, so this pass walks back to the last
  // shown item.
  for (auto it = e.rbegin(); it != e.rend(); ++it) {
    if (!it->Shown || it->Chevron) continue;
    if (!it->Separator) break;
    it->Shown = false;
    hidden += Along(p, it->Size);
  }
  return hidden;
}

int ShownNonSeparators(const Entries& e) {
  return static_cast<int>(std::count_if(e.begin(), e.end(), [](const TDkLayoutEntry& x) {
    return x.Shown && !x.Separator && !x.Chevron;
  }));
}

// Hides items behind the chevron until the rest fits before it; returns the hidden length.
int HideBehindChevron(Entries& e, const TDkLayoutParams& p, int total) {
  std::vector<int> order = p.Priority;
  if (order.empty())
    for (int i = 0; i < static_cast<int>(e.size()); ++i) order.push_back(i);
  // Room is kept for the chevron itself. With offset 100 and chevron size 12 the limit is 88, so
  // four items of 30 (120) lose two: 90 is still too long, 60 fits.
  const int limit = p.ChevronOffset - p.ChevronSize;
  // The last remaining non-separator item is never hidden, even if it alone exceeds the limit.
  while (total > limit && ShownNonSeparators(e) >= 2) {
    TDkLayoutEntry* last = nullptr;
    for (auto it = e.rbegin(); it != e.rend(); ++it)
      if (it->Shown && !it->Chevron) {
        last = &*it;
        break;
      }
    if (last && last->Separator) {
      last->Shown = false;
      total -= Along(p, last->Size);
    } else {
      // Walks from the lowest priority up; in list order that hides the rearmost item first.
      // Priority must name the entries that can be hidden, as valid indices, because only hiding
      // something brings total down and ends the loop.
      for (auto it = order.rbegin(); it != order.rend(); ++it) {
        TDkLayoutEntry& x = e[static_cast<std::size_t>(*it)];
        if (x.Shown && !x.Separator && !x.Chevron) {
          x.Shown = false;
          x.OffEdge = true;
          total -= Along(p, x.Size);
          break;
        }
      }
    }
    // Hiding an item can leave a separator trailing or doubled; removing it here shortens the
    // total too and may save the next item.
    total -= HideStraySeparators(e, p);
  }
  return total;
}

void ShiftRect(TRect& r, int dx, int dy) {
  r.Left += dx;
  r.Right += dx;
  r.Top += dy;
  r.Bottom += dy;
}

struct Placer {
  Entries& e;
  const TDkLayoutParams& p;
  int crossSize;       // the largest shown item across the orientation
  int sizeAlong;       // the view's size along the orientation so far (without margins)
  std::vector<int> line;  // entries of the current line
  int lineStart = 0;   // across position of the current line
  TPoint extent;       // right and bottom of everything placed

  void Grow(const TRect& r) {
    extent.X = std::max(extent.X, r.Right);
    extent.Y = std::max(extent.Y, r.Bottom);
  }

  // Centres and stretches a toolbar line, widens menu rows, pushes right-aligned items;
  // returns the line's cross size.
  int FinishLine(bool lastLine) {
    if (line.empty()) return 0;
    const bool vertical = IsVerticalLayout(p);
    int cross = 0;
    for (int i : line) cross = std::max(cross, Across(p, e[static_cast<std::size_t>(i)].Size));
    if (p.IsToolbar) {
      // An unwrapped, docked toolbar centres its last line in the thickness of the whole view, not
      // just that of the line.
      if (lastLine && p.WrapOffset == 0 && p.Orientation != dkvoFloating) cross = crossSize;
      for (int i : line) {
        TDkLayoutEntry& x = e[static_cast<std::size_t>(i)];
        if (!x.ToolbarSize) continue;
        if (x.Separator) {
          if (vertical)
            x.Bounds.Right = x.Bounds.Left + cross;
          else
            x.Bounds.Bottom = x.Bounds.Top + cross;
        } else {
          // Half of the spare thickness goes before the item, rounded down: an item of 23 in a
          // line of 30 moves by 3.
          const int shift = (cross - Across(p, x.Size)) / 2;
          if (vertical)
            ShiftRect(x.Bounds, shift, 0);
          else
            ShiftRect(x.Bounds, 0, shift);
        }
      }
    }
    // Right alignment: the line's last item ends at min(wrap offset, the size so far).
    auto first = std::find_if(line.begin(), line.end(),
                              [&](int i) { return e[static_cast<std::size_t>(i)].RightAlign; });
    // The first right-aligned entry and all after it move by the same distance, keeping their
    // spacing. If the line ends at 150 and the target is 200, they move by 50. Without a wrap
    // offset the target is at most 0.
    if (first != line.end()) {
      const TRect& lastBounds = e[static_cast<std::size_t>(line.back())].Bounds;
      const int end = vertical ? lastBounds.Bottom : lastBounds.Right;
      const int target = std::min(p.WrapOffset, sizeAlong);
      if (target > end)
        for (auto it = first; it != line.end(); ++it) {
          TRect& b = e[static_cast<std::size_t>(*it)].Bounds;
          if (vertical)
            ShiftRect(b, 0, target - end);
          else
            ShiftRect(b, target - end, 0);
        }
    }
    // The extent grows only now, because the shifts above change the final rectangles.
    for (int i : line) Grow(e[static_cast<std::size_t>(i)].Bounds);
    line.clear();
    return cross;
  }
};

}  // namespace

TDkLayoutResult LayoutEntries(Entries& e, const TDkLayoutParams& p, TSize size) {
  TDkLayoutResult result;
  const bool vertical = IsVerticalLayout(p);

  // Visibility.
  for (TDkLayoutEntry& x : e) {
    // The output fields are reset so that records laid out again carry nothing over from the
    // previous run.
    x.Bounds = {};
    x.OffEdge = x.Clipped = x.LineSeparator = false;
    x.Shown = x.Visible && !x.Chevron;
    // A chevron popup shows what the source view hid. Separators all pass at first; the next call
    // drops those left without items between them.
    if (p.IsChevronPopup && x.Shown) x.Shown = !x.Control && (x.Separator || x.CounterpartOffEdge);
  }
  HideStraySeparators(e, p);

  // Same width.
  int sameWidth = 0;
  for (const TDkLayoutEntry& x : e)
    if (x.Shown && x.SameWidth) sameWidth = std::max(sameWidth, x.Size.cx);
  for (TDkLayoutEntry& x : e)
    if (x.SameWidth) x.Size.cx = std::max(x.Size.cx, sameWidth);

  // Base size and chevron hiding.
  int total = 0;
  int largest = 0;
  for (const TDkLayoutEntry& x : e)
    if (x.Shown) {
      total += Along(p, x.Size);
      largest = std::max(largest, Across(p, x.Size));
    }
  // Taken before the chevron hides anything, so it reports the full unwrapped length, without
  // margins.
  result.BaseSize = vertical ? TPoint{largest, total} : TPoint{total, largest};
  TDkLayoutEntry* chevron = nullptr;
  for (TDkLayoutEntry& x : e)
    if (x.Chevron) chevron = &x;
  // A total equal to the offset still fits without a chevron.
  const bool useChevron = chevron && p.ChevronOffset > 0 && p.ChevronOffset < total;
  if (useChevron) {
    HideBehindChevron(e, p, total);
    for (const TDkLayoutEntry& x : e)
      if (x.OffEdge && !x.Control) result.ChevronEnabled = true;
  }
  HideStraySeparators(e, p);
  // Measured again because the thickest item may now be hidden.
  int crossSize = 0;
  for (const TDkLayoutEntry& x : e)
    if (x.Shown) crossSize = std::max(crossSize, Across(p, x.Size));

  // Placement.
  const TRect& m = p.Margins;
  // At least 1, since 0 would switch wrapping off when the margin uses up the whole offset.
  const int wrapLimit = p.WrapOffset > 0 ? std::max(1, p.WrapOffset - m.Right) : 0;
  int sizeAlong = vertical ? size.cy : size.cx;
  if (p.IsToolbar && !p.IsChevronPopup && p.WrapOffset > 0) sizeAlong = std::max(sizeAlong, p.WrapOffset);
  Placer placer{e, p, crossSize, sizeAlong, {}, 0, {}};
  placer.extent = {m.Left, m.Top};
  TPoint pos{m.Left, m.Top};
  bool forcedLine = false;
  bool previousToolbarSize = false;
  bool anyPlaced = false;
  auto newRow = [&](int advance) {
    if (vertical) {
      pos = {pos.X + advance, m.Top};
    } else {
      pos = {m.Left, pos.Y + advance};
    }
  };
  auto alongPos = [&] { return vertical ? pos.Y : pos.X; };
  for (std::size_t i = 0; i < e.size(); ++i) {
    TDkLayoutEntry& x = e[i];
    if (!x.Shown) continue;
    // A menu row after side-by-side items starts below everything placed so far.
    if (anyPlaced && !x.ToolbarSize && previousToolbarSize) {
      const int cross = placer.FinishLine(false);
      (void)cross;
      pos = {m.Left, placer.extent.Y};
    }
    // A line never breaks while it is empty, so an entry longer than the limit still gets placed,
    // alone on its line.
    if (wrapLimit > 0 && !placer.line.empty()) {
      if (x.Separator) {
        // Sums the separator and the group up to the next separator, so that the group moves to a
        // new line as a whole. At position 70 with limit 100, a separator of 6 and two items of 20
        // reach 116 and break.
        int length = Along(p, x.Size);
        for (std::size_t j = i + 1; j < e.size(); ++j) {
          if (!e[j].Shown) continue;
          if (e[j].Separator) break;
          length += Along(p, e[j].Size);
        }
        if (alongPos() + length > wrapLimit || (forcedLine && !x.NoLineBreak)) {
          const int cross = placer.FinishLine(false);
          newRow(cross);
          x.LineSeparator = true;
          // The length stays 0 until the end, when the view's final size is known.
          x.Bounds = vertical ? Bounds(pos.X, pos.Y, kDkLineSeparatorSize, 0)
                              : Bounds(pos.X, pos.Y, 0, kDkLineSeparatorSize);
          placer.Grow(x.Bounds);
          newRow(kDkLineSeparatorSize);
          ++result.LineCount;
          forcedLine = false;
          continue;
        }
      }
      if (alongPos() + Along(p, x.Size) > wrapLimit) {
        const int cross = placer.FinishLine(false);
        newRow(cross);
        ++result.LineCount;
        // Remembers a break inside a group, so the next separator also becomes a line unless its
        // NoLineBreak is set.
        forcedLine = true;
      }
    }
    x.Bounds = Bounds(pos.X, pos.Y, x.Size.cx, x.Size.cy);
    placer.line.push_back(static_cast<int>(i));
    if (x.ToolbarSize && !vertical)
      pos.X += x.Size.cx;
    else
      pos.Y += x.Size.cy;
    previousToolbarSize = x.ToolbarSize;
    anyPlaced = true;
  }
  placer.FinishLine(true);

  // Menu rows take the width of the widest row.
  if (!p.IsToolbar) {
    int widest = 0;
    for (const TDkLayoutEntry& x : e)
      if (x.Shown && !x.ToolbarSize) widest = std::max(widest, x.Bounds.Width());
    for (TDkLayoutEntry& x : e)
      if (x.Shown && !x.ToolbarSize) {
        x.Bounds.Right = x.Bounds.Left + widest;
        placer.Grow(x.Bounds);
      }
  }

  // The chevron goes after the items, as thick as the view, ending at the chevron offset (the
  // length the view has), so it stays inside the window.
  if (useChevron) {
    chevron->Shown = true;
    // Normally the offset less the chevron's size, but further along if the remaining items reach
    // past that point.
    const int start = std::max(p.ChevronOffset - p.ChevronSize, vertical ? placer.extent.Y : placer.extent.X);
    chevron->Bounds = vertical ? Bounds(m.Left, start, crossSize, p.ChevronSize)
                               : Bounds(start, m.Top, p.ChevronSize, crossSize);
  }

  // The extent started at the left and top margins, so only the right and bottom ones are added.
  result.Size = {std::max(size.cx, placer.extent.X) + m.Right, std::max(size.cy, placer.extent.Y) + m.Bottom};
  if (vertical)
    result.Size.cy = std::max(result.Size.cy, sizeAlong);
  else
    result.Size.cx = std::max(result.Size.cx, sizeAlong);
  if (result.BaseSize.X == 0 || result.BaseSize.Y == 0) {
    result.BaseSize = {kDkMinViewSize.cx, kDkMinViewSize.cy};
    result.Size.cx = std::max(result.Size.cx, kDkMinViewSize.cx);
    result.Size.cy = std::max(result.Size.cy, kDkMinViewSize.cy);
  }

  if (vertical)
    for (TDkLayoutEntry& x : e) {
      // Mirrors a vertical view so that its first column is the rightmost: in a width of 50,
      // bounds 2 to 24 become 26 to 48.
      if (!x.Shown && !x.LineSeparator) continue;
      const int left = result.Size.cx - x.Bounds.Right;
      const int right = result.Size.cx - x.Bounds.Left;
      x.Bounds.Left = left;
      x.Bounds.Right = right;
    }

  if (p.MaxHeight > 0 && result.Size.cy > p.MaxHeight) {
    const int excess = result.Size.cy - p.MaxHeight;
    // A content height of 300 with a maximum of 200 allows offsets 0 to 100; a request for 120
    // becomes 100 and the down arrow disappears.
    result.ScrollOffset = std::clamp(p.ScrollOffset, 0, excess);
    result.ShowUpArrow = result.ScrollOffset > 0;
    result.ShowDownArrow = result.ScrollOffset < excess;
    for (TDkLayoutEntry& x : e) {
      if (!x.Shown && !x.LineSeparator) continue;
      ShiftRect(x.Bounds, 0, -result.ScrollOffset);
      // An entry that reaches into a visible arrow's band is hidden whole, and Clipped tells it
      // apart from entries hidden for other reasons.
      if ((result.ShowUpArrow && x.Bounds.Top < kDkScrollArrowBand) ||
          (result.ShowDownArrow && x.Bounds.Bottom > p.MaxHeight - kDkScrollArrowBand)) {
        x.Shown = false;
        x.Clipped = true;
      }
    }
    result.Size.cy = p.MaxHeight;
  }

  if (p.IsToolbar)
    for (TDkLayoutEntry& x : e)
      if (x.LineSeparator) {
        // Line separators span the entire view, margins included.
        if (vertical) {
          x.Bounds.Top = 0;
          x.Bounds.Bottom = result.Size.cy;
        } else {
          x.Bounds.Left = 0;
          x.Bounds.Right = result.Size.cx;
        }
      }
  return result;
}
