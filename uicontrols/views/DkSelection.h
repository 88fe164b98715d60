#pragma once
// Moving the selection through a view's viewers from the keyboard, as pure functions over one
// record per viewer in view order: the next selectable viewer (Tab, arrows, Home, End), the
// first one a popup selects, and the viewer an accelerator character picks. Indices are
// viewer indices; -1 means none.
#include <string>
#include <vector>

struct TDkSelectEntry {
  bool Shown = true;          // laid out in the view (shown or clipped)
  bool Visible = true;        // the item's own visibility
  bool Selectable = true;     // dksSelectable
  bool DontSelectFirst = false;  // dksDontSelectFirst
  bool Enabled = true;
  bool CaptionShown = true;
  std::string Caption;
};

// The first entry after `current` (before it when !forward; from the start or end for -1)
// that is shown, visible and selectable, wrapping round; `current` itself comes last. Disabled
// items are selectable. -1 when there is none.
int NextSelectable(const std::vector<TDkSelectEntry>& entries, int current, bool forward);

// The entry a newly opened popup selects: the first selectable one, passing over those that
// ask not to be selected first unless all of them do.
int FirstSelectable(const std::vector<TDkSelectEntry>& entries);

// The entry a typed character picks, searching after `current` and wrapping: enabled items
// first, then (unless requireEnabled) disabled ones; within each, captions whose accelerator
// is `key` (case-insensitive), then captions without an accelerator that begin with `key`
// (not for a space). `isOnly` is false when another entry of the same kind has the same
// accelerator, or the same first letter: the caller then only selects instead of choosing.
int NextViewerWithAccel(const std::vector<TDkSelectEntry>& entries, int current, char32_t key, bool requireEnabled,
                        bool& isOnly);
