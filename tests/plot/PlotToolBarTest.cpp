// The in-plot toolbar: each action with its exact sequence of events, cancelling, zoom,
// tracking, the mode groups, select mode, separators, sizes, hints, the cursor and select
// down-changes, drawing and images, streaming, and what the program uses of it (hiding it,
// saving, printing, copying).
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "Bitmap.h"
#include "Clock.h"
#include "Exceptions.h"
#include "PlotComponent.h"
#include "PlotInput.h"
#include "PlotPreviewForms.h"
#include "RecordingPrintDevice.h"
#include "Reader.h"
#include "ScriptedDialogService.h"
#include "Streams.h"
#include "UiTestEnvironment.h"
#include "Writer.h"
#include "PrivateTempFolder.h"

namespace {

namespace fs = std::filesystem;

// The type is used directly as the index, so the 14 names must stay in the order of the button
// type values, and callers may pass only 0 to 13.
const char* TypeName(int type) {
  static const char* names[] = {"Resume", "Pause", "Scroll", "Zoom", "Select", "ZoomBox", "ZoomOut",
                                "ZoomIn", "Cursor", "Edit", "Copy", "Save", "Print", "Preview"};
  return names[type];
}

// The tests share one plot whose two handlers write each toolbar event to a list as text. A test
// acts through the bar's methods or through simulated clicks, then compares the list and the state
// of the plot.
class PlotToolBarTest : public testing::Test {
protected:
  PlotToolBarTest() {
    plot.PlatformPrinter = printer;
    plot.SetBounds(0, 0, 500, 300);
    plot.PrintShowDialog = false;
    // The Edit button's editor is tested on its own; here it must not wait modally.
    plot.MasterManager().ShowEditor = [] {};
    bar = plot.ToolBar(0);
    // The entry is written before the cancel decision, so a cancelled action still leaves its
    // "before" line. That is how the tests tell a cancelled action from one that never started.
    plot.OnBeforeToolBarButtonClick = [this](int index, int type, bool& cancel) {
      events.push_back("before " + std::string(TypeName(type)) + Index(index));
      if (type == cancelType) cancel = true;
    };
    plot.OnToolBarButtonClick = [this](int index, int type) {
      events.push_back("after " + std::string(TypeName(type)) + Index(index));
    };
  }

  // Events of toolbar 0 carry no suffix, which keeps the common expectations short; toolbar 1
  // gives "before Select (1)".
  static std::string Index(int index) { return index == 0 ? "" : " (" + std::to_string(index) + ")"; }

  // The centre of a button after a paint placed it.
  TPoint Centre(TxPlotToolBarButtonType type) {
    // Button rectangles are set by the layout, so it has to run first or the centre would come
    // from an old position or size.
    plot.ForceLayout();
    const TxPlotToolBarButton* b = bar->Button(type);
    return {(b->Left + b->Right) / 2, (b->Top + b->Bottom) / 2};
  }
  // This goes through the plot's mouse input, unlike the Execute methods, so it also covers hit
  // testing and what a click adds around the action, such as showing an error instead of raising
  // it.
  void ClickButton(TxPlotToolBarButtonType type) {
    const TPoint at = Centre(type);
    plottest::Click(plot, at.X, at.Y);
  }
  // One tracking axis of either direction is enough for true. A false result therefore means that
  // all X and Y axes are paused.
  bool AnyTracking() const {
    for (int i = 0; i < plot.XAxisCount(); ++i)
      if (plot.XAxis(i)->TrackingEnabled()) return true;
    for (int i = 0; i < plot.YAxisCount(); ++i)
      if (plot.YAxis(i)->TrackingEnabled()) return true;
    return false;
  }

  // The declaration order matters: the clock, the dialog service and the print device are built
  // before the plot that uses them and destroyed after it.
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  // The plot prints on this device; it outlives the plot.
  TRecordingPrintDevice recording;
  TRecordingPrintDevice* printer = &recording;
  TxXYPlot plot;
  TxPlotToolBar* bar = nullptr;
  std::vector<std::string> events;
  // No button type has the value -1, so nothing is cancelled until a test stores a type here.
  int cancelType = -1;
};

using Events = std::vector<std::string>;

TEST_F(PlotToolBarTest, EachActionRaisesItsExactSequenceOfEvents) {
  // One row is one action: setUp brings the bar into its starting state, and expected is the
  // complete list of events, so an extra event fails as surely as a missing one.
  struct Case {
    const char* name;
    std::function<void()> setUp;
    TxPlotToolBarButtonType action;
    Events expected;
  };
  const auto nothing = [] {};
  const std::vector<Case> cases = {
      {"resume", nothing, xptbbtResume, {"before Resume", "after Resume"}},
      {"pause", nothing, xptbbtPause, {"before Pause", "after Pause"}},
      {"scroll", nothing, xptbbtScrollAxesMode, {"before Scroll", "after Scroll"}},
      {"zoom mode", nothing, xptbbtZoomAxesMode, {"before Zoom", "after Zoom"}},
      {"zoom in", nothing, xptbbtZoomIn, {"before ZoomIn", "before Pause", "after Pause", "after ZoomIn"}},
      {"zoom out", nothing, xptbbtZoomOut, {"before ZoomOut", "before Pause", "after Pause", "after ZoomOut"}},
      {"select", nothing, xptbbtSelect, {"before Select", "after Select"}},
      {"zoom box", nothing, xptbbtZoomBox, {"before ZoomBox", "after ZoomBox"}},
      {"cursor", nothing, xptbbtCursor, {"before Cursor", "after Cursor"}},
      {"edit has no after-event", nothing, xptbbtEdit, {"before Edit"}},
      {"copy", nothing, xptbbtCopy, {"before Copy", "after Copy"}},
      {"save, dialog cancelled",
       [this] { dialogs.AnswerFiles({}, 1); },
       xptbbtSave,
       {"before Save", "after Save"}},
      {"print", nothing, xptbbtPrint, {"before Print", "after Print"}},
      {"resume with cursor down",
       [this] { bar->SetCursorActive(true); },
       xptbbtResume,
       {"before Resume", "before Cursor", "after Cursor", "after Resume"}},
      {"resume with cursor and select down",
       [this] {
         bar->SetCursorActive(true);
         bar->SetSelectActive(true);
       },
       xptbbtResume,
       {"before Resume", "before Cursor", "after Cursor", "before Select", "after Select", "after Resume"}},
  };
  // The bar is shared by all rows, so each round first releases Cursor and Select, which an
  // earlier row may have left down.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bar->SetCursorActive(false);
    bar->SetSelectActive(false);
    c.setUp();
    // Cleared after setUp and not before it, so that events caused by preparing the state are not
    // compared with those of the action.
    events.clear();
    // Actions can nest: zooming runs a whole Pause between its own two events, and Resume releases
    // a Cursor or Select that is down before it raises its own after-event.
    bar->Execute(c.action);
    EXPECT_EQ(events, c.expected);
  }
  // No row may have brought up a message, the save with its cancelled dialog included.
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(PlotToolBarTest, ACancelledCopyCopiesNothingAndHasNoAfterEvent) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // The text is a marker: if the cancelled copy touched the clipboard, it would be gone.
  clipboard->setText("kept");
  cancelType = xptbbtCopy;
  bar->ExecuteCopy();
  EXPECT_EQ(events, (Events{"before Copy"}));
  EXPECT_EQ(clipboard->text(), "kept");

  // Lifts the cancellation, so that the same button now copies through a real click.
  cancelType = -1;
  plot.CopyToClipBoardFormat = 1;  // bitmap
  ClickButton(xptbbtCopy);
  // The copied picture has the size of the whole plot as set in the fixture.
  EXPECT_EQ(clipboard->image().size(), QSize(500, 300));
  EXPECT_TRUE(bar->Visible());  // hidden for the copy only
}

TEST_F(PlotToolBarTest, ZoomPausesTrackingAndZoomsEveryAxisByItsScale) {
  // Tracking has to be on beforehand, or the check that zooming paused it would prove nothing.
  plot.EnableAllTracking();
  TxPlotXAxis* x = plot.XAxis(0);
  TxPlotYAxis* y = plot.YAxis(0);
  // The arguments are minimum and span, so this axis runs from 10 to 30 with its centre at 20.
  x->SetMinSpan(10, 20);
  y->SetScaleType(TxPlotScaleType::xpstLog10);
  y->SetMinSpan(1, 99);  // 1 to 100

  // With the initial factor the linear span is halved: 20 / 2 = 10, and 20 - 10 / 2 = 15 is the
  // new minimum.
  bar->ExecuteZoomIn();
  EXPECT_FALSE(AnyTracking());
  EXPECT_DOUBLE_EQ(x->Min(), 15);  // half the span about the centre 20
  EXPECT_DOUBLE_EQ(x->Span(), 10);
  EXPECT_NEAR(y->Min(), 10, 1e-9);  // the log axis' zoom by one decade: Min x 10, Span / 10
  EXPECT_NEAR(y->Span(), 9.9, 1e-9);

  // Zooming out multiplies the linear span by the new factor: 10 x 4 = 40 about the same centre
  // 20, hence 0 to 40. The log axis does not use the factor, so its range returns to 1 to 100.
  bar->SetZoomInOutFactor(4);
  bar->ExecuteZoomOut();
  EXPECT_DOUBLE_EQ(x->Min(), 0);
  EXPECT_DOUBLE_EQ(x->Span(), 40);
  EXPECT_NEAR(y->Min(), 1, 1e-9);  // back by one decade, whatever the factor
  EXPECT_NEAR(y->Span(), 99, 1e-9);
}

TEST_F(PlotToolBarTest, ZoomInOutFactorIsAtLeastOne) {
  struct Case {
    double value, stored;
  };
  for (const Case& c : {Case{0.5, 1}, Case{std::nan(""), 1}, Case{-3, 1}, Case{1, 1}, Case{2.5, 2.5},
                      Case{std::numeric_limits<double>::infinity(), 1}}) {
    // Storing 7 first shows that a value out of range is replaced by 1; a setter that merely
    // ignored it would leave 7.
    bar->SetZoomInOutFactor(7);
    bar->SetZoomInOutFactor(c.value);
    EXPECT_EQ(bar->ZoomInOutFactor(), c.stored) << c.value;
  }
  // A factor of 1 zooms nothing but still pauses.
  plot.XAxis(0)->SetMinSpan(0, 10);
  // The 0.5 is stored as 1, so the span stays 10 / 1 = 10.
  bar->SetZoomInOutFactor(0.5);
  bar->ExecuteZoomIn();
  EXPECT_DOUBLE_EQ(plot.XAxis(0)->Span(), 10);
}

TEST_F(PlotToolBarTest, ResumeWithCursorDownHidesTheCursorsAndTracksAgain) {
  plot.AddDataCursor();
  plot.AddDataCursor();
  plot.EnableAllTracking();
  // Replaces the fixture's after handler with one that also notes the state at that very moment.
  // It looks at the second cursor, so hiding only the first would be noticed.
  plot.OnToolBarButtonClick = [this](int, int type) {
    events.push_back("after " + std::string(TypeName(type)) + (plot.DataCursor(1)->Visible() ? " shown" : " hidden") +
                     (AnyTracking() ? " tracking" : " paused"));
  };
  bar->ExecuteCursor();
  EXPECT_TRUE(plot.DataCursor(0)->Visible());
  EXPECT_TRUE(plot.DataCursor(0)->Focused());
  EXPECT_FALSE(AnyTracking());
  // Gives an axis the focus, so that there is one besides the cursors' for Resume to drop.
  plot.XAxis(0)->SetFocused(true);
  events.clear();

  bar->ExecuteResume();
  // The order is the point: when the nested Cursor action ends, the cursors are hidden but the
  // axes still paused, and tracking is back only by the time Resume reports its end.
  EXPECT_EQ(events, (Events{"before Resume", "before Cursor", "after Cursor hidden paused",
                            "after Resume hidden tracking"}));
  EXPECT_FALSE(bar->CursorActive());
  EXPECT_FALSE(plot.DataCursor(0)->Visible());
  EXPECT_FALSE(plot.XAxis(0)->Focused());  // every focus dropped
  EXPECT_TRUE(plot.XAxis(0)->TrackingEnabled());
  EXPECT_TRUE(plot.YAxis(0)->TrackingEnabled());
}

TEST_F(PlotToolBarTest, EditOpensTheEditorHookOnly) {
  int opened = 0;
  // The fixture's hook is an empty function, so this call leaves only its "before Edit" entry.
  bar->ExecuteEdit();  // no editor: nothing happens
  plot.MasterManager().ShowEditor = [&] { ++opened; };
  bar->ExecuteEdit();
  EXPECT_EQ(opened, 1);
  // Edit raises no after-event, with a working hook or without, so two calls leave exactly two
  // entries.
  EXPECT_EQ(events, (Events{"before Edit", "before Edit"}));
}

TEST_F(PlotToolBarTest, SeparatorsFollowTheirGroups) {
  struct Case {
    const char* name;
    bool select, zoomBox, cursor;
    bool separator4;
  };
  // Separator 4 belongs to Select, Zoom Box and Cursor together: one visible button of the three
  // keeps it, and it goes only when all are hidden.
  for (const Case& c : {Case{"select only", true, false, false, true}, Case{"none", false, false, false, false},
                        Case{"cursor only", false, false, true, true}, Case{"defaults", false, true, true, true}}) {
    bar->SetShowSelectButton(c.select);
    bar->SetShowZoomBoxButton(c.zoomBox);
    bar->SetShowCursorButton(c.cursor);
    // The setters are followed by an explicit update because no paint takes place here; otherwise
    // the paint would bring the separators up to date.
    bar->UpdateButtonStates();
    EXPECT_EQ(bar->Separator(4)->Visible(), c.separator4) << c.name;
  }
  // Takes away one of the two buttons before separator 1 and all the buttons of the groups of
  // separators 2, 3 and 5. A separator stays while one button of its group shows.
  bar->SetShowResumeButton(false);
  bar->SetShowAxesModeButtons(false);
  bar->SetShowZoomInOutButtons(false);
  bar->SetShowEditButton(false);
  bar->UpdateButtonStates();
  EXPECT_TRUE(bar->Separator(1)->Visible());  // Pause still shows
  EXPECT_FALSE(bar->Separator(2)->Visible());
  EXPECT_FALSE(bar->Separator(3)->Visible());
  EXPECT_FALSE(bar->Separator(5)->Visible());
  EXPECT_FALSE(bar->Button(xptbbtZoomAxesMode)->Visible());
  EXPECT_FALSE(bar->Button(xptbbtZoomOut)->Visible());
}

TEST_F(PlotToolBarTest, ResumeAndPauseAreEnabledFromTheAxesTracking) {
  plot.EnableAllTracking();
  bar->UpdateButtonStates();
  EXPECT_FALSE(bar->Button(xptbbtResume)->Enabled());
  EXPECT_TRUE(bar->Button(xptbbtPause)->Enabled());
  // With one axis stopped and another running both buttons are enabled: Resume needs at least one
  // paused axis, Pause at least one tracking axis.
  plot.YAxis(0)->SetTrackingEnabled(false);
  bar->UpdateButtonStates();
  EXPECT_TRUE(bar->Button(xptbbtResume)->Enabled());
  EXPECT_TRUE(bar->Button(xptbbtPause)->Enabled());
  plot.DisableAllTracking();
  plot.ForceLayout();  // the paint updates them
  EXPECT_TRUE(bar->Button(xptbbtResume)->Enabled());
  EXPECT_FALSE(bar->Button(xptbbtPause)->Enabled());
}

TEST_F(PlotToolBarTest, ModeGroupsStayExclusiveThroughClicks) {
  // Select is hidden by default and has to be shown before it can be clicked below.
  bar->SetShowSelectButton(true);
  EXPECT_TRUE(bar->Button(xptbbtScrollAxesMode)->Down());
  ClickButton(xptbbtZoomAxesMode);
  EXPECT_TRUE(bar->Button(xptbbtZoomAxesMode)->Down());
  EXPECT_FALSE(bar->Button(xptbbtScrollAxesMode)->Down());
  // The mode reaches the axes of both directions: 1 while Zoom is down and 0 while Scroll is.
  EXPECT_EQ(plot.XAxis(0)->MouseMode(), 1);
  EXPECT_EQ(plot.YAxis(0)->MouseMode(), 1);
  ClickButton(xptbbtScrollAxesMode);
  EXPECT_TRUE(bar->Button(xptbbtScrollAxesMode)->Down());
  EXPECT_FALSE(bar->Button(xptbbtZoomAxesMode)->Down());
  EXPECT_EQ(plot.XAxis(0)->MouseMode(), 0);

  ClickButton(xptbbtSelect);
  EXPECT_TRUE(bar->SelectActive());
  ClickButton(xptbbtZoomBox);
  EXPECT_TRUE(bar->ZoomBoxActive());
  EXPECT_FALSE(bar->SelectActive());
  ClickButton(xptbbtCursor);  // the cursor is a group of its own
  EXPECT_TRUE(bar->CursorActive());
  EXPECT_TRUE(bar->ZoomBoxActive());
  // Select and Zoom Box release each other in either direction, while Cursor keeps its state
  // throughout.
  ClickButton(xptbbtSelect);
  EXPECT_TRUE(bar->SelectActive());
  EXPECT_FALSE(bar->ZoomBoxActive());
  EXPECT_TRUE(bar->CursorActive());
  // Cursor is a toggle, so a second click on it releases it.
  ClickButton(xptbbtCursor);
  EXPECT_FALSE(bar->CursorActive());

  // A cancelled click leaves its group as it was.
  cancelType = xptbbtZoomAxesMode;
  ClickButton(xptbbtZoomAxesMode);
  // Scroll was down before the cancelled click and Select before the next one. Both must still be
  // down, so a group may change only once the before-event has let the action through.
  EXPECT_TRUE(bar->Button(xptbbtScrollAxesMode)->Down());
  EXPECT_FALSE(bar->Button(xptbbtZoomAxesMode)->Down());
  cancelType = xptbbtZoomBox;
  ClickButton(xptbbtZoomBox);
  EXPECT_TRUE(bar->SelectActive());
  EXPECT_FALSE(bar->ZoomBoxActive());
}

TEST_F(PlotToolBarTest, SelectModeGoesThroughToolbarZerosSelectAction) {
  plot.EnableAllTracking();
  plot.SetSelectMode(true);
  // The plot's setter runs the same action as the button, so the handlers hear of it as if Select
  // had been pressed.
  EXPECT_EQ(events, (Events{"before Select", "after Select"}));
  EXPECT_TRUE(plot.SelectModeActive());
  EXPECT_FALSE(AnyTracking());
  plot.SetSelectMode(true);  // already on: nothing
  // Still the two entries of the first call: asking for the mode that is already on must not
  // toggle it off or raise events.
  EXPECT_EQ(events.size(), 2u);
  plot.SetSelectMode(false);
  EXPECT_FALSE(plot.SelectModeActive());

  // Select pressed on a second toolbar brings toolbar 0's along.
  TxPlotToolBar* second = plot.ToolBar(plot.AddToolBar());
  events.clear();
  second->ExecuteSelect();
  // Toolbar 0's whole action runs inside the second bar's, so its two events, without suffix,
  // stand between those marked (1).
  EXPECT_EQ(events, (Events{"before Select (1)", "before Select", "after Select", "after Select (1)"}));
  EXPECT_TRUE(bar->SelectActive());
  // Pressing Select again on the second bar releases it on toolbar 0 too, so the two stay in step
  // both ways.
  second->ExecuteSelect();
  EXPECT_FALSE(bar->SelectActive());
}

TEST_F(PlotToolBarTest, SmallButtonsShrinkTheToolbarAndReloadTheImages) {
  TBitmap bitmap(500, 300);
  // The sizes build on each other: a 24 pixel picture sits in a 30 pixel button, and the bar is 6
  // thicker, which makes 36. Small buttons give 16, 22 and 28 the same way.
  EXPECT_EQ(bar->RequiredThickness(bitmap.Canvas()), 36);
  plot.ForceLayout();
  EXPECT_EQ(bar->Button(xptbbtCopy)->Width(), 30);
  EXPECT_EQ(bar->Button(xptbbtCopy)->Height(), 30);
  EXPECT_GE(bar->Button(xptbbtCopy)->ImageIndex, 0);
  EXPECT_EQ(bar->Images().Width(), 24);

  // Changing the size switches the picture names and empties the image list at once, and each
  // index becomes -1 until a layout loads the new pictures. An index kept from before the change
  // is therefore no longer valid.
  bar->SetSmallButtons(true);
  EXPECT_EQ(bar->RequiredThickness(bitmap.Canvas()), 28);
  EXPECT_EQ(bar->Button(xptbbtCopy)->ImageName, "SMALLCOPY");
  EXPECT_EQ(bar->Button(xptbbtCopy)->ImageIndex, -1);  // loaded at the next paint
  EXPECT_EQ(bar->Images().Count(), 0);
  EXPECT_EQ(bar->Images().Width(), 16);
  plot.ForceLayout();
  EXPECT_EQ(bar->Button(xptbbtCopy)->Width(), 22);
  EXPECT_EQ(bar->Height(), 28);
  EXPECT_GE(bar->Button(xptbbtCopy)->ImageIndex, 0);

  bar->SetSmallButtons(false);
  EXPECT_EQ(bar->Button(xptbbtCopy)->ImageName, "COPY");
  EXPECT_EQ(bar->Images().Height(), 24);
}

TEST_F(PlotToolBarTest, EveryButtonHasBothPicturesWithTheMaskTransparent) {
  for (bool small : {false, true}) {
    bar->SetSmallButtons(small);
    // Some buttons are hidden by default. All are made visible before the layout, so that the
    // pictures of every type get loaded and checked.
    for (int t = xptbbtResume; t <= xptbbtPreview; ++t) {
      TxPlotToolBarButton* b = bar->Button(static_cast<TxPlotToolBarButtonType>(t));
      b->SetVisible(true);
    }
    plot.ForceLayout();
    for (int t = xptbbtResume; t <= xptbbtPreview; ++t) {
      const TxPlotToolBarButton* b = bar->Button(static_cast<TxPlotToolBarButtonType>(t));
      SCOPED_TRACE(b->ImageName);
      // An assertion and not an expectation, because the index is used to fetch the image right
      // after it.
      ASSERT_GE(b->ImageIndex, 0);
      const QImage& image = bar->Images().Image(b->ImageIndex);
      EXPECT_EQ(image.width(), small ? 16 : 24);
      int transparent = 0, teal = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QRgb p = image.pixel(x, y);
          // Transparent pixels are counted first, whatever colour they hold, so teal counts only
          // where it would be seen. Teal is the mask colour of the pictures, and a single pixel of
          // it left over means that the masking missed it.
          if (qAlpha(p) == 0) ++transparent;
          else if (qRed(p) == 0 && qGreen(p) == 128 && qBlue(p) == 128) ++teal;
        }
      EXPECT_EQ(teal, 0);
      // At least a quarter of the area must be see-through, which is more than 144 of the 576
      // pixels at size 24 and more than 64 of 256 at size 16. The check after it rules out an
      // empty picture.
      EXPECT_GT(transparent, image.width() * image.height() / 4);  // a picture on a see-through ground
      EXPECT_LT(transparent, image.width() * image.height());
    }
  }
}

TEST_F(PlotToolBarTest, HintsPassTheTranslationTableAndTheHandler) {
  TxPlotTranslationObject& entry = plot.TranslationManager().Add();
  // The entry is found by the button's original English hint, so this text must match it.
  entry.OriginalString = "Zoom Box";
  entry.ReplacementString = "Zoomrahmen";
  plot.ForceLayout();
  TxPlotToolBarButton* b = bar->Button(xptbbtZoomBox);
  TxHintData hint;
  // Calling the hover directly fills the hint without waiting for the pause, which leaves text and
  // place to be checked by themselves.
  b->DoHover({}, hint);
  EXPECT_EQ(hint.Text, "Zoomrahmen");
  EXPECT_EQ(hint.Top, b->Bottom + 3);
  EXPECT_EQ(hint.Left, b->Left);

  plot.OnToolBarCustomizeHint = [](int index, std::string& text) { text += " #" + std::to_string(index); };
  bar->Button(xptbbtCopy)->DoHover({}, hint);
  // This hint has no entry in the translation table and stays as it is; the handler then adds the
  // index of the toolbar, not of the button.
  EXPECT_EQ(hint.Text, "Copy to Clipboard #0");

  // Resting on a button shows its hint below it after the pause.
  const TPoint at = Centre(xptbbtZoomBox);
  plottest::Mouse(plot, QEvent::MouseMove, at.X, at.Y, Qt::NoButton, Qt::NoButton);
  // The hint waits on the virtual clock, so moving that just past the pause brings it up without
  // any real delay.
  clock.Advance(plot.HintsPause + 10);
  EXPECT_TRUE(plot.HintShowing());
  // Shows the order of the two steps: the text is translated first, and the handler gets the
  // translated text to change.
  EXPECT_EQ(plot.HintText(), "Zoomrahmen #0");
  EXPECT_EQ(plot.HintPosition().Y, b->Bottom + 3);
}

TEST_F(PlotToolBarTest, CursorAndSelectDownChanges) {
  plot.AddDataCursor();
  plot.AddDataCursor();
  // One cursor is hidden beforehand, so the checks show that pressing Cursor brings up every
  // cursor and not just those already visible.
  plot.DataCursor(1)->SetVisible(false);
  plot.EnableAllTracking();
  bar->SetCursorActive(true);
  EXPECT_TRUE(plot.DataCursor(0)->Visible());
  EXPECT_TRUE(plot.DataCursor(1)->Visible());
  EXPECT_TRUE(plot.DataCursor(0)->Focused());
  EXPECT_FALSE(AnyTracking());
  bar->SetCursorActive(false);
  EXPECT_FALSE(plot.DataCursor(0)->Visible());
  EXPECT_FALSE(plot.DataCursor(1)->Visible());

  // Tracking is switched on again after the cursors are deleted, so that the pause below can only
  // come from the Cursor action itself.
  plot.DeleteAllDataCursors();
  plot.EnableAllTracking();
  bar->ExecuteCursor();  // no cursor to show: tracking still pauses
  EXPECT_FALSE(AnyTracking());
}

// A plot that takes no input (locked while a run feeds it) shows every button disabled, its
// own state kept; enabled again, the buttons show as they are. The widget itself repaints.
TEST_F(PlotToolBarTest, ALockedPlotShowsItsButtonsDisabled) {
  plot.DisableAllTracking();  // Resume enabled: its picture green
  // Looks for one pixel of pure green within the button's rectangle. The image argument is painted
  // before the rectangle is read, so both belong to the same layout.
  const auto green = [&](const QImage& image, TxPlotToolBarButtonType type) {
    const TxPlotToolBarButton* b = bar->Button(type);
    for (int y = b->Top; y < b->Bottom; ++y)
      for (int x = b->Left; x < b->Right; ++x)
        if (image.pixelColor(x, y) == QColor(0, 255, 0)) return true;
    return false;
  };
  // Two ways to get a picture: this one draws the plot on a canvas, the next one grabs the widget.
  // Both must show the disabled look.
  const auto painted = [&] {
    TBitmap bitmap(500, 300);
    plot.PaintToCanvas(bitmap.Canvas());
    return bitmap.Image();
  };
  const auto onScreen = [&] { return plot.grab().toImage().convertToFormat(QImage::Format_RGB32); };
  EXPECT_TRUE(green(painted(), xptbbtResume));
  EXPECT_TRUE(green(onScreen(), xptbbtResume));

  plot.setEnabled(false);
  EXPECT_FALSE(green(painted(), xptbbtResume));
  EXPECT_FALSE(green(onScreen(), xptbbtResume));
  // Only the look changes: the button's own flag must survive the lock, or the bar would come back
  // wrong when the plot is enabled again.
  EXPECT_TRUE(bar->Button(xptbbtResume)->Enabled());
  // Disabled through the window that holds it, the same.
  plot.setEnabled(true);
  // Qt disables a child along with its parent and enables it again with it, as long as the child
  // was not disabled itself. That is why the plot is enabled before it is put into the holder.
  QWidget holder;
  plot.setParent(&holder);
  holder.setEnabled(false);
  EXPECT_FALSE(green(painted(), xptbbtResume));

  holder.setEnabled(true);
  EXPECT_TRUE(green(painted(), xptbbtResume));
  EXPECT_TRUE(green(onScreen(), xptbbtResume));
  // A widget deletes its children when it is destroyed. The plot is a member of the fixture, so it
  // has to leave the holder before the holder goes out of scope.
  plot.setParent(nullptr);
}

TEST_F(PlotToolBarTest, TheToolbarIsDrawnWithItsButtons) {
  // With all tracking off, Resume is enabled and Pause disabled, which gives one picture in colour
  // and one greyed for the checks below.
  plot.DisableAllTracking();
  TBitmap bitmap(500, 300);
  plot.PaintToCanvas(bitmap.Canvas());
  const QImage image = bitmap.Image();
  // Saves the picture for viewing only when the environment variable names a folder; no check
  // depends on it.
  if (const char* dir = std::getenv("SARNIX_TEST_PNG_DIR")) image.save(QString(dir) + "/plot_toolbar.png");
  const TRect r = bar->GetRect();
  EXPECT_EQ(r.Bottom - r.Top, 36);
  const auto at = [&](int x, int y) { return image.pixelColor(x, y); };
  // The face in the button colour; Scroll is down: light grey inside its sunken edge.
  const TxPlotToolBarButton* scroll = bar->Button(xptbbtScrollAxesMode);
  EXPECT_EQ(at(scroll->Left + 3, scroll->Top + 3), QColor(239, 239, 239));
  // The points lie on the left and on the top edge, which a sunken frame paints alike.
  EXPECT_EQ(at(scroll->Left, scroll->Top + 10), at(scroll->Left + 10, scroll->Top));  // one edge colour
  // The buttons run left to right three pixels in, separators ten wide.
  EXPECT_EQ(bar->Button(xptbbtResume)->Left, r.Left + 3);
  EXPECT_EQ(bar->Button(xptbbtPause)->Left, r.Left + 33);
  // Resume and Pause take 30 pixels each and a separator 10, so Scroll starts 3 + 60 + 10 = 73
  // pixels from the bar's left edge.
  EXPECT_EQ(scroll->Left, r.Left + 3 + 60 + 10);
  // No teal anywhere: the mask colour is transparent.
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) ASSERT_NE(at(x, y), QColor(0, 128, 128)) << x << "," << y;
  // Pause is disabled (tracking is off): its picture is greyed, no blue left in it.
  const TxPlotToolBarButton* pause = bar->Button(xptbbtPause);
  // Searches the whole button for pure blue. The same search for green in Resume below is the
  // counterpart, showing that an enabled picture does keep its colours.
  bool blue = false;
  for (int y = pause->Top; y < pause->Bottom; ++y)
    for (int x = pause->Left; x < pause->Right; ++x) blue = blue || at(x, y) == QColor(0, 0, 255);
  EXPECT_FALSE(blue);
  const TxPlotToolBarButton* resume = bar->Button(xptbbtResume);
  bool green = false;
  for (int y = resume->Top; y < resume->Bottom; ++y)
    for (int x = resume->Left; x < resume->Right; ++x) green = green || at(x, y) == QColor(0, 255, 0);
  EXPECT_TRUE(green);

  // Hidden, nothing of it is drawn and nothing of it is hit.
  const TPoint inScroll{scroll->Left + 3, scroll->Top + 3};
  bar->SetVisible(false);
  TBitmap hidden(500, 300);
  plot.PaintToCanvas(hidden.Canvas());
  EXPECT_NE(hidden.Image().pixelColor(inScroll.X, inScroll.Y), QColor(239, 239, 239));
  // (The title moved up into the toolbar's row.)
  const TxPlotObject* hit = plot.ObjectAt(TxPlotMouseData{inScroll.X, inScroll.Y});
  // Another object may have moved to this place, so any answer is accepted except the bar itself
  // or one of its buttons.
  EXPECT_TRUE(hit == nullptr || (hit != bar && !dynamic_cast<const TxPlotToolBarButton*>(hit)));
}

TEST_F(PlotToolBarTest, FlatButtonsShowAFrameOnlyWhenHotOrPressedAndTheBorderCanBeFlat) {
  bar->SetFlatButtons(true);
  bar->SetFlatBorder(true);
  bar->SetSmallButtons(true);
  TxPlotToolBarButton* copy = bar->Button(xptbbtCopy);
  TxPlotToolBarButton* save = bar->Button(xptbbtSave);
  TxPlotToolBarButton* scroll = bar->Button(xptbbtScrollAxesMode);
  // The mouse position below is computed from Copy's rectangle, so the smaller buttons must be
  // laid out first.
  plot.ForceLayout();
  // Hover over Copy from the plot's input: it becomes hot.
  plottest::Mouse(plot, QEvent::MouseMove, (copy->Left + copy->Right) / 2, copy->Top + 5, Qt::NoButton, Qt::NoButton);
  EXPECT_TRUE(copy->Hot);
  TBitmap bitmap(500, 300);
  plot.PaintToCanvas(bitmap.Canvas());
  const QImage image = bitmap.Image();
  if (const char* dir = std::getenv("SARNIX_TEST_PNG_DIR")) image.save(QString(dir) + "/plot_toolbar_flat.png");
  // System colours are first resolved to a number with red in the lowest byte, so 0x112233 becomes
  // red 0x33, green 0x22 and blue 0x11.
  const auto rgb = [](TColor c) {
    const TColor v = ColorToRGB(c);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
  };
  const QColor face = rgb(clBtnFace);
  EXPECT_EQ(copy->Width(), 22);
  // Hot: a thin raised frame (highlight left and top, shadow right and bottom one pixel in).
  EXPECT_EQ(image.pixelColor(copy->Left, copy->Top + 5), rgb(clBtnHighlight));
  // Right is one past the last column, so the frame's right edge is at Right - 1.
  EXPECT_EQ(image.pixelColor(copy->Right - 1, copy->Top + 5), rgb(clBtnShadow));
  // Neither hot nor pressed: no frame at all.
  EXPECT_EQ(image.pixelColor(save->Left, save->Top + 5), face);
  EXPECT_EQ(image.pixelColor(save->Right - 1, save->Top + 5), face);
  // Down and not hot: light grey inside a thin sunken frame.
  EXPECT_EQ(image.pixelColor(scroll->Left, scroll->Top + 5), rgb(clBtnShadow));
  EXPECT_EQ(image.pixelColor(scroll->Left + 2, scroll->Top + 2), QColor(239, 239, 239));
  // The flat border: no raised edge around the toolbar, the face runs to its corner.
  EXPECT_EQ(image.pixelColor(bar->Left(), bar->Top()), face);
  // The flat border changes only the look: the height is the same 28 as with small buttons and a
  // raised border.
  EXPECT_EQ(bar->Height(), 28);

  // Leaving the button cools it down.
  plottest::Mouse(plot, QEvent::MouseMove, 250, 200, Qt::NoButton, Qt::NoButton);
  EXPECT_FALSE(copy->Hot);
}

// A plot narrower than its toolbar's buttons: those without room are left out whole and go
// behind a chevron at the bar's end; a click on it lists them, and each runs its action.
TEST_F(PlotToolBarTest, ButtonsWithoutRoomGoBehindTheChevronWhole) {
  // At 300 pixels the buttons do not all fit, while the fixture's width of 500 holds them all, as
  // the end of the test shows.
  plot.SetBounds(0, 0, 300, 300);
  plot.ForceLayout();
  TBitmap bitmap(300, 300);
  plot.PaintToCanvas(bitmap.Canvas());
  const TRect face = bar->GetRect();
  const TRect chevron = bar->ChevronRect();
  // Must hold before the next line, since back() on an empty list is undefined.
  ASSERT_FALSE(bar->LeftOut().empty());
  // Print is the last button visible by default, so when room runs out it is always among those
  // left out and stands at the end.
  EXPECT_EQ(bar->LeftOut().back(), bar->Button(xptbbtPrint));
  EXPECT_LE(chevron.Right, face.Right);
  EXPECT_GT(chevron.Right - chevron.Left, 0);
  // Every button drawn is whole and before the chevron; the ones left out take no room.
  for (int type = xptbbtResume; type <= xptbbtPrint; ++type) {
    const TxPlotToolBarButton* b = bar->Button(static_cast<TxPlotToolBarButtonType>(type));
    if (!b || !b->Visible()) continue;
    // A button left out stays visible by its own flag, so its absence is seen only in this list
    // and in its width of zero.
    const bool out = std::find(bar->LeftOut().begin(), bar->LeftOut().end(), b) != bar->LeftOut().end();
    if (out)
      EXPECT_EQ(b->Right, b->Left) << TypeName(type);
    else
      EXPECT_LE(b->Right, chevron.Left) << TypeName(type);
  }
  // The chevron's menu: the buttons left out by their hints, in order; Print prints.
  const int shown = plot.PopupMenu().ShownCount();
  plottest::Click(plot, (chevron.Left + chevron.Right) / 2, (chevron.Top + chevron.Bottom) / 2);
  ASSERT_EQ(plot.PopupMenu().ShownCount(), shown + 1);
  TxPopupMenu& menu = plot.PopupMenu();
  ASSERT_EQ(menu.Count(), static_cast<int>(bar->LeftOut().size()));
  // The menu keeps the order of the list of buttons left out, so its last item stands for Print.
  EXPECT_EQ(menu.Item(menu.Count() - 1).Caption, "Print");
  events.clear();
  // Choosing the item raises the same two events as pressing the button, so handlers cannot tell
  // the two apart and can cancel either.
  menu.Item(menu.Count() - 1).OnClick();
  EXPECT_EQ(events, (Events{"before Print", "after Print"}));
  // Wide enough again: no chevron, nothing left out.
  plot.SetBounds(0, 0, 500, 300);
  plot.ForceLayout();
  TBitmap wide(500, 300);
  plot.PaintToCanvas(wide.Canvas());
  EXPECT_TRUE(bar->LeftOut().empty());
  EXPECT_EQ(bar->ChevronRect().Right - bar->ChevronRect().Left, 0);
}

TEST_F(PlotToolBarTest, ObjectAtAnswersTheButtonUnderThePoint) {
  plot.ForceLayout();
  const TxPlotToolBarButton* copy = bar->Button(xptbbtCopy);
  EXPECT_EQ(bar->ObjectAt(copy->Left, copy->Top), copy);
  // Right and Bottom are exclusive, so the last point that still hits the button is one less in
  // both directions.
  EXPECT_EQ(bar->ObjectAt(copy->Right - 1, copy->Bottom - 1), copy);
  const TxPlotToolBarButton* separator = bar->Separator(5);
  // A separator is no target of its own: a point on it, like one on the bar's edge, answers the
  // bar.
  EXPECT_EQ(bar->ObjectAt(separator->Left + 5, separator->Top + 5), bar);
  EXPECT_EQ(bar->ObjectAt(bar->Right() - 2, bar->Top() + 1), bar);
}

TEST_F(PlotToolBarTest, PublishedPropertiesSurviveAStreamAndDefaultsAreNotWritten) {
  // Writes a plot to memory and returns the raw bytes, in which property names can be searched as
  // plain text.
  const auto streamOf = [](TxPlotComponent& plot) {
    TMemoryStream stream;
    TWriter writer(stream);
    writer.WriteRootComponent(plot);
    return stream.Bytes();
  };
  const std::string defaults = streamOf(plot);
  // A property at its default must be left out of the stream. The names are checked on an
  // untouched plot, before the setters below change them.
  for (const char* name : {"ShowResumeButton", "ShowSelectButton", "ShowPreviewButton", "FlatButtons", "FlatBorder",
                           "SmallButtons"})
    EXPECT_EQ(defaults.find(name), std::string::npos) << name;

  bar->SetShowResumeButton(false);
  bar->SetShowSelectButton(true);
  bar->SetShowPreviewButton(true);
  bar->SetShowEditButton(false);
  bar->SetZoomInOutFactor(3);
  bar->SetFlatButtons(true);
  bar->SetFlatBorder(true);
  bar->SetSmallButtons(true);
  const std::string bytes = streamOf(plot);
  // Pause was not changed, so it stays out even though its neighbours are now written.
  EXPECT_EQ(bytes.find("ShowPauseButton"), std::string::npos);

  // A fresh plot with default values, so each changed value found in it below can only have come
  // from the stream.
  TxXYPlot target;
  TMemoryStream in;
  in.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  // Writing left the position at the end, so it goes back to the start before reading.
  in.SetPosition(0);
  TReader reader(in);
  reader.ReadRootComponent(target);
  TxPlotToolBar* read = target.ToolBar(0);
  EXPECT_FALSE(read->ShowResumeButton());
  EXPECT_TRUE(read->ShowPauseButton());
  EXPECT_TRUE(read->ShowSelectButton());
  EXPECT_TRUE(read->ShowPreviewButton());
  EXPECT_FALSE(read->ShowEditButton());
  EXPECT_EQ(read->ZoomInOutFactor(), 3);
  EXPECT_TRUE(read->FlatButtons());
  // Reading has to act like the setters and not just store values: the buttons themselves become
  // flat and take the names of the small pictures.
  EXPECT_TRUE(read->Button(xptbbtCopy)->Flat);
  EXPECT_TRUE(read->FlatBorder());
  EXPECT_TRUE(read->SmallButtons());
  EXPECT_EQ(read->Button(xptbbtCopy)->ImageName, "SMALLCOPY");
}

// ---- what the program uses: toolbar visibility, the save action, printing ----

class PlotToolBarProgram : public PlotToolBarTest {
protected:
  PlotToolBarProgram() {
    dir_ = testsupport::MakePrivateTempFolder("plot-toolbar");
    fs::create_directories(dir_);
  }
  // Runs before the base fixture is torn down, so the plot still exists while its files are
  // removed.
  ~PlotToolBarProgram() override { fs::remove_all(dir_); }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

private:
  fs::path dir_;
};

TEST_F(PlotToolBarProgram, ExecuteSaveWritesTheImageChosenInTheDialog) {
  // The answer is laid down before the action, because the dialog asks for it while the action
  // runs.
  dialogs.AnswerFiles({File("plot.png")}, 4);
  bar->ExecuteSave();
  const QImage written(QString::fromStdString(File("plot.png")));
  EXPECT_EQ(written.size(), QSize(500, 300));
  dialogs.AnswerFiles({File("plot.bmp")}, 1);
  ClickButton(xptbbtSave);
  EXPECT_TRUE(fs::exists(File("plot.bmp")));
  // The direct call and the click leave the same pair of events, so both take the same path
  // through the handlers.
  EXPECT_EQ(events, (Events{"before Save", "after Save", "before Save", "after Save"}));
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(PlotToolBarProgram, PrintingHidesTheToolbarAndAFailedClickIsShown) {
  bool hiddenWhilePrinting = false;
  // Notes the visibility in the middle of printing, since the bar is visible again by the time the
  // click returns.
  plot.OnBeforePrint = [&](TxPlotComponent*) { hiddenWhilePrinting = !bar->Visible(); };
  ClickButton(xptbbtPrint);
  EXPECT_TRUE(hiddenWhilePrinting);
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ(printer->Sheets().size(), 1u);

  // The program's own call raises the failure; a click tells the user about it.
  plot.OnBeforePrintPage = [](int, bool) { throw Exception("out of paper"); };
  EXPECT_THROW(bar->ExecutePrint(), Exception);
  // The click is going to show a message, so its answer has to be ready beforehand; the direct
  // call before it threw and showed none.
  dialogs.AnswerMessage(mrOk);
  events.clear();
  ClickButton(xptbbtPrint);
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0], "Error Printing : out of paper");
  // A failed print has no after-event, so that event can be read as a sign that the action went
  // through. The bar must be visible again all the same.
  EXPECT_EQ(events, (Events{"before Print"}));
  EXPECT_TRUE(bar->Visible());
}

TEST_F(PlotToolBarProgram, PreviewShowsThePrintPreview) {
  bar->SetShowPreviewButton(true);
  bool shown = false;
  // Armed before the click because the preview keeps the click from returning until it is closed.
  // The timer fires in the event loop that runs meanwhile, finds the open preview among the
  // top-level windows and closes it.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* preview = dynamic_cast<TxPlotPreviewForm*>(w); preview && preview->isVisible()) {
        shown = true;
        preview->CloseButtonClick();
      }
  });
  ClickButton(xptbbtPreview);
  EXPECT_TRUE(shown);
  EXPECT_EQ(events, (Events{"before Preview", "after Preview"}));
  EXPECT_TRUE(bar->Visible());
}

TEST_F(PlotToolBarProgram, AHiddenToolbarLeavesItsRowToTheOthers) {
  plot.ForceLayout();
  // The top of the data view with the bar shown is the reference; with the bar hidden the view
  // must start higher, so the row is given back and not left blank.
  const int withBar = plot.DataView(0)->GetRect().Top;
  bar->SetVisible(false);
  plot.ForceLayout();
  EXPECT_LT(plot.DataView(0)->GetRect().Top, withBar);
}

}  // namespace
