#pragma once
// The three-field edit mask "pattern;save-literals;blank" of the masked edit, as a pure model.
// Pattern characters:
//   0 a required digit          9 an optional digit        # an optional digit, "+" or "-"
//   L a required letter         l an optional letter
//   A a required letter/digit   a an optional letter/digit
//   C any required character    c any optional character
//   \ the next character is a literal          ! > < flags: they take no position
//   anything else is a literal shown as it stands.
// (Here "0" is the required digit and "9" the optional one, the reverse of Qt's input masks.)
// The second field "0" leaves the literals out of Text, anything else keeps them (default 1);
// the third field is the blank character that fills the positions not typed in (default " ").
// Text keeps the blanks: a mask "99:99;1; " cleared shows and reads as "  :  ". Digits before a
// literal sit next to it: "1.5" in "9999.99" reads "   1.5 ".
#include <string>
#include <vector>

class TEditMask {
public:
  TEditMask() = default;
  explicit TEditMask(const std::string& mask) { SetMask(mask); }

  // An empty mask makes a plain text: every character is accepted and Text is the text.
  void SetMask(const std::string& mask);
  const std::string& Mask() const { return mask_; }
  bool Empty() const { return slots_.empty(); }
  char BlankChar() const { return blank_; }
  bool SaveLiterals() const { return saveLiterals_; }
  int Length() const { return static_cast<int>(slots_.size()); }
  bool IsLiteral(int pos) const;

  // Display text: every position, literals included, untyped positions as the blank character.
  std::string DisplayText() const;
  // The stored text: the display text, without the literals when the mask says so.
  std::string Text() const;
  // Lays t into the mask from the left: literals of t that match a literal of the mask move
  // to it; characters a position does not accept leave it blank.
  void SetText(const std::string& t);
  // Whether every required position is filled.
  bool IsComplete() const;

  // Typing ch at display position pos (overwrite). Returns the position after it, or -1 when
  // nothing was accepted. A literal typed jumps behind the next equal literal of the mask.
  int TypeAt(int pos, char ch);
  // Blanks the positions from..to-1 that are not literals.
  void Clear(int from, int to);
  // The first non-literal position at or after pos (Length() when none).
  int NextEditable(int pos) const;
  int PrevEditable(int pos) const;  // at or before pos, -1 when none

private:
  enum class Kind { Literal, Digit, DigitSign, Letter, AlphaNum, Any };
  struct Slot {
    Kind kind = Kind::Literal;
    bool required = false;
    char literal = 0;
  };
  bool Accepts(const Slot& slot, char ch) const;
  // Moves the characters before pos (back to the previous literal) up to the literal at
  // `literal`, when the positions pos..literal-1 are all blank slots.
  void AlignRun(int pos, int literal);

  std::string mask_;
  std::vector<Slot> slots_;
  std::string chars_;  // one per slot
  bool saveLiterals_ = true;
  char blank_ = ' ';
  std::string plain_;  // the text when there is no mask
};
