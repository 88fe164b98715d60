#include "DkConsts.h"

#include <array>

namespace {

constexpr std::array<const char*, 5> kDefaults = {
    "Toolbar item index out of range",
    "Toolbar item already inserted",
    "More Buttons|",
    "A TDkDock control cannot be placed inside a tool window or another TDkDock",
    "Cannot change Position of a TDkDock if it already contains controls",
};

std::array<std::string, 5>& Overrides() {
  static std::array<std::string, 5> texts;
  return texts;
}

}  // namespace

std::string DkResourceDefault(TDkResource id) {
  return kDefaults[static_cast<std::size_t>(id)];
}

std::string DkResourceString(TDkResource id) {
  const std::string& text = Overrides()[static_cast<std::size_t>(id)];
  return text.empty() ? DkResourceDefault(id) : text;
}

void SetDkResourceString(TDkResource id, const std::string& text) {
  Overrides()[static_cast<std::size_t>(id)] = text;
}
