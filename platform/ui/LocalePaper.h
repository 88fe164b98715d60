#pragma once
// The paper of the user's locale, for a page that has no printer to take its paper from: the
// printer's list and defaults are the print service's, and it may not answer.
#include <QPageSize>

#include <optional>
#include <string>

// The paper the locale `name` (as in LANG: "en_US.UTF-8", "de_DE") prints on: the C library's
// paper of that locale where it is installed, else Letter for the countries that use it and A4
// elsewhere. None for the C and POSIX locales and an empty name, which name no country.
std::optional<QPageSize::PageSizeId> LocalePaperSize(const std::string& name);

// The paper of the locale the user's environment names for paper, as the C library reads it now:
// LC_ALL, else LC_PAPER, else LANG.
std::optional<QPageSize::PageSizeId> UserLocalePaperSize();
