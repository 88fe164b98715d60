/*
 * Expands a format string by copying plain text through and replacing each specifier with the text
 * of one argument. The four Format overloads differ only in the argument container and in whose
 * settings apply; each builds a temporary Formatter and calls Run once. Run hands each specifier
 * to Spec, which reads its parts and has Convert produce the text. A single argument cursor is
 * shared by values and "*" parts, so parts must be read from left to right. A mismatch throws, and
 * no partial text is returned.
 */
#include "Format.h"

#include "Exceptions.h"
#include "FloatFormat.h"
#include "StrConvert.h"

namespace {

class Formatter {
public:
  Formatter(const std::string& fmt, const FormatArg* args, std::size_t count, const TFormatSettings& s)
      : fmt_(fmt), args_(args), count_(count), s_(s) {}

  // Spec returns the position just after the type letter, where the scan resumes. "%%" is settled
  // here and uses up no argument.
  std::string Run() {
    std::string out;
    out.reserve(fmt_.size() + 16);
    const std::size_t n = fmt_.size();
    for (std::size_t i = 0; i < n;) {
      const char c = fmt_[i];
      if (c != '%') {
        out += c;
        ++i;
        continue;
      }
      ++i;
      if (i < n && fmt_[i] == '%') {
        out += '%';
        ++i;
        continue;
      }
      i = Spec(i, out);
    }
    return out;
  }

private:
  [[noreturn]] void Fail() const {
    throw EConvertError("Format '" + fmt_ + "' invalid or incompatible with argument");
  }

  // The one place the cursor is checked against the count: an index past the end, as in "%9:d"
  // with two arguments, is accepted by Spec and fails here.
  const FormatArg& Next() {
    if (next_ >= count_) Fail();
    return args_[next_++];
  }

  // Digits or "*" at i; -1 when neither.
  int Number(std::size_t& i) {
    if (i < fmt_.size() && fmt_[i] == '*') {
      ++i;
      const FormatArg& a = Next();
      if (a.kind() != FormatArg::Int) Fail();
      return static_cast<int>(a.AsInt());
    }
    if (i >= fmt_.size() || fmt_[i] < '0' || fmt_[i] > '9') return -1;
    long v = 0;
    while (i < fmt_.size() && fmt_[i] >= '0' && fmt_[i] <= '9') {
      v = v * 10 + (fmt_[i] - '0');
      // Checked after every digit, so v cannot overflow however long the digit run is.
      if (v > 1000000) Fail();
      ++i;
    }
    return static_cast<int>(v);
  }

  // For "%*.*f" the cursor yields width, precision and then value, in that order.
  std::size_t Spec(std::size_t i, std::string& out) {
    bool left = false;
    int width = -1, prec = -1;
    if (i < fmt_.size() && fmt_[i] == '-') {
      left = true;
      ++i;
    }
    // This number may be an index or a width; only a following ':' tells which. A '-' before an
    // index is refused.
    int number = Number(i);
    if (i < fmt_.size() && fmt_[i] == ':') {
      if (left || number < 0) Fail();
      // Moves the cursor for good: with arguments a, b, c, "%1:s %s" gives "b c".
      next_ = static_cast<std::size_t>(number);
      ++i;
      if (i < fmt_.size() && fmt_[i] == '-') {
        left = true;
        ++i;
      }
      number = Number(i);
    }
    width = number;
    if (i < fmt_.size() && fmt_[i] == '.') {
      ++i;
      prec = Number(i);
      if (prec < 0) Fail();
    }
    if (i >= fmt_.size()) Fail();
    char type = fmt_[i++];
    if (type >= 'A' && type <= 'Z') type = static_cast<char>(type - 'A' + 'a');
    std::string text = Convert(type, prec);
    // Width only pads and never cuts; a zero or negative width from "*" adds nothing.
    if (width > 0 && static_cast<int>(text.size()) < width) {
      const std::string pad(static_cast<std::size_t>(width) - text.size(), ' ');
      text = left ? text + pad : pad + text;
    }
    out += text;
    return i;
  }

  std::string Convert(char type, int prec) {
    const FormatArg& a = Next();
    switch (type) {
      case 'd':
      case 'u': {
        if (a.kind() != FormatArg::Int) Fail();
        std::string digits;
        bool negative = false;
        if (type == 'd') {
          negative = a.AsInt() < 0;
          // Negating in unsigned arithmetic keeps the lowest 64-bit value defined, as its
          // magnitude does not fit the signed type.
          const std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(a.AsInt())
                                             : static_cast<std::uint64_t>(a.AsInt());
          digits = UnsignedText(mag);
        } else {
          digits = UnsignedText(Unsigned(a));
        }
        // The sign is added after the zeros and is not counted: -5 with "%.3d" gives "-005".
        if (prec > 0 && static_cast<int>(digits.size()) < prec) digits.insert(0, prec - digits.size(), '0');
        return negative ? "-" + digits : digits;
      }
      case 'x': {
        if (a.kind() != FormatArg::Int) Fail();
        return IntToHex(static_cast<std::int64_t>(Unsigned(a)), prec > 0 ? prec : 0);
      }
      case 'p': {
        if (a.kind() != FormatArg::Pointer) Fail();
        return IntToHex(a.AsInt(), 8);
      }
      case 's': {
        if (a.kind() != FormatArg::String) Fail();
        if (prec >= 0 && static_cast<std::size_t>(prec) < a.AsString().size()) return a.AsString().substr(0, prec);
        return a.AsString();
      }
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm': {
        if (a.kind() != FormatArg::Float) Fail();
        const double v = a.AsFloat();
        switch (type) {
          case 'e': return FloatToStrF(v, ffExponent, prec < 0 ? 15 : prec, 3, s_);
          case 'g': return FloatToStrF(v, ffGeneral, prec < 0 ? 15 : prec, 0, s_);
          case 'f': return FloatToStrF(v, ffFixed, 18, prec < 0 ? 2 : prec, s_);
          case 'n': return FloatToStrF(v, ffNumber, 18, prec < 0 ? 2 : prec, s_);
          default: return FloatToStrF(v, ffCurrency, 18, prec < 0 ? s_.CurrencyDecimals : prec, s_);
        }
      }
      default:
        Fail();
    }
  }

  // FormatArg stores integers sign-extended to 64 bits, so a 32-bit -1 must be masked to give
  // 4294967295.
  static std::uint64_t Unsigned(const FormatArg& a) {
    const std::uint64_t u = static_cast<std::uint64_t>(a.AsInt());
    return a.IsWide() ? u : (u & 0xFFFFFFFFull);
  }

  static std::string UnsignedText(std::uint64_t v) {
    // The largest 64-bit value has 20 digits, which fit; they are stored lowest first and read
    // back in reverse.
    char buf[24];
    int n = 0;
    do {
      buf[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v);
    std::string s;
    while (n) s += buf[--n];
    return s;
  }

  // References and a bare pointer: the caller's string, arguments and settings must outlive the
  // Formatter.
  const std::string& fmt_;
  const FormatArg* args_;
  std::size_t count_;
  const TFormatSettings& s_;
  std::size_t next_ = 0;
};

}  // namespace

std::string Format(const std::string& fmt, std::initializer_list<FormatArg> args) {
  return Formatter(fmt, args.begin(), args.size(), FormatSettings()).Run();
}

std::string Format(const std::string& fmt, std::initializer_list<FormatArg> args, const TFormatSettings& settings) {
  return Formatter(fmt, args.begin(), args.size(), settings).Run();
}

std::string Format(const std::string& fmt, const std::vector<FormatArg>& args) {
  return Formatter(fmt, args.data(), args.size(), FormatSettings()).Run();
}

std::string Format(const std::string& fmt, const std::vector<FormatArg>& args, const TFormatSettings& settings) {
  return Formatter(fmt, args.data(), args.size(), settings).Run();
}
