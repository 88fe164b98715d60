#pragma once
// The value encoding of the engine's stored target lists (the legacy "Data" property and
// "TargetsData"): 0x01 list begin, 0x00 list end, 0x02 + 1 byte, 0x03 + 2 bytes or 0x04 + 4
// bytes of a little-endian signed integer (the shortest that holds it), 0x06 + one length
// byte + characters for a string of up to 255 characters, 0x0C + 4-byte length + characters
// for a longer one. The reader takes the bytes as outside input: every length and count is
// checked against what is left, and a short or malformed value raises ELxError.
#include <cstdint>
#include <string>

#include "LxError.h"

class TLxValueReader {
public:
  explicit TLxValueReader(const std::string& bytes) : bytes_(bytes) {}

  std::uint8_t Tag() {
    Need(1, "a value is missing");
    return static_cast<std::uint8_t>(bytes_[pos_++]);
  }
  void ListBegin() {
    if (Tag() != 0x01) Fail("the list does not begin");
  }
  void ListEnd() {
    if (Tag() != 0x00) Fail("the list does not end");
  }
  std::int64_t Integer() {
    switch (Tag()) {
      case 0x02:
        return static_cast<std::int8_t>(Unsigned(1));
      case 0x03:
        return static_cast<std::int16_t>(Unsigned(2));
      case 0x04:
        return static_cast<std::int32_t>(Unsigned(4));
      default:
        Fail("an integer is expected");
    }
  }
  std::string String() {
    std::uint32_t length = 0;
    switch (Tag()) {
      case 0x06:
        length = Unsigned(1);
        break;
      case 0x0C:
        length = Unsigned(4);
        break;
      default:
        Fail("a string is expected");
    }
    Need(length, "a string runs past the end");
    std::string text = bytes_.substr(pos_, length);
    pos_ += length;
    return text;
  }
  std::size_t Remaining() const { return bytes_.size() - pos_; }
  [[noreturn]] void Fail(const std::string& reason) const {
    throw ELxError("The target properties data is damaged: " + reason);
  }

private:
  void Need(std::size_t count, const char* reason) const {
    if (count > Remaining()) Fail(reason);
  }
  std::uint32_t Unsigned(std::size_t size) {
    Need(size, "a number runs past the end");
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
      value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += size;
    return value;
  }

  const std::string& bytes_;
  std::size_t pos_ = 0;
};

class TLxValueWriter {
public:
  void ListBegin() { bytes_ += '\x01'; }
  void ListEnd() { bytes_ += '\x00'; }
  void Integer(std::int32_t value) {
    if (value >= -128 && value <= 127) {
      bytes_ += '\x02';
      Bytes(static_cast<std::uint32_t>(value), 1);
    } else if (value >= -32768 && value <= 32767) {
      bytes_ += '\x03';
      Bytes(static_cast<std::uint32_t>(value), 2);
    } else {
      bytes_ += '\x04';
      Bytes(static_cast<std::uint32_t>(value), 4);
    }
  }
  void String(const std::string& text) {
    if (text.size() <= 255) {
      bytes_ += '\x06';
      Bytes(static_cast<std::uint32_t>(text.size()), 1);
    } else {
      bytes_ += '\x0C';
      Bytes(static_cast<std::uint32_t>(text.size()), 4);
    }
    bytes_ += text;
  }
  const std::string& Bytes() const { return bytes_; }

private:
  void Bytes(std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
  }

  std::string bytes_;
};
