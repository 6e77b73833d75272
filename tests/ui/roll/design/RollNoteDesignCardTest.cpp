/*
 * Drives the roll's note design card with made-up mouse and key events, then checks the panel
 * state, the stored notes, the undo count and painted pixels. Controls are found through the
 * rectangles that the last paint recorded, so a test opens the panel, paints, reads a rectangle
 * from hits() and presses inside it. The click and drag helpers paint again afterwards; a test
 * that writes to state() directly has to paint before it reads new rectangles. Notes live in the
 * store and are read back through the roll's working copy, which stored() syncs before it looks
 * one up.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/ScopedMiddleC.h"
#include "support/TestSupport.h"
#include "ui/roll/design/RollGradients.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollNoteDesignPainter.h"
#include "ui/roll/design/RollNoteDesignPresses.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/AppSettings.h"

using namespace velmora::ui;

namespace
{
// Event and mouse-down position are both p, even for the event that stands for a drag. Code under
// test therefore can't learn a drag's start from the event and has to remember it from its own
// mouseDown.
juce::MouseEvent noteDesignCardMouseAt (juce::Component& c, juce::Point<float> p, bool right = false)
{
    // A fixed time for both the event and its mouse-down keeps the result independent of the
    // clock: no time passes between press and release, and the click count stays 1.
    const juce::Time now (1'700'000'000'000);
    const auto button = right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys (button), 0.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1, false);
}

class RollNoteDesignCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        roll.setSize (1000, 700);
        roll.setRollHost (&host);
    }

    // Both colours are the note's own (customColours is set), so the card opens on them and not on
    // the theme's fill. The sync at the end lets the panel find the note through the working copy.
    int addNote (int pitch, double start, std::uint32_t top, std::uint32_t bottom)
    {
        NoteData note;
        note.pitch = pitch;
        note.start = start;
        note.length = 1.0;
        note.customColours = true;
        note.colourTop = top;
        note.colourBottom = bottom;
        const int id = store.addNote (note);
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    // Gives a reference to the working copy's note, not a copy of it. Read what you need before
    // the next edit or sync, or call stored() again as the tests do.
    const NoteData& stored (int id)
    {
        roll.getWorkingCopy().syncNotesFromStore();
        const auto* note = roll.getWorkingCopy().findWorkingNote (id);
        EXPECT_NE (note, nullptr);
        // A missing note fails the expectation above but doesn't end the function, as gtest's
        // ASSERT macros can't be used where a value is returned. The static gives the reference
        // something that outlives the call.
        static NoteData none;
        return note != nullptr ? *note : none;
    }

    /** Paints the card's layer alone (at scale), so that its hit rectangles are current. */
    juce::Image paint (float scale = 1.0f)
    {
        // At scale 2 the 1000 x 700 roll gives a 2000 x 1400 image. The transform below does the
        // enlarging, so the painter and the hit rectangles keep working in logical points at
        // either scale.
        juce::Image image (juce::Image::ARGB, (int) ((float) roll.getWidth() * scale),
                           (int) ((float) roll.getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        paintRollLayer (roll, "drawColorPicker", g);
        return image;
    }

    // Press and release fall on the same point, so nothing is dragged. The repaint refreshes
    // hits(), which means a rectangle copied before the click may no longer match the card after
    // it.
    void click (juce::Point<float> p, bool right = false)
    {
        component().mouseDown (noteDesignCardMouseAt (roll, p, right));
        component().mouseUp (noteDesignCardMouseAt (roll, p, right));
        paint();
    }

    // The whole way is covered by one mouseDrag, so a limit has to hold for a single large jump
    // and not just for small steps.
    void dragFromTo (juce::Point<float> from, juce::Point<float> to)
    {
        component().mouseDown (noteDesignCardMouseAt (roll, from));
        component().mouseDrag (noteDesignCardMouseAt (roll, to));
        component().mouseUp (noteDesignCardMouseAt (roll, to));
        paint();
    }

    // Calls go through the base class, where the mouse and key handlers are public whatever access
    // the editor gives its overrides.
    juce::Component& component() { return roll; }

    const NoteDesignCardHits& hits() { return roll.getPanels().getNoteDesignPresses().getHits(); }

    /** Scrolls the card's lower area so that the control the getter names sits near the viewport's top. */
    template <typename Getter>
    void scrollIntoView (Getter&& control)
    {
        auto& st = roll.getPanels().getNoteDesign().getState();
        // The control's y is the one painted at the current scroll, so its distance from the
        // viewport's top is added to that scroll. With scroll 0, a control at y 500 and a viewport
        // top of 300 the new scroll is 170, and the control lands 30 below the top. The max keeps
        // a control that already sits near the top from giving a negative scroll.
        st.designScroll = std::max (0.0f, st.designScroll + control().getY() - hits().viewport.getY() - 30.0f);
        paint();
    }
    // The reference is writable: tests set fields here to skip the presses that would lead to
    // them. Such a write doesn't repaint the card.
    NoteDesignPanelState& state() { return roll.getPanels().getNoteDesign().getState(); }

    // Order matters from here on: folders is initialised from temp, and the store and the host
    // come before the roll because members are destroyed in reverse order, so the editor goes
    // first while both still exist.
    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
    NoteSequence store;
    StubRollHost host;
    PianoRollEditor roll { store };
};

/** The colour of an image pixel at a logical point of a picture painted at scale. */
juce::Colour noteDesignPixel (const juce::Image& image, juce::Point<float> p, float scale)
{
    // The hit rectangles are in logical points, so the point is scaled up to image pixels and cut
    // to whole ones: x 10.4 at scale 2 reads column 20.
    return image.getPixelAt ((int) (p.x * scale), (int) (p.y * scale));
}
} // namespace

//==============================================================================
TEST_F (RollNoteDesignCardTest, FillBarEndsAddStopsJustInsideAndInnerStopsStopShortOfTheirNeighbours)
{
    const int id = addNote (60, 0.0, 0xff4ade80u, 0xff16a34au);
    roll.getPanels().getNoteDesign().openNoteDesignPanel (id);
    paint();
    // The note's top and bottom colours differ, so the card opens in gradient mode, which the bar
    // and its markers belong to.
    ASSERT_TRUE (state().designGradient);
    // Copied by value, so the bar's place stays usable after the clicks below have repainted the
    // card.
    const auto bar = hits().fillBar;
    ASSERT_FALSE (bar.isEmpty());

    // Presses at the bar's very ends add stops at 0.02 and 0.98
    click ({ bar.getX(), bar.getY() + 1.0f });
    // One pixel inside, because a JUCE rectangle doesn't contain its own right edge. The stop
    // still ends at 0.98, the upper limit, and not at the pressed position.
    click ({ bar.getRight() - 1.0f, bar.getY() + 1.0f });
    ASSERT_EQ (state().designInnerStops.size(), 2u);
    EXPECT_NEAR (state().designInnerStops[0].position, 0.02f, 1.0e-6f);
    EXPECT_NEAR (state().designInnerStops[1].position, 0.98f, 1.0e-6f);

    // Two inner stops at 0.3 and 0.6: each dragged towards the other stops 0.01 short of it
    state().designInnerStops = { { 0.3f, 0xffff0000u }, { 0.6f, 0xff0000ffu } };
    // The list was just replaced, so an index chosen by the presses above would point at a stop
    // that wasn't picked.
    state().selectedInnerStop = -1;
    paint();
    // Looks the rectangle up again at each call, since a drag or click moves the markers.
    const auto markerCentre = [this] (size_t k) { return hits().fillMarkers[k].getCentre(); };
    // Two end markers and two inner ones: marker 0 is the top colour's end, markers 1 and 2 are
    // inner stops 0 and 1, marker 3 is the other end.
    ASSERT_EQ (hits().fillMarkers.size(), 4u);
    // Aims at 0.95, far past the neighbour at 0.6; the stop ends at 0.6 - 0.01 = 0.59, so the two
    // neither cross nor swap places.
    dragFromTo (markerCentre (1), { bar.getX() + 0.95f * bar.getWidth(), markerCentre (1).y });
    EXPECT_NEAR (state().designInnerStops[0].position, 0.59f, 1.0e-5f);
    // Back to 0.3, so that the second drag, which aims at the bar's start, has its limit at 0.3 +
    // 0.01 = 0.31. The paint puts the markers where the stops now are.
    state().designInnerStops[0].position = 0.3f;
    paint();
    dragFromTo (markerCentre (2), { bar.getX(), markerCentre (2).y });
    EXPECT_NEAR (state().designInnerStops[1].position, 0.31f, 1.0e-5f);

    // A right press on an end marker keeps it; on an inner one removes it
    click (markerCentre (0), true);
    EXPECT_EQ (state().designInnerStops.size(), 2u);
    click (markerCentre (1), true);
    EXPECT_EQ (state().designInnerStops.size(), 1u);
}

TEST_F (RollNoteDesignCardTest, CancelPutsTheColoursBackAndApplyWritesThemAsOneUndoStep)
{
    const int id = addNote (60, 0.0, 0xff123456u, 0xff654321u);
    const int other = addNote (64, 0.0, 0xffabcdefu, 0xffabcdefu);
    // The panel opens on one note while a different one is selected. Both are targets of the
    // preview, so both have to change and both have to come back.
    roll.getSelection().selectNote (other);
    roll.getPanels().getNoteDesign().openNoteDesignPanel (id);
    paint();

    // A swatch pair previews on the design note and the selection
    ASSERT_EQ (hits().swatchPairs.size(), 6u);
    // The preview reaches the stored notes at once, before Apply is pressed.
    click (hits().swatchPairs[1].getCentre());
    EXPECT_EQ (stored (id).colourTop, 0xff60a5fau);
    EXPECT_EQ (stored (other).colourTop, 0xff60a5fau);

    // A changed thickness is no fill: it stays after Cancel
    click (hits().tabShape.getCentre());
    ASSERT_FALSE (hits().thicknessRow.isEmpty());
    // The track's right end is position 1, which stands for the greatest thickness, 2.0.
    click ({ hits().thicknessTrack.getRight(), hits().thicknessRow.getCentreY() });
    EXPECT_NEAR (stored (id).lineWidth, 2.0f, 1.0e-4f);

    // Each note gets its own former colours back, although the preview gave both the same pair.
    // The thickness was written as an edit of its own and stays at 2.0.
    click (hits().cancel.getCentre());
    EXPECT_FALSE (state().designPanelOpen);
    EXPECT_EQ (stored (id).colourTop, 0xff123456u);
    EXPECT_EQ (stored (id).colourBottom, 0xff654321u);
    EXPECT_EQ (stored (other).colourTop, 0xffabcdefu);
    EXPECT_NEAR (stored (id).lineWidth, 2.0f, 1.0e-4f);

    // Apply: the fill stays, and one undo puts the old colours back
    roll.getPanels().getNoteDesign().openNoteDesignPanel (id);
    paint();
    // The Shape tab was the last one pressed, so the Colour tab is chosen first; the swatch
    // rectangles are read after the repaint that this click makes.
    click (hits().tabColour.getCentre());
    click (hits().swatchPairs[4].getCentre());
    // Read after the preview has run and just before Apply, so the difference measures Apply
    // alone.
    const auto undoBefore = store.getNumUndoStates();
    click (hits().apply.getCentre());
    EXPECT_FALSE (state().designPanelOpen);
    EXPECT_EQ (stored (id).colourTop, 0xfff87171u);
    EXPECT_EQ (stored (id).colourBottom, 0xffdc2626u);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
    // The undo leads to the colours from before the panel opened and not to the previewed ones, so
    // the step Apply leaves must hold the notes as they were before the preview.
    store.undo();
    EXPECT_EQ (stored (id).colourTop, 0xff123456u);
}

TEST_F (RollNoteDesignCardTest, TheTwentyFirstNameCharacterIsIgnored)
{
    const int id = addNote (60, 0.0, 0xff123456u, 0xff654321u);
    roll.getPanels().getNoteDesign().openNoteDesignPanel (id);
    paint();

    // Scroll SAVED DESIGNS into view, then press "+ Save"
    scrollIntoView ([this] { return hits().saveDesign; });
    // The lower area scrolls, so a rectangle can exist and still lie where a press doesn't count.
    // Stopping here tells a failed scroll from a failed save.
    ASSERT_TRUE (hits().inBody (hits().saveDesign, hits().saveDesign.getCentre()));
    click (hits().saveDesign.getCentre());
    ASSERT_TRUE (state().namingDesign);

    // Sends a to u through the roll's own key handler, which passes them to the name while naming
    // is on. The first 20 letters, a to t, are kept and u is dropped.
    for (int i = 0; i < 21; ++i)
        component().keyPressed (juce::KeyPress ('a' + (i % 26), 0, (juce::juce_wchar) ('a' + (i % 26))));

    EXPECT_EQ (state().designNameText.length(), 20);
    EXPECT_EQ (state().designNameText, "abcdefghijklmnopqrst");

    // Key presses don't go through click(), so the card is painted by hand before the OK button's
    // place is read.
    paint();
    click (hits().designOk.getCentre());
    ASSERT_EQ (state().savedDesigns.size(), 1u);
    EXPECT_EQ (state().savedDesigns[0].name, "abcdefghijklmnopqrst");
    EXPECT_FALSE (state().namingDesign);
}

TEST_F (RollNoteDesignCardTest, BrushModeHasNoTabsNoFillRowAndShowsTheRecentColoursAtEveryScale)
{
    // Set in this order so that 0xffaa5500 is the newer entry and comes first in the recent list.
    getAppSettings().setBrushColour (0xff336699u);
    getAppSettings().setBrushColour (0xffaa5500u);

    for (const float scale : { 1.0f, 2.0f })
    {
        roll.getPanels().getNoteDesign().openBrushColourPicker();
        const auto image = paint (scale);
        // An empty rectangle means the last paint didn't lay the control out. These controls
        // belong to notes, and brush mode has no note to give them to.
        EXPECT_TRUE (hits().tabColour.isEmpty());
        EXPECT_TRUE (hits().tabShape.isEmpty());
        EXPECT_TRUE (hits().fillSolid.isEmpty());
        EXPECT_TRUE (hits().fillByExpression.isEmpty());
        EXPECT_TRUE (hits().saveDefault.isEmpty());
        EXPECT_TRUE (hits().pointAuto.isEmpty());
        ASSERT_EQ (hits().recentColours.size(), 2u);

        // The most recent colour comes first, drawn at its place at either scale
        EXPECT_EQ (noteDesignPixel (image, hits().recentColours[0].getCentre(), scale), juce::Colour (0xffaa5500u));
        EXPECT_EQ (noteDesignPixel (image, hits().recentColours[1].getCentre(), scale), juce::Colour (0xff336699u));

        // A recent colour loads into the card; Apply stores it as the brush colour
        click (hits().recentColours[1].getCentre());
        // The press changes the card's colour alone; the brush colour in the settings is checked
        // after Apply.
        EXPECT_EQ (state().designTopColour, 0xff336699u);
        click (hits().apply.getCentre());
        EXPECT_FALSE (state().designPanelOpen);
        EXPECT_EQ (getAppSettings().getBrushColour(), 0xff336699u);
        EXPECT_EQ (getAppSettings().getBrushRecentColours()[0], 0xff336699u);
        // Apply has moved 0xff336699 to the front. Setting the other colour again restores the
        // order the loop began with, so the pass at scale 2 meets the same list as the one at
        // scale 1.
        getAppSettings().setBrushColour (0xffaa5500u);
    }
}

TEST_F (RollNoteDesignCardTest, TheExpressionGradientEditorDrawsItsStopsAndEditsThem)
{
    const int id = addNote (60, 0.0, 0xff123456u, 0xff654321u);
    roll.getPanels().getNoteDesign().openNoteDesignPanel (id);
    paint();
    click (hits().fillByExpression.getCentre());
    EXPECT_EQ (stored (id).exprColourSource, 1);

    // A preset gives the note its own copy of the stops, and no preset cell is current afterwards
    ASSERT_EQ (hits().gradientPresetCells.size(), gradientPresets().size());
    // Index -1 says that the note carries its own stops and follows no preset, so later changes to
    // those stops touch this note's copy and not the preset.
    click (hits().gradientPresetCells[3].getCentre());
    EXPECT_EQ (stored (id).exprGradientIndex, -1);
    EXPECT_EQ (stored (id).exprGradientStops, gradientPresets()[3].stops);

    scrollIntoView ([this] { return hits().exprBar; });

    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = paint (scale);
        const auto bar = hits().exprBar;
        ASSERT_FALSE (bar.isEmpty());
        // Part of the bar could be scrolled out of the viewport, and the pixel read below would
        // then show something other than the bar.
        ASSERT_TRUE (hits().viewport.contains (bar.getCentre()));
        const auto& stops = stored (id).exprGradientStops;
        ASSERT_EQ (hits().exprHandles.size(), stops.size());
        // Three points inside the bar the gradient has already moved a little from its first
        // colour, hence the tolerance of 12 per channel.
        const auto left = noteDesignPixel (image, { bar.getX() + 3.0f, bar.getCentreY() }, scale);
        const auto expected = juce::Colour (stops.front().colour);
        EXPECT_NEAR (left.getRed(), expected.getRed(), 12);
        EXPECT_NEAR (left.getGreen(), expected.getGreen(), 12);
        EXPECT_NEAR (left.getBlue(), expected.getBlue(), 12);
    }

    // The bar's ends add stops at 0.01 and 0.99
    const auto count = stored (id).exprGradientStops.size();
    const auto bar = hits().exprBar;
    click ({ bar.getX(), bar.getCentreY() });
    paint();
    click ({ bar.getRight() - 1.0f, bar.getCentreY() });
    const auto& stops = stored (id).exprGradientStops;
    ASSERT_EQ (stops.size(), count + 2);
    // The new stops sit next to the ends and don't replace them: the one at 0.01 follows the first
    // stop, the one at 0.99 comes just before the last. Three stops would become five, with the
    // new ones at indices 1 and 3.
    EXPECT_NEAR (stops[1].position, 0.01f, 1.0e-6f);
    EXPECT_NEAR (stops[stops.size() - 2].position, 0.99f, 1.0e-6f);

    // "Reset" takes the own stops away and makes preset 0 current again
    paint();
    click (hits().gradientReset.getCentre());
    EXPECT_TRUE (stored (id).exprGradientStops.empty());
    EXPECT_EQ (stored (id).exprGradientIndex, 0);
}

// After a preset press the index is -1, so it can't say which preset the note wears. The stops
// themselves have to be compared to tell a repeated press from a real change.
TEST_F (RollNoteDesignCardTest, APressOnTheGradientPresetTheNoteWearsLeavesNoUndoStep)
{
    const int id = addNote (60, 0.0, 0xff123456u, 0xff654321u);
    roll.getPanels().getNoteDesign().openNoteDesignPanel (id);
    paint();
    click (hits().fillByExpression.getCentre());
    ASSERT_EQ (hits().gradientPresetCells.size(), gradientPresets().size());

    // Each row: the preset pressed, and how many undo steps the press adds
    const std::vector<std::pair<size_t, int>> presses { { 3, 1 }, { 3, 0 }, { 5, 1 }, { 5, 0 }, { 3, 1 } };

    for (const auto& [preset, steps] : presses)
    {
        const auto undoBefore = store.getNumUndoStates();
        click (hits().gradientPresetCells.at (preset).getCentre());
        EXPECT_EQ (store.getNumUndoStates(), undoBefore + steps) << "preset " << preset;
        EXPECT_EQ (stored (id).exprGradientStops, gradientPresets()[preset].stops);
        EXPECT_EQ (stored (id).exprGradientIndex, -1);
    }

    // One undo takes the note back to the preset it wore before the last real change
    store.undo();
    EXPECT_EQ (stored (id).exprGradientStops, gradientPresets()[5].stops);
}

TEST_F (RollNoteDesignCardTest, WidthByExpressionKeepsEachNotesOwnSource)
{
    const int id = addNote (60, 0.0, 0xff123456u, 0xff654321u);
    const int pressed = addNote (62, 0.0, 0xff123456u, 0xff654321u);
    const int plain = addNote (64, 0.0, 0xff123456u, 0xff654321u);
    {
        const NoteEdits::Scope scope (store);
        // std::exchange writes 4 and returns the old value, so the lambda reports a change only
        // when the source wasn't 4 already.
        scope.editNote (pressed, [] (NoteData& n) { return std::exchange (n.widthSource, 4) != 4; });
    }
    // The edit went straight to the store; the panel opened below reads the notes through the
    // working copy.
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().selectNote (pressed);
    roll.getSelection().selectNote (plain);
    roll.getPanels().getNoteDesign().openNoteDesignPanel (id);
    // Goes to the Shape tab without a press. The paint after it lays out the width controls.
    state().designTab = 1;
    paint();

    click (hits().widthByExpression.getCentre());
    // A note without a source gets 1, while the one that already had source 4 keeps it. Writing 1
    // to every target would lose the choice made for that note.
    EXPECT_EQ (stored (id).widthSource, 1);
    EXPECT_EQ (stored (pressed).widthSource, 4);
    EXPECT_EQ (stored (plain).widthSource, 1);

    // "Invert" gives every target the design note's toggled value
    scrollIntoView ([this] { return hits().widthInvert; });
    click (hits().widthInvert.getCentre());
    EXPECT_TRUE (stored (id).widthInvert);
    EXPECT_TRUE (stored (pressed).widthInvert);
    EXPECT_TRUE (stored (plain).widthInvert);

    // A source button (the fifth, Pan) and a range button (Subtle): each press one undo step for every target; the
    // same press again leaves none
    scrollIntoView ([this] { return hits().widthSources.at (4); });
    auto undoBefore = store.getNumUndoStates();
    click (hits().widthSources.at (4).getCentre());
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);

    // A button's position isn't the stored value: the table turns position 4 into the id that the
    // note keeps.
    for (const int note : { id, pressed, plain })
        EXPECT_EQ (stored (note).widthSource, noteDesignSourceIds[4]);

    scrollIntoView ([this] { return hits().widthRanges.at (2); });
    undoBefore = store.getNumUndoStates();
    click (hits().widthRanges.at (2).getCentre());
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);

    for (const int note : { id, pressed, plain })
    {
        EXPECT_EQ (stored (note).widthRange, 2);
        EXPECT_EQ (stored (note).widthSource, noteDesignSourceIds[4]) << "only the pressed property changes";
    }

    // undoBefore still dates from before the first press on this button, so the same + 1 shows
    // that the second press added nothing.
    click (hits().widthRanges.at (2).getCentre());
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
}

TEST (RollNoteDesignCardText, ThicknessAndPitchLabels)
{
    EXPECT_NEAR (noteDesignThicknessAt (0.0f), 0.02f, 1.0e-6f);
    EXPECT_NEAR (noteDesignThicknessAt (1.0f), 2.0f, 1.0e-6f);
    // Position and thickness are inverse to each other: 0.37 turned into a thickness and back has
    // to give 0.37, or the slider's knob would drift from the value it shows.
    EXPECT_NEAR (noteDesignThicknessPosition (noteDesignThicknessAt (0.37f)), 0.37f, 1.0e-5f);

    // A negative width means that the note follows the global setting. Other widths are fractions
    // shown as percentages, with a decimal for the small 0.02 (2.0%) and none for 0.333 (33%).
    const struct
    {
        float width;
        const char* text;
    } widths[] = { { -1.0f, "Global" }, { 0.02f, "2.0%" }, { 2.0f, "200%" }, { 0.333f, "33%" } };

    for (const auto& c : widths)
        EXPECT_EQ (noteDesignThicknessText (c.width), c.text) << c.width;

    // The nearest note is named and the rest is given in cents: 60.12 is 12 cents above 60, and
    // 59.93 rounds up to 60 and lies 7 cents below it. In hertz, 69 is the 440 reference and 33
    // lies three octaves lower, 440 / 8 = 55.0.
    EXPECT_EQ (noteDesignPitchBoundText (60.12, false, 440.0, 4), "C4 +12c");
    EXPECT_EQ (noteDesignPitchBoundText (59.93, false, 440.0, 4), "C4 -7c");
    EXPECT_EQ (noteDesignPitchBoundText (69.0, true, 440.0, 4), "440 Hz");
    EXPECT_EQ (noteDesignPitchBoundText (33.0, true, 440.0, 4), "55.0 Hz");
}

TEST_F (RollNoteDesignCardTest, TheRangeChipsTakeTypedBoundsInPlace)
{
    // Auto, in a host that names middle C C4
    const testsupport::ScopedMiddleC middleC { -1, 4 };
    const int id = addNote (60, 0.0, 0xff123456u, 0xff654321u);
    roll.getPanels().getNoteDesign().openNoteDesignPanel (id);
    paint();
    click (hits().fillByExpression.getCentre());
    click (hits().exprSources[1].getCentre());
    click (hits().pitchGlobal.getCentre());
    ASSERT_FALSE (hits().pitchHigh.isEmpty());
    auto& presses = roll.getPanels().getNoteDesignPresses();

    // min and max are the bounds expected after the row, and the rows run on the same panel, so a
    // refused or cancelled entry must show the values left by the row before. With middle C as C4,
    // F#3 is 48 + 6 = 54. Pitch 0 is about 8.18 Hz, which puts 8hz just below the range.
    const struct
    {
        bool high;
        const char* text;
        bool commit;
        double min, max;
        bool refused;
    } steps[] = {
        { true, "440hz", true, 0.0, 69.0, false }, // Return
        { false, "c5", false, 0.0, 69.0, false }, // Escape leaves the bound
        { false, "h4", true, 0.0, 69.0, true }, // not a pitch: refused without a change
        { false, "8hz", true, 0.0, 69.0, true }, // below pitch 0
        { false, "60.5", true, 60.5, 69.0, false }, // a MIDI pitch
        { true, "f#3", true, 60.5, 54.0, false }, // MIN may end above MAX: nothing reorders them
    };
    const juce::String refusal = "Type a note name such as C4 or F#3, a MIDI note or a frequency such as 440hz";

    for (const auto& step : steps)
    {
        // Overwrites the line first. Otherwise the refusal of "h4" would still stand there and
        // count for the rows after it.
        roll.getStatusLine().showAt ("-", 60000, juce::Time::getMillisecondCounter());
        click ((step.high ? hits().pitchHigh : hits().pitchLow).getCentre());
        auto* field = presses.getDesignRangeField();
        ASSERT_NE (field, nullptr) << step.text;
        EXPECT_TRUE (field->isVisible());
        // Over the chip with a little room around it, in the semibold 11 of the panel, at most 12 characters
        const auto chip = step.high ? hits().pitchHigh : hits().pitchLow;
        // The chip is widened by 4 at the sides and 3 above and below, then rounded outwards to
        // whole pixels: 6.4 to 54.4 becomes 6 to 55.
        EXPECT_EQ (field->getBounds(), chip.expanded (4.0f, 3.0f).getSmallestIntegerContainer());
        EXPECT_FLOAT_EQ (field->getFont().getHeight(), makeUiFontSemiBold (11.0f).getHeight());
        EXPECT_EQ (field->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff0a0f1a));
        field->setText ({}, false);
        // insertTextAtCaret passes the editor's input filter as typing does, which setText
        // doesn't, so this is the call that shows the limit of 12.
        field->insertTextAtCaret ("12345678901234567890");
        EXPECT_EQ (field->getText(), "123456789012");
        field->setText (step.text, false);
        presses.commitDesignRangeBound (step.commit);
        EXPECT_EQ (presses.getDesignRangeField(), nullptr);
        presses.commitDesignRangeBound (true); // the focus loss after Return finds no field
        EXPECT_DOUBLE_EQ (state().designRangeMinPitch, step.min) << step.text;
        EXPECT_DOUBLE_EQ (state().designRangeMaxPitch, step.max) << step.text;
        EXPECT_EQ (roll.getStatusLine().read() == refusal, step.refused) << step.text;
    }
}

TEST_F (RollNoteDesignCardTest, PitchMappingCcLaneScrollAndAPressOutside)
{
    const testsupport::ScopedMiddleC middleC { -1, 4 };
    const int id = addNote (60, 0.0, 0xff123456u, 0xff654321u);
    roll.getPanels().getNoteDesign().openNoteDesignPanel (id);
    paint();
    click (hits().fillByExpression.getCentre());
    ASSERT_EQ (hits().exprSources.size(), 6u);

    // Pitch shows the mapping pills; Global shows the range, whose bounds take typed pitches only
    click (hits().exprSources[1].getCentre());
    // The second button stores 3 and, further down, the sixth stores 7: sources are kept by id and
    // not by button position.
    EXPECT_EQ (stored (id).exprColourSource, 3);
    ASSERT_FALSE (hits().pitchGlobal.isEmpty());
    EXPECT_TRUE (hits().pitchLow.isEmpty());
    click (hits().pitchGlobal.getCentre());
    EXPECT_TRUE (state().designPitchGlobal);
    EXPECT_FALSE (hits().pitchLow.isEmpty());
    auto& presses = roll.getPanels().getNoteDesignPresses();
    EXPECT_TRUE (presses.setPitchRangeBound (true, "G#5"));
    // With middle C (60) named C4, C5 is 72 and G#5 is 72 + 8 = 80. Once middle C is named C5, the
    // same text gives 60 + 8 = 68.
    EXPECT_DOUBLE_EQ (state().designRangeMaxPitch, 80.0);
    // Auto follows the host: where middle C is C5 (the Standalone), G#5 is the G# just above it
    autoMiddleC.store (5);
    EXPECT_TRUE (presses.setPitchRangeBound (true, "G#5"));
    EXPECT_DOUBLE_EQ (state().designRangeMaxPitch, 68.0);
    autoMiddleC.store (4);
    EXPECT_TRUE (presses.setPitchRangeBound (true, "G#5"));
    // The failed call reports false and leaves the lower bound at 0.
    EXPECT_FALSE (presses.setPitchRangeBound (false, "not a pitch"));
    EXPECT_DOUBLE_EQ (state().designRangeMinPitch, 0.0);
    click (hits().pitchHz.getCentre());
    EXPECT_TRUE (state().designRangeInHz);

    // CC shows the lane pill (the pattern has no lanes)
    click (hits().exprSources[5].getCentre());
    EXPECT_EQ (stored (id).exprColourSource, 7);
    EXPECT_FALSE (hits().exprLane.isEmpty());
    presses.chooseColourLane (4);
    EXPECT_EQ (stored (id).exprCCLane, 4);

    // The wheel scrolls the lower area and stops at both ends
    ASSERT_GT (state().designScrollMax, 0.0f);
    const auto inside = hits().viewport.getCentre();
    // Far more than the area can scroll, so the result has to be held at designScrollMax, and at 0
    // on the way back.
    EXPECT_TRUE (presses.wheel (inside, -100.0f));
    EXPECT_FLOAT_EQ (state().designScroll, state().designScrollMax);
    EXPECT_TRUE (presses.wheel (inside, 100.0f));
    EXPECT_FLOAT_EQ (state().designScroll, 0.0f);
    // A point outside the card is not taken, so the caller can use the wheel for something else.
    EXPECT_FALSE (presses.wheel ({ 2.0f, 2.0f }, 1.0f));

    // A press outside the card cancels it
    click ({ 5.0f, 690.0f });
    EXPECT_FALSE (state().designPanelOpen);
    // The click repainted the roll, and a closed card leaves an empty panel rectangle, so no press
    // can meet it any more.
    EXPECT_TRUE (hits().panel.isEmpty());
}
