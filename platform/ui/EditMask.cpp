/*
 * Models masked text entry as an array of slots parsed from the mask, with chars_ holding one
 * character per slot. SetMask builds both and lays the previous text back in. SetText and TypeAt
 * put characters only into slots that accept them, while literal slots keep the mask's character.
 * When a literal arrives early, AlignRun pushes the characters before it to the right. Without
 * slots, the text lives in plain_ instead.
 */
#include "EditMask.h"

#include <algorithm>
#include <algorithm>
#include <cctype>

namespace {

// The three fields of a mask: the pattern ends at the first ";" not escaped by "\".
void SplitMask(const std::string& mask, std::string& pattern, std::string& save, std::string& blank) {
  std::size_t i = 0;
  for (; i < mask.size(); ++i) {
    if (mask[i] == '\\') {
      ++i;
      continue;
    }
    if (mask[i] == ';') break;
  }
  // A trailing backslash leaves i one past the size, so both the min and the >= test below must
  // allow for it.
  pattern = mask.substr(0, std::min(i, mask.size()));
  save.clear();
  blank.clear();
  if (i >= mask.size()) return;
  const std::size_t second = mask.find(';', i + 1);
  save = mask.substr(i + 1, second == std::string::npos ? std::string::npos : second - i - 1);
  if (second != std::string::npos) blank = mask.substr(second + 1);
}

}  // namespace

void TEditMask::SetMask(const std::string& mask) {
  // Must be read before slots_ and saveLiterals_ change, since Text depends on the old mask.
  const std::string text = Text();
  mask_ = mask;
  slots_.clear();
  std::string pattern, save, blank;
  SplitMask(mask, pattern, save, blank);
  saveLiterals_ = save.empty() || save[0] != '0';
  blank_ = blank.empty() ? ' ' : blank[0];
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    Slot slot;
    switch (c) {
      // This continue belongs to the for loop, so it skips the push_back and the flag gets no
      // slot.
      case '!': case '>': case '<': continue;
      case '\\':
        if (++i >= pattern.size()) continue;
        slot.literal = pattern[i];
        break;
      case '0': slot = {Kind::Digit, true, 0}; break;
      case '9': slot = {Kind::Digit, false, 0}; break;
      case '#': slot = {Kind::DigitSign, false, 0}; break;
      case 'L': slot = {Kind::Letter, true, 0}; break;
      case 'l': slot = {Kind::Letter, false, 0}; break;
      case 'A': slot = {Kind::AlphaNum, true, 0}; break;
      case 'a': slot = {Kind::AlphaNum, false, 0}; break;
      case 'C': slot = {Kind::Any, true, 0}; break;
      case 'c': slot = {Kind::Any, false, 0}; break;
      default: slot.literal = c; break;
    }
    slots_.push_back(slot);
  }
  chars_.assign(slots_.size(), blank_);
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].kind == Kind::Literal) chars_[i] = slots_[i].literal;
  SetText(text);
}

bool TEditMask::IsLiteral(int pos) const {
  return pos >= 0 && pos < Length() && slots_[pos].kind == Kind::Literal;
}

bool TEditMask::Accepts(const Slot& slot, char ch) const {
  // The ctype functions are undefined for negative char values other than EOF, hence the cast.
  const unsigned char u = static_cast<unsigned char>(ch);
  switch (slot.kind) {
    case Kind::Digit: return std::isdigit(u) != 0;
    case Kind::DigitSign: return std::isdigit(u) != 0 || ch == '+' || ch == '-';
    case Kind::Letter: return std::isalpha(u) != 0;
    case Kind::AlphaNum: return std::isalnum(u) != 0;
    case Kind::Any: return ch >= ' ';
    case Kind::Literal: return false;
  }
  return false;
}

std::string TEditMask::DisplayText() const {
  return Empty() ? plain_ : chars_;
}

std::string TEditMask::Text() const {
  if (Empty()) return plain_;
  if (saveLiterals_) return chars_;
  std::string result;
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].kind != Kind::Literal) result += chars_[i];
  return result;
}

void TEditMask::SetText(const std::string& t) {
  if (Empty()) {
    plain_ = t;
    return;
  }
  Clear(0, Length());
  std::size_t j = 0;
  for (int pos = 0; pos < Length() && j < t.size(); ++pos) {
    const Slot& slot = slots_[pos];
    if (slot.kind == Kind::Literal) {
      // A literal absent from the text is passed without consuming anything, so "1230" in "99:99"
      // reads "12:30".
      if (t[j] == slot.literal) ++j;
      continue;
    }
    const char c = t[j];
    if (Accepts(slot, c)) {
      chars_[pos] = c;
      ++j;
      continue;
    }
    // A literal of the text that the mask holds further on: what was laid since the last
    // literal moves up to it ("1.5" in "9999.99" reads "   1.5 "), then the literals meet.
    int ahead = -1;
    for (int k = pos + 1; k < Length(); ++k)
      if (slots_[k].kind == Kind::Literal && slots_[k].literal == c) {
        ahead = k;
        break;
      }
    if (ahead < 0) {
      // Both cursors advance, so a space read here for an untyped digit keeps the later characters
      // in their columns.
      ++j;  // an unacceptable character leaves its position blank
      continue;
    }
    // For "1.5" in "9999.99", the "." is met at pos 1 with ahead = 4, and "1" moves from slot 0 to
    // slot 3. The loop resumes at slot 4, where the "." is consumed, and "5" lands in slot 5.
    AlignRun(pos, ahead);
    pos = ahead - 1;
  }
}

void TEditMask::AlignRun(int pos, int literal) {
  for (int k = pos; k < literal; ++k)
    if (slots_[k].kind == Kind::Literal || chars_[k] != blank_) return;  // not one run of blanks
  int start = pos;
  while (start > 0 && slots_[start - 1].kind != Kind::Literal) --start;
  const int shift = literal - pos;
  // Source and target can overlap, so the copy runs from the right: moving "123" by one must shift
  // "3" before "2" overwrites it.
  for (int k = pos - 1; k >= start; --k) chars_[k + shift] = chars_[k];
  for (int k = start; k < start + shift; ++k) chars_[k] = blank_;
}

bool TEditMask::IsComplete() const {
  // A character equal to the blank counts as not typed; without a mask the loop finds nothing and
  // the text is complete.
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].required && chars_[i] == blank_) return false;
  return true;
}

int TEditMask::NextEditable(int pos) const {
  while (pos < Length() && IsLiteral(pos)) ++pos;
  return pos;
}

// IsLiteral is false outside the mask, so a pos of Length() or more comes back unchanged.
int TEditMask::PrevEditable(int pos) const {
  while (pos >= 0 && IsLiteral(pos)) --pos;
  return pos;
}

int TEditMask::TypeAt(int pos, char ch) {
  if (Empty()) {
    pos = std::clamp(pos, 0, static_cast<int>(plain_.size()));
    plain_.insert(plain_.begin() + pos, ch);
    return pos + 1;
  }
  // Typing "3" at the ":" of "99:99" (pos 2) fills slot 3 and returns 4.
  const int at = NextEditable(std::max(pos, 0));
  if (at < Length() && Accepts(slots_[at], ch)) {
    chars_[at] = ch;
    return at + 1;
  }
  // A literal typed: what was typed before it moves up to the mask's literal.
  for (int k = std::max(pos, 0); k < Length(); ++k)
    if (slots_[k].kind == Kind::Literal && slots_[k].literal == ch) {
      // With "1" in slot 0 of "9999.99", typing "." at 1 moves the "1" to slot 3 and returns 5.
      if (k > pos) AlignRun(pos, k);
      return k + 1;
    }
  return -1;
}

void TEditMask::Clear(int from, int to) {
  if (Empty()) {
    from = std::clamp(from, 0, static_cast<int>(plain_.size()));
    // The lower bound from turns a reversed range into an empty one.
    to = std::clamp(to, from, static_cast<int>(plain_.size()));
    plain_.erase(from, to - from);
    return;
  }
  for (int i = std::max(from, 0); i < std::min(to, Length()); ++i)
    if (slots_[i].kind != Kind::Literal) chars_[i] = blank_;
}
