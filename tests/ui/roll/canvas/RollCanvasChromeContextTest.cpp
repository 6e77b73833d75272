/*
 * Runs RollCanvasChrome on the fixture's context with a recording canvas side in place of a whole
 * canvas, and checks what it paints and which presses it takes. The rail cases paint first,
 * because they aim their presses at the rectangles of the laid-out rail, and then read what the
 * recording side was asked to run. The return value of pressQuickActionRail tells whether the
 * press was taken, which is separate from whether an action ran. The collapsed state is also
 * written to the application settings, so the cases that fold the rail put the old value back.
 */
#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollNotePictures.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/roll/view/RollModePills.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace velmora::test
{
namespace
{
/** The chrome's side of a canvas that keeps what the painters hand it and counts the quick actions it runs. */
struct RecordingChromeCanvas : RollCanvasChromeCanvas
{
    PlaybackBarState chromePlaybackBarState() const override { return bar; }
    void chromePlaybackBarLaidOut (const RollPlaybackBar::Layout& layout, int stripHeight) override
    {
        laidOut = layout;
        laidOutStripHeight = stripHeight;
    }

    float chromeDragOutTop() const override { return 560.0f; }
    bool chromeExpressionToolShowing() const override { return false; }
    bool chromeExtensionPanelActive() const override { return false; }
    std::optional<juce::Point<float>> chromePointer() const override { return std::nullopt; }
    void chromeRequestExtensionReload() override { ++reloads; }
    void chromeShowExtensionsMenu (juce::Rectangle<float>) override { ++menus; }
    // A switch of its own, independent of the fixture's selection: a case that wants a quick
    // action to run has to set it besides selecting a note.
    bool chromeHasQuickActionTargets() const override { return targets; }
    void chromeRunQuickAction (int action) override { actions.push_back (action); }
    void chromeOpenQuickActionSettings (int action) override { settings.push_back (action); }
    void chromeFlipSelection (bool horizontal) override { flips.push_back (horizontal); }
    // An empty rectangle contains no point, so neither this panel nor the Help close box blocks a
    // press until a case gives it an area.
    bool chromeFloatingPanelAt (juce::Point<float> p) const override { return floatingPanel.contains (p); }
    bool chromeHelpCloseBoxAt (juce::Point<float> p) const override { return helpCloseBox.contains (p); }
    bool chromePanelHidesModePills() const override { return false; }
    juce::String chromeGridDivisionLabel() const override { return "1/16"; }
    const RollTuningSnap& chromeTuningSnap() const override { return tuningSnap; }
    float chromeVelocityPanelRight() const override { return 0.0f; }
    float chromeBottomControlsBase() const override { return 560.0f; }
    bool chromeRevealMode() const override { return false; }
    double chromeTransientMarkBeat() const override { return -1.0; }

    PlaybackBarState bar;
    // Empty until the chrome reports a layout, and the height below starts at -1, so a call that
    // never came can be told from one with an empty layout.
    std::optional<RollPlaybackBar::Layout> laidOut;
    int laidOutStripHeight = -1;
    bool targets = false;
    juce::Rectangle<float> floatingPanel, helpCloseBox;
    int reloads = 0, menus = 0;
    std::vector<int> actions, settings;
    std::vector<bool> flips;
    // Must stay above tuningSnap, which is constructed from it.
    RollKeyScale tuningKeyScale;
    RollTuningSnap tuningSnap { tuningKeyScale };
};

/** The canvas chrome on the fixture's context: its own rail, pills, tool buttons and note painter. */
class RollCanvasChromeContextTest : public RollContextFixture
{
protected:
    // Paints into a transparent image of 1040 x 600, so untouched pixels keep alpha 0. The rail
    // cases ignore the image and call this for the layout that painting leaves behind.
    juce::Image paint (const std::function<void (juce::Graphics&)>& painter) const
    {
        juce::Image image (juce::Image::ARGB, 1040, 600, true);
        juce::Graphics g (image);
        painter (g);
        return image;
    }

    // Members are constructed in the order written: the note painter is built from the four
    // objects that follow here, and the chrome at the end from the painter, the rail, the pills,
    // the buttons and the canvas side.
    RollGesture gesture;
    RollHover hover;
    RollNotePictures pictures;
    PlainNotePaintCanvas paintSide;
    RollNotePainter notePainter { context, RollGestureQueries (gesture), hover, pictures, paintSide };
    RollQuickActionRail rail;
    RollModePills pills;
    RollToolButtons toolButtons;
    RecordingChromeCanvas canvasSide;
    RollCanvasChrome chrome { context, notePainter, rail, pills, toolButtons, canvasSide };
};
} // namespace

TEST_F (RollCanvasChromeContextTest, PaintsTheCanvassPlaybackBarAndToolButtonsAndHandsTheBarsAreasToItsCanvasSide)
{
    // A complete canvas with a store of its own supplies the reference picture for the comparison.
    NoteSequence canvasStore;
    PianoRollEditor roll (canvasStore);
    roll.setBounds (0, 0, 1040, 600);
    // The ruler height and the current tool are copied from the real canvas so that both sides
    // paint the same state. Otherwise a differing pixel could come from the setup and not from the
    // painting.
    canvasSide.bar.rulerHeight = roll.getHeaderBands().getRulerHeight();
    tools.currentTool = roll.getToolState().currentTool;
    // With a height of 0 the pixel loop would visit nothing and the count of differing pixels
    // would be 0 for no reason.
    ASSERT_GT (canvasSide.bar.rulerHeight, 0);

    const auto image = paint (
        [this] (juce::Graphics& g)
        {
            chrome.paintPlaybackBar (g);
            chrome.drawToolIcons (g);
        });
    const auto canvasImage = paint (
        [&roll] (juce::Graphics& g)
        {
            paintRollLayer (roll, "drawPlaybackBar", g);
            paintRollLayer (roll, "drawToolIcons", g);
        });

    int differing = 0, opaque = 0;
    for (int y = 0; y < canvasSide.bar.rulerHeight; ++y)
        for (int x = 0; x < 1040; ++x)
        {
            differing += image.getPixelAt (x, y) != canvasImage.getPixelAt (x, y) ? 1 : 0;
            opaque += image.getPixelAt (x, y).getAlpha() == 255 ? 1 : 0;
        }
    EXPECT_EQ (differing, 0) << "the part on the fixture's context paints the canvas's bar";
    // Two blank pictures would also be equal, so more than half of the bar's pixels have to be
    // fully opaque.
    EXPECT_GT (opaque, 1040 * canvasSide.bar.rulerHeight / 2);

    // The bar's layout went to the canvas side, inside the bar and left of the tool buttons
    ASSERT_TRUE (canvasSide.laidOut.has_value());
    EXPECT_EQ (canvasSide.laidOutStripHeight, canvasSide.bar.rulerHeight);
    EXPECT_FALSE (canvasSide.laidOut->trigger.isEmpty());
    EXPECT_LE (canvasSide.laidOut->trigger.getBottom(), (float) canvasSide.bar.rulerHeight);
    EXPECT_LT (canvasSide.laidOut->trigger.getRight(), chrome.getToolButtonLayout().x);
}

TEST_F (RollCanvasChromeContextTest, TheRailsPressesRunTheQuickActionsOnlyWithTargetsAndTheChevronCollapsesIt)
{
    // Pressing the chevron stores the collapsed state in the application settings, which outlive
    // this case, so the old value is kept for the last line.
    const bool wasCollapsed = getAppSettings().getBool ("quickBarCollapsed");
    paint ([this] (juce::Graphics& g) { chrome.drawQuickActionBar (g); });
    ASSERT_FALSE (rail.getQuickActionRailBounds (viewport).isEmpty());

    // Nothing selected: the button takes the press but runs nothing
    EXPECT_FALSE (chrome.pressQuickActionRail ({ 500.0f, 300.0f }));
    // A press on a button is taken even when there is nothing to act on, whereas the press in the
    // middle of the canvas above is refused and left for others to handle.
    EXPECT_TRUE (chrome.pressQuickActionRail (rail.getButtonRect (0).getCentre()));
    EXPECT_TRUE (canvasSide.actions.empty());

    // With a selected note the press runs its action, and the rail repaints the canvas
    document.commit ([] (NoteSequence& s) { NoteEdits::addNoteAt (s, 60, 0.0, 1.0); });
    // The commit above also refreshes the working notes, so the first of them is the note just
    // added and its id can be selected.
    selection.selectNote (document.notes.front().id);
    canvasSide.targets = true;
    // Counted after the commit and the selection, so the one repaint expected below belongs to the
    // press alone.
    const int repaints = services.repaints;
    EXPECT_TRUE (chrome.pressQuickActionRail (rail.getButtonRect (1).getCentre()));
    // The button's index is passed on as the action number: button 1 runs action 1.
    EXPECT_EQ (canvasSide.actions, std::vector<int> { 1 });
    EXPECT_EQ (services.repaints, repaints + 1);

    EXPECT_TRUE (chrome.pressQuickActionRail (rail.getChevronRect().getCentre()));
    EXPECT_TRUE (rail.isCollapsed());
    EXPECT_TRUE (getAppSettings().getBool ("quickBarCollapsed"));
    getAppSettings().setBool ("quickBarCollapsed", wasCollapsed);
}

TEST_F (RollCanvasChromeContextTest, TheFlipButtonRepeatsTheLastKindAndItsFlyoutRunsTheOtherAndKeepsIt)
{
    paint ([this] (juce::Graphics& g) { chrome.drawQuickActionBar (g); });
    ASSERT_FALSE (rail.getFlipRect().isEmpty());

    // Nothing selected: taken, nothing flipped
    EXPECT_TRUE (chrome.pressQuickActionRail (rail.getFlipRect().getCentre()));
    EXPECT_TRUE (canvasSide.flips.empty());

    document.commit ([] (NoteSequence& s) { NoteEdits::addNoteAt (s, 60, 0.0, 1.0); });
    // canvasSide.targets stays false in this case. Unlike the quick actions, the flip goes ahead
    // once a note is selected, without that switch.
    selection.selectNote (document.notes.front().id);

    // The button: in time first
    EXPECT_TRUE (chrome.pressQuickActionRail (rail.getFlipRect().getCentre()));
    // True is the horizontal flip, in time, and false the one in pitch.
    EXPECT_EQ (canvasSide.flips, std::vector<bool> { true });

    // The flyout: in pitch, which the button then repeats
    // (painted on the paint's own clock until it stands fully out)
    rail.setFlipFlyoutOpen (true, juce::Time::getMillisecondCounterHiRes());

    // The flyout's progress follows real time and is updated by painting, hence a short sleep
    // before each frame. The limit of 100 frames ends the loop after roughly half a second if the
    // flyout never gets fully out.
    for (int frame = 0; frame < 100 && rail.getFlipFlyoutValue() < 0.99f; ++frame)
    {
        juce::Thread::sleep (5);
        paint ([this] (juce::Graphics& g) { chrome.drawQuickActionBar (g); });
    }

    ASSERT_FALSE (rail.getFlipFlyoutRect().isEmpty());
    EXPECT_TRUE (chrome.pressQuickActionRail (rail.getFlipFlyoutRect().getCentre()));
    // The flyout offers the kind the button does not currently show. Its press adds the first
    // false and makes pitch the current variant, and the button's next press adds the second
    // false.
    EXPECT_EQ (rail.getFlipVariant(), 1);
    EXPECT_TRUE (chrome.pressQuickActionRail (rail.getFlipRect().getCentre()));
    EXPECT_EQ (canvasSide.flips, (std::vector<bool> { true, false, false }));
}

TEST_F (RollCanvasChromeContextTest, AFloatingPanelOverTheRailAndTheHelpCloseBoxKeepTheirPresses)
{
    const bool wasCollapsed = getAppSettings().getBool ("quickBarCollapsed");
    paint ([this] (juce::Graphics& g) { chrome.drawQuickActionBar (g); });
    ASSERT_FALSE (rail.getQuickActionRailBounds (viewport).isEmpty());
    document.commit ([] (NoteSequence& s) { NoteEdits::addNoteAt (s, 60, 0.0, 1.0); });
    selection.selectNote (document.notes.front().id);
    canvasSide.targets = true;
    // Taken once from the layout just painted and used for the presses and for the blocking areas
    // alike, so the two match exactly.
    const auto button = rail.getButtonRect (2), chevron = rail.getChevronRect();
    // The later checks compare with this value, so they hold whether the rail starts folded or
    // not.
    const bool folded = rail.isCollapsed();

    // Under a floating panel neither a button nor the fold toggle takes the press
    canvasSide.floatingPanel = button.getUnion (chevron);
    EXPECT_FALSE (chrome.pressQuickActionRail (button.getCentre()));
    EXPECT_FALSE (chrome.pressQuickActionRail (chevron.getCentre()));
    EXPECT_TRUE (canvasSide.actions.empty());
    EXPECT_EQ (rail.isCollapsed(), folded);

    // The Help panel's close box keeps the fold toggle's press; the buttons beside it still act
    canvasSide.floatingPanel = {};
    // The close box has exactly the chevron's area, so the press on button 2 falls outside it and
    // still runs action 2.
    canvasSide.helpCloseBox = chevron;
    EXPECT_FALSE (chrome.pressQuickActionRail (chevron.getCentre()));
    EXPECT_EQ (rail.isCollapsed(), folded);
    EXPECT_TRUE (chrome.pressQuickActionRail (button.getCentre()));
    EXPECT_EQ (canvasSide.actions, std::vector<int> { 2 });

    // With the box gone the same press on the same point is taken, which shows that the box alone
    // had held it back.
    canvasSide.helpCloseBox = {};
    EXPECT_TRUE (chrome.pressQuickActionRail (chevron.getCentre()));
    EXPECT_NE (rail.isCollapsed(), folded);
    // The chevron press just above changed the stored setting, so the value from the start of the
    // case is written back.
    getAppSettings().setBool ("quickBarCollapsed", wasCollapsed);
}

} // namespace velmora::test
