#pragma once
// A tokenizer for separator-delimited text: "a,b,,c" yields "a", "b", "" and "c". Tokens may
// carry "#" escapes ("##", "#C", "#L", "#T") that are decoded when DecodeEscapes is set.
#include <string>

class TLxStringParser {
public:
  TLxStringParser(const std::string& text, char separator);

  void SetText(const std::string& text);
  // Also returns to separator mode (WhitespaceMode 0).
  void SetSeparator(char separator);

  bool AtEnd() const { return Position >= EndPosition; }
  // The next token; empty with no text or on a stop character.
  void NextToken(std::string& token);
  std::string NextToken();
  // The next token as a decimal integer; EConvertError when it is none (also when empty).
  int NextInteger();

  int Position = 0;  // 1-based start of the next token
  int EndPosition = 1;
  char Separator = ',';
  std::string Text;
  bool DecodeEscapes = false;
  // 0: tokens end at Separator; 1: at a blank or a tab; any other value: where they begin.
  unsigned char WhitespaceMode = 0;
};

// "##" -> "#", "#C" -> CR, "#L" -> LF, "#T" -> tab; any other "#" stays as it is.
std::string DecodeLxEscapes(const std::string& token);
