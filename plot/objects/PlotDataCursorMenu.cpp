// The data cursor's popup menu: the channel to bind ("<All>" and every visible channel), the
// style, the options, snapping on strip-chart plots, and "Edit..." last.
#include <cctype>

#include "PlotComponent.h"
#include "PlotDataCursor.h"

namespace {

// A channel's title as one menu line: every CR LF pair removed.
std::string OneLine(std::string text) {
  // The search starts over after each erase, so a pair that the removal itself brings together
  // goes too: CR CR LF LF first becomes CR LF and then nothing. A lone CR or LF stays in the text.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n")) text.erase(at, 2);
  return text;
}

// Bytes are cast to unsigned char because tolower is undefined for negative char values.
bool SameCaption(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

void TxPlotDataCursor::BuildPopupMenu(TxPopupMenu& menu) {
  TxPlotManagerObject::BuildPopupMenu(menu);
  TxPlotComponent* plot = Owner();

  TxMenuItem& channels = menu.Add(TranslateText("Channel"));
  if (channelAllowAll_) {
    TxMenuItem& all = channels.Add(TranslateText(kDataCursorAllChannels));
    all.Checked = AllChannels();
    all.OnClick = [this] {
      SetChannelName(kDataCursorAllChannels);
      if (!Owner()) return;
      for (int i = 0; i < Owner()->ChannelCount(); ++i) Owner()->Channel(i)->SetFocused(false);
    };
  }
  for (int i = 0; plot && i < plot->ChannelCount(); ++i) {
    TxPlotChannelCustom* channel = plot->Channel(i);
    if (!channel->Visible()) continue;
    TxMenuItem& item = channels.Add(TranslateText(OneLine(channel->TitleText())));
    item.ObjectName = channel->Name();
    // Check marks are set while the menu is built and do not follow later changes, so the menu has
    // to be built anew for each showing.
    item.Checked = channel->Name() == channelName_;
    // The handler keeps a copy of the name, not the channel pointer, and looks the channel up
    // again on the click, so a channel that has gone in the meantime is not dereferenced.
    item.OnClick = [this, name = channel->Name()] {
      SetChannelName(name);
      if (TxPlotChannelCustom* bound = BoundChannel()) bound->SetFocused(true);
      SnapPointers();
    };
  }

  TxMenuItem& styles = menu.Add(TranslateText("Style"));
  // The count ties the style values 0 to 5 to the entries of menuCaption_ and menuVisible_; a new
  // style needs all three extended. Hidden styles are still added, with Visible off.
  for (int s = 0; s < 6; ++s) {
    const auto style = static_cast<TxPlotDataCursorStyle>(s);
    TxMenuItem& item = styles.Add(TranslateText(menuCaption_[s]));
    item.Tag = s;
    item.Visible = menuVisible_[s];
    item.Checked = style_ == style;
    item.OnClick = [this, style] { SetStyle(style); };
  }

  if (menuUserCanChangeOptions_) {
    TxMenuItem& options = menu.Add(TranslateText("Options"));
    TxMenuItem& useColor = options.Add(TranslateText("Use Channel Color"));
    useColor.Checked = useChannelColor_;
    useColor.OnClick = [this] {
      useChannelColor_ = !useChannelColor_;
      Invalidate();
    };
    TxMenuItem& hideHint = options.Add(TranslateText("Hide Hint On Release"));
    hideHint.Checked = hintHideOnRelease_;
    hideHint.OnClick = [this] {
      hintHideOnRelease_ = !hintHideOnRelease_;
      Invalidate();
    };
    TxMenuItem& flip = options.Add(TranslateText("Flip Alignment"));
    flip.Enabled = (style_ == xpcsValueXY || style_ == xpcsValueX || style_ == xpcsValueY) &&
                   !SameCaption(channelName_, kDataCursorAllChannels);
    flip.OnClick = [this] {
      // Any side other than xosBottomRight turns into xosBottomRight, so repeated clicks alternate
      // between just two corners.
      hintOrientationSide_ = hintOrientationSide_ == xosBottomRight ? xosTopLeft : xosBottomRight;
      Invalidate();
    };
  }

  if (!IsXYPlot()) {
    TxMenuItem& snap = menu.Add(TranslateText("Snap to Data-Point"));
    snap.Checked = snapToDataPoint_;
    snap.OnClick = [this] {
      snapToDataPoint_ = !snapToDataPoint_;
      // Switching snapping on moves the pointers at once; switching it off leaves them where they
      // are.
      if (snapToDataPoint_) SnapPointers();
    };
  }

  AddEditMenuItem(menu);
}
