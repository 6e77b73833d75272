// Zone layouts and note-module faces edited with the pointer on the rack canvas: face drags and their clamps,
// the line menu before and after unlinking, the typed edge values, and a rebuild in the middle of a line drag.

#include "ui/rack/canvas/LoomworkCanvasZoneGestures.h"
#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasZoneEdit.h"

#include "support/GuiTestHelpers.h"
#include "ui/rack/canvas/LoomworkCanvasHitAreas.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace loomworkcanvaszonegesturestest
{
namespace
{
using Canvas = LoomworkCanvas;
using ZoneEdit = LoomworkCanvasZoneEdit;
using P = juce::Point<float>;

// Position and width are fixed here and the height keeps its default; the tests ask the canvas for
// the face areas instead of working them out from these numbers.
Canvas::Card faceCard (const juce::String& id, int kind, std::vector<Canvas::Zone> zones)
{
    Canvas::Card card;
    card.id = id;
    card.x = 100.0f;
    card.y = 100.0f;
    card.width = 380.0f;
    card.noteModule.kind = kind;
    card.noteModule.zones = std::move (zones);
    return card;
}

/** A "MAP" card whose layout is split by key at 60 into two linked zones. */
Canvas::Card layoutCard (const juce::String& id, float y)
{
    auto card = faceCard (id, 3, {});
    card.y = y;
    card.noteModule.layout = velmora::processor::rack::makeDefaultZoneLayout();
    // Zone 0 is cut by key, not by velocity: leaf 0 ends at key 59 and leaf 1 begins at key 60,
    // with the line between them.
    card.noteModule.layout.splitZone (0, false, 60);
    return card;
}

// Drives a real canvas by calling its mouse handlers directly, without a window or message loop,
// so the effect of a gesture can be read as soon as the call returns.
struct ZoneGestures : ::testing::Test
{
    Canvas canvas;
    // One entry per onZoneEdit call, in call order, as "id op zone edge value"; "Z2 0 1 0 64" is
    // op 0 on zone 1, edge 0, value 64.
    juce::StringArray edits;

    void SetUp() override
    {
        canvas.setSize (1400, 1000);
        canvas.getCallbacks().onZoneEdit = [this] (const juce::String& id, int op, int zone, int edge, int value)
        {
            edits.add (id + " " + juce::String (op) + " " + juce::String (zone) + " " + juce::String (edge) + " "
                       + juce::String (value));
        };
    }

    void show (std::vector<Canvas::Card> cards)
    {
        canvas.setModel (std::move (cards), {});
        // The view is set again with each model, so positions taken from the hit areas don't
        // depend on what an earlier step did to it.
        canvas.setView (1.0f, {});
    }

    // Refers into the canvas's own card list, so fetch it again after a new model instead of
    // holding on to it.
    const Canvas::Card& card (int index) const { return canvas.getCards()[(size_t) index]; }

    // The canvas is both the event component and the originator, so p and down are canvas
    // coordinates. The second position is where the button went down, which a drag needs to tell
    // how far it has come.
    juce::MouseEvent event (P p, P down, juce::ModifierKeys mods, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &canvas, &canvas, now, down, now, clicks, false);
    }

    void press (P at) { canvas.mouseDown (event (at, at, juce::ModifierKeys::leftButtonModifier)); }
    void moveTo (P at, P from) { canvas.mouseDrag (event (at, from, juce::ModifierKeys::leftButtonModifier)); }
    // The left button is still among the modifiers here, as JUCE reports the released button in a
    // mouse-up.
    void release (P at, P from) { canvas.mouseUp (event (at, from, juce::ModifierKeys::leftButtonModifier)); }

    // Goes by way of the midpoint, so a gesture sees two moves. The results must depend on where
    // the pointer ends, not on the number of steps.
    void drag (P from, P to)
    {
        press (from);
        moveTo ((from + to) / 2.0f, from);
        moveTo (to, from);
        release (to, from);
    }

    /** Right-clicks and answers the line menu with a pick; the menu's item texts, separators as "-". */
    juce::StringArray lineMenu (P at, int pick)
    {
        juce::StringArray texts;
        // The whole edit state is copied, given a new menu hook and written back. Do this between
        // gestures, since setZoneEdit also puts back the drag fields of the copy.
        auto state = canvas.getZoneEdit();
        state.showLineMenu = [&texts, pick] (const juce::PopupMenu& menu, std::function<void (int)> answer)
        {
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                texts.add (it.getItem().isSeparator ? juce::String ("-") : it.getItem().text);

            // Answers within the mouse call, after the texts are read, so both the texts and the
            // effect of the pick are there when lineMenu returns. 0 is what JUCE gives for a menu
            // closed without a choice.
            answer (pick);
        };
        canvas.setZoneEdit (state);
        const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
        canvas.mouseDown (event (at, at, right));
        canvas.mouseUp (event (at, at, right));
        return texts;
    }

    /** The key line between the two zones of a layout card (screen), halfway up: the second zone's low edge. */
    P keyLine (const Canvas::Card& c) const
    {
        // The plane is 128 equal key columns wide, so the left side of column 60 is the border
        // between keys 59 and 60.
        const auto plane = canvas.getHitAreas().faceHotArea (c);
        return { plane.getX() + 60.0f * plane.getWidth() / 128.0f, plane.getCentreY() };
    }
};
} // namespace

TEST_F (ZoneGestures, FaceDragsKeepTheirBoundsWithinTheKeyboardAndEachOther)
{
    struct Case
    {
        int lo, hi;
        // Key n covers n up to n + 1 on the strip, so a whole number is the left side of a key.
        // Values outside 0..128 put the pointer beyond the strip.
        float pressKey, toKey; ///< on the key strip, in keys
        int wantLo, wantHi;
        const char* what;
    };

    // In the first row the pointer moves 140 keys up, but the high key has room for 8, so 100..119
    // becomes 108..127. In the last row the press is at 61 because the right side of high key 60
    // lies there.
    const Case cases[] = {
        { 100, 119, 110.0f, 250.0f, 108, 127, "a range pushed past 127 stops there and keeps its width" },
        { 10, 29, 20.0f, -90.0f, 0, 19, "a range pushed past 0 stops there and keeps its width" },
        { 40, 60, 40.0f, 100.0f, 60, 60, "a low key dragged past the high key stops at it" },
        { 40, 60, 61.0f, 10.0f, 40, 40, "a high key dragged below the low key stops at it" },
    };

    for (const auto& c : cases)
    {
        show ({ faceCard ("F", 0, { { c.lo, c.hi, 1, 127, juce::Colours::red, "z" } }) });
        const auto keys = canvas.getHitAreas().faceHotArea (card (0));
        const auto at = [&keys] (float key)
        { return P (keys.getX() + key * keys.getWidth() / 128.0f, keys.getCentreY()); };
        juce::String reported;
        // Set anew for each case because it writes to that pass's local string. A later report
        // replaces an earlier one, so the check sees the last range reported.
        canvas.getCallbacks().onNoteRangeChanged =
            [&] (const juce::String& id, int zone, int lo, int hi, int vlo, int vhi)
        {
            reported = id + juce::String (zone) + " " + juce::String (lo) + ".." + juce::String (hi) + " "
                       + juce::String (vlo) + ".." + juce::String (vhi);
        };

        drag (at (c.pressKey), at (c.toKey));

        // On this face the canvas changes its own copy of the zone as well as reporting it. The
        // colour check shows that a drag replaces the bounds and leaves the rest of the zone
        // alone.
        const auto& z = card (0).noteModule.zones.front();
        EXPECT_EQ (z.loKey, c.wantLo) << c.what;
        EXPECT_EQ (z.hiKey, c.wantHi) << c.what;
        EXPECT_EQ (z.colour, juce::Colours::red) << c.what;
        EXPECT_EQ (reported, "F0 " + juce::String (c.wantLo) + ".." + juce::String (c.wantHi) + " 1..127") << c.what;
        EXPECT_EQ (canvas.getZoneEdit().noteEdit.card, -1) << "idle after the release";
    }
}

TEST_F (ZoneGestures, SplitMarkersStopAboveTheirFloor)
{
    // "SPLIT VEL" never below velocity 2, "SPLIT KEYS" never below key 1
    show ({ faceCard ("V", 2, { { 0, 127, 1, 63, {}, {} }, { 0, 127, 64, 127, {}, {} } }) });
    auto vels = canvas.getHitAreas().faceSliderArea (card (0));
    // The border between velocities 63 and 64 lies 63 of 127 steps along the slider, because
    // velocities start at 1.
    const P marker (vels.getX() + 63.0f * vels.getWidth() / 127.0f, vels.getCentreY());
    drag (marker, { vels.getX() - 80.0f, vels.getCentreY() });
    // Even with the pointer 80 pixels left of the slider the upper zone starts at 2, which leaves
    // velocity 1 to the lower one.
    EXPECT_EQ (card (0).noteModule.zones[1].loVel, 2);

    show ({ faceCard ("K", 1, { { 0, 59, 1, 127, {}, {} }, { 60, 127, 1, 127, {}, {} } }) });
    const auto keys = canvas.getHitAreas().faceHotArea (card (0));
    // Keys start at 0, so this strip has 128 steps and the split at key 60 sits 60 of them along.
    // Its floor of 1 leaves key 0 to the lower zone.
    const P split (keys.getX() + 60.0f * keys.getWidth() / 128.0f, keys.getCentreY());
    drag (split, { keys.getX() - 80.0f, keys.getCentreY() });
    EXPECT_EQ (card (0).noteModule.zones[1].loKey, 1);
}

TEST_F (ZoneGestures, ARectangleOfFourPixelsOrLessOnAnEmptyPlaneDrawsNothing)
{
    // The one zone ends at key 20 and the presses below land at key 80, so they start a new
    // rectangle instead of grabbing an edge.
    show ({ faceCard ("M", 3, { { 0, 20, 1, 40, {}, {} } }) });
    const auto plane = canvas.getHitAreas().faceHotArea (card (0));
    juce::StringArray drawn;
    canvas.getCallbacks().onNoteZoneDrawn = [&] (const juce::String&, int lo, int hi, int vlo, int vhi) {
        drawn.add (juce::String (lo) + ".." + juce::String (hi) + " " + juce::String (vlo) + ".." + juce::String (vhi));
    };

    const P from (plane.getX() + 80.0f * plane.getWidth() / 128.0f, plane.getY() + 20.0f);
    // Thirty pixels down is plenty, so it is the width of exactly four pixels that keeps the
    // rectangle from being drawn.
    drag (from, from + P (4.0f, 30.0f));
    EXPECT_TRUE (drawn.isEmpty());

    // Ends on the left side of key 100, which makes 99 the last key covered, and 40 pixels below
    // the plane, where the velocity stops at 1.
    const P to (plane.getX() + 100.0f * plane.getWidth() / 128.0f, plane.getBottom() + 40.0f);
    drag (from, to);
    ASSERT_EQ (drawn.size(), 1);
    // The upper velocity follows from the plane's height in pixels, so it is left out of the
    // comparison.
    EXPECT_TRUE (drawn[0].startsWith ("80..99 1..")) << drawn[0];
}

TEST_F (ZoneGestures, PlaneRectanglesReportTheirEdgesSplitsAndMenus)
{
    // A "MAP" face without a layout: zone 0 covers keys 48..71, velocities 1..100
    show ({ faceCard ("M", 3, { { 48, 71, 1, 100, {}, {} } }) });
    const auto plane = canvas.getHitAreas().faceHotArea (card (0));
    const auto at = [&plane] (float key, float vel) {
        // Velocity grows upwards from the bottom of the plane, while screen y grows downwards.
        return P (plane.getX() + key * plane.getWidth() / 128.0f, plane.getBottom() - vel * plane.getHeight() / 127.0f);
    };
    // Shared by the three callbacks, so one comparison checks which of them ran, with what values
    // and in what order.
    juce::StringArray calls;
    canvas.getCallbacks().onNoteZoneEdge = [&] (const juce::String& id, int zone, int edge, int value)
    { calls.add ("edge " + id + juce::String (zone) + " " + juce::String (edge) + " " + juce::String (value)); };
    canvas.getCallbacks().onNoteZoneSplit = [&] (const juce::String& id, int zone, bool byVelocity, int value)
    { calls.add ("split " + id + juce::String (zone) + (byVelocity ? " vel " : " key ") + juce::String (value)); };
    canvas.getCallbacks().onNoteZoneEdgeMenu = [&] (const juce::String& id, int zone, int edge)
    { calls.add ("menu " + id + juce::String (zone) + " " + juce::String (edge)); };

    // Dragging the left edge reports it (the zone itself is the page's to change) and shows the readout
    press (at (48.0f, 50.0f));
    moveTo (at (40.0f, 50.0f), at (48.0f, 50.0f));
    EXPECT_EQ (calls.joinIntoString ("|"), "edge M0 0 40");
    EXPECT_EQ (canvas.getZoneEdit().noteReadout, "from " + LoomworkCardGeometry::clampedNoteName (40));
    // Unlike a range drag on a kind 0 face, the plane reports the new edge and leaves the card's
    // zone as it was.
    EXPECT_EQ (card (0).noteModule.zones[0].loKey, 48);
    release (at (40.0f, 50.0f), at (48.0f, 50.0f));
    EXPECT_TRUE (canvas.getZoneEdit().noteReadout.isEmpty());

    calls.clear();
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    // The click count of 2 makes each of these a double-click. Inside the zone it splits by key,
    // and with shift by velocity.
    canvas.mouseDown (event (at (60.0f, 50.0f), at (60.0f, 50.0f), left, 2));
    canvas.mouseDown (
        event (at (60.0f, 50.0f), at (60.0f, 50.0f), left.withFlags (juce::ModifierKeys::shiftModifier), 2));
    // The zone's last key is 71, so its right edge is at 72; a double-click there asks for the
    // edge menu instead of splitting.
    canvas.mouseDown (event (at (72.0f, 50.0f), at (72.0f, 50.0f), left, 2));
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    canvas.mouseDown (event (at (60.0f, 100.0f), at (60.0f, 100.0f), right));
    canvas.mouseUp (event (at (60.0f, 100.0f), at (60.0f, 100.0f), right));
    // The velocity split gives 51 for a click at height 50: velocity 1 fills the lowest row, so 50
    // rows up is where 51 begins. In the same way height 100 is the top edge of 1..100, reported
    // as edge 3.
    EXPECT_EQ (calls.joinIntoString ("|"), "split M0 key 60|split M0 vel 51|menu M0 1|menu M0 3");
}

TEST_F (ZoneGestures, TypedEdgeValuesReadNumbersAndNoteNames)
{
    const auto read = [] (const char* text, bool keyEdge)
    { return LoomworkCanvasZoneGestures::readEdgeText (text, keyEdge); };
    // Flats are compared with the sharps of the same pitch, which leaves open which number a given
    // octave has.
    EXPECT_EQ (read ("Db3", true), read ("C#3", true));
    EXPECT_EQ (read ("db3", true), read ("C#3", true));
    EXPECT_EQ (read ("bb2", true), read ("A#2", true));
    // Two unreadable names would also be equal, both -1, so this shows that the name was really
    // read.
    EXPECT_GE (read ("C#3", true), 0);
    EXPECT_EQ (read (" 64 ", true), 64);
    EXPECT_EQ (read ("100", false), 100);

    // -1 is outside the key range and so can't be mistaken for a key. The last text begins with a
    // valid name and is still refused, so the whole text has to fit.
    for (const auto* bad : { "abc", "", "H3", "C#3x" })
        EXPECT_EQ (read (bad, true), -1) << bad;

    EXPECT_EQ (read ("C3", false), -1) << "velocity edges take numbers only";
}

TEST_F (ZoneGestures, AnUnlinkedLineOffersToLinkAgain)
{
    show ({ layoutCard ("Z1", 100.0f) });
    // Taken once for all three clicks: unlinking changes how the sides move, not where the line
    // is.
    const auto line = keyLine (card (0));

    EXPECT_EQ (lineMenu (line, 0),
               (juce::StringArray { "Set value...", "Unlink  (each side moves alone)", "-", "Remove line" }));
    lineMenu (line, 2);
    // The single entry comes from the unlink; the menu closed with 0 before it recorded nothing.
    EXPECT_EQ (edits.joinIntoString ("|"), "Z1 9 1 0 0");
    EXPECT_EQ (lineMenu (line, 0), (juce::StringArray { "Set value...", "Link again" }));
}

TEST_F (ZoneGestures, ALineDragKeepsItsCardThroughARebuild)
{
    show ({ layoutCard ("Z1", 100.0f), layoutCard ("Z2", 500.0f) });
    const auto line = keyLine (card (1));
    const auto plane = canvas.getHitAreas().faceHotArea (card (1));
    const float step = plane.getWidth() / 128.0f;

    press (line);
    // A single move without a midpoint, because the list of edits is compared exactly further
    // down.
    moveTo (line + P (4.0f * step, 0.0f), line);
    ASSERT_EQ (canvas.getZoneEdit().zoneDrag.card, 1);

    // The page rebuilds with a new card in front: the drag follows its card to its new index
    auto cards = canvas.getCards();
    cards.insert (cards.begin(), faceCard ("other", 0, { {} }));
    // Moved to the right, clear of the two layout cards, so the new card doesn't cover the line
    // being dragged.
    cards[0].x = 900.0f;
    canvas.setModel (cards, {});
    EXPECT_EQ (canvas.getZoneEdit().zoneDrag.card, 2);

    // Measured from the original press, not from the last move: 60 + 10 gives key 70, although the
    // line already stood at 64.
    moveTo (line + P (10.0f * step, 0.0f), line);
    release (line + P (10.0f * step, 0.0f), line);

    // Op 7 comes first and op 8, with zone -1, last; between them each move sends its value as op
    // 0. The rebuild adds no entry, and neither does the release at an unchanged place.
    EXPECT_EQ (edits.joinIntoString ("|"), "Z2 7 1 0 0|Z2 0 1 0 64|Z2 0 1 0 70|Z2 8 -1 0 0");
    // The sides are linked, so the left zone ends one key below the new start of the right one.
    EXPECT_EQ (canvas.findCard ("Z2")->noteModule.layout.leaves[0].hi, 69);
    EXPECT_EQ (canvas.findCard ("Z2")->noteModule.layout.leaves[1].lo, 70);
    EXPECT_EQ (canvas.findCard ("Z1")->noteModule.layout.leaves[0].hi, 59) << "the other layout is untouched";
    EXPECT_EQ (canvas.getZoneEdit().zoneDrag.card, -1);

    // A rebuild without the card ends the drag
    press (keyLine (*canvas.findCard ("Z1")));
    // No release is sent: the missing card alone has to clear the drag and its line.
    canvas.setModel ({ faceCard ("other", 0, { {} }) }, {});
    EXPECT_EQ (canvas.getZoneEdit().zoneDrag.card, -1);
    EXPECT_TRUE (canvas.getZoneEdit().zoneDragLine.empty());
}

// The line menu of a layout card, item by item, on a linked and on an unlinked key line: each enabled pick, made
// on a fresh card through the right-click and the menu's own answer, edits the layout or opens the value field.
TEST_F (ZoneGestures, EveryEnabledItemOfTheLineMenuAnswers)
{
    for (const bool unlinked : { false, true })
    {
        std::vector<std::pair<int, juce::String>> items;
        {
            show ({ layoutCard ("Z1", 100.0f) });
            const auto line = keyLine (card (0));

            if (unlinked)
                lineMenu (line, 2);

            auto state = canvas.getZoneEdit();
            // Collects the items without answering, so nothing is picked and the layout stays as
            // it is.
            state.showLineMenu = [&items] (const juce::PopupMenu& menu, std::function<void (int)>)
            { items = testsupport::walkableMenuItems (menu); };
            canvas.setZoneEdit (state);
            const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
            canvas.mouseDown (event (line, line, right));
            canvas.mouseUp (event (line, line, right));
        }

        // The separator doesn't count: a linked line has set, unlink and remove, an unlinked one
        // has set and link again.
        EXPECT_EQ (items.size(), unlinked ? 2u : 3u);
        juce::StringArray silent;

        for (const auto& [id, text] : items)
        {
            // A fresh card for each item, since a pick such as removing the line would leave the
            // next one nothing to click on.
            show ({ layoutCard ("Z1", 100.0f) });
            const auto line = keyLine (card (0));

            if (unlinked)
                lineMenu (line, 2);

            // Read after the unlinking, whose own edit would otherwise pass for an answer of the
            // item under test.
            const auto before = edits.joinIntoString ("|");
            const int children = canvas.getNumChildComponents();
            lineMenu (line, id);

            // An item may answer in two ways: by an edit, or by opening the value field, which
            // shows up as one more child of the canvas.
            if (edits.joinIntoString ("|") == before && canvas.getNumChildComponents() == children)
                silent.add (juce::String (id) + " " + text);

            // Clears away a value field that the pick may have opened, before the next item is
            // tried.
            LoomworkCanvasZoneGestures::deleteZoneEditorLater (canvas);
        }

        EXPECT_TRUE (silent.isEmpty()) << (unlinked ? "unlinked" : "linked")
                                       << " line items that did nothing: " << silent.joinIntoString ("; ");
    }
}

} // namespace loomworkcanvaszonegesturestest
