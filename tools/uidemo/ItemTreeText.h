#pragma once
// An item tree as indented text: one line per item with its class, caption (without the
// shortcut part), shortcut text and state.
#include <string>

class TDkCustomItem;

std::string ItemTreeText(TDkCustomItem& root);
