/*
 * Tests the Layers card of the roll: the ghost notes of other patterns, the rows for other
 * instances, merging by drag, and the edit and synth links. A stub layer source stands in for the
 * processor, and the tests set its fields to arrange a case and read them back to see what the
 * panel did. Painting the card fills the areas that presses are aimed at, so a test opens the
 * card, paints it and then presses. An instance row's grip and buttons are read after a move over
 * that row and a second paint.
 */
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/RollExtensionTestSupport.h"

#include "engine/settings/ThemeManager.h"
#include "model/arrangement/Arrangement.h"
#include "processor/plugin/shell/InstanceRegistry.h"
#include "processor/plugin/sides/RollLayerSource.h"
#include "ui/roll/design/LayerSwatchGrid.h"
#include "ui/roll/document/RollStates.h"
#include "ui/roll/panels/RollLayersPanel.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollPointerRouter.h"

#include <cmath>
#include <memory>
#include <utility>

using namespace velmora::ui;
using velmora::processor::InstanceRegistry;

namespace
{
// Builds a note from the three values that matter here. The link fields and the rest keep their
// defaults.
NoteData layersNote (int pitch, double start, double length)
{
    NoteData n;
    n.pitch = pitch;
    n.start = start;
    n.length = length;
    return n;
}

/** The processor's side for the Layers card: an arrangement, a private registry and the ghost settings. */
struct StubLayerSource : velmora::processor::RollLayerSource
{
    // Belongs to this stub alone, so instances registered by one test do not show up in another.
    InstanceRegistry registry;
    Arrangement arrangement;
    int currentPattern = 0;
    // 0 is the Song mode, which follows the clips, 1 shows the ghosts without needing a clip, and
    // 2 shows none.
    int ghostMode = 0;
    std::set<int> hidden;
    bool standalone = false;
    // Counts the calls to arrangementEdited, so a test can tell a real change from a request that
    // changed nothing.
    int edits = 0;
    // Its address serves as this instance's id. The number stored in it is not used.
    int selfTag = 0;

    InstanceRegistry& getRegistry() override { return registry; }
    Id getInstanceId() const override { return &selfTag; }
    bool isStandaloneBuild() const override { return standalone; }
    Arrangement& getArrangement() override { return arrangement; }
    int getCurrentPatternId() const override { return currentPattern; }
    void arrangementEdited() override { ++edits; }
    int getGhostMode() const override { return ghostMode; }
    void setGhostMode (int mode) override { ghostMode = mode; }
    std::set<int> getGhostHiddenPatterns() const override { return hidden; }
    void setGhostHiddenPatterns (const std::set<int>& ids) override { hidden = ids; }
    // Null means no link: the roll edits its own notes and plays its own synth.
    Id linkTarget = nullptr, synthSource = nullptr;
    // The first flag makes link requests fail until the test clears it. The second records that a
    // refusal has happened and has not been collected yet.
    bool refuseNextLink = false, refused = false;
    int restores = 0;

    Id getLinkEditTarget() const override { return linkTarget; }
    Id getSynthSource() const override { return synthSource; }
    // A refusal leaves the target as it was and is merely noted. The casts give both arms of the
    // conditional the same type, void.
    void startLinkEdit (Id other) override { refuseNextLink ? (void) (refused = true) : (void) (linkTarget = other); }
    void stopLinkEdit() override { linkTarget = nullptr; }
    void useOtherSynth (Id other) override { refuseNextLink ? (void) (refused = true) : (void) (synthSource = other); }
    void restoreOwnSynth() override
    {
        // The counter separates an explicit restore from a source that was null all along.
        synthSource = nullptr;
        ++restores;
    }
    // Reads and clears the flag in one step, so a refusal is reported once and not again on the
    // next call.
    bool takeRefusedLink() override { return std::exchange (refused, false); }
    void pushLinkEditBack() override {}
    NoteSequence::NoteList getOwnNotesBackup() const override { return {}; }
    void setInstanceDisplayName (const juce::String&) override {}
};

// Hands the stub to the roll in place of a processor. The fixture reaches the same object through
// host.layers.
struct LayersRollHost : StubRollHost
{
    StubLayerSource layers;
    velmora::processor::RollLayerSource* getLayerSource() override { return &layers; }
};

/** A registered stand-in instance with a fixed list of notes. */
struct OtherInstance
{
    int tag = 0;
    std::vector<NoteData> notes;

    // The object's address is its id, and the second callback reads notes through this pointer.
    // The instance must therefore stay where it is for as long as the registry may call it. The
    // notes are returned as a copy.
    void registerIn (InstanceRegistry& registry)
    {
        registry.registerInstance (
            this, [] { return (std::uint64_t) 1; }, [this] { return notes; });
    }
};

class RollLayersPanelTest : public RollWithHostFixture<LayersRollHost>
{
protected:
    // The base set-up comes first because the roll and the host are used right after it. The
    // arrangement ends up with three patterns: the default one at index 0, Open at 1 and Bass at
    // 2. Open is the current one, so the other two can give ghosts. This instance is registered as
    // well, with no notes, so the panel has to leave it out of the rows for others.
    void SetUp() override
    {
        RollWithHostFixture::SetUp();
        setKnownView (roll);
        auto& a = source().arrangement;
        a.clear (4.0);
        open = &a.addPattern ("Open", 8.0);
        other = &a.addPattern ("Bass", 8.0);
        source().currentPattern = open->id;
        source().registry.registerInstance (
            &source().selfTag, [] { return (std::uint64_t) 1; }, [] { return std::vector<NoteData>(); });
    }

    StubLayerSource& source() { return host.layers; }
    RollLayersPanel& panel() { return roll.getPanels().getLayersPanel(); }

    // Draws the card into a throwaway image. What counts is the side effect: the panel records the
    // rectangles of its rows, swatches, grips and buttons, which stay out of date until the next
    // paint.
    void paintCard()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        panel().drawLinkPanel (g);
    }

    // Both point at patterns in the stub's arrangement. A test that erases a pattern must not use
    // its pointer afterwards.
    Pattern* open = nullptr;
    Pattern* other = nullptr;
};
} // namespace

TEST_F (RollLayersPanelTest, SignatureChangesWithWhatTheGhostsShowAndNotOnARepaint)
{
    auto& a = source().arrangement;
    auto& track = a.tracks.front();
    // Bass plays on the first track from beat 0 to 4, so the colour, mute, clip and note changes
    // below all concern something the ghosts depend on.
    a.addClip (track, other->id, 0.0, 4.0);
    const auto first = panel().patternGhostSignature();
    EXPECT_NE (first, 0u);
    EXPECT_EQ (panel().patternGhostSignature(), first) << "asking again changes nothing";

    struct Case
    {
        const char* what;
        std::function<void()> change;
    };

    // The changes pile up: the track is still muted when the clip moves, and so on. Each signature
    // is compared with the one just before it, not with the first.
    const Case cases[] = {
        { "colour", [&] { other->colour = (int) 0xff112233; } },
        { "mute", [&] { track.muted = true; } },
        { "clip move", [&] { track.clips.front().start = 2.0; } },
        { "notes", [&] { other->sequence->addNote (layersNote (60, 0.0, 1.0)); } },
        { "ghost mode", [&] { source().ghostMode = 1; } },
        { "hidden pattern", [&] { source().hidden = { other->id }; } },
    };

    auto before = first;

    for (const auto& c : cases)
    {
        c.change();
        const auto after = panel().patternGhostSignature();
        EXPECT_NE (after, before) << c.what;
        // The lowest bit is set in each signature, so none of them can come out as 0.
        EXPECT_EQ (after & 1u, 1u) << c.what;
        before = after;
    }
}

TEST_F (RollLayersPanelTest, SongAndBeatsGhostsFollowTheClips)
{
    auto& a = source().arrangement;
    // Two notes in Bass, one over beats 0 to 1 and one over 3 to 6. The second is long enough to
    // be cut by a clip later on.
    other->sequence->addNote (layersNote (50, 0.0, 1.0));
    other->sequence->addNote (layersNote (52, 3.0, 3.0));

    // No clip of the open pattern at the origin: the Song mode gives the Beats result
    auto beats = panel().collectPatternGhostNotes();
    // Both notes come back at their own positions in the pattern, with no clip to shift or cut
    // them.
    ASSERT_EQ (beats.size(), 2u);
    EXPECT_DOUBLE_EQ (beats[1].note.start, 3.0);
    EXPECT_EQ (beats[0].name, "Bass");

    // The open pattern at 0..8 and the other pattern's clip at 2 for 2 beats with content offset 0
    a.addClip (a.tracks.front(), open->id, 0.0, 8.0);
    auto& second = a.addTrack ("B");
    a.addClip (second, other->id, 2.0, 2.0);
    auto song = panel().collectPatternGhostNotes();
    // The clip covers beats 2 to 4. The note at 0 lands on 2 and is kept. The note at 3 would land
    // on 5, past the end.
    ASSERT_EQ (song.size(), 1u) << "the note at beat 3 starts after the clip ends";
    EXPECT_DOUBLE_EQ (song[0].note.start, 2.0);
    EXPECT_DOUBLE_EQ (song[0].note.length, 1.0);

    // A clip that starts inside the pattern: notes starting before the segment are skipped, ghosts cut at the end
    second.clips.front().patternOffset = 1.0;
    // With an offset of 1 a note lands at 2 + start - 1. The first would fall on 1, before the
    // clip, and the second on 4, exactly at its end, which already counts as outside.
    song = panel().collectPatternGhostNotes();
    ASSERT_EQ (song.size(), 0u) << "the note at 0 starts before the pass; the one at 3 starts after the clip";
    // The clip now ends at 5. The second note starts at 4 with a length of 3 and keeps 1 beat of
    // it.
    second.clips.front().length = 3.0;
    song = panel().collectPatternGhostNotes();
    ASSERT_EQ (song.size(), 1u);
    EXPECT_DOUBLE_EQ (song[0].note.start, 4.0);
    EXPECT_DOUBLE_EQ (song[0].note.length, 1.0) << "cut at the clip's end";

    // Mode 2 gives no ghosts, although the clip still has a note to show.
    source().ghostMode = 2;
    EXPECT_TRUE (panel().collectPatternGhostNotes().empty());
    source().ghostMode = 1;
    // Bass is the one pattern with notes, so hiding it must leave nothing even in a mode that
    // shows ghosts.
    source().hidden = { other->id };
    EXPECT_TRUE (panel().collectPatternGhostNotes().empty());
}

TEST_F (RollLayersPanelTest, OnePatternShowsNoGhostsAndPaletteIndexNineIsAmber)
{
    auto& a = source().arrangement;
    // Index 2 is Bass. The pointer is cleared along with it, since its pattern no longer exists.
    a.patterns.erase (a.patterns.begin() + 2);
    other = nullptr;
    source().ghostMode = 1;
    ASSERT_EQ (a.patterns.size(), 2u);
    // Removes the default pattern too, which leaves the open one alone. A pattern is never its own
    // ghost.
    a.patterns.erase (a.patterns.begin());
    EXPECT_TRUE (panel().collectPatternGhostNotes().empty());

    Pattern uncoloured (5);
    // Without a colour of its own the pattern takes the palette entry for the index. Once it has
    // one, that colour wins and the same index no longer matters.
    EXPECT_EQ (patternGhostColour (uncoloured, 9), 0xfffbbf24u);
    uncoloured.colour = (int) 0xff010203;
    EXPECT_EQ (patternGhostColour (uncoloured, 9), 0xff010203u);
}

TEST_F (RollLayersPanelTest, NewInstancesStartHiddenAndTheChoiceSurvivesANewRoll)
{
    OtherInstance b, c;
    // Registered after the roll was built, so the panel first meets it while painting the card.
    b.registerIn (source().registry);
    roll.getPointerRouter().getHeaderStripPresses().linkPanelOpen = true;
    paintCard();
    ASSERT_EQ (panel().getAreas().instanceRows.size(), 1u);
    EXPECT_EQ (panel().getHiddenInstances(), std::set<const void*> { &b }) << "a second instance appears hidden";

    // Opening its eye shows it and is kept in the registry
    const auto row = panel().getAreas().instanceRows.front().row;
    // Sixty pixels left of the row's middle, on the part that shows or hides the instance. Press
    // and release go through the component tree, as real mouse events do.
    testsupport::treeMouseDown (roll, testsupport::mouseEventAt (roll, row.getCentre().translated (-60.0f, 0.0f)));
    testsupport::treeMouseUp (roll, testsupport::mouseEventAt (roll, row.getCentre().translated (-60.0f, 0.0f)));
    EXPECT_TRUE (panel().getHiddenInstances().empty());

    // Registered after the choice for the first instance was made, so nothing has been stored
    // about this one.
    c.registerIn (source().registry);
    // A second editor on the same store and host has no memory of the first one's panel. What it
    // knows about hidden instances can only come from the registry.
    PianoRollEditor reopened { store };
    reopened.setRollHost (&host);
    reopened.setSize (1046, 588);
    reopened.getPanels().getLayersPanel().loadHiddenInstances();
    EXPECT_EQ (reopened.getPanels().getLayersPanel().getHiddenInstances(), std::set<const void*> { &c })
        << "the shown instance stays shown, the third one starts hidden";
    // Detaches the host before the local editor is destroyed.
    reopened.setRollHost (nullptr);
}

TEST_F (RollLayersPanelTest, PatternRowsToggleTheHiddenSet)
{
    roll.getPointerRouter().getHeaderStripPresses().linkPanelOpen = true;
    paintCard();
    const auto& rows = panel().getAreas().patternRows;
    ASSERT_EQ (rows.size(), 2u) << "the default pattern and Bass; the open one is not listed";
    ASSERT_EQ (rows[1].patternId, other->id);
    // Forty pixels right of the row's middle, where a press toggles the pattern. A press on its
    // swatch opens the colour grid instead.
    const auto row = rows[1].area.getCentre().translated (40.0f, 0.0f);
    EXPECT_TRUE (panel().handleLayersPatternPress (row.x, row.y));
    EXPECT_EQ (source().hidden, std::set<int> { other->id });
    // The same press again takes the id back out, so the set is empty and not merely changed.
    EXPECT_TRUE (panel().handleLayersPatternPress (row.x, row.y));
    EXPECT_TRUE (source().hidden.empty());
    // A point on none of the rows is not taken, and the caller can pass the press on.
    EXPECT_FALSE (panel().handleLayersPatternPress (1.0f, 1.0f));
}

TEST_F (RollLayersPanelTest, APatternSwatchOpensTheColourGridWhosePickSetsThePatternColourOnce)
{
    roll.getPointerRouter().getHeaderStripPresses().linkPanelOpen = true;
    paintCard();
    const auto& swatches = panel().getAreas().patternSwatches;
    ASSERT_EQ (swatches.size(), 2u);
    ASSERT_EQ (swatches[1].patternId, other->id);
    // The middle of the swatch, copied as a point, so later paints cannot move it.
    const auto chip = swatches[1].area.getCentre();
    ASSERT_TRUE (panel().handleLayersPatternPress (chip.x, chip.y));

    // The grid comes up in a call-out box of its own
    LayerSwatchGrid* grid = nullptr;

    // The box appears once messages have run, so the loop dispatches them for 10 ms at a time and
    // then searches the desktop's call-out boxes for the grid. It gives up after 50 rounds, and
    // the assertion below then fails instead of the test hanging.
    for (int i = 0; i < 50 && grid == nullptr; ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        for (int c = 0; c < juce::Desktop::getInstance().getNumComponents() && grid == nullptr; ++c)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (juce::Desktop::getInstance().getComponent (c)))
                for (auto* child : box->getChildren())
                    if (auto* found = dynamic_cast<LayerSwatchGrid*> (child))
                        grid = found;
    }

    ASSERT_NE (grid, nullptr);
    EXPECT_EQ (grid->getWidth(), 150);
    EXPECT_EQ (grid->getHeight(), 74);

    // The gap between two swatches picks nothing and leaves the box open
    grid->mouseUp (testsupport::mouseEventAt (*grid, { 23.0f, 10.0f }));
    EXPECT_EQ (other->colour, 0);
    EXPECT_EQ (source().edits, 0);

    // A swatch sets the colour, then the box goes
    juce::Component::SafePointer<juce::Component> alive (grid);
    // The fourth swatch starts at 26 * 3 = 78, so x 88 falls inside it and picks index 3.
    grid->mouseUp (testsupport::mouseEventAt (*grid, { 26.0f * 3 + 10.0f, 10.0f }));
    EXPECT_EQ ((std::uint32_t) other->colour, LayerSwatchGrid::swatchColours[3]);
    EXPECT_EQ (source().edits, 1);

    // The box is deleted through the message loop, not during the click. The safe pointer turns
    // null at that moment, while the plain grid pointer must not be used any more.
    for (int i = 0; i < 50 && alive != nullptr; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_EQ (alive, nullptr);

    // The colour it already has changes nothing; Auto is 0; a pattern that is gone changes nothing
    EXPECT_FALSE (panel().setGhostPatternColour (other->id, LayerSwatchGrid::swatchColours[3]));
    EXPECT_EQ (source().edits, 1);
    EXPECT_TRUE (panel().setGhostPatternColour (other->id, 0));
    EXPECT_EQ (other->colour, 0);
    EXPECT_FALSE (panel().setGhostPatternColour (9999, LayerSwatchGrid::swatchColours[0]));
    // Two edits in all: the pick and the return to Auto. The repeated colour and the unknown id
    // 9999 were refused without being counted.
    EXPECT_EQ (source().edits, 2);
}

TEST_F (RollLayersPanelTest, GripDragMergesTheNotesAsOneUndoWithLinksRemapped)
{
    OtherInstance b;

    // Five notes, pitches 60 to 64, starting on beats 0 to 4.
    for (int i = 0; i < 5; ++i)
        b.notes.push_back (layersNote (60 + i, (double) i, 1.0));

    // The second note is attached to the first through the shared key 7. The merge has to carry
    // this relation over to the copies.
    b.notes[0].attachKey = 7;
    b.notes[1].attachedTo = 7;
    b.registerIn (source().registry);

    auto& header = roll.getPointerRouter().getHeaderStripPresses();
    header.linkPanelOpen = true;
    paintCard();
    ASSERT_EQ (panel().getAreas().instanceRows.size(), 1u);
    const auto row = panel().getAreas().instanceRows.front().row;
    // The grip belongs to the hovered row, so the pointer moves there and the card is painted
    // again before the grip is read.
    panel().move (row.getCentre());
    paintCard();
    const auto grip = panel().getAreas().instanceRows.front().grip;
    ASSERT_FALSE (grip.isEmpty());

    // Taken before the drag, so the difference shows how many undo steps the whole gesture added.
    const int undoBefore = store.undoDepth();
    const juce::Point<float> drop (300.0f, 300.0f);
    testsupport::treeMouseDown (roll, testsupport::mouseEventAt (roll, grip.getCentre()));
    EXPECT_TRUE (panel().isLinkDragActive());
    EXPECT_FALSE (header.linkPanelOpen) << "the card closes when the drag starts";
    // The drag and the release also carry the point where the grip was pressed.
    testsupport::treeMouseDrag (roll, testsupport::mouseEventAt (roll, drop, grip.getCentre()));
    testsupport::treeMouseUp (roll, testsupport::mouseEventAt (roll, drop, grip.getCentre()));

    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 5u);
    // Five notes arrive but the depth grows by one, so a single undo takes them all back.
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);

    for (int i = 0; i < 5; ++i)
    {
        // The copies keep their own pitch and beat. Where in the note area they are dropped does
        // not shift them.
        EXPECT_EQ (notes[(size_t) i].pitch, 60 + i);
        EXPECT_DOUBLE_EQ (notes[(size_t) i].start, (double) i);
    }

    // The copied key may differ from 7. It has to be set, and the second copy has to name the
    // first copy's key.
    EXPECT_NE (notes[0].attachKey, 0);
    EXPECT_EQ (notes[1].attachedTo, notes[0].attachKey) << "linked notes stay linked among the copies";

    store.undo();
    EXPECT_TRUE (store.copyNotes().empty());
}

TEST_F (RollLayersPanelTest, DroppingOutsideTheNoteAreaAddsNothing)
{
    OtherInstance b;
    b.notes.push_back (layersNote (60, 0.0, 1.0));
    b.registerIn (source().registry);
    // Starts the drag directly, without the card or a grip. The instance's address is its id, and
    // its notes are already fetched at this point.
    panel().startLinkDrag (&b, { 900.0f, 200.0f });
    ASSERT_EQ (panel().getDraggedNotes().size(), 1u);
    // The release is taken because a drag was under way, yet it adds no note. The drag ends all
    // the same.
    EXPECT_TRUE (panel().release ({ 10.0f, 300.0f })) << "on the keyboard";
    EXPECT_TRUE (store.copyNotes().empty());
    EXPECT_FALSE (panel().isLinkDragActive());
}

TEST_F (RollLayersPanelTest, StandaloneWithOnePatternHasNoCardAndNoButton)
{
    source().standalone = true;
    // All the patterns of the fixture are still there, so a standalone build has something to list
    // even without other instances.
    EXPECT_TRUE (panel().isLayersPanelAvailable()) << "two patterns";
    auto& a = source().arrangement;
    // Resizing drops Bass, and the erase then drops Open. The default pattern is the one that
    // remains.
    a.patterns.resize (2);
    a.patterns.erase (a.patterns.begin() + 1);
    ASSERT_EQ (a.patterns.size(), 1u);
    EXPECT_FALSE (panel().isLayersPanelAvailable());

    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    panel().drawLayersButton (g, { 900.0f, 500.0f, 24.0f, 24.0f });
    // Drawing the button has to leave its press area empty, so that a press at that place finds no
    // button.
    EXPECT_TRUE (roll.getPointerRouter().getHeaderStripPresses().areas.layers.isEmpty());
}

TEST_F (RollLayersPanelTest, VisibleGhostsArePaintedFaintlyUnderTheNotes)
{
    // The note covers beats 1 to 3, which puts beat 2 in its middle.
    other->sequence->addNote (layersNote (60, 1.0, 2.0));
    source().ghostMode = 1;
    const auto x = roll.getViewport().beatToX (2.0);
    // pitchToY gives the top of the row, and half a row height leads to its middle, away from the
    // note's edges.
    const auto y = roll.getViewport().pitchToY (60.0) + roll.getViewport().getRowHeight() / 2.0f;

    juce::Image shown (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (shown);
        // Only this one layer is painted, on a transparent image, so the alpha read below comes
        // from the ghost alone.
        paintRollLayer (roll, "drawLinkedGhostNotes", g);
    }
    const auto pixel = shown.getPixelAt ((int) x, (int) y);
    EXPECT_GT (pixel.getAlpha(), 0);
    // Below 0x40 means less than about a quarter opaque.
    EXPECT_LT (pixel.getAlpha(), 0x40) << "faint";

    // With the pattern hidden the same pixel has to stay fully transparent.
    source().hidden = { other->id };
    juce::Image hidden (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (hidden);
        paintRollLayer (roll, "drawLinkedGhostNotes", g);
    }
    EXPECT_EQ (hidden.getPixelAt ((int) x, (int) y).getAlpha(), 0);
}

TEST_F (RollLayersPanelTest, EditAndSynthButtonsLinkAndARefusalShowsTheWarning)
{
    OtherInstance b;
    b.registerIn (source().registry);
    source().registry.setInstanceName (&b, "Keys");
    roll.getPointerRouter().getHeaderStripPresses().linkPanelOpen = true;
    paintCard();
    // The EDIT and SYNTH buttons belong to the hovered row, hence the move and the second paint.
    panel().move (panel().getAreas().instanceRows.front().row.getCentre());
    paintCard();
    ASSERT_EQ (panel().getAreas().instanceButtons.size(), 1u);
    const auto buttons = panel().getAreas().instanceButtons.front();

    // A refused EDIT changes nothing and says why
    source().refuseNextLink = true;
    // The press is taken even though the link is refused. The warning carries the name given to
    // the instance above.
    EXPECT_TRUE (panel().press (buttons.edit.getCentre()));
    EXPECT_EQ (source().linkTarget, nullptr);
    EXPECT_EQ (panel().getWarning(), "Keys is already editing your notes");

    // EDIT links, a second press ends the link
    source().refuseNextLink = false;
    panel().press (buttons.edit.getCentre());
    EXPECT_EQ (source().linkTarget, &b);
    panel().press (buttons.edit.getCentre());
    EXPECT_EQ (source().linkTarget, nullptr);

    // SYNTH opens the swap card; confirm swaps, runs the editor's hook first
    int hooks = 0;
    // The hook counts its runs, which shows below that one swap calls it once.
    panel().onBeforeSynthSwap = [&hooks] { ++hooks; };
    panel().press (buttons.synth.getCentre());
    ASSERT_TRUE (panel().getSynthCard().open);
    // No other synth is in use yet, so the card offers a swap and not a restore.
    EXPECT_FALSE (panel().getSynthCard().targetIsSource);
    EXPECT_EQ (panel().getSynthCard().targetName, "Keys");
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (image);
        // The card's own rectangles, confirm among them, are recorded by this paint and are needed
        // for the presses that follow.
        panel().drawSynthSwapCard (g);
    }
    const auto card = panel().getSynthCard().card;
    EXPECT_TRUE (panel().press (card.getCentre())) << "a press on the card elsewhere is taken";
    EXPECT_TRUE (panel().getSynthCard().open);
    EXPECT_TRUE (panel().press (panel().getSynthCard().confirm.getCentre()));
    EXPECT_FALSE (panel().getSynthCard().open);
    EXPECT_EQ (source().synthSource, &b);
    EXPECT_EQ (hooks, 1);

    // Pressing SYNTH on the instance whose synth is in use offers the restore
    paintCard();
    // The synth source is now this instance, so the same button opens the card in its restore
    // form.
    panel().press (panel().getAreas().instanceButtons.front().synth.getCentre());
    ASSERT_TRUE (panel().getSynthCard().targetIsSource);
    {
        juce::Graphics g (image);
        // The restore card has a different height, so its confirm button has to be laid out again
        // before it is pressed.
        panel().drawSynthSwapCard (g);
    }
    panel().press (panel().getSynthCard().confirm.getCentre());
    EXPECT_EQ (source().restores, 1);
    EXPECT_EQ (source().synthSource, nullptr);

    // A press outside the open card closes it and is taken
    panel().press (panel().getAreas().instanceButtons.front().synth.getCentre());
    // The press counts as handled, so it closes the card without also reaching whatever lies under
    // it.
    EXPECT_TRUE (panel().press ({ 2.0f, 2.0f }));
    EXPECT_FALSE (panel().getSynthCard().open);
}

TEST_F (RollLayersPanelTest, APressBesideTheCardGoesOnAndTheCloseButtonClosesIt)
{
    auto& header = roll.getPointerRouter().getHeaderStripPresses();
    header.linkPanelOpen = true;
    paintCard();
    // A copy, so the press points below come from this one paint.
    const auto panelArea = panel().getAreas().panel;
    ASSERT_FALSE (panelArea.isEmpty());
    // A false result passes the press on, and the card stays open meanwhile.
    EXPECT_FALSE (panel().press ({ 300.0f, 300.0f })) << "the note area gets the press";
    EXPECT_TRUE (header.linkPanelOpen);
    EXPECT_TRUE (panel().press (panelArea.getCentre())) << "every press inside is taken";
    // This press is taken like the others inside the card, but it also clears the flag that keeps
    // the card open.
    EXPECT_TRUE (panel().press (panel().getAreas().close.getCentre()));
    EXPECT_FALSE (header.linkPanelOpen);
}

TEST_F (RollLayersPanelTest, TheWarningFadesOverFortyTicksAndTheStepAsksForTicksWhileOthersExist)
{
    // Just this instance is registered here, so the step reports that no further ticks are needed.
    EXPECT_FALSE (panel().timerStep (false)) << "alone, nothing to tick for";

    OtherInstance b;
    b.registerIn (source().registry);
    roll.getPointerRouter().getHeaderStripPresses().linkPanelOpen = true;
    paintCard();
    panel().move (panel().getAreas().instanceRows.front().row.getCentre());
    paintCard();
    // A refused EDIT press is the way to raise a warning, and its fading is what the ticks below
    // drive.
    source().refuseNextLink = true;
    panel().press (panel().getAreas().instanceButtons.front().edit.getCentre());
    ASSERT_TRUE (panel().getWarning().isNotEmpty());

    // 39 ticks leave the warning in place, and the step goes on asking for more. The next one is
    // the fortieth and clears the text.
    for (int i = 0; i < 39; ++i)
        EXPECT_TRUE (panel().timerStep (false));

    EXPECT_TRUE (panel().getWarning().isNotEmpty()) << "still fading after 39 ticks";
    panel().timerStep (false);
    EXPECT_TRUE (panel().getWarning().isEmpty()) << "gone after 40";
}

TEST_F (RollLayersPanelTest, HoveringEditShowsItsTipCardAndLeavingItTakesTheCardAway)
{
    OtherInstance b;
    b.registerIn (source().registry);
    roll.getPointerRouter().getHeaderStripPresses().linkPanelOpen = true;
    paintCard();
    // Hovers through the component tree and not through the panel alone, since the tip is set by
    // the roll's hover handling.
    testsupport::treeMouseMove (
        roll, testsupport::mouseEventAt (roll, panel().getAreas().instanceRows.front().row.getCentre()));
    paintCard();
    ASSERT_EQ (panel().getAreas().instanceButtons.size(), 1u);
    const auto edit = panel().getAreas().instanceButtons.front().edit;

    // Through the roll's hover walk: over EDIT the card explains it
    testsupport::treeMouseMove (roll, testsupport::mouseEventAt (roll, edit.getCentre()));
    const auto& card = roll.getHover().getCard();
    EXPECT_EQ (card.title, "Edit this instance");
    EXPECT_EQ (card.body, "Edit this instance's notes here. While editing, they play through this instance.");
    EXPECT_EQ (card.tip, "TIP: Click again to switch back.");
    // The tip is anchored to the rectangle of the button it explains.
    EXPECT_EQ (card.anchor, edit);
    EXPECT_TRUE (roll.getHover().isCardTimerRunning());

    // While that instance is the link-edit target the title says so
    source().linkTarget = &b;
    // The pointer has not moved, but the title is worked out on a move, so a second one is needed
    // to pick up the new link.
    testsupport::treeMouseMove (roll, testsupport::mouseEventAt (roll, edit.getCentre()));
    EXPECT_EQ (roll.getHover().getCard().title, "Editing this instance");

    // Off the button (still over the card) the tip goes
    testsupport::treeMouseMove (
        roll, testsupport::mouseEventAt (
                  roll, panel().getAreas().instanceRows.front().row.getTopLeft().translated (40.0f, 3.0f)));
    // The point lies on the row, 40 px in and 3 px down, and away from the buttons. Being over the
    // card is not enough to keep the tip.
    EXPECT_FALSE (roll.getHover().hasCard());
}

TEST_F (RollLayersPanelTest, TheSynthSwapCardDimsTheRollAndLaysOutItsButtons)
{
    OtherInstance b;
    b.registerIn (source().registry);
    source().registry.setInstanceName (&b, "Keys");
    roll.getPointerRouter().getHeaderStripPresses().linkPanelOpen = true;
    paintCard();
    panel().move (panel().getAreas().instanceRows.front().row.getCentre());
    paintCard();
    // A copy that serves both rounds, as the Layers card is not painted again in between.
    const auto synth = panel().getAreas().instanceButtons.front().synth;

    // Swap: 420 x 240 centred; confirm 120 x 36 ending 22 inside, 54 above the bottom; Cancel 12 to its left
    struct Case
    {
        bool restore;
        float height;
    };

    for (const auto& c : { Case { false, 240.0f }, Case { true, 190.0f } })
    {
        // The synth source decides which card the same press opens: none gives the swap card, this
        // instance gives the lower restore card.
        source().synthSource = c.restore ? &b : nullptr;
        panel().press (synth.getCentre());
        ASSERT_TRUE (panel().getSynthCard().open);
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        {
            juce::Graphics g (image);
            panel().drawSynthSwapCard (g);
        }
        const auto& swap = panel().getSynthCard();
        EXPECT_EQ (swap.card.getWidth(), 420.0f);
        EXPECT_EQ (swap.card.getHeight(), c.height);
        EXPECT_EQ (swap.card.getCentre(),
                   juce::Rectangle<float> ((float) roll.getWidth(), (float) roll.getHeight()).getCentre());
        // The left edge is 142 from the card's right: 120 for the button and 22 for the margin.
        // The 54 from the bottom is 36 for the button and 18 for the margin.
        EXPECT_EQ (swap.confirm, juce::Rectangle<float> (swap.card.getRight() - 142.0f, swap.card.getBottom() - 54.0f,
                                                         120.0f, 36.0f));
        // One button width and the gap make the shift: 120 + 12 = 132.
        EXPECT_EQ (swap.cancel, swap.confirm.translated (-132.0f, 0.0f));

        // The roll outside the card is dimmed with 0xcc000000; the band under the top edge is the card's colour
        EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0xcc);
        const auto band = image.getPixelAt ((int) swap.card.getCentreX(), (int) swap.card.getY() + 2);
        if (! c.restore)
            EXPECT_GT (band.getGreen(), band.getRed()) << "the swap card's green band";
        // The band is thin: 2 px below the top edge shows its colour, and 12 px below already
        // shows another.
        EXPECT_NE (band, image.getPixelAt ((int) swap.card.getCentreX(), (int) swap.card.getY() + 12));
        // Cancel closes the card and leaves the next round free to open its own.
        panel().press (swap.cancel.getCentre());
        EXPECT_FALSE (panel().getSynthCard().open);
    }
}

TEST_F (RollLayersPanelTest, TheLayersButtonIsDrawnOnTheSharedCornerBase)
{
    const juce::Rectangle<float> button (100.0f, 100.0f, 24.0f, 24.0f);
    // Two equal blank images, one for the whole button and one for its base alone, so a difference
    // between them comes from the icon.
    juce::Image layers (juce::Image::ARGB, 200, 200, true), base (juce::Image::ARGB, 200, 200, true);
    {
        juce::Graphics g (layers);
        panel().drawLayersButton (g, button);
    }
    {
        juce::Graphics g (base);
        drawHeaderButtonBase (g, button);
    }
    // The drawn area is also the press area, stored for the header strip.
    EXPECT_EQ (roll.getPointerRouter().getHeaderStripPresses().areas.layers, button);

    // Outside the icon the closed button is the base itself; the icon is in the corner buttons' icon colour
    EXPECT_EQ (layers.getPixelAt (102, 112), base.getPixelAt (102, 112));
    EXPECT_EQ (layers.getPixelAt (112, 103), base.getPixelAt (112, 103));
    const auto icon = button.reduced (24.0f * 0.27f);
    const auto onIcon = layers.getPixelAt ((int) icon.getX(), (int) icon.getCentreY());
    const auto beneath = base.getPixelAt ((int) icon.getX(), (int) icon.getCentreY());
    // True when the second colour is closer in brightness to the target than the first. An edge
    // pixel may be only partly covered by the icon, so its colour is compared by direction and not
    // for equality.
    const auto towards = [] (juce::Colour from, juce::Colour to, juce::Colour target)
    {
        return std::abs (to.getBrightness() - target.getBrightness())
               < std::abs (from.getBrightness() - target.getBrightness());
    };
    EXPECT_TRUE (towards (beneath, onIcon, getHeaderIconColour())) << onIcon.toDisplayString (true);
}

// The ghost-mode menu, item by item: each unticked mode, picked through the menu's handler, becomes the roll's
// and the processor's ghost mode, and the menu then ticks it.
TEST_F (RollLayersPanelTest, EveryEnabledItemOfTheGhostModeMenuAnswers)
{
    for (const int mode : { 0, 1, 2 })
    {
        const auto items = testsupport::walkableMenuItems (RollLayersPanel::buildGhostModeMenu (mode));
        // Of the three modes the current one is not offered, which leaves two.
        ASSERT_EQ (items.size(), 2u) << mode;

        for (const auto& [id, text] : items)
        {
            // Set back before each pick, because the item before it has changed the mode.
            panel().setGhostMode (mode);
            panel().applyGhostModeMenuResult (id);
            // Item ids are the mode plus one, which keeps 0 free for a menu closed without a
            // choice. From mode 1 the items are 1 and 3, giving modes 0 and 2.
            EXPECT_EQ (panel().getGhostMode(), id - 1) << text;
            EXPECT_EQ (source().ghostMode, id - 1) << text;
            EXPECT_EQ (
                testsupport::walkableMenuItems (RollLayersPanel::buildGhostModeMenu (panel().getGhostMode())).size(),
                2u);
        }
    }

    panel().setGhostMode (1);
    // Without a special case, 0 would turn into mode -1. The mode has to stay at 1.
    panel().applyGhostModeMenuResult (0); // dismissed
    EXPECT_EQ (panel().getGhostMode(), 1);
}
