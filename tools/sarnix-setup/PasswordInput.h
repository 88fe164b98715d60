#pragma once
// The administrator password as sarnix-setup takes it: typed on the terminal without echo,
// twice, or as the first line of standard input. Never from the command line, where the
// process list shows it to every account and the shell's history keeps it.
#include <istream>
#include <optional>
#include <string>

struct PasswordInput {
  std::optional<std::string> password;  // what was given, when it was
  std::string error;                    // why not, otherwise
};

// The first line of `in` without its line end (LF or CR LF); at most 1024 characters are read.
PasswordInput ReadPasswordLine(std::istream& in);

// Asks on the controlling terminal (/dev/tty) with echo off, twice; an error when there is no
// terminal or the two entries differ.
PasswordInput AskPasswordOnTerminal();
