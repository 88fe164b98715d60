#pragma once
// The administrator password as sarnix-setup takes it: typed on the terminal without echo,
// twice, or as the first line of standard input. Never from the command line, where the
// process list shows it to every account and the shell's history keeps it.
#include <cstddef>
#include <istream>
#include <optional>
#include <string>

struct PasswordInput {
  std::optional<std::string> password;  // what was given, when it was
  std::string error;                    // why not, otherwise
};

// The longest entry taken (the password's own rules are checked where it is stored); a longer
// entry is refused, never cut.
inline constexpr std::size_t kMaxPasswordEntry = 1024;

// The first line of `in` without its line end (LF or CR LF); an error when it is longer than
// kMaxPasswordEntry.
PasswordInput ReadPasswordLine(std::istream& in);

// Asks on the controlling terminal (/dev/tty) with echo off, twice; an error when there is no
// terminal, an entry is longer than kMaxPasswordEntry or the two entries differ. The terminal
// gets its settings back on every way out: a return, an exception, and SIGINT, SIGTERM, SIGHUP,
// SIGQUIT or SIGTSTP while it waits (each then has its usual effect; after a stop and SIGCONT
// the entry is asked for again).
PasswordInput AskPasswordOnTerminal();
