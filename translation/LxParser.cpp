/*
 * Splits text into tokens by moving a 1-based position past one stop character at a time, and
 * optionally decodes "#" escapes in each token. SetText restarts the scan, while SetSeparator
 * keeps the position.
 */
#include "LxParser.h"

#include "StrConvert.h"

TLxStringParser::TLxStringParser(const std::string& text, char separator) {
  DecodeEscapes = false;
  Position = 0;
  SetText(text);
  SetSeparator(separator);
}

void TLxStringParser::SetText(const std::string& text) {
  Text = text;
  // One past the last character, counted from 1: "a,b" gives 4, and empty text gives 1, so AtEnd()
  // is true at once.
  EndPosition = static_cast<int>(Text.size()) + 1;
  Position = 1;
}

void TLxStringParser::SetSeparator(char separator) {
  Separator = separator;
  WhitespaceMode = 0;
}

void TLxStringParser::NextToken(std::string& token) {
  token.clear();
  if (Text.empty()) return;
  const int start = Position;
  int stop = start;
  auto isStop = [this](char c) {
    if (WhitespaceMode == 0) return c == Separator;
    if (WhitespaceMode == 1) return c == ' ' || c == '\t';
    return false;
  };
  // In any other mode the scan is skipped: the token is empty and the position still moves on by
  // one.
  if (WhitespaceMode == 0 || WhitespaceMode == 1) {
    while (stop < EndPosition && !isStop(Text[static_cast<std::size_t>(stop - 1)])) ++stop;
  }
  if (stop > start && start >= 1)
    token = Text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(stop - start));
  // Steps over the stop character. For "a,b" the position goes from 1 to 3, then to 5, which is
  // past the end.
  Position = stop + 1;
  // Decoding comes after splitting, so a decoded character is never taken for a stop.
  if (DecodeEscapes && token.find('#') != std::string::npos) token = DecodeLxEscapes(token);
}

std::string TLxStringParser::NextToken() {
  std::string token;
  NextToken(token);
  return token;
}

int TLxStringParser::NextInteger() { return StrToInt(NextToken()); }

std::string DecodeLxEscapes(const std::string& token) {
  std::string out;
  out.reserve(token.size());
  for (std::size_t i = 0; i < token.size(); ++i) {
    const char c = token[i];
    if (c != '#' || i + 1 >= token.size()) {
      out += c;
      continue;
    }
    switch (token[i + 1]) {
      case '#': out += '#'; break;
      case 'C': out += '\r'; break;
      case 'L': out += '\n'; break;
      case 'T': out += '\t'; break;
      default:
        out += c;
        out += token[i + 1];
        break;
    }
    // Both characters of the pair are used up, so "##C" becomes "#C" and not a carriage return.
    ++i;
  }
  return out;
}
