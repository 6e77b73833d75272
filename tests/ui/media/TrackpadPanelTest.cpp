/*
 * Presses, drags and clicks on a trackpad panel painted into a 640 x 420 image, then checks the
 * layout, the owner's callback and the drawn pixels and texts. A paint has to come before a click,
 * because it leaves the hot spots (a kind, a value and an area) that the mouse helpers look up.
 * Edits land in panel.layout first and then reach onLayoutChanged, where the fixture counts them
 * and keeps a copy. The engine is a separate input: it gets a layout through setLayout and fingers
 * through processTouchFrame, and the next paint shows what it reports.
 */
#include "ui/media/trackpad/TrackpadPanel.h"
#include "engine/media/TrackpadEngine.h"
#include "engine/tuning/NoteNames.h"
#include "support/GlyphAudit.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
namespace tp = velmora::model::trackpad;

namespace
{
const juce::ModifierKeys tpPanelLeft (juce::ModifierKeys::leftButtonModifier);

// Kind is the enum's number: 0 for pads, 1 for a strip, 2 for gestures. The kind menu's ids are
// one higher, so applyKindChoice takes 3 for gestures.
tp::TrackpadRegion tpPanelRegion (int kind, float x, float y, float w, float h)
{
    tp::TrackpadRegion r;
    r.kind = static_cast<tp::RegionKind> (kind);
    r.rect = { x, y, w, h };
    return r;
}

struct TrackpadPanelGestures : ::testing::Test
{
    TrackpadPanelGestures()
    {
        panel.setSize (640, 420);
        panel.onLayoutChanged = [this] (const tp::Layout& l)
        {
            ++changes;
            lastLayout = l;
        };
        // The panel asks its owner for this line at paint time, so the text can be looked for in
        // the image.
        panel.hintText = [] { return juce::String ("No touch input here."); };
    }

    // The image is as large as the panel, so panel coordinates and image pixels are the same
    // numbers.
    juce::Image paintPanel()
    {
        juce::Image image (juce::Image::ARGB, 640, 420, true);
        juce::Graphics g (image);
        panel.paint (g);
        return image;
    }

    juce::MouseEvent eventAt (juce::Point<float> p, juce::ModifierKeys mods = tpPanelLeft)
    {
        const auto now = juce::Time::getCurrentTime();
        // The event names its own position as the mouse-down position, so JUCE's drag distance
        // reads zero; the panel has to measure a drag from what it stored at the press.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &panel, &panel, now,
                                 p, now, 1, false);
    }

    /** Panel pixels of a pad point. */
    static juce::Point<float> atPad (float x, float y) { return { 12.0f + 384.0f * x, 60.0f + 240.0f * y }; }

    // An empty list of points gives a press and release in one place.
    void drag (juce::Point<float> from, const std::vector<juce::Point<float>>& through)
    {
        paintPanel();
        const int before = changes;
        panel.mouseDown (eventAt (from));
        for (auto p : through)
        {
            panel.mouseDrag (eventAt (p));
            EXPECT_EQ (changes, before) << "the owner hears of a drag only at its release";
        }
        panel.mouseUp (eventAt (through.empty() ? from : through.back()));
    }

    /** Clicks the centre of the hot spot of that kind and value drawn by a fresh paint. */
    bool click (int kind, int value)
    {
        // Painting afresh matters after an edit: the rows of the inspector depend on the layout,
        // so older spots could lie elsewhere or be gone. The result is false when no such spot is
        // drawn.
        paintPanel();
        for (const auto& spot : panel.hotSpots)
        {
            if (spot.kind == kind && spot.value == value)
            {
                panel.mouseDown (eventAt (spot.area.getCentre()));
                panel.mouseUp (eventAt (spot.area.getCentre()));
                return true;
            }
        }
        return false;
    }

    bool hasSpot (int kind, int value)
    {
        paintPanel();
        for (const auto& spot : panel.hotSpots)
            if (spot.kind == kind && spot.value == value)
                return true;
        return false;
    }

    tp::RegionRect rectOf (int i) const { return panel.layout.regions[(size_t) i].rect; }

    velmora::engine::TrackpadEngine engine;
    TrackpadPanel panel { engine };
    int changes = 0;
    tp::Layout lastLayout;
};

TEST_F (TrackpadPanelGestures, MovingSnapsToSixteenthsAndCommitsOnceAtRelease)
{
    panel.layout.regions.push_back (tpPanelRegion (0, 0.0f, 0.0f, 0.5f, 0.5f));
    // The move counts from the press, 0.3 - 0.1 = 0.2, which gives 3/16. Adding to the snapped
    // position step by step would give 2/16 first and then (0.125 + 0.1) x 16 = 3.6, so 4/16.
    drag (atPad (0.1f, 0.1f), { atPad (0.2f, 0.15f), atPad (0.3f, 0.23f) });

    EXPECT_EQ (changes, 1);
    EXPECT_FLOAT_EQ (rectOf (0).x, 3.0f / 16.0f); // 0.2 x 16 = 3.2
    EXPECT_FLOAT_EQ (rectOf (0).y, 2.0f / 16.0f); // 0.13 x 16 = 2.08
    EXPECT_FLOAT_EQ (rectOf (0).w, 0.5f);
    EXPECT_FLOAT_EQ (lastLayout.regions[0].rect.x, 3.0f / 16.0f);
}

TEST_F (TrackpadPanelGestures, MovingKeepsTheRegionInsideThePad)
{
    panel.layout.regions.push_back (tpPanelRegion (0, 0.25f, 0.25f, 0.5f, 0.25f));
    // The size stays, so the largest position is 1 - 0.5 = 0.5 across and 1 - 0.25 = 0.75 down,
    // although the mouse asks for 0.95 in both.
    drag (atPad (0.3f, 0.3f), { atPad (1.0f, 1.0f) });
    EXPECT_FLOAT_EQ (rectOf (0).x, 0.5f);
    EXPECT_FLOAT_EQ (rectOf (0).y, 0.75f);

    drag (atPad (0.6f, 0.8f), { atPad (0.0f, 0.0f) });
    EXPECT_FLOAT_EQ (rectOf (0).x, 0.0f);
    EXPECT_FLOAT_EQ (rectOf (0).y, 0.0f);
    EXPECT_EQ (changes, 2);
}

TEST_F (TrackpadPanelGestures, ResizingNearTheCornerSnapsTheFarEdges)
{
    panel.layout.regions.push_back (tpPanelRegion (0, 0.0f, 0.0f, 0.5f, 0.5f));
    // The press lies 0.01 from the region's lower right corner at 0.5, which makes it a resize,
    // not a move. The corner then goes to the nearest sixteenth: 0.7 x 16 = 11.2 and 0.8 x 16 =
    // 12.8, so 11 and 13.
    drag (atPad (0.49f, 0.49f), { atPad (0.7f, 0.8f) });
    EXPECT_EQ (changes, 1);
    EXPECT_FLOAT_EQ (rectOf (0).x, 0.0f);
    EXPECT_FLOAT_EQ (rectOf (0).w, 11.0f / 16.0f);
    EXPECT_FLOAT_EQ (rectOf (0).h, 13.0f / 16.0f);

    // The corner now sits at 0.6875, 0.8125, so the press is again close to it. The target rounds
    // to 0, and the minimum size takes over.
    drag (atPad (0.68f, 0.8f), { atPad (0.01f, 0.01f) });
    EXPECT_FLOAT_EQ (rectOf (0).w, 1.0f / 16.0f) << "at least a sixteenth stays";
    EXPECT_FLOAT_EQ (rectOf (0).h, 1.0f / 16.0f);

    // The last point is outside the pad, which ends at 396, 300; the far edges stop at 1.
    drag (atPad (0.06f, 0.06f), { atPad (1.0f, 1.0f), juce::Point<float> (600.0f, 400.0f) });
    EXPECT_FLOAT_EQ (rectOf (0).w, 1.0f);
    EXPECT_FLOAT_EQ (rectOf (0).h, 1.0f);
    EXPECT_EQ (changes, 3);
}

TEST_F (TrackpadPanelGestures, OverlapsSelectTheRegionDrawnLast)
{
    panel.layout.regions.push_back (tpPanelRegion (0, 0.0f, 0.0f, 1.0f, 1.0f));
    panel.layout.regions.push_back (tpPanelRegion (1, 0.25f, 0.25f, 0.5f, 0.5f));
    // Both regions cover this point, and the later one in the list wins because it is painted on
    // top. At 0.1, 0.1 below, just the first is hit.
    drag (atPad (0.3f, 0.3f), {});
    EXPECT_EQ (panel.selectedRegion, 1);
    EXPECT_EQ (changes, 1) << "a press and release on a region commits what it left";
    drag (atPad (0.1f, 0.1f), {});
    EXPECT_EQ (panel.selectedRegion, 0);
}

TEST_F (TrackpadPanelGestures, HeaderButtonsPlayNothingAndNeverCommit)
{
    std::vector<bool> requests;
    int closes = 0;
    panel.onPlayToggled = [&] (bool start) { requests.push_back (start); };
    panel.onClose = [&] { ++closes; };

    ASSERT_TRUE (click (2, 0));
    EXPECT_EQ (requests, std::vector<bool> { true });
    // The click is a request: the panel passes on the wish to start, and its own playing flag
    // stays as it was.
    EXPECT_FALSE (panel.playing);
    ASSERT_TRUE (click (3, 0));
    EXPECT_EQ (closes, 1);

    // This point of the header carries no button, so the press takes hold of the whole panel
    // instead.
    panel.mouseDown (eventAt ({ 360.0f, 20.0f }));
    EXPECT_EQ (panel.dragMode, TrackpadPanel::DragMode::MovePanel);
    panel.mouseUp (eventAt ({ 360.0f, 20.0f }));
    EXPECT_EQ (changes, 0);
}

TEST_F (TrackpadPanelGestures, SteppersAndTogglesCommitEveryClick)
{
    auto pads = tpPanelRegion (0, 0.0f, 0.0f, 1.0f, 1.0f);
    pads.cols = 8;
    panel.layout.regions.push_back (pads);

    ASSERT_TRUE (click (5, 1)); // "+" of Columns at 8
    EXPECT_EQ (rectOf (0).w, 1.0f);
    EXPECT_EQ (panel.layout.regions[0].cols, 8);
    // Eight columns is the upper limit, so the click alters nothing, yet the owner is still told
    // once.
    EXPECT_EQ (changes, 1);

    EXPECT_FALSE (hasSpot (5, 4)) << "no First note row while the notes come from the Kit";
    // Taking the notes off the Kit is what brings up the First note row that the next click needs.
    ASSERT_TRUE (click (6, 0));
    EXPECT_FALSE (lastLayout.regions[0].fromKit);
    ASSERT_TRUE (click (5, 5));
    // One step up from the default first note, 36.
    EXPECT_EQ (lastLayout.regions[0].baseNote, 37);

    // Two clicks flip the mode and bring it back to 0; both are commits, so the total comes to
    // five.
    ASSERT_TRUE (click (6, 1));
    ASSERT_TRUE (click (6, 1));
    EXPECT_EQ (panel.layout.regions[0].velMode, 0);
    EXPECT_EQ (changes, 5);
}

TEST_F (TrackpadPanelGestures, StripSteppersWrapAndRound)
{
    auto strip = tpPanelRegion (1, 0.0f, 0.0f, 1.0f, 1.0f);
    // Key mode 2 is a key set on the strip itself, the mode in which the inspector has a Key root
    // row.
    strip.keyMode = 2;
    panel.layout.regions.push_back (strip);
    // The reference stays good because no region is added or removed in this test.
    auto& r = panel.layout.regions[0];

    // The root runs through 0 to 11 and wraps: 0 - 1 gives 11, and 11 + 1 gives 0.
    ASSERT_TRUE (click (5, 14)); // Key root "-" at 0
    EXPECT_EQ (r.keyRoot, 11);
    ASSERT_TRUE (click (5, 15));
    EXPECT_EQ (r.keyRoot, 0);

    struct Case
    {
        float from;
        int value;
        float expected;
    };
    // Value 17 steps the zone up by 0.1 and 16 down. The zone stops at its ends instead of
    // wrapping: 0.95 + 0.1 = 1.05 becomes 1.0.
    for (auto c :
         { Case { 0.4f, 17, 0.5f }, Case { 1.0f, 17, 1.0f }, Case { 0.0f, 16, 0.0f }, Case { 0.95f, 17, 1.0f } })
    {
        r.snapZone = c.from;
        // Calling the handler directly skips the paint and the mouse, so the value set just before
        // is what gets stepped.
        panel.handleHotSpot (5, c.value);
        EXPECT_FLOAT_EQ (r.snapZone, c.expected) << c.from;
    }

    r.slide = 1;
    EXPECT_FALSE (hasSpot (5, 17)) << "no Snap zone row unless the slide is free";
}

TEST_F (TrackpadPanelGestures, RoutesAreAddedRemovedAndRetargeted)
{
    panel.layout.regions.push_back (tpPanelRegion (2, 0.0f, 0.0f, 1.0f, 1.0f));
    auto& routes = panel.layout.regions[0].routes;

    // Kind 11 is the add button. The new route starts on target 130, a bend, so its depth is in
    // semitones: 2.
    ASSERT_TRUE (click (11, 0));
    ASSERT_EQ (routes.size(), 1u);
    EXPECT_EQ (routes[0].source, 5);
    EXPECT_EQ (routes[0].target, 130);
    EXPECT_FLOAT_EQ (routes[0].depth, 2.0f);

    // The first number tells which part is chosen: 7 the source, 8 the target, 9 the depth. Region
    // and route follow, then the menu id, which is the target plus one.
    panel.applyRouteChoice (8, 0, 0, 1 + 1); // CC 1
    // Going from a bend to a CC changes the unit of the depth, so the 2 semitones are replaced by
    // a full 1.0 rather than kept.
    EXPECT_FLOAT_EQ (routes[0].depth, 1.0f);
    routes[0].depth = -1.0f;
    panel.applyRouteChoice (8, 0, 0, 128 + 1); // pitch wheel
    EXPECT_EQ (routes[0].target, 128);
    // Back on a bend the depth is 2 semitones again, and the -1 set by hand is lost.
    EXPECT_FLOAT_EQ (routes[0].depth, 2.0f);
    panel.applyRouteChoice (9, 0, 0, 4); // Invert
    // Id 4 writes -1; it does not negate the 2.0 that was there.
    EXPECT_FLOAT_EQ (routes[0].depth, -1.0f);

    const int before = changes;
    // Only route 0 exists, so index 3 is out of range and is dropped without a commit.
    panel.applyRouteChoice (7, 0, 3, 2); // a route that is gone
    EXPECT_EQ (changes, before);

    while (routes.size() < 16)
        routes.push_back ({});
    // Sixteen routes is the limit for a region: the add button has no effect on the list but still
    // commits.
    panel.handleHotSpot (11, 0);
    EXPECT_EQ (routes.size(), 16u);
    EXPECT_EQ (changes, before + 1);

    // Kind 10 is a route's remove button, and its value is the route's index.
    ASSERT_TRUE (click (10, 0));
    EXPECT_EQ (routes.size(), 15u);
}

TEST_F (TrackpadPanelGestures, RegionMenuChoicesAddReorderAndRenote)
{
    // The arguments are the menu id, the region under the mouse or -1, the pad point and the cell
    // or -1. A new half-size region at the far corner is pushed back inside, to 0.5, 0.5.
    panel.applyRegionMenuChoice (1, -1, 1.0f, 1.0f, -1);
    ASSERT_EQ (panel.layout.regions.size(), 1u);
    EXPECT_EQ (rectOf (0), (tp::RegionRect { 0.5f, 0.5f, 0.5f, 0.5f }));
    EXPECT_EQ (panel.layout.regions[0].cols, 2);

    // Ids from 1000 on carry a note. The override list grows just as far as the cell needs: cell 5
    // gives six entries, with -1 for "no override" in the five before it.
    panel.applyRegionMenuChoice (1000 + 62, 0, 0.6f, 0.6f, 5);
    EXPECT_EQ (panel.layout.regions[0].cellNotes, (std::vector<int> { -1, -1, -1, -1, -1, 62 }));
    // Resetting writes -1 into the cell and leaves the list at six entries.
    panel.applyRegionMenuChoice (7, 0, 0.6f, 0.6f, 5);
    EXPECT_EQ (panel.layout.regions[0].cellNotes, (std::vector<int> (6, -1)));

    panel.applyRegionMenuChoice (3, -1, 0.1f, 0.1f, -1);
    EXPECT_EQ (panel.layout.regions[1].routes.size(), 2u);
    // Bringing to the front moves the region to the end of the list, because later regions are
    // painted on top. The pads go from index 0 to 1, and the selection follows them.
    panel.applyRegionMenuChoice (4, 0, 0.0f, 0.0f, -1);
    EXPECT_EQ ((int) panel.layout.regions[1].kind, 0);
    EXPECT_EQ (panel.selectedRegion, 1);

    while (panel.layout.regions.size() < 16)
        panel.applyRegionMenuChoice (6, -1, 0.5f, 0.5f, -1);
    const int before = changes;
    // A seventeenth region is refused, though the choice still commits once.
    panel.applyRegionMenuChoice (2, -1, 0.5f, 0.5f, -1);
    EXPECT_EQ (panel.layout.regions.size(), 16u);
    EXPECT_EQ (changes, before + 1);

    panel.layout.regions.resize (1);
    panel.applyRegionMenuChoice (5, 0, 0.0f, 0.0f, -1);
    EXPECT_TRUE (panel.layout.regions.empty());
    // With nothing left the selection rests at 0, not at -1, so code that uses it has to check it
    // against the size of the list.
    EXPECT_EQ (panel.selectedRegion, 0);
}

TEST_F (TrackpadPanelGestures, KindChoiceGivesGesturesTwoRoutesOnce)
{
    panel.layout.regions.push_back (tpPanelRegion (1, 0.0f, 0.0f, 1.0f, 1.0f));
    panel.applyKindChoice (0, 3);
    ASSERT_EQ (panel.layout.regions[0].routes.size(), 2u);
    // This edit is a marker: it would be gone if switching to gestures again wrote the two
    // starting routes anew.
    panel.layout.regions[0].routes[0].target = 11;
    // Becoming pads keeps the routes, so on the way back the list is not empty and is left alone.
    panel.applyKindChoice (0, 1);
    panel.applyKindChoice (0, 3);
    EXPECT_EQ (panel.layout.regions[0].routes.size(), 2u);
    EXPECT_EQ (panel.layout.regions[0].routes[0].target, 11);

    // Key ids from 10 on are scales, and 11 is the natural minor. Its mask 0x5AD has bits 0, 2, 3,
    // 5, 7, 8 and 10 set, the semitones above the root.
    panel.applyKeyChoice (0, 10 + 1);
    EXPECT_EQ (panel.layout.regions[0].keyMode, 2);
    EXPECT_EQ (panel.layout.regions[0].keyMask, 0x5AD);
}

TEST_F (TrackpadPanelGestures, CellsCountFromTheBottomLeft)
{
    panel.layout.regions.push_back (tpPanelRegion (0, 0.0f, 0.0f, 1.0f, 1.0f));
    panel.layout.regions.push_back (tpPanelRegion (1, 0.5f, 0.5f, 0.5f, 0.5f));
    // The default grid is 4 x 4, with row 0 at the bottom. The top-left cell is row 3, column 0,
    // so 3 x 4 + 0 = 12; the bottom-right one is row 0, column 3.
    EXPECT_EQ (panel.padCellAt (0, { 0.1f, 0.1f }), 12) << "top-left";
    EXPECT_EQ (panel.padCellAt (0, { 0.9f, 0.9f }), 3) << "bottom-right";
    // At exactly 1.0 a plain 1.0 x 4 would give column 4; the point still belongs to the last
    // column.
    EXPECT_EQ (panel.padCellAt (0, { 1.0f, 1.0f }), 3);
    // The region index decides, not the point: region 0 also covers this place, but the strip was
    // asked.
    EXPECT_EQ (panel.padCellAt (1, { 0.6f, 0.6f }), -1) << "a strip has no cells";
    // There is no region 2, which gives the same -1.
    EXPECT_EQ (panel.padCellAt (2, { 0.1f, 0.1f }), -1);
}

TEST_F (TrackpadPanelGestures, RoutesThatDoNotFitAreLeftOutBeforeTheAddButton)
{
    auto gestures = tpPanelRegion (2, 0.0f, 0.0f, 1.0f, 1.0f);
    gestures.routes.resize (16);
    panel.layout.regions.push_back (gestures);
    paintPanel();

    int shown = 0;
    float lastBottom = 0.0f, addTop = 0.0f;
    // One remove button stands for one drawn route. Row tops run 108, 132 and so on to 348; the
    // next would be 372, past the limit of 364, so eleven of the sixteen appear.
    for (const auto& spot : panel.hotSpots)
    {
        if (spot.kind == 10)
        {
            ++shown;
            lastBottom = spot.area.getBottom();
        }
        if (spot.kind == 11)
            addTop = spot.area.getY();
    }
    // Inspector top 60, title 30, heading 18: rows every 24 while their top is above 410 - 46
    EXPECT_EQ (shown, 11);
    // The add button follows the last row that was drawn, so it stays reachable however many
    // routes are left out.
    EXPECT_FLOAT_EQ (addTop, lastBottom + 4.0f);
    EXPECT_FALSE (hasSpot (6, 3)) << "a gestures region has no Finger size = pressure row";
}

TEST_F (TrackpadPanelGestures, RouteValuesShowAsBarsOnceSent)
{
    auto gestures = tpPanelRegion (2, 0.0f, 0.0f, 1.0f, 1.0f);
    gestures.routes.push_back ({ 0, 1, 1.0f });
    auto strip = tpPanelRegion (1, 0.0f, 0.0f, 0.25f, 0.25f);
    strip.keyMode = 1;
    // The finger used below lies outside the strip's quarter, so it acts on the gestures region.
    panel.layout.regions = { gestures, strip };
    // The layout was put into the panel directly, which does not inform the engine; without this
    // call the engine would have no routes to compute.
    engine.setLayout (panel.layout);

    // The route row sits at the region's bottom: 16 high, 24 above the drawn bottom
    const auto before = paintPanel().getPixelAt (250, 282).getARGB();
    tp::Frame frame;
    frame.count = 1;
    // A touch is an id, then x and y on the pad, then a size, where -1 means that none is
    // reported. Here 0.999 x 127 = 126.9 becomes the full value 127.
    frame.touches[0] = { 1, 0.999f, 0.5f, -1.0f, -1.0f };
    engine.processTouchFrame (frame);
    ASSERT_EQ (engine.getRouteValues (0), std::vector<int> { 127 });

    const auto after = paintPanel().getPixelAt (250, 282).getARGB();
    EXPECT_NE (after, before) << "the full bar of value 127";
}

TEST (TrackpadPanelKeys, KeyLabelsNameTheScaleOrSayCustom)
{
    // The mask is relative to the root, so one mask names a scale on any root: 0x5AD is "Min" on A
    // just as it would be on D.
    EXPECT_EQ (TrackpadPanel::keyLabel (0, 0xAB5), "C Maj");
    EXPECT_EQ (TrackpadPanel::keyLabel (9, 0x5AD), "A Min");
    // A mask that matches no known scale still names its root.
    EXPECT_EQ (TrackpadPanel::keyLabel (2, 0x001), "D custom");
}

TEST (TrackpadPanelKeys, FingerLabelsAddTheBendLeftOver)
{
    const auto c = velmora::engine::midiNoteName (60, true);
    // A bend of 0.04 is treated as in tune and adds nothing; larger ones show a sign and two
    // decimals.
    EXPECT_EQ (TrackpadPanel::fingerLabel (60, 0.04f), c);
    EXPECT_EQ (TrackpadPanel::fingerLabel (60, 0.3f), c + " +0.30");
    EXPECT_EQ (TrackpadPanel::fingerLabel (60, -0.25f), c + " -0.25");
    // The bend is not carried into the note name, so the highest note can show a bend beyond 127.
    EXPECT_EQ (TrackpadPanel::fingerLabel (127, 2.0f), velmora::engine::midiNoteName (127, true) + " +2.00");
}

//==============================================================================
TEST_F (TrackpadPanelGestures, PaintsThePadTheSelectionAndTheFingers)
{
    auto image = paintPanel();
    EXPECT_EQ (image.getPixelAt (30, 290).getARGB(), 0xff171b23u) << "the empty pad";
    EXPECT_EQ (panel.padArea, juce::Rectangle<float> (12.0f, 60.0f, 384.0f, 240.0f));

    bool hintDrawn = false;
    // The strip of pixels just under the pad, which ends at y = 300, is searched for one that is
    // not the background colour.
    for (int x = 12; x < 200 && ! hintDrawn; ++x)
        for (int y = 306; y < 322 && ! hintDrawn; ++y)
            hintDrawn = image.getPixelAt (x, y).getARGB() != 0xff0e1218u;
    EXPECT_TRUE (hintDrawn) << "the owner's hint line";

    panel.layout.regions.push_back (tpPanelRegion (0, 0.0f, 0.0f, 0.5f, 0.5f));
    panel.layout.regions.push_back (tpPanelRegion (1, 0.5f, 0.5f, 0.5f, 0.5f));
    panel.selectedRegion = 0;
    image = paintPanel();
    // The region ends at 12 + 192 = 204 across and 60 + 120 = 180 down, so this pixel is 5 inside
    // its corner, where the handle sits.
    EXPECT_EQ (image.getPixelAt (199, 175).getARGB(), 0xffe8774au) << "the selected region's corner handle";
    EXPECT_NE (image.getPixelAt (391, 295).getARGB(), 0xff38bdf8u) << "no handle on the other region";

    panel.selectedRegion = 1;
    image = paintPanel();
    EXPECT_NE (image.getPixelAt (199, 175).getARGB(), 0xffe8774au);

    // The pixel is at the lower left of the pad, which neither region covers, so it shows the bare
    // pad.
    const auto padFill = image.getPixelAt (30, 290).getARGB();
    tp::Frame frame;
    frame.count = 1;
    // 12 + 384 x 0.05 = 31 and 60 + 240 x 0.95 = 288 is the pixel tested below. The engine has
    // been given no layout here: a finger is shown even when it plays nothing.
    frame.touches[0] = { 7, 0.05f, 0.95f, -1.0f, -1.0f };
    engine.processTouchFrame (frame);
    image = paintPanel();
    EXPECT_NE (image.getPixelAt (31, 288).getARGB(), padFill) << "a finger the engine reports is drawn";
}

//==============================================================================
// The texts the regions, the inspector and the touch display write, read from the glyphs the paint draws.
TEST_F (TrackpadPanelGestures, RegionsInspectorAndTouchesWriteTheirTexts)
{
    using velmora::engine::midiNoteName;

    struct TextCase
    {
        const char* name;
        std::function<tp::TrackpadRegion()> region;
        bool inspect; ///< the region is selected, so the inspector shows it
        juce::StringArray written, notWritten;
    };

    // The Kit names a single note, 36, so the other cells have to fall back to note names.
    panel.kitPadCells = [] { return std::vector<tp::PadCell> { { 36, "Kick", 0xffff0000u } }; };
    const auto keyStrip = [] (int root, int semis, int mask)
    {
        auto r = tpPanelRegion (1, 0.0f, 0.0f, 1.0f, 1.0f);
        r.keyMode = 2;
        r.keyRoot = 0;
        r.keyMask = mask;
        r.root = root;
        r.semis = semis;
        r.stripRows = 1;
        return r;
    };
    const auto withRoute = [] (int kind, float height, int target, float depth)
    {
        // The height decides whether a pads region lists its routes: 0.25 of the pad is 60 pixels
        // and too low, 0.3 is 72 and enough.
        auto r = tpPanelRegion (kind, 0.0f, 0.0f, 1.0f, height);
        r.routes.push_back ({ 0, target, depth });
        return r;
    };

    // For the keyed strips, 49 to 54 holds no C, so the first note is named instead. At 96
    // semitones a key is about 4 pixels wide and just the roots get names; at 12 it is about 32
    // and D is named too.
    const TextCase cases[] = {
        { "Kit names, then base notes; an override wins over the Kit",
          []
          {
              auto r = tpPanelRegion (0, 0.0f, 0.0f, 1.0f, 1.0f);
              r.cols = r.rows = 2;
              // The cells count up from 36: cell 0 takes the Kit's "Kick", 37 and 39 show their
              // notes, and the override 62 takes the place of 38.
              r.cellNotes = { -1, -1, 62 };
              return r;
          },
          false,
          { "Kick", midiNoteName (37, true), midiNoteName (62, true), midiNoteName (39, true), "Pads" },
          { midiNoteName (38, true) } },
        { "Base notes stop at 127",
          []
          {
              auto r = tpPanelRegion (0, 0.0f, 0.0f, 1.0f, 1.0f);
              r.cols = r.rows = 2;
              r.fromKit = false;
              // Cells 2 and 3 would be notes 128 and 129, which do not exist, so they get no
              // label. The name set below replaces the kind's title.
              r.baseNote = 126;
              r.name = "Top";
              return r;
          },
          false,
          { midiNoteName (126, true), midiNoteName (127, true), "Top" },
          { "Pads" } },
        { "A key row without a key note shows its first note",
          [&] { return keyStrip (49, 5, 0x001); },
          false,
          { midiNoteName (49, true), "Strip" },
          { midiNoteName (48, true) } },
        { "Narrow keys name only the roots",
          [&] { return keyStrip (48, 96, 0xAB5); },
          false,
          { midiNoteName (60, true) },
          { midiNoteName (62, true) } },
        { "Wide keys name every key",
          [&] { return keyStrip (48, 12, 0xAB5); },
          false,
          { midiNoteName (48, true), midiNoteName (50, true) },
          {} },
        { "A gestures region lists its routes",
          [&] { return withRoute (2, 1.0f, 1, 1.0f); },
          false,
          { "Gestures", "CC 1 (mod)" },
          {} },
        { "A low pads region keeps its routes to itself",
          [&] { return withRoute (0, 0.25f, 1, 1.0f); },
          false,
          {},
          { "CC 1 (mod)" } },
        { "A taller pads region lists them",
          [&] { return withRoute (0, 0.3f, 1, 1.0f); },
          false,
          { "CC 1 (mod)" },
          {} },
        { "Inspector: notes from the Kit",
          [] { return tpPanelRegion (0, 0.0f, 0.0f, 1.0f, 1.0f); },
          true,
          { "PADS", "Columns", "Notes from the Kit: on", "Velocity from finger size: on",
            "Finger size = pressure: on" },
          { "First note" } },
        { "Inspector: a first note without the Kit",
          []
          {
              auto r = tpPanelRegion (0, 0.0f, 0.0f, 1.0f, 1.0f);
              r.fromKit = false;
              // Mode 1 reads as "off" and the default 0 as "on", the reverse of what the numbers
              // suggest.
              r.velMode = 1;
              return r;
          },
          true,
          { "Notes from the Kit: off", "First note", "Velocity from finger size: off" },
          {} },
        { "Inspector: a custom key, fretless",
          [&]
          {
              auto r = keyStrip (48, 24, 0x001);
              r.keyRoot = 2;
              // A zone this small, less than half a percent, reads as off instead of as "0%".
              r.snapZone = 0.004f;
              return r;
          },
          true,
          { "STRIP", "Key: D custom", "Key root", "Snap zone", "Off (fretless)", "Slide: free" },
          {} },
        { "Inspector: every semitone, stepping",
          []
          {
              auto r = tpPanelRegion (1, 0.0f, 0.0f, 1.0f, 1.0f);
              r.slide = 1;
              return r;
          },
          true,
          { "Every semitone", "Slide: steps" },
          { "Key root", "Snap zone" } },
        { "Inspector: a snap zone in percent",
          [] { return tpPanelRegion (1, 0.0f, 0.0f, 1.0f, 1.0f); },
          true,
          { "Snap zone", "40%" },
          { "Off (fretless)" } },
        { "Inspector: bend depths in semitones, others in percent",
          [&]
          {
              // Target 130 bends notes, so its depth 2.0 is written in semitones, while CC 74
              // below has the depth 1.0, written as 100%.
              auto r = withRoute (2, 1.0f, 130, 2.0f);
              r.routes.push_back ({ 1, 74, 1.0f });
              return r;
          },
          true,
          { "GESTURES", "Keyboard notes: bend", "2.0 st", "100%", "+ Add a gesture" },
          { "Finger size = pressure" } },
    };

    const auto paintedGlyphs = [this]
    {
        juce::Image image (juce::Image::ARGB, 640, 420, true);
        auto recorder = std::make_unique<testsupport::GlyphRecorder> (image);
        {
            // The inner block ends the Graphics object before the recorder is handed out and read.
            juce::Graphics g (*recorder);
            panel.paint (g);
        }
        return recorder;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        panel.layout.regions = { c.region() };
        // With one region in the layout, index 1 selects nothing. The inspector then stays away,
        // and its texts cannot pass for ones the region wrote.
        panel.selectedRegion = c.inspect ? 0 : 1;
        const auto recorder = paintedGlyphs();

        for (const auto& text : c.written)
            EXPECT_TRUE (recorder->wrote (text)) << text;

        for (const auto& text : c.notWritten)
            EXPECT_FALSE (recorder->wrote (text)) << text;
    }

    // A bend route shows no value until it has sent one; at the wheel's centre it reads 0.0 st
    panel.layout.regions = { withRoute (2, 1.0f, 128, 2.0f) };
    panel.selectedRegion = 1;
    engine.setLayout (panel.layout);
    EXPECT_FALSE (paintedGlyphs()->wrote ("0.0 st"));
    tp::Frame frame;
    frame.count = 1;
    // The middle of the pad is 8192, the centre of the 14-bit wheel range, so the bend is zero;
    // the value shows because it was sent, not because it differs from zero.
    frame.touches[0] = { 1, 0.5f, 0.5f, -1.0f, -1.0f };
    engine.processTouchFrame (frame);
    ASSERT_EQ (engine.getRouteValues (0), std::vector<int> { 8192 });
    EXPECT_TRUE (paintedGlyphs()->wrote ("0.0 st"));
}

TEST_F (TrackpadPanelGestures, TheHeaderDragKeepsTheTopEdgeInsideAndSixtyPixelsShowing)
{
    juce::Component parent;
    parent.setSize (1000, 700);
    parent.addAndMakeVisible (panel);
    panel.setTopLeftPosition (100, 100);

    struct DragCase
    {
        juce::Point<float> by;
        juce::Point<int> expected;
    };

    // Far up and left: the top edge stops at the parent's top, 60 pixels stay on the left; far down and right: 60
    // pixels stay at the bottom and on the right
    for (const auto c :
         { DragCase { { -5000.0f, -5000.0f }, { 60 - 640, 0 } },
           DragCase { { 5000.0f, 5000.0f }, { 1000 - 60, 700 - 60 } }, DragCase { { 40.0f, 30.0f }, { 140, 130 } } })
    {
        SCOPED_TRACE (c.by.toString());
        panel.setTopLeftPosition (100, 100);
        paintPanel();
        const juce::Point<float> header { 360.0f, 20.0f };
        panel.mouseDown (eventAt (header));
        ASSERT_EQ (panel.dragMode, TrackpadPanel::DragMode::MovePanel);
        // Positions are relative to the panel, which moves during this call. The release repeats
        // the same local point, so adding the offset again there would give 180, 160 instead of
        // 140, 130 in the last case.
        panel.mouseDrag (eventAt (header + c.by));
        panel.mouseUp (eventAt (header + c.by));
        EXPECT_EQ (panel.getPosition(), c.expected);
    }

    EXPECT_EQ (changes, 0) << "moving the panel is no edit";
    // The parent lives in this test and the panel in the fixture, so the child is detached before
    // the parent goes.
    parent.removeChildComponent (&panel);
}

TEST_F (TrackpadPanelGestures, AnEmptyLayoutSaysHowToAddARegionAndShowsNoInspector)
{
    juce::Image image (juce::Image::ARGB, 640, 420, true);
    testsupport::GlyphRecorder recorder (image);
    {
        juce::Graphics g (recorder);
        panel.paint (g);
    }
    EXPECT_TRUE (recorder.wrote ("Empty pad - right-click to add Pads, a Strip or Gestures"));
    EXPECT_TRUE (recorder.wrote ("No touch input here."));
    EXPECT_TRUE (recorder.wrote ("Trackpad"));
    EXPECT_TRUE (recorder.wrote ("PLAY"));
    EXPECT_FALSE (recorder.wrote ("GESTURES")) << "no inspector without a region";

    // The hot spots are read after the paint, so this also shows that no inspector control can be
    // clicked.
    for (const auto& spot : panel.hotSpots)
        EXPECT_LE (spot.kind, 3) << "only the header's buttons";
}

// A semitone strip ticks every semitone up to a range of 24; past that only its Cs and its first note.
TEST_F (TrackpadPanelGestures, ASemitoneStripTicksEverySemitoneOnlyUpToTwoOctaves)
{
    struct TickCase
    {
        int root, semis, interiorTicks;
    };

    // The strip's own edges are not counted: 24 semitones have 23 ticks between them. From 48, a
    // range of 25 keeps the Cs 60 and 72; with 36 the C at 84 falls on the edge, so it is 2 again.
    // From 50 to 80 the Cs are also 60 and 72.
    for (const auto c : { TickCase { 48, 24, 23 }, TickCase { 48, 25, 2 }, TickCase { 48, 36, 2 },
                          TickCase { 50, 30, 2 }, TickCase { 50, 12, 11 } })
    {
        SCOPED_TRACE (juce::String (c.root) + " + " + juce::String (c.semis));
        auto strip = tpPanelRegion (1, 0.0f, 0.0f, 1.0f, 1.0f);
        strip.root = c.root;
        strip.semis = c.semis;
        strip.stripRows = 1;
        panel.layout.regions = { strip };
        panel.selectedRegion = 1;
        const auto image = paintPanel();

        // Along the middle of the row, clear of the name at the top and the note names at the bottom
        const float x0 = 12.0f + 1.5f, w = 384.0f - 3.0f;
        const int row = 60 + 120;
        // The plain colour is taken half a semitone in, between the left edge and the first
        // possible tick.
        const auto fill = image.getPixelAt ((int) (x0 + 0.5f * w / (float) c.semis), row);
        int runs = 0;
        bool inRun = false;

        // Three pixels are skipped at both ends so that the region's outline does not count as a
        // tick.
        for (int x = (int) x0 + 3; x < (int) (x0 + w) - 3; ++x)
        {
            const auto p = image.getPixelAt (x, row);
            // Small differences in a channel, up to 6, are taken as shading of the fill.
            const bool tick = std::abs (p.getRed() - fill.getRed()) > 6 || std::abs (p.getGreen() - fill.getGreen()) > 6
                              || std::abs (p.getBlue() - fill.getBlue()) > 6;

            if (tick && ! inRun)
                ++runs;

            // Counting runs instead of pixels makes a tick that is smeared over two columns count
            // once.
            inRun = tick;
        }

        EXPECT_EQ (runs, c.interiorTicks);
    }
}

// A finger's circle: radius 4 + 7 without a size, else its size x 9 (at most 12) + 7, found by its white outline.
TEST_F (TrackpadPanelGestures, AFingersCircleGrowsWithItsSizeUpToTwelvePlusSeven)
{
    panel.layout.regions = { tpPanelRegion (2, 0.0f, 0.0f, 1.0f, 1.0f) };
    panel.selectedRegion = 1;
    engine.setLayout (panel.layout);

    struct FingerCase
    {
        float size;
        int radius;
    };

    int id = 1;

    // A size of 0 is treated like no size, 4 + 7 = 11. Size 1 gives 9 + 7 = 16, and size 2 would
    // give 18 but stops at 12, so 19.
    for (const auto c :
         { FingerCase { -1.0f, 11 }, FingerCase { 0.0f, 11 }, FingerCase { 1.0f, 16 }, FingerCase { 2.0f, 19 } })
    {
        SCOPED_TRACE (c.size);
        tp::Frame frame;
        frame.count = 1;
        // A new id makes each case a new finger, not a movement of the last one.
        frame.touches[0] = { id++, 0.5f, 0.5f, c.size, -1.0f };
        engine.processTouchFrame (frame);
        ASSERT_EQ (engine.getTouchSnapshots().size(), 1u);
        const auto image = paintPanel();

        // Leftwards from the centre (12 + 192, 60 + 120): the first near-white pixel is the outline
        int found = -1;

        for (int d = 1; d < 40 && found < 0; ++d)
        {
            const auto p = image.getPixelAt (204 - d, 180);

            // The darkest channel has to be bright, so a strong colour with one low channel does
            // not pass for the white outline.
            if (std::min ({ p.getRed(), p.getGreen(), p.getBlue() }) > 150)
                found = d;
        }

        // Antialiasing can put the first bright pixel one off the exact radius.
        EXPECT_NEAR (found, c.radius, 1);
        // An empty frame lifts the finger; otherwise the next case would not start from an empty
        // pad.
        frame.count = 0;
        engine.processTouchFrame (frame);
    }
}

} // namespace

// The panel's arrows, crosses and the routes' arrows are drawn, not the UI font's missing-glyph boxes: the layout
// button's "▾", the close "✕", the kind button's "▾", a route's "✕" and "→"
TEST_F (TrackpadPanelGestures, ItsSymbolsAreDrawnNotMissingGlyphBoxes)
{
    panel.layout.regions.push_back (tpPanelRegion (2, 0.0f, 0.0f, 1.0f, 1.0f));
    // The route's cross and arrow are drawn in its row, so without a route two of the symbols
    // could not be fully checked.
    ASSERT_TRUE (click (11, 0)); // a route
    ASSERT_EQ (panel.layout.regions[0].routes.size(), 1u);

    juce::Image image (juce::Image::ARGB, 640, 420, true);
    testsupport::GlyphRecorder recorder (image);
    {
        juce::Graphics g (recorder);
        panel.paint (g);
    }

    const auto glyphs = recorder.getGlyphs();
    EXPECT_TRUE (testsupport::missingGlyphsOf (glyphs).isEmpty())
        << testsupport::missingGlyphsOf (glyphs).joinIntoString (", ");

    // An empty list of missing glyphs would also result if a symbol were not drawn at all, so each
    // one has to be found among the recorded glyphs as well.
    for (const juce::juce_wchar symbol : { 0x25BE, 0x2715, 0x2192 })
        EXPECT_TRUE (std::any_of (glyphs.begin(), glyphs.end(),
                                  [symbol] (const testsupport::DrawnGlyph& glyph)
                                  { return glyph.character == symbol; }))
            << "U+" << juce::String::toHexString ((int) symbol);
}
