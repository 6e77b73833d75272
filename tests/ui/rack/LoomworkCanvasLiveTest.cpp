/*
 * Checks that a canvas takes small live updates to a card, such as control values, pad names or
 * held notes, without a new model. The fixture builds two full cards and a clock that stands
 * still, and paints the canvas to images. A snapshot of a card's fields and a pixel comparison of
 * two paints show whether an update changed just the named field and stayed within its card.
 * Further cases check that updates which alter a card's shape are refused and leave it as it was,
 * and that levels and line flow are kept apart from the card data.
 */
#include "ui/rack/canvas/LoomworkCanvas.h"

#include "support/GuiTestHelpers.h"
#include "ui/rack/canvas/LoomworkCanvasWires.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace loomworkcanvaslivetest
{
namespace
{
using Canvas = LoomworkCanvas;

/** A card with something of every live kind: controls, a panel, copy cells, pads, output labels and a zone face. */
Canvas::Card liveCard (const juce::String& id, float x, float y)
{
    Canvas::Card c;
    c.id = c.name = id;
    c.title = "LIVE";
    c.x = x;
    c.y = y;
    c.inputs.push_back ({ "NOTES", Canvas::notesKind });
    c.outputs.push_back ({ "AUDIO", Canvas::audioKind });
    c.outputs.push_back ({ "MORE OUTPUTS", Canvas::audioKind });
    // Counts matter more than contents: the setters take an update in place only if it keeps 2
    // controls, 3 cells and 2 pads, so the cases below have to match these sizes.
    c.rows.resize (2);
    c.rows[0].label = "MIX";
    c.rows[0].value = "50%";
    c.rows[0].mix = true;
    c.rows[1].label = "BYPASS";
    c.rows[1].toggle = true;
    c.monitor.kind = 2;
    c.monitor.traces = { { 0.1f, 0.2f } };
    c.copies = 3;
    c.cells = { 60, 62, 64 };
    c.cellOn = { false, false, false };
    c.cellDim = { false, false, false };
    c.hasPads = true;
    c.pads.resize (2);
    c.pads[0].name = "Kick";
    c.pads[1].name = "Snare";
    return c;
}

/** The fields a live update may touch, so that a case can tell which of them moved. */
struct LiveFields
{
    // Copies, not references, because the canvas's card changes under the setters and the old
    // values are needed for comparison.
    std::vector<Canvas::Row> rows;
    Canvas::Monitor monitor;
    std::vector<int> cells, notes;
    std::vector<bool> cellOn, cellDim;
    std::vector<juce::String> pads, outputs;

    explicit LiveFields (const Canvas::Card& c)
        : rows (c.rows)
        , monitor (c.monitor)
        , cells (c.cells)
        , notes (c.noteModule.soundingNotes)
        , cellOn (c.cellOn)
        , cellDim (c.cellDim)
    {
        // Folds a pad into one string, for example Clap ffffa500 coloured, so one comparison
        // covers name, colour and flag.
        for (const auto& p : c.pads)
            pads.push_back (p.name + " " + p.colour.toString() + (p.coloured ? " coloured" : ""));

        for (const auto& p : c.outputs)
            outputs.push_back (p.name);
    }

    /** The names of the fields that differ. */
    std::set<std::string> diff (const LiveFields& o) const
    {
        std::set<std::string> names;
        const auto add = [&names] (bool differs, const char* name)
        {
            if (differs)
                names.insert (name);
        };
        add (rows != o.rows, "controls");
        add (monitor != o.monitor, "panel");
        add (cells != o.cells || cellOn != o.cellOn || cellDim != o.cellDim, "cells");
        add (pads != o.pads, "pads");
        add (outputs != o.outputs, "outputs");
        add (notes != o.notes, "held notes");
        return names;
    }
};

/** The smallest rectangle holding every pixel that differs between two paints. */
juce::Rectangle<int> changedArea (const juce::Image& a, const juce::Image& b)
{
    juce::Rectangle<int> area;

    // Both images must have the same size, as the loops run over the first. Differences at (3, 5)
    // and (10, 7) give x 3, y 5, width 8 and height 3; identical images give an empty rectangle.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                      : area.getUnion (juce::Rectangle<int> (x, y, 1, 1));

    return area;
}

/** Two live cards side by side on a shown canvas, the first of them a zone card. */
struct Live : ::testing::Test
{
    Canvas canvas;
    // The time the canvas reads through nowMs. It moves only when a test changes it, so drawing
    // that depends on time cannot differ between two paints.
    double now = 10000.0;

    void SetUp() override
    {
        canvas.nowMs = [this] { return now; };
        canvas.setSize (900, 500);
        auto zone = liveCard ("Z1", 0, 0);
        // Kind 3 is what makes this a zone card that takes held notes; card B keeps the default
        // kind.
        zone.noteModule.kind = 3;
        zone.noteModule.layout.id = 1;
        zone.noteModule.layout.leaves = { { 0, 127, 1, 127 } };
        zone.noteModule.layout.leafZone = { 0 };
        zone.noteModule.layout.zones = { { 0 } };
        zone.noteModule.groupColours = { juce::Colours::orange };
        canvas.setModel ({ zone, liveCard ("B", 420, 40) }, {});
        canvas.setView (1.0f, { 10.0f, 10.0f });
    }

    juce::Image paint() { return testsupport::paintComponent (canvas); }

    /** A card's area on screen as the canvas repaints it. */
    juce::Rectangle<int> screenArea (const juce::String& id) const
    {
        const auto& c = *canvas.findCard (id);
        const auto topLeft = canvas.toScreen ({ c.x, c.y });
        // The margin grows with the zoom except for 2 fixed pixels: at zoom 1 it is 14 + 2 = 16 px
        // on each side. Rounding outwards keeps partly covered edge pixels inside.
        return juce::Rectangle<float> (topLeft.x, topLeft.y, c.width * canvas.getZoom(),
                                       LoomworkCardGeometry::cardHeight (c) * canvas.getZoom())
            .expanded (14.0f * canvas.getZoom() + 2.0f)
            .getSmallestIntegerContainer();
    }
};

struct SetterCase
{
    const char* name;
    // Has to be spelled as in LiveFields::diff, whose result the test compares with it.
    const char* changes; ///< the one field the setter names
    const char* card;
    // Returns whether the canvas took the update; setters whose result is not used are wrapped to
    // return true.
    std::function<bool (Canvas&, const Canvas::Card&)> set;
};

// New values are derived from the card as it stands and keep its counts, so applying a case a
// second time gives the same values again.
std::vector<SetterCase> setterCases()
{
    return {
        { "controls", "controls", "B",
          [] (Canvas& c, const Canvas::Card& card)
          {
              auto rows = card.rows;
              rows[0].value = "75%";
              rows[0].level = 0.75f;
              return c.setCardControls (card.id, rows);
          } },
        { "panel", "panel", "B",
          [] (Canvas& c, const Canvas::Card& card)
          {
              auto panel = card.monitor;
              // The trace grows from two points to three, which still counts as a live change
              // since the panel's kind stays the same.
              panel.traces = { { 0.9f, -0.4f, 0.3f } };
              return c.setCardPanel (card.id, panel);
          } },
        { "copy cells", "cells", "B",
          [] (Canvas& c, const Canvas::Card& card) {
              return c.setCardCells (card.id, { 60, 67, 64 }, { false, true, false }, card.cellDim);
          } },
        { "pads", "pads", "B",
          [] (Canvas& c, const Canvas::Card& card)
          {
              auto pads = card.pads;
              pads[1].name = "Clap";
              pads[1].colour = juce::Colours::orange;
              pads[1].coloured = true;
              return c.setCardPads (card.id, card.hasPads, card.padsExpanded, pads);
          } },
        { "output label", "outputs", "B",
          [] (Canvas& c, const Canvas::Card& card)
          {
              c.setCardOutputLabel (card.id, 1, "MORE OUTPUTS (3)");
              return true;
          } },
        { "held notes", "held notes", "Z1",
          [] (Canvas& c, const Canvas::Card& card)
          {
              // Packs two numbers into one int: 60 in the low eight bits and 100 above them, 25660
              // in all.
              c.setCardHeldNotes (card.id, { 60 + 256 * 100 });
              return true;
          } },
    };
}
} // namespace

TEST_F (Live, EachSetterChangesOnlyWhatItNamesAndRepaintsOnlyThatCard)
{
    for (const auto& c : setterCases())
    {
        // Runs again for each case so that one setter's change does not carry over into the next;
        // GoogleTest has already called it once before the body.
        SetUp();
        // This paint is thrown away, so that anything the canvas sets up while painting is in
        // place before the reference image is taken.
        paint();
        const auto before = paint();
        const juce::String id (c.card), otherId (id == "B" ? "Z1" : "B");
        const auto* card = canvas.findCard (id);
        const LiveFields old (*card);
        const auto bounds = card->getBounds();
        const LiveFields otherOld (*canvas.findCard (otherId));

        ASSERT_TRUE (c.set (canvas, *card)) << c.name;

        // Looked up again so that the checks do not rest on a pointer taken before the update.
        card = canvas.findCard (id);
        EXPECT_EQ (old.diff (LiveFields (*card)), std::set<std::string> { c.changes }) << c.name;
        EXPECT_TRUE (otherOld.diff (LiveFields (*canvas.findCard (otherId))).empty()) << c.name;
        EXPECT_EQ (card->getBounds(), bounds) << c.name << ": no relayout";

        const auto after = paint();
        const auto changed = changedArea (before, after);
        EXPECT_FALSE (changed.isEmpty()) << c.name;
        EXPECT_TRUE (screenArea (id).contains (changed)) << c.name << ": " << changed.toString();

        // The same values again change nothing and repaint nothing
        ASSERT_TRUE (c.set (canvas, *card)) << c.name;
        EXPECT_TRUE (changedArea (after, paint()).isEmpty()) << c.name;
    }
}

TEST_F (Live, ASetterAsksForARebuildWhenTheCardsShapeChanged)
{
    // A copy, so it remains the untouched reference while the cases run one after another on the
    // same canvas.
    const auto card = *canvas.findCard ("Z1");
    auto otherPanel = card.monitor;
    otherPanel.kind = 4;
    auto morePads = card.pads;
    morePads.emplace_back();

    const std::pair<const char*, std::function<bool()>> cases[] = {
        { "one control more", [&] { return canvas.setCardControls ("Z1", std::vector<Canvas::Row> (3)); } },
        { "another panel kind", [&] { return canvas.setCardPanel ("Z1", otherPanel); } },
        { "one copy fewer",
          [&] {
              return canvas.setCardCells ("Z1", { 60, 62 }, { true, true }, { false, false });
          } },
        { "a pad more", [&] { return canvas.setCardPads ("Z1", true, false, morePads); } },
        { "pads expanded", [&] { return canvas.setCardPads ("Z1", true, true, card.pads); } },
        { "pads hidden", [&] { return canvas.setCardPads ("Z1", false, false, card.pads); } },
    };

    for (const auto& [name, set] : cases)
    {
        // False tells the caller that a rebuild is needed; the card's live fields must then be as
        // before, not half updated.
        EXPECT_FALSE (set()) << name;
        EXPECT_TRUE (LiveFields (card).diff (LiveFields (*canvas.findCard ("Z1"))).empty()) << name << " changed it";
    }

    // An id that names no card changes nothing and needs no rebuild
    EXPECT_TRUE (canvas.setCardCells ("missing", {}, {}, {}));
    EXPECT_TRUE (canvas.setCardPads ("missing", false, false, {}));
    canvas.setCardOutputLabel ("missing", 0, "x");
    // Z1 has outputs 0 and 1, so port 7 is out of range and is ignored.
    canvas.setCardOutputLabel ("Z1", 7, "x");
    EXPECT_TRUE (LiveFields (card).diff (LiveFields (*canvas.findCard ("Z1"))).empty());
}

TEST_F (Live, HeldNotesReachZoneCardsOnly)
{
    canvas.setCardHeldNotes ("Z1", { 64 + 256 * 90 });
    canvas.setCardHeldNotes ("B", { 64 + 256 * 90 }); // a face of another kind keeps what its build gave it

    EXPECT_EQ (canvas.findCard ("Z1")->noteModule.soundingNotes, std::vector<int> { 64 + 256 * 90 });
    EXPECT_TRUE (canvas.findCard ("B")->noteModule.soundingNotes.empty());
}

TEST_F (Live, LevelsFlashesAndLineFlowsMoveWithoutTouchingTheCards)
{
    const auto boundsBefore = canvas.findCard ("B")->getBounds();
    const LiveFields fieldsBefore (*canvas.findCard ("B"));

    canvas.setCardActivity ("B", 0.8f, true, true);
    canvas.setCardLineFlow ("B", { 0.0f, 0.5f, 0.0f, 0.2f, 0.0f });

    // The model has no links, yet the state exists: it is found by card id once an update has
    // come.
    const auto* flow = canvas.getWires().getFlowState ("B");
    ASSERT_NE (flow, nullptr);
    EXPECT_FLOAT_EQ (flow->glow, 0.8f);
    EXPECT_EQ (flow->step, 9);
    EXPECT_EQ (flow->lastNoteMs, now);
    EXPECT_TRUE (flow->playing);
    EXPECT_FLOAT_EQ (flow->speeds[0], 260.0f);
    EXPECT_FLOAT_EQ (flow->speeds[2], 30.0f);

    // A falling level eases down; playing without a new note keeps the flash time
    now += 50.0;
    canvas.setCardActivity ("B", 0.0f, false, false);
    // A rise is taken at once, as the 0.8 above shows, but a fall to 0 keeps 0.6 of the old value:
    // 0.6 * 0.8 = 0.48.
    EXPECT_FLOAT_EQ (canvas.getWires().getFlowState ("B")->glow, 0.6f * 0.8f);
    EXPECT_EQ (canvas.getWires().getFlowState ("B")->lastNoteMs, now - 50.0);
    EXPECT_FALSE (canvas.getWires().getFlowState ("B")->playing);

    EXPECT_EQ (canvas.findCard ("B")->getBounds(), boundsBefore);
    EXPECT_TRUE (fieldsBefore.diff (LiveFields (*canvas.findCard ("B"))).empty());
}
} // namespace loomworkcanvaslivetest
