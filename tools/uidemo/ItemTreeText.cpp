/*
 * Writes an item tree as text by walking it depth first: an item's line comes first, then its
 * children two spaces further in. Separators and control items get a fixed form, other items their
 * caption and state.
 */
#include "ItemTreeText.h"

#include "DkItems.h"

namespace {

std::string KindOf(const TDkCustomItem& item) {
  if (dynamic_cast<const TDkSeparatorItem*>(&item)) return "----";
  if (dynamic_cast<const TDkControlItem*>(&item)) return "[control " + item.Name() + "]";
  // Empty stands for an ordinary item, which AddLines then describes in full.
  return {};
}

void AddLines(TDkCustomItem& item, int depth, std::string& out) {
  for (int i = 0; i < item.Count(); ++i) {
    TDkCustomItem* child = item.ItemAt(i);
    std::string line(static_cast<std::size_t>(depth) * 2, ' ');
    const std::string kind = KindOf(*child);
    if (!kind.empty()) {
      line += kind;
    } else {
      const std::string& caption = child->Caption();
      // Cuts at the tab, so "&Print\tCtrl+P" gives "&Print"; without a tab the whole caption is
      // kept.
      line += caption.substr(0, caption.find('\t'));
      const std::string shortCut = child->ShortCutText();
      if (!shortCut.empty()) line += "  " + shortCut;
      if (child->Checked()) line += "  [checked]";
      if (child->GroupIndex() != 0) line += "  [group " + std::to_string(child->GroupIndex()) + "]";
      if (!child->Enabled()) line += "  [disabled]";
      if (!child->Visible()) line += "  [hidden]";
      if (child->Action()) line += "  [action " + child->Action()->Name() + "]";
    }
    out += line + "\n";
    // The children come from the linked item, so the entries listed are those the item leads to.
    AddLines(*child->LinkedItem(), depth + 1, out);
  }
}

}  // namespace

std::string ItemTreeText(TDkCustomItem& root) {
  std::string out;
  AddLines(root, 0, out);
  return out;
}
