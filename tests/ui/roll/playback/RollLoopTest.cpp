/*
 * Exercises the roll's loop from its state up to the mouse: range and song length, the loop menu
 * and button, the painted flags and dimming, and flags being hovered, dragged and clicked. Tests
 * put a pattern loop into RollPlayback or call RollLoop, then read the result back through the
 * loop, playback, status line, song length or pixels of a single paint layer. Since these share
 * one pattern loop, many cases check that they agree after an edit. Table-driven tests set the
 * pattern again for each row, except where one click prepares the next.
 */
#include "support/DisplayInputLock.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"

#include "engine/settings/ThemeManager.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lanes/RollLaneTabMenus.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollTriggers.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollHoverHints.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollHeaderChromePainter.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewport.h"

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollloopstest
{

// A host whose answers the tests set directly. Cues written by the roll replace the list it later
// reads, so a test sees what a menu choice stored. Running in a host and the host playing are
// separate switches because the loop gives way only when both are on.
struct LoopRollHost : StubRollHost
{
    bool inHost = false, hostPlaying = false;
    std::map<int, juce::String> mapped;
    std::vector<velmora::processor::TriggerCue> cues;
    std::vector<velmora::processor::TriggerCue> copyTriggerCues() const override { return cues; }
    void setTriggerCues (const std::vector<velmora::processor::TriggerCue>& list) override { cues = list; }
    bool isRunningInHost() const override { return inHost; }
    bool isHostTransportPlaying() const override { return hostPlaying; }
    juce::String mappedParameterName (int slot) const override
    {
        // Looks the slot up without inserting it; an empty name stands for a slot with nothing
        // mapped.
        const auto it = mapped.find (slot);
        return it != mapped.end() ? it->second : juce::String();
    }
};

class RollLoopTest : public KnownViewFixture
{
protected:
    void TearDown() override
    {
        // The roll belongs to the base fixture and outlives host, a member of this class, so the
        // pointer is taken back before the base tears down.
        roll.setRollHost (nullptr);
        KnownViewFixture::TearDown();
    }

    RollLoop& loop() { return roll.getCommands().getLoop(); }
    RollPlayback& playback() { return roll.getPlayback(); }

    // Puts the note into the working copy alone, past the store, so it adds no undo step. Notes
    // pile up within a test until the list is cleared.
    void addNote (double start, double length)
    {
        NoteData n;
        n.pitch = 60;
        n.start = start;
        n.length = length;
        roll.getWorkingCopy().notes.push_back (n);
    }

    // Writes the loop straight into playback, past RollLoop's clamping and status text, so a test
    // can begin from states that setLoopRange would not produce. A handEnd of -1 stands for an end
    // nobody placed, in which case the loop follows the notes. Note that the pattern stores off,
    // the reverse of the on passed here.
    void setPattern (bool on, double start, double handEnd, bool markers)
    {
        RollPatternLoop p;
        p.start = start;
        p.handSetEnd = handEnd;
        p.endSetByHand = markers;
        p.off = ! on;
        playback().setPatternLoop (p);
    }

    void selectTime (double start, double end)
    {
        auto& selection = roll.getPaintPass().getHeaderChrome().getTimeSelection();
        selection.on = true;
        selection.startBeat = start;
        selection.endBeat = end;
    }

    // Paints one named layer onto a transparent image, so a pixel's alpha tells whether that layer
    // drew there, with no background to allow for.
    juce::Image paintLayer (const char* name)
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        paintRollLayer (roll, name, g);
        return image;
    }

    float x (double beat) { return roll.getViewport().beatToX (beat); }
    // The ruler ends where the note area begins; the flags hang just below this line and the
    // timeline strip lies just above it.
    float rulerBottom() { return roll.getViewport().getNoteArea().getY(); }

    LoopRollHost host;
};

// Coordinates are cut to whole pixels. JUCE returns transparent for a point outside the image, so
// a position scrolled out of view reads as 0, the same as unpainted.
int alphaAt (const juce::Image& image, float px, float py) { return image.getPixelAt ((int) px, (int) py).getAlpha(); }

// Counts the pixels with an alpha above 40, which leaves out faint edges. The area is clipped to
// the image first, so a part hanging outside adds nothing.
int paintedIn (const juce::Image& image, juce::Rectangle<float> area)
{
    const auto r = area.toNearestInt().getIntersection (image.getBounds());
    int count = 0;

    for (int py = r.getY(); py < r.getBottom(); ++py)
        for (int px = r.getX(); px < r.getRight(); ++px)
            count += image.getPixelAt (px, py).getAlpha() > 40 ? 1 : 0;

    return count;
}

// A pointer move without a button, and a left press, drag and release from one point to another
juce::MouseEvent flagMoveEvent (juce::Component& c, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    // The empty modifier keys are what make this a hover: no button is down. The press position
    // equals the pointer's, so it cannot pass for a drag either.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys(), 0.0f, 0.0f,
                             0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1, false);
}

// Moves in two steps, by way of the midpoint, as a real drag passes through positions on its way.
// Each event after the press carries the starting point too, because drag distance is measured
// from there.
void dragFlagWithMouse (juce::Component& c, juce::Point<float> from, juce::Point<float> to)
{
    c.mouseDown (testsupport::mouseEventAt (c, from));
    c.mouseDrag (testsupport::mouseEventAt (c, (from + to) / 2.0f, from));
    c.mouseDrag (testsupport::mouseEventAt (c, to, from));
    c.mouseUp (testsupport::mouseEventAt (c, to, from));
}

// As a plain function it accepts a bare {} for no flag hovered, which the comparison macros could
// not deduce a type for.
bool sameHover (RollLoop::FlagHover a, RollLoop::FlagHover b) { return a == b; }
} // namespace rollloopstest

using namespace rollloopstest;

//==============================================================================
TEST_F (RollLoopTest, EffectiveSongLengthFollowsTheLoopThenTheNotesInWholeBars)
{
    // Without a placed end, the last note's end is rounded up to a whole bar. A note ending at 9.5
    // needs three bars of 4 beats or four bars of 3, so both signatures give 12. With no notes the
    // length is four bars, 16 beats. A placed end wins over the notes unless it is 0, and a loop
    // that is off answers 999999, so nothing ends the song early.
    const struct
    {
        const char* name;
        bool on, markers;
        double handEnd, noteEnd;
        int numerator, denominator;
        double expected;
    } cases[] = {
        { "loop off, whatever the notes", false, true, 12.0, 40.0, 4, 4, 999999.0 },
        { "markers at 12 beat notes to 40", true, true, 12.0, 40.0, 4, 4, 12.0 },
        { "no markers, notes to 9.5 in 4/4", true, false, -1.0, 9.5, 4, 4, 12.0 },
        { "no markers, notes to 9.5 in 3/4", true, false, -1.0, 9.5, 3, 4, 12.0 },
        { "no markers, no notes in 4/4", true, false, -1.0, -1.0, 4, 4, 16.0 },
        { "markers with an end of 0 take the notes", true, true, 0.0, 9.5, 4, 4, 12.0 },
    };

    for (const auto& c : cases)
    {
        roll.getWorkingCopy().notes.clear();

        // A noteEnd of -1 leaves the pattern empty; otherwise a one-beat note stops exactly there,
        // for example 8.5 to 9.5.
        if (c.noteEnd > 0.0)
            addNote (c.noteEnd - 1.0, 1.0);

        roll.getSnapping().setTimeSignature (c.numerator, c.denominator);
        setPattern (c.on, 0.0, c.handEnd, c.markers);
        EXPECT_DOUBLE_EQ (loop().getEffectiveSongLengthBeats(), c.expected) << c.name;
    }

    // An empty pattern in 4/4: the content ends after 4 bars
    roll.getWorkingCopy().notes.clear();
    roll.getSnapping().setTimeSignature (4, 4);
    EXPECT_DOUBLE_EQ (loop().getContentEndBeats(), 16.0);
}

TEST_F (RollLoopTest, SetLoopRangeClampsAndSaysWhatItSet)
{
    // Both ends are out of range: the start is raised to 0, and the end at 0.5 is moved to 1.0
    // because a loop keeps at least one beat.
    loop().setLoopRange (-3.0, 0.5);

    EXPECT_DOUBLE_EQ (loop().getLoopStartBeats(), 0.0);
    EXPECT_DOUBLE_EQ (loop().getLoopEndBeats(), 1.0);
    EXPECT_TRUE (loop().areLoopMarkersSet());
    EXPECT_FALSE (loop().isLoopOff());
    EXPECT_EQ (roll.getStatusLine().read(), "Loop 0.00 - 1.00 b");
    EXPECT_DOUBLE_EQ (playback().getLoopEnd(), 1.0) << "playback wraps at the markers' end";
    EXPECT_DOUBLE_EQ (roll.getSongLength().getSongLengthBeats(), 1.0) << "the markers end the song";
}

TEST_F (RollLoopTest, TheLoopMenuOffersTheBarUnderThePress)
{
    // The bar under the press comes from the signature: 6/8 has bars of 6 * 4 / 8 = 3 beats, so
    // beat 9 begins bar 4, while in 4/4 it lies inside bar 3, which runs from 8 to 12. A press
    // left of the start counts as bar 1.
    const struct
    {
        int numerator, denominator;
        double beat;
        const char* onBar;
        const char* toEnd;
        double start, end;
    } cases[] = {
        { 4, 4, 9.0, "Set loop markers on bar 3", "Loop from bar 3 to the end", 8.0, 12.0 },
        { 6, 8, 9.0, "Set loop markers on bar 4", "Loop from bar 4 to the end", 9.0, 12.0 },
        { 4, 4, -5.0, "Set loop markers on bar 1", "Loop from bar 1 to the end", 0.0, 4.0 },
    };

    for (const auto& c : cases)
    {
        roll.getSnapping().setTimeSignature (c.numerator, c.denominator);
        // The previous row left its markers set, so each row starts again with no loop.
        setPattern (false, 0.0, -1.0, false);

        // Building the menu fills these facts and handling the result reads them back. The choice
        // therefore acts on the bar that was under the press, and the same object has to go to
        // both calls.
        RollLoop::LoopMenuFacts facts;
        const auto menu = loop().buildLoopMenu (c.beat, facts);
        ASSERT_NE (menu.findItem (2), nullptr);
        EXPECT_EQ (menu.findItem (2)->label, c.onBar);
        EXPECT_EQ (menu.findItem (3)->label, c.toEnd);
        EXPECT_EQ (menu.findItem (1), nullptr) << "no time selection, no selection item";
        EXPECT_EQ (menu.findItem (6), nullptr) << "no time selection, no trigger item";

        loop().handleLoopMenuResult (2, facts);
        EXPECT_DOUBLE_EQ (loop().getLoopStartBeats(), c.start) << c.onBar;
        EXPECT_DOUBLE_EQ (loop().getLoopEndBeats(), c.end) << c.onBar;
        EXPECT_FALSE (loop().isLoopOff());
    }

    // From bar 3 to the end of the notes (to beat 20, 5 bars)
    roll.getSnapping().setTimeSignature (4, 4);
    setPattern (false, 0.0, -1.0, false);
    // The note ends at 19.5, and 19.5 / 4 is 4.875 bars, so the end is rounded up to five bars.
    addNote (18.0, 1.5);
    RollLoop::LoopMenuFacts facts;
    loop().buildLoopMenu (9.0, facts);
    loop().handleLoopMenuResult (3, facts);
    EXPECT_DOUBLE_EQ (loop().getLoopStartBeats(), 8.0);
    EXPECT_DOUBLE_EQ (loop().getLoopEndBeats(), 20.0);
}

TEST_F (RollLoopTest, ClearingTheMarkersDisablesTheSwitchAndTheButtonMakesALoop)
{
    loop().setLoopRange (4.0, 8.0);
    RollLoop::LoopMenuFacts facts;
    auto menu = loop().buildLoopMenu (0.0, facts);
    EXPECT_EQ (menu.findItem (4)->label, "Disable loop");
    EXPECT_TRUE (menu.findItem (4)->enabled);

    // Item 5 clears the markers, which also switches the loop off and puts its start back to 0.
    // With no markers left, item 4 has no loop to switch and is greyed out, as is item 5 itself.
    loop().handleLoopMenuResult (5, facts);
    EXPECT_TRUE (loop().isLoopOff());
    EXPECT_FALSE (loop().areLoopMarkersSet());
    EXPECT_DOUBLE_EQ (loop().getLoopStartBeats(), 0.0);
    EXPECT_EQ (roll.getStatusLine().read(), "Loop markers cleared");

    // A built menu is a snapshot, so it has to be built again to show the cleared state.
    menu = loop().buildLoopMenu (0.0, facts);
    EXPECT_EQ (menu.findItem (4)->label, "Enable loop");
    EXPECT_FALSE (menu.findItem (4)->enabled);
    EXPECT_FALSE (menu.findItem (5)->enabled);

    EXPECT_EQ (loop().getLoopButtonTooltip(), "Make a loop (to the last bar - then drag the ruler flags)");
    // With no markers to switch on, the button makes a loop instead, from 0 to the end of the
    // content.
    loop().toggleLoopFromButton();
    EXPECT_DOUBLE_EQ (loop().getLoopStartBeats(), 0.0);
    EXPECT_DOUBLE_EQ (loop().getLoopEndBeats(), 16.0) << "an empty pattern loops its 4 bars";
    EXPECT_FALSE (loop().isLoopOff());
}

TEST_F (RollLoopTest, TheLoopButtonsTooltipAndClickFollowTheFirstMatch)
{
    roll.setRollHost (&host);
    loop().setLoopRange (0.0, 4.0);

    // The rows depend on their order: the loop starts on, the first click switches it off and the
    // second switches it on again. The tooltip names what the next click will do, so it reads
    // "Loop off" while the loop runs.
    const struct
    {
        const char* tooltipBefore;
        const char* status;
        bool offAfter;
    } clicks[] = {
        { "Loop off  (0.0 - 4.0 b)", "Loop off", true },
        { "Loop on", "Loop on  0.0 - 4.0 b", false },
    };

    for (const auto& c : clicks)
    {
        EXPECT_EQ (loop().getLoopButtonTooltip(), c.tooltipBefore);
        loop().toggleLoopFromButton();
        EXPECT_EQ (roll.getStatusLine().read(), c.status);
        EXPECT_EQ (loop().isLoopOff(), c.offAfter);
        EXPECT_TRUE (loop().areLoopMarkersSet()) << "the button keeps the markers";
    }

    // A time selection that differs from the loop is what the button loops
    selectTime (2.0, 6.0);
    EXPECT_TRUE (loop().selectionDiffersFromLoop());
    EXPECT_EQ (loop().getLoopButtonTooltip(), "Loop the selection (2.0 - 6.0 b)");
    loop().toggleLoopFromButton();
    EXPECT_DOUBLE_EQ (loop().getLoopStartBeats(), 2.0);
    EXPECT_DOUBLE_EQ (loop().getLoopEndBeats(), 6.0);
    EXPECT_FALSE (loop().selectionDiffersFromLoop()) << "the selection now is the loop";

    // This click only turns the loop off. The beats still match, but a loop that is off counts as
    // different, so another click would loop the selection.
    loop().toggleLoopFromButton();
    EXPECT_TRUE (loop().selectionDiffersFromLoop()) << "the same selection with the loop off differs";

    // Inside a host that plays, the host's loop is in charge; in the Standalone it never is
    host.hostPlaying = true;
    EXPECT_FALSE (loop().isHostPlaying());
    host.inHost = true;
    EXPECT_TRUE (loop().isHostPlaying());
    EXPECT_EQ (loop().getLoopButtonTooltip(), "Loop: your DAW's loop is in charge while it plays");
}

TEST_F (RollLoopTest, TheTriggerItemNeedsATimeSelectionAndAProcessor)
{
    selectTime (4.0, 8.0);
    RollLoop::LoopMenuFacts facts;
    auto menu = loop().buildLoopMenu (5.0, facts);
    ASSERT_NE (menu.findItem (1), nullptr);
    EXPECT_EQ (menu.findItem (1)->label, "Set loop markers to the selection (4.0 - 8.0 b)");
    // The time selection is there, so the missing item can only be due to the missing host. The
    // menu is built again below once one is attached.
    EXPECT_EQ (menu.findItem (6), nullptr) << "no processor, no trigger item";

    loop().handleLoopMenuResult (1, facts);
    EXPECT_DOUBLE_EQ (loop().getLoopStartBeats(), 4.0);
    EXPECT_DOUBLE_EQ (loop().getLoopEndBeats(), 8.0);

    roll.setRollHost (&host);
    menu = loop().buildLoopMenu (5.0, facts);
    ASSERT_NE (menu.findItem (6), nullptr);
    EXPECT_TRUE (menu.findItem (6)->label.startsWith ("Make MIDI trigger from the selection ("));
    // With no cues stored, the first free key is 48; the facts carry it to the handler.
    EXPECT_EQ (facts.triggerKey, 48);
}

//==============================================================================
TEST_F (RollLoopTest, TheFlagsAndTheDimmingShowTheLoopsState)
{
    const float y0 = rulerBottom();
    // Lies 100 px under the ruler, clear of the flags, so any alpha found here comes from the
    // dimming.
    const float noteY = y0 + 100.0f;

    // Loop off without markers: only the placeholder flag, 16 px right of the start; no dimming, no end flag
    setPattern (false, 0.0, -1.0, false);
    auto image = paintLayer ("drawLoopMarker");
    EXPECT_GT (paintedIn (image, { x (0.0) + 16.0f - 8.0f, y0 + 3.0f, 7.0f, 8.0f }), 10) << "placeholder flag";
    EXPECT_EQ (alphaAt (image, x (20.0), noteY), 0) << "no dimming";
    // Beat 16 is where an empty pattern's four bars end, the place an end flag would take if the
    // loop followed the notes.
    EXPECT_EQ (paintedIn (image, { x (16.0) - 12.0f, y0, 12.0f, 14.0f }), 0) << "no end flag";

    // Loop off with markers: the end flag shows faded, the notes are not dimmed
    setPattern (false, 0.0, 8.0, true);
    image = paintLayer ("drawLoopMarker");
    // The end flag hangs to the left of its beat line, so the sample is taken 4 px left of it.
    // Below 90 means faded; a running loop's flag gives more than 200 at the same spot.
    const int faded = alphaAt (image, x (8.0) - 4.0f, y0 + 7.0f);
    EXPECT_GT (faded, 0);
    EXPECT_LT (faded, 90) << "the end flag is faded";
    EXPECT_EQ (alphaAt (image, x (20.0), noteY), 0);

    // A loop on from 0: only the part right of its end is dimmed; the end flag is whole
    setPattern (true, 0.0, 8.0, true);
    image = paintLayer ("drawLoopMarker");
    EXPECT_GT (alphaAt (image, x (20.0), noteY), 40) << "dimmed right of the end";
    EXPECT_EQ (alphaAt (image, x (4.0), noteY), 0) << "the loop itself is not dimmed";
    EXPECT_GT (alphaAt (image, x (8.0) - 4.0f, y0 + 7.0f), 200);
    // A loop starting at 0 has nothing before it to dim, so one rectangle is enough; a later start
    // adds a second one on its left.
    EXPECT_EQ (loop().getLoopDimRegion().getNumRectangles(), 1);

    // A loop from beat 4: the part left of its start is dimmed too
    setPattern (true, 4.0, 8.0, true);
    image = paintLayer ("drawLoopMarker");
    EXPECT_GT (alphaAt (image, x (2.0), noteY), 40);
    EXPECT_EQ (loop().getLoopDimRegion().getNumRectangles(), 2);
}

TEST_F (RollLoopTest, HostShowsOnlyWhileAHostPlays)
{
    roll.setRollHost (&host);
    setPattern (true, 0.0, 8.0, true);
    const float y0 = rulerBottom();
    const float rulerTop = y0 - (float) roll.getHeaderBands().getStripHeight();
    // The strip just right of the loop's end, as high as the ruler, where the host tag is painted.
    // Nothing else in this layer may reach into it, or the hidden cases would fail.
    const juce::Rectangle<float> tag (x (8.0) + 4.0f, rulerTop, 34.0f, y0 - rulerTop);

    const struct
    {
        bool inHost, playing;
        bool shown;
    } cases[] = { { false, true, false }, { true, false, false }, { true, true, true } };

    for (const auto& c : cases)
    {
        host.inHost = c.inHost;
        host.hostPlaying = c.playing;
        const auto image = paintLayer ("drawLoopMarker");
        EXPECT_EQ (paintedIn (image, tag) > 0, c.shown) << c.inHost << c.playing;
    }
}

TEST_F (RollLoopTest, TheSongSpanRunsFromTheLoopStartToTheSongsEnd)
{
    const float y0 = rulerBottom();
    setPattern (true, 2.0, 8.0, true);
    auto image = paintLayer ("drawTimelineBar");
    const auto accent = juce::Colour (getThemeManager().getCurrentTheme().accent);
    // Beat 5 is well inside the span from 2 to 8, and 2 px above the ruler's bottom hits the
    // strip. The tolerance of 40 allows for the accent colour being blended with what lies under
    // it.
    const auto inside = image.getPixelAt ((int) x (5.0), (int) y0 - 2);
    EXPECT_NEAR (inside.getRed(), accent.getRed(), 40);
    EXPECT_NEAR (inside.getGreen(), accent.getGreen(), 40);

    // Loop start beyond the end: no strip
    setPattern (true, 30.0, -1.0, false);
    // The reference is the bar painted by the header painter alone. Equal pixels at beat 31 show
    // that the layer put no strip on top of it.
    juce::Image before (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (before);
        roll.getPaintPass().getHeaderPainter().drawTimelineBar (g);
    }
    image = paintLayer ("drawTimelineBar");
    EXPECT_EQ (image.getPixelAt ((int) x (31.0), (int) y0 - 2), before.getPixelAt ((int) x (31.0), (int) y0 - 2));
}

//==============================================================================
TEST (RollLaneTargetMenu, MappedParametersAndRackMacrosGetTheirSubmenus)
{
    LoopRollHost host;
    auto menu = RollLaneTabMenus::buildTargetMenu (&host, {});
    ASSERT_NE (menu.findItem (4), nullptr) << "nothing mapped: the stand-in item stays";
    EXPECT_FALSE (menu.findItem (4)->enabled);
    EXPECT_EQ (menu.findSubMenu ("Loomwork macros"), nullptr);

    // Two slots far apart show that an item's id comes from the slot and not from its place in the
    // list: the second child is 5000 + 5.
    host.mapped = { { 0, "Cutoff" }, { 5, "Resonance" } };
    juce::StringArray macros;

    for (int i = 0; i < 500; ++i)
        macros.add ("Macro " + juce::String (i + 1));

    menu = RollLaneTabMenus::buildTargetMenu (&host, macros);
    EXPECT_EQ (menu.findItem (4), nullptr);
    const auto* parameters = menu.findSubMenu ("Plugin Parameters");
    ASSERT_NE (parameters, nullptr);
    ASSERT_EQ (parameters->children.size(), 2u);
    EXPECT_EQ (parameters->children[1].id, 5005);
    EXPECT_EQ (parameters->children[1].label, "Resonance");
    // Parameter targets are negative, -1000 minus the slot, so slot 5 becomes -1005.
    EXPECT_EQ (RollLaneTabMenus::targetOfResult (5005), -1005);

    const auto* rack = menu.findSubMenu ("Loomwork macros  (the lane turns the knob)");
    ASSERT_NE (rack, nullptr);
    EXPECT_EQ (rack->children.size(), 400u) << "at most 400 macros";
    EXPECT_EQ (rack->children.front().id, 9000);
    // Macro ids, counted up from 9000, give no lane target, because a macro lane is added through
    // the roll's owner instead.
    EXPECT_EQ (RollLaneTabMenus::targetOfResult (9003), RollLaneTabMenus::noTarget);
}

//==============================================================================
TEST_F (RollLoopTest, ARightClickOnTheRulerKeepsTheLoopAndOffersTheLoopMenu)
{
    const testsupport::DisplayInputLock displayLock;
    // With the pencil, dragging the right button over the ruler draws a loop, so a right press may
    // already begin one. A release without movement has to undo that and bring back 4 to 8.
    roll.getToolState().currentTool = RollTool::pencil;
    loop().setLoopRange (4.0, 8.0);
    // Beat 9 lies outside the loop, so markers left behind by the press could not be mistaken for
    // the old ones.
    const juce::Point<float> inRuler { x (9.0), rulerBottom() - 4.0f };
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent right (juce::Desktop::getInstance().getMainMouseSource(), inRuler,
                                  juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &roll, &roll, now, inRuler, now, 1, false);

    testsupport::treeMouseDown (roll, right);
    testsupport::treeMouseUp (roll, right);

    EXPECT_DOUBLE_EQ (loop().getLoopStartBeats(), 4.0) << "the click gives the loop back";
    EXPECT_DOUBLE_EQ (loop().getLoopEndBeats(), 8.0);
    EXPECT_FALSE (loop().isLoopOff());
    // dismissAllActiveMenus returns true only if a menu was open, so this line both proves that
    // the menu appeared and closes it for the tests that follow.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the loop menu is open";
}

// A loop dragged out on the ruler ends where the drag let go, not at the notes' end: the dragged end is placed by
// hand, so the song length, the flags and the dimming stop there.
TEST_F (RollLoopTest, ALoopDraggedOnTheRulerEndsWhereTheDragLetGo)
{
    const testsupport::DisplayInputLock displayLock;
    addNote (14.0, 2.0); // the notes end at beat 16

    struct Case
    {
        const char* what;
        RollTool tool;
        bool rightButton;
        double from, to;
    };

    // A drag to the left has to give the same range as one to the right, with the smaller beat as
    // the start. The pencil needs the right button for this gesture, the highlight tool the left
    // one.
    const Case cases[] = {
        { "Highlight, left to right", RollTool::highlight, false, 2.0, 6.0 },
        { "Highlight, right to left", RollTool::highlight, false, 6.0, 2.0 },
        { "Pencil, a right-button drag", RollTool::pencil, true, 2.0, 6.0 },
    };

    for (const auto& c : cases)
    {
        setPattern (false, 0.0, -1.0, false);
        roll.getToolState().currentTool = c.tool;
        const float y = rulerBottom() - 4.0f;
        const juce::Point<float> down { x (c.from), y }, mid { x ((c.from + c.to) / 2.0), y }, up { x (c.to), y };
        const auto mods = juce::ModifierKeys (c.rightButton ? juce::ModifierKeys::rightButtonModifier
                                                            : juce::ModifierKeys::leftButtonModifier);
        const auto now = juce::Time::getCurrentTime();
        // The press position stays at down in every event while the pointer moves, as it would in
        // a real drag.
        const auto at = [&] (juce::Point<float> p)
        {
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                     0.0f, &roll, &roll, now, down, now, 1, false);
        };

        testsupport::treeMouseDown (roll, at (down));
        testsupport::treeMouseDrag (roll, at (mid));
        testsupport::treeMouseDrag (roll, at (up));
        testsupport::treeMouseUp (roll, at (up));
        // Closes any menu the release may have opened, so that it cannot take the next row's
        // events.
        juce::PopupMenu::dismissAllActiveMenus();

        EXPECT_FALSE (loop().isLoopOff()) << c.what;
        EXPECT_TRUE (loop().areLoopMarkersSet()) << c.what;
        EXPECT_DOUBLE_EQ (loop().getLoopStartBeats(), 2.0) << c.what;
        EXPECT_DOUBLE_EQ (loop().getLoopEndBeats(), 6.0) << c.what;
        EXPECT_DOUBLE_EQ (loop().getEffectiveSongLengthBeats(), 6.0) << c.what << ": not the notes' 16 beats";
        EXPECT_DOUBLE_EQ (playback().getLoopEnd(), 6.0) << c.what;
        EXPECT_DOUBLE_EQ (roll.getSongLength().getSongLengthBeats(), 6.0) << c.what;

        // The end flag hangs at the dragged end and what lies right of it is dimmed
        const auto image = paintLayer ("drawLoopMarker");
        EXPECT_GT (alphaAt (image, x (6.0) - 4.0f, rulerBottom() + 7.0f), 200) << c.what;
        EXPECT_GT (alphaAt (image, x (10.0), rulerBottom() + 100.0f), 40) << c.what << ": dimmed after the end";
        EXPECT_EQ (alphaAt (image, x (4.0), rulerBottom() + 100.0f), 0) << c.what << ": the loop is not dimmed";
    }
}

TEST_F (RollLoopTest, ARackMacroChoiceAddsTheMacroLaneThroughTheOwner)
{
    // Records the macro indices the roll passes to its owner, so the test can tell a macro choice
    // from a lane target, which arrives through onTarget.
    struct MacroOwner : TestRollOwner
    {
        std::vector<int> added;
        juce::StringArray getRackMacroNames() override { return { "Drive", "Tone" }; }
        void onAddMacroLane (int index) override { added.push_back (index); }
    } owner;
    roll.setHost (&owner);

    std::vector<int> targets;
    const auto onTarget = [&targets] (int code) { targets.push_back (code); };
    const auto parts = roll.getCommands().getLaneTabMenuParts();
    EXPECT_EQ (parts.getRackMacroNames(), juce::StringArray ({ "Drive", "Tone" }));

    const struct
    {
        int id;
        std::vector<int> added, targets;
    } cases[] = { { 9001, { 1 }, {} }, { 5005, {}, { -1005 } }, { 107, {}, { 7 } }, { 4, {}, {} } };

    for (const auto& c : cases)
    {
        owner.added.clear();
        targets.clear();
        RollLaneTabMenus::handleTargetResult (parts, c.id, onTarget);
        EXPECT_EQ (owner.added, c.added) << c.id;
        EXPECT_EQ (targets, c.targets) << c.id;
    }

    // The owner is a local of this test and the roll outlives it, so the pointer must be cleared
    // before the test returns.
    roll.setHost (nullptr);
}

TEST_F (RollLoopTest, TheTriggerItemMakesARegionCueUntilSixteenAreInUse)
{
    roll.setRollHost (&host);
    // The selection is needed for item 6 to appear at all, so the rows differ just in the cues the
    // host holds.
    selectTime (4.0, 8.0);
    auto& cueLoop = loop();
    RollLoop::LoopMenuFacts facts;

    // The cues the processor holds: count cues on keys 48 up, or (allOctaves) one on each of the 12 pitch classes,
    // which leaves the roll no free key; key is the one the roll's triggers find free
    const struct
    {
        int cues;
        bool everyPitchClass;
        int key;
        const char* label;
        bool enabled;
    } cases[] = { { 0, false, 48, "Make MIDI trigger from the selection (", true },
                  { 15, false, 63, "Make MIDI trigger from the selection (", true },
                  { 16, false, 64, "Make MIDI trigger (all 16 in use)", false },
                  { 12, true, -1, "Make MIDI trigger (all 16 in use)", false } };

    for (const auto& c : cases)
    {
        host.cues.clear();

        for (int i = 0; i < c.cues; ++i)
        {
            velmora::processor::TriggerCue cue;
            // Fifteen cues fill keys 48 to 62 and leave 63 free. Sixteen leave 64 free but reach
            // the limit, so a free key alone does not enable the item. Twelve cues that answer in
            // all octaves block every key, and the search returns -1.
            cue.note = c.everyPitchClass ? i : 48 + i;
            cue.allOctaves = c.everyPitchClass;
            cue.enabled = true;
            host.cues.push_back (cue);
        }

        ASSERT_EQ (roll.getTriggers().getTriggerCueCount(), c.cues);
        ASSERT_EQ (roll.getTriggers().findFreeTriggerKey(), c.key) << c.cues;
        const auto menu = cueLoop.buildLoopMenu (5.0, facts);
        ASSERT_NE (menu.findItem (6), nullptr) << c.cues;
        EXPECT_TRUE (menu.findItem (6)->label.startsWith (c.label)) << menu.findItem (6)->label;
        EXPECT_EQ (menu.findItem (6)->enabled, c.enabled) << c.cues;

        // The result is handled for disabled items as well, so the handler itself must refuse to
        // add a cue and cannot rely on the menu.
        cueLoop.handleLoopMenuResult (6, facts);
        std::vector<int> made;

        // New cues are added at the end, so those from index c.cues on were made by this choice.
        for (size_t i = (size_t) c.cues; i < host.cues.size(); ++i)
            made.push_back (host.cues[i].note);

        EXPECT_EQ (made, c.enabled ? std::vector<int> { c.key } : std::vector<int> {}) << c.cues;
    }
}

//==============================================================================
// The flags take the pointer where they are drawn: hovering one lights it (the painted flag changes), shows the
// hand and the hint for the loop's state; pressing and dragging one moves it on the grid; a click acts on it.
TEST_F (RollLoopTest, HoveringAFlagLightsItAndSaysWhatAClickAndADragDo)
{
    roll.setRollHost (&host);
    // The mouse handlers are called through the JUCE base class, which declares them public and
    // still reaches the roll's overrides.
    auto& component = static_cast<juce::Component&> (roll);
    const float y = rulerBottom() + 7.0f;
    const juce::Point<float> away { x (2.0), rulerBottom() + 200.0f };

    using H = RollLoop::FlagHover;

    struct Case
    {
        const char* what;
        bool on, markers, hostPlaying;
        double start, handEnd;
        float px;
        H expected;
        juce::String hint;
    };

    // Start flags lie right of their beat line and end flags left of it, hence +5 and -5 px. The
    // loop that follows the notes has its end at beat 16, as the pattern is empty. A row without a
    // hint marks a place where no flag should react.
    const Case cases[] = {
        { "the placeholder of a loop not made yet", false, false, false, 0.0, -1.0, x (0.0) + 16.0f - 6.0f,
          H { false, false, true }, RollHoverHints::loopFlag (false, false, true, false) },
        { "the start flag of a loop 4 .. 8", true, true, false, 4.0, 8.0, x (4.0) + 5.0f, H { true, false, false },
          RollHoverHints::loopFlag (false, true, false, true) },
        { "the end flag of a loop 4 .. 8", true, true, false, 4.0, 8.0, x (8.0) - 5.0f, H { false, true, false },
          RollHoverHints::loopFlag (false, true, false, true) },
        { "the end flag of a loop that follows the notes", true, false, false, 0.0, -1.0, x (16.0) - 5.0f,
          H { false, true, false }, RollHoverHints::loopFlag (false, true, false, false) },
        { "the faded end flag of a loop switched off", false, true, false, 0.0, 8.0, x (8.0) - 5.0f,
          H { false, true, false }, RollHoverHints::loopFlag (false, true, true, true) },
        { "the end flag while the host plays", true, true, true, 4.0, 8.0, x (8.0) - 5.0f, H { false, true, false },
          RollHoverHints::loopFlag (true, true, false, true) },
        { "between the flags", true, true, false, 4.0, 8.0, x (6.0), H {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        host.inHost = host.hostPlaying = c.hostPlaying;
        setPattern (c.on, c.start, c.handEnd, c.markers);
        // Moving off the flags first clears the last row's hover, which makes the next image a
        // proper unlit reference.
        component.mouseMove (flagMoveEvent (roll, away));
        EXPECT_TRUE (sameHover (loop().getFlagHover(), H {}));
        const auto plain = paintLayer ("drawLoopMarker");

        component.mouseMove (flagMoveEvent (roll, { c.px, y }));
        const bool onFlag = c.hint.isNotEmpty();
        EXPECT_TRUE (sameHover (loop().getFlagHover(), c.expected));
        EXPECT_EQ (roll.getHover().marks().loopFlagHovered, onFlag);
        EXPECT_EQ (testsupport::differingPixels (plain, paintLayer ("drawLoopMarker")) > 0, onFlag)
            << "the hovered flag is painted lit";

        if (onFlag)
        {
            EXPECT_EQ (roll.getHover().getHoverHintText(), c.hint);
            EXPECT_TRUE (roll.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

            // The pointer leaving the roll puts the flag out
            component.mouseExit (flagMoveEvent (roll, { c.px, y }));
            EXPECT_TRUE (sameHover (loop().getFlagHover(), H {}));
            EXPECT_FALSE (roll.getHover().marks().loopFlagHovered);
            // Not one pixel may differ from the reference, so leaving the roll must also undo the
            // highlight in the painting and not just in the state.
            EXPECT_EQ (testsupport::differingPixels (plain, paintLayer ("drawLoopMarker")), 0);
        }
    }
}

TEST_F (RollLoopTest, DraggingAFlagMovesItOnTheGridAndKeepsTheLoopInOrder)
{
    const testsupport::DisplayInputLock displayLock;
    auto& component = static_cast<juce::Component&> (roll);
    const double step = roll.getContext().getGridStepBeats();
    // The expected results are whole beats, which a snapped drag reaches only if the grid step
    // divides one beat, for example 0.25. If the default grid changes, the test stops here instead
    // of failing row by row.
    ASSERT_GT (step, 0.0);
    ASSERT_LE (step, 1.0);
    ASSERT_NEAR (std::fmod (1.0, step), 0.0, 1.0e-9) << "whole beats lie on the grid";
    const float y0 = rulerBottom(), y = y0 + 7.0f;

    struct Case
    {
        const char* what;
        bool on, markers;
        double start, handEnd;
        float fromX, toX;
        bool wantOn;
        double wantStart, wantEnd;
        bool startFlagMoves;
    };

    // Most drops are a pixel or so off the beat line, so an exact beat in the result comes from
    // snapping. Start and end stay a beat apart: a start dropped at 11 stops at 8 - 1 = 7, and an
    // end dropped at 1 stops at 4 + 1 = 5. Dragging the placeholder or a faded flag also switches
    // the loop on.
    const Case cases[] = {
        { "the start flag to beat 2", true, true, 4.0, 8.0, x (4.0) + 4.0f, x (2.0) + 1.0f, true, 2.0, 8.0, true },
        { "the end flag to beat 12", true, true, 4.0, 8.0, x (8.0) - 4.0f, x (12.0) + 1.0f, true, 4.0, 12.0, false },
        { "the start flag past the end stays a beat before it", true, true, 4.0, 8.0, x (4.0) + 4.0f, x (11.0), true,
          7.0, 8.0, true },
        { "the start flag left of the roll's start stays at 0", true, true, 4.0, 8.0, x (4.0) + 4.0f, x (0.0) - 60.0f,
          true, 0.0, 8.0, true },
        { "the end flag before the start stays a beat after it", true, true, 4.0, 8.0, x (8.0) - 4.0f, x (1.0), true,
          4.0, 5.0, false },
        { "the placeholder drags out a loop", false, false, 0.0, -1.0, x (0.0) + 16.0f - 4.0f, x (6.0) + 1.0f, true,
          0.0, 6.0, false },
        { "the faded end of a loop switched off moves and the loop ends there", false, true, 0.0, 8.0, x (8.0) - 4.0f,
          x (10.0) + 1.0f, true, 0.0, 10.0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setPattern (c.on, c.start, c.handEnd, c.markers);
        // Taken before the drag because the loop is not part of the notes' history; a step added
        // here would make an undo appear to do nothing to the notes.
        const int undoBefore = store.getNumUndoStates();

        dragFlagWithMouse (component, { c.fromX, y }, { c.toX, y });

        EXPECT_EQ (loop().isLoopOff(), ! c.wantOn);
        EXPECT_TRUE (loop().areLoopMarkersSet());
        EXPECT_NEAR (loop().getLoopStartBeats(), c.wantStart, 1.0e-9);
        EXPECT_NEAR (loop().getLoopEndBeats(), c.wantEnd, 1.0e-9);
        EXPECT_EQ (store.getNumUndoStates(), undoBefore) << "loop edits leave the notes' undo alone";
        EXPECT_FALSE (loop().isFlagPressActive());
        EXPECT_TRUE (sameHover (loop().getFlagHover(), {})) << "the release clears the flags";

        // The flag hangs where it was let go
        const auto image = paintLayer ("drawLoopMarker");
        // Three pixels to the flag's own side of its line: right for a start flag, left for an end
        // flag. The placeholder had no placed end, so its old position is taken from beat 0.
        const float movedX = c.startFlagMoves ? x (c.wantStart) + 3.0f : x (c.wantEnd) - 3.0f;
        const float oldX = c.startFlagMoves ? x (c.start) + 3.0f : x (c.handEnd > 0.0 ? c.handEnd : 0.0) - 3.0f;
        // The old place may now lie in the dimmed part and have some alpha of its own, so the two
        // are compared instead of expecting 0 there.
        EXPECT_GT (alphaAt (image, movedX, y), alphaAt (image, oldX, y) + 20);

        const auto hit = loop().getFlagHitArea (c.startFlagMoves ? RollLoop::Flag::start : RollLoop::Flag::end);
        EXPECT_TRUE (hit.contains (movedX, y)) << "the flag takes the pointer where it is drawn";
    }
}

TEST_F (RollLoopTest, AClickOnAFlagLoopsToTheNotesEndOrFlipsTheLoop)
{
    const testsupport::DisplayInputLock displayLock;
    auto& component = static_cast<juce::Component&> (roll);
    addNote (13.0, 2.0); // the notes end in bar 4: the content ends at beat 16
    const float y = rulerBottom() + 7.0f;

    struct Case
    {
        const char* what;
        bool on, markers;
        double start, handEnd;
        float px;
        bool wantOn;
        double wantStart, wantEnd;
        juce::String status;
    };

    // Flags of an existing loop flip it and keep its markers, whichever flag is clicked. Only the
    // placeholder sets a new range, to beat 16, because the note's end at 15 is rounded up to a
    // whole bar.
    const Case cases[] = {
        { "the placeholder loops from the start to the notes' end", false, false, 0.0, -1.0, x (0.0) + 12.0f, true, 0.0,
          16.0, "Loop 0.00 - 16.00 b" },
        { "the end flag of a running loop switches it off", true, true, 4.0, 8.0, x (8.0) - 4.0f, false, 4.0, 8.0,
          "Loop off" },
        { "the start flag of a running loop switches it off", true, true, 4.0, 8.0, x (4.0) + 4.0f, false, 4.0, 8.0,
          "Loop off" },
        { "the faded end flag switches the loop on", false, true, 4.0, 8.0, x (8.0) - 4.0f, true, 4.0, 8.0, "Loop on" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setPattern (c.on, c.start, c.handEnd, c.markers);
        // Blanks the status line, so the text read below was written by this click and is not left
        // from the row before.
        roll.getStatusLine().showAt ({}, 0, juce::Time::getMillisecondCounter());
        const juce::Point<float> at { c.px, y };
        const juce::Point<float> nudged { c.px + 2.0f, y }; // under the click distance

        component.mouseDown (testsupport::mouseEventAt (roll, at));
        component.mouseDrag (testsupport::mouseEventAt (roll, nudged, at));
        // Whether the press becomes a click or a drag is settled on release, so it has to stay
        // active through the small movement.
        EXPECT_TRUE (loop().isFlagPressActive());
        component.mouseUp (testsupport::mouseEventAt (roll, nudged, at));

        EXPECT_EQ (loop().isLoopOff(), ! c.wantOn);
        EXPECT_DOUBLE_EQ (loop().getLoopStartBeats(), c.wantStart);
        EXPECT_DOUBLE_EQ (loop().getLoopEndBeats(), c.wantEnd);
        EXPECT_EQ (roll.getStatusLine().read(), c.status);
        EXPECT_TRUE (sameHover (loop().getFlagHover(), {}));
        EXPECT_DOUBLE_EQ (playback().getCursor(), 0.0) << "the press moved no playhead";
    }
}
