/*
 * Answers keyboard selection questions by circular searches over a list of entries. Walk does all
 * the stepping, and the public functions differ in the test they hand to it and in how often they
 * repeat the search. Nothing is kept between calls, so the caller supplies the current index each
 * time.
 */
#include "DkSelection.h"

#include <QChar>
#include <QList>
#include <QString>

#include "DkCommon.h"

namespace {

bool Selectable(const TDkSelectEntry& e) { return e.Shown && e.Visible && e.Selectable; }

// Visits every index once, starting after `current` in the given direction and ending at
// `current` itself; stops when `visit` answers true and returns that index, else -1.
template <typename Visit>
int Walk(int count, int current, bool forward, Visit visit) {
  int i = current;
  for (int n = 0; n < count; ++n) {
    // From -1 with three entries the forward walk visits 0, 1, 2 and the backward one 2, 1, 0;
    // from 1 forwards it visits 2, 0, 1.
    if (forward) i = (i + 1 >= count) ? 0 : i + 1;
    else i = (i - 1 < 0) ? count - 1 : i - 1;
    if (visit(i)) return i;
  }
  return -1;
}

char32_t Fold(char32_t c) { return QChar::toCaseFolded(c); }

char32_t FirstCharOf(const std::string& caption) {
  // Converted to whole code points, so a character stored as a surrogate pair is compared
  // complete. An empty caption gives 0, which the caller treats as no match.
  const QList<uint> ucs4 = QString::fromStdString(caption).toUcs4();
  return ucs4.isEmpty() ? 0 : static_cast<char32_t>(ucs4.front());
}

}  // namespace

int NextSelectable(const std::vector<TDkSelectEntry>& entries, int current, bool forward) {
  const int count = static_cast<int>(entries.size());
  if (current < -1 || current >= count) current = -1;
  return Walk(count, current, forward, [&](int i) { return Selectable(entries[i]); });
}

int FirstSelectable(const std::vector<TDkSelectEntry>& entries) {
  const int first = NextSelectable(entries, -1, true);
  int result = first;
  while (result >= 0 && entries[result].DontSelectFirst) {
    result = NextSelectable(entries, result, true);
    // Back at the first entry means that every selectable one asks to be passed over, so the first
    // is taken after all. Without this test the loop would not end.
    if (result == first) break;
  }
  return result;
}

int NextViewerWithAccel(const std::vector<TDkSelectEntry>& entries, int current, char32_t key, bool requireEnabled,
                        bool& isOnly) {
  isOnly = false;
  const int count = static_cast<int>(entries.size());
  if (current < -1 || current >= count) current = -1;
  const char32_t folded = Fold(key);
  for (int pass = 0; pass < (requireEnabled ? 1 : 2); ++pass) {
    const bool wantEnabled = pass == 0;
    auto candidate = [&](int i) {
      const TDkSelectEntry& e = entries[i];
      return Selectable(e) && e.CaptionShown && e.Enabled == wantEnabled;
    };
    auto accelMatch = [&](int i) {
      if (!candidate(i)) return false;
      const char32_t accel = AcceleratorCharOf(entries[i].Caption);
      return accel != 0 && Fold(accel) == folded;
    };
    const int byAccel = Walk(count, current, true, accelMatch);
    if (byAccel >= 0) {
      // The walk reaches its starting entry last, so coming back to it proves there is no other
      // match. With matches at 1 and 4, the walk from 1 stops at 4 and isOnly is false.
      isOnly = Walk(count, byAccel, true, accelMatch) == byAccel;
      return byAccel;
    }
    // Goes on to the next pass rather than returning, so a disabled item with a space as its
    // accelerator can still be found.
    if (key == U' ') continue;
    auto firstMatch = [&](int i) {
      if (!candidate(i) || AcceleratorCharOf(entries[i].Caption) != 0) return false;
      const char32_t first = FirstCharOf(entries[i].Caption);
      return first != 0 && Fold(first) == folded;
    };
    const int byFirst = Walk(count, current, true, firstMatch);
    if (byFirst >= 0) {
      // A first letter two items share only selects, as a shared accelerator does: choosing
      // would run a command the user could not tell from the other.
      isOnly = Walk(count, byFirst, true, firstMatch) == byFirst;
      return byFirst;
    }
  }
  return -1;
}
