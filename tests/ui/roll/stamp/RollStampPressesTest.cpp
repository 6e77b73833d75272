// The Stamp tool's presses through the roll's own mouseDown: on the canvas, Shift and the Highlight-select binding
// toggling notes, its rubber band, a block move of the selected notes in one undo step, a lone note made the chord's
// anchor, its "Add chord" button and a press on empty grid dropping it; in the side panel, at the rectangles its
// paint laid out, the gate slider held within 0.05..1, the collapse button kept in the settings, the Stamps tab's
// tag filter chosen and cleared, the card menu's Rename answered with spaces keeping the name and the file, a
// factory stamp whose menu is disabled and whose file no result rewrites, and the Save as Stamp card's "+ Add"
// keeping tags as typed (trimmed, duplicates kept, an empty answer adding nothing).

#include "model/notes/sequence/NoteEdits.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/TestSupport.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/pointer/RollGestureQueries.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/stamp/RollChordPlacement.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/stamp/RollSaveStampCard.h"
#include "ui/roll/stamp/RollStampBrowser.h"
#include "ui/roll/stamp/RollStampPanel.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/tools/stamps/StampLibrary.h"
#include "ui/widgets/ConfirmDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace rollstamppressestest
{
using namespace velmora::ui;

/** A roll with the Stamp tool over a private app-data folder whose Stamps folder holds "Riff" (bass) and the factory
    stamp "Factory Pad" (pads).
*/
class RollStampPressesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        roll.setSize (1046, 588);
        roll.getToolState().currentTool = RollTool::stamp;
        auto& library = StampLibrary::getInstance();
        factoryFile = library.getFolder().getChildFile ("Factory").getChildFile ("pad.vlmstamp");
        ASSERT_TRUE (factoryFile.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (factoryFile.replaceWithText (factoryText));
        library.reload();

        std::vector<NoteData> notes (1);
        notes[0].id = 1;
        auto riff = SavedStamp::fromNotes (notes);
        riff.name = "Riff";
        riff.tags = { "bass" };
        ASSERT_TRUE (library.addStamp (riff).wasOk());
        riffFile = riff.file;
        ASSERT_NE (library.findStamp (factoryFile), nullptr);
        ASSERT_TRUE (library.findStamp (factoryFile)->isFactory);

        roll.getTools().getStampBrowser().showMenu =
            [this] (const RollMenu& menu, juce::Point<float>, std::function<void (int)> done)
        {
            shownMenu = menu;
            answerMenu = std::move (done);
        };
        paint();
    }

    void TearDown() override
    {
        if (auto* prompt = roll.getPanels().getConfirmDialog())
            prompt->answer (false);

        juce::PopupMenu::dismissAllActiveMenus();
        StampLibrary::getInstance().reload();
    }

    /** The canvas's side panel painted, as the paint pass does: the layouts the presses use. */
    void paint()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        paintRollLayer (roll, "drawStampPanel", g);
    }

    /** A press and release through the roll at p (right: the right button), then a paint. */
    void pressRoll (juce::Point<float> p, bool right = false)
    {
        const auto time = juce::Time (1000 + 1000 * ++pressCount);
        const juce::ModifierKeys mods (right ? juce::ModifierKeys::rightButtonModifier
                                             : juce::ModifierKeys::leftButtonModifier);
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &roll, &roll, time, p, time, 1, false);
        testsupport::treeMouseDown (roll, e);
        testsupport::treeMouseUp (roll, e.withNewPosition (p));
        paint();
    }

    const StampPanelLayout& panelLayout() { return roll.getTools().getStampPanel().getLayout(); }

    const StampPanelChip* chip (StampPanelChip::Kind kind)
    {
        for (const auto& c : panelLayout().chips)
            if (c.kind == kind)
                return &c;

        return nullptr;
    }

    /** The Stamps tab's card of a file, empty when the grid does not show it. */
    juce::Rectangle<float> cardOf (const juce::File& file)
    {
        const auto& l = roll.getTools().getStampBrowser().getLayout();

        for (int n = 0; n < (int) l.shown.size(); ++n)
            if (StampLibrary::getInstance().getStamp (l.shown[(size_t) n])->file == file)
                return l.cardBox (n, roll.getTools().getStampBrowser().stampScroll);

        return {};
    }

    void showStampsTab()
    {
        pressRoll (panelLayout().stampsTabBox.getCentre());
        ASSERT_EQ (roll.getTools().getStampPanel().stampPanelTab, 1);
        paint();
    }

    static constexpr const char* factoryText = R"({"name": "Factory Pad", "tags": ["pads"], "notes": [{}]})";

    testsupport::TemporaryFolder home;
    PrivateFolders folders { home.folder };
    NoteSequence store;
    PianoRollEditor roll { store };
    juce::File factoryFile, riffFile;
    std::optional<RollMenu> shownMenu;
    std::function<void (int)> answerMenu;
    int pressCount = 0;
};

TEST_F (RollStampPressesTest, TheGateSliderStaysWithinItsRangeAndTheCollapseButtonIsSaved)
{
    auto& chords = roll.getTools().getChordTool();
    const auto* arp = chip (StampPanelChip::Kind::arp);
    ASSERT_NE (arp, nullptr);
    pressRoll (arp->bounds.getCentre());
    ASSERT_TRUE (chords.chordArpEnabled);
    const auto track = panelLayout().gateTrack;
    ASSERT_FALSE (track.isEmpty());

    // A press on the track sets the gate at its place (the roll takes presses at whole pixels); its far left end
    // gives the least gate, not 0
    const std::pair<float, double> presses[] = { { 0.5f, 0.5 }, { 0.0f, 0.05 }, { 0.02f, 0.05 }, { 1.0f, 1.0 } };

    for (const auto& [at, gate] : presses)
    {
        pressRoll ({ juce::jlimit (track.getX(), track.getRight() - 1.0f, track.getX() + at * track.getWidth()),
                     track.getCentreY() });
        EXPECT_NEAR (chords.chordArpGate, gate, 0.011) << at;
        EXPECT_GE (chords.chordArpGate, 0.05) << at;
        EXPECT_LE (chords.chordArpGate, 1.0) << at;
    }

    // The collapse button turns the panel into its compact bar and back, each kept in the settings
    EXPECT_FALSE (RollStampPanel::isStampPanelCollapsed());
    pressRoll (panelLayout().collapseButton.getCentre());
    EXPECT_TRUE (RollStampPanel::isStampPanelCollapsed());
    EXPECT_TRUE (panelLayout().collapsed);
    ASSERT_FALSE (panelLayout().collapseButton.isEmpty());
    pressRoll (panelLayout().collapseButton.getCentre());
    EXPECT_FALSE (RollStampPanel::isStampPanelCollapsed());
    EXPECT_FALSE (panelLayout().collapsed);
    EXPECT_TRUE (store.copyNotes().empty()) << "no press of the panel places a chord";
}

TEST_F (RollStampPressesTest, TheTagFilterAndTheCardMenuThroughTheRollsPresses)
{
    showStampsTab();
    auto& browser = roll.getTools().getStampBrowser();
    const auto chips = browser.getLayout().chips;
    ASSERT_EQ (chips.size(), 3u); // "All", bass, pads
    EXPECT_EQ (chips[1].tag, "bass");

    // The bass chip shows Riff alone; pressed again, every stamp comes back
    pressRoll (chips[1].box.getCentre());
    EXPECT_EQ (browser.stampTagFilter, "bass");
    EXPECT_EQ (browser.getLayout().shown.size(), 1u);
    pressRoll (browser.getLayout().chips[1].box.getCentre());
    EXPECT_TRUE (browser.stampTagFilter.isEmpty());
    EXPECT_EQ (browser.getLayout().shown.size(), 2u);

    // Rename answered with spaces keeps the name, and the file as it was
    const auto riffBefore = riffFile.loadFileAsString();
    pressRoll (cardOf (riffFile).getCentre(), true);
    ASSERT_TRUE (shownMenu.has_value());
    EXPECT_EQ (shownMenu->topLevelLabels(), juce::StringArray ({ "Rename...", "Edit Tags...", "-", "Delete" }));
    answerMenu (1);
    auto* prompt = roll.getPanels().getConfirmDialog();
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->getTitle(), "Rename Stamp");
    prompt->addTextField ("   ", "Name");
    prompt->answer (true);
    EXPECT_EQ (StampLibrary::getInstance().findStamp (riffFile)->name, "Riff");
    EXPECT_EQ (riffFile.loadFileAsString(), riffBefore);

    // The factory stamp: every item disabled, and no result renames, retags, deletes or rewrites it
    shownMenu.reset();
    pressRoll (cardOf (factoryFile).getCentre(), true);
    ASSERT_TRUE (shownMenu.has_value());

    for (const int id : { 1, 2, 3 })
    {
        EXPECT_FALSE (shownMenu->findItem (id)->enabled) << id;
        browser.handleCardMenuResult (id, factoryFile);
        EXPECT_EQ (roll.getPanels().getConfirmDialog(), nullptr) << id;
    }

    EXPECT_FALSE (StampLibrary::getInstance().renameStamp (factoryFile, "Mine"));
    EXPECT_FALSE (StampLibrary::getInstance().setStampTags (factoryFile, "mine"));
    EXPECT_EQ (factoryFile.loadFileAsString(), factoryText);
    ASSERT_NE (StampLibrary::getInstance().findStamp (factoryFile), nullptr);
    EXPECT_EQ (StampLibrary::getInstance().findStamp (factoryFile)->name, "Factory Pad");
    EXPECT_FALSE (cardOf (factoryFile).isEmpty());
}

TEST_F (RollStampPressesTest, TheSaveCardsAddKeepsTagsAsTypedWithDuplicates)
{
    const auto id = NoteEdits::addNoteAt (store, 60, 1.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setNoteIds ({ id });
    roll.getTools().getSaveStampCard().openSaveStampCard();
    auto& card = roll.getTools().getSaveStampCard();
    ASSERT_TRUE (card.isOpen());

    // Trimmed and kept as typed (not lower-cased), a duplicate kept, spaces alone adding nothing
    for (const char* typed : { "  Bass ", "Bass", "   ", "lead" })
    {
        pressRoll (card.layoutCard (roll.getLocalBounds().toFloat()).add.getCentre());
        auto* prompt = roll.getPanels().getConfirmDialog();
        ASSERT_NE (prompt, nullptr) << typed;
        EXPECT_EQ (prompt->getTitle(), "Add Tag");
        prompt->addTextField (typed, "Tag");
        prompt->answer (true);
    }

    EXPECT_EQ (card.pendingStampTags, juce::StringArray ({ "Bass", "Bass", "lead" }));
    card.getNameField()->setText ("Tagged");
    pressRoll (card.layoutCard (roll.getLocalBounds().toFloat()).save.getCentre());
    EXPECT_FALSE (card.isOpen());
    const auto* saved = StampLibrary::getInstance().findStamp (roll.getTools().getStampBrowser().stampPanelSelection);
    ASSERT_NE (saved, nullptr) << "the saved stamp is chosen under the Stamp tool";
    EXPECT_EQ (saved->name, "Tagged");
    EXPECT_EQ (saved->tags, juce::StringArray ({ "Bass", "Bass", "lead" }));
    EXPECT_TRUE (StampLibrary::getInstance().tags().contains ("bass"));
}

/** The known view (31.25 px a beat from x 46, 20 px rows with row 60's middle at y 338) with the Stamp tool on the
    Chords tab, time snapping off, and three notes one beat long: 60 at beat 1, 62 at beat 3 and 64 at beat 5.
*/
class RollStampCanvasPressesTest : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        roll.getToolState().currentTool = RollTool::stamp;
        roll.getSnapping().setTimeSnapEnabled (false);
        a = NoteEdits::addNoteAt (store, 60, 1.0, 1.0);
        b = NoteEdits::addNoteAt (store, 62, 3.0, 1.0);
        c = NoteEdits::addNoteAt (store, 64, 5.0, 1.0);
        store.clearUndoHistory();
        roll.getWorkingCopy().syncNotesFromStore();
    }

    static juce::Point<float> at (double beat, int pitch)
    {
        return { 46.0f + 31.25f * (float) beat, 338.0f - 20.0f * (float) (pitch - 60) };
    }

    juce::MouseEvent event (juce::Point<float> pos, juce::Point<float> down, bool dragged, int mods)
    {
        const auto time = juce::Time (1000 + 1000 * pressCount);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (mods),
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, time, down, time, 1, dragged);
    }

    /** A left press at from (with the modifier flags mods), a drag to to in 4 px steps and the release there. */
    void pressDragRelease (juce::Point<float> from, juce::Point<float> to, int mods = 0)
    {
        ++pressCount;
        mods |= juce::ModifierKeys::leftButtonModifier;
        auto& comp = static_cast<juce::Component&> (roll);
        comp.mouseDown (event (from, from, false, mods));
        const int steps = std::max (1, (int) (from.getDistanceFrom (to) / 4.0f));

        for (int i = 1; i <= steps && from != to; ++i)
            comp.mouseDrag (event (from + (to - from) * ((float) i / (float) steps), from, true, mods));

        comp.mouseUp (event (to, from, from != to, mods));
    }

    void click (juce::Point<float> p, int mods = 0) { pressDragRelease (p, p, mods); }

    double startOf (int id) const
    {
        for (const auto& n : store.copyNotes())
            if (n.id == id)
                return n.start;

        return -1.0;
    }

    std::set<int> selected() { return roll.getSelection().getNoteIds(); }
    int primary() { return roll.getSelection().getPrimaryId(); }

    int a = -1, b = -1, c = -1, pressCount = 0;
};

TEST_F (RollStampCanvasPressesTest, NotePressesToggleMoveAndAnchorAndEmptyGridDropsTheAnchor)
{
    constexpr int shift = juce::ModifierKeys::shiftModifier, ctrl = juce::ModifierKeys::ctrlModifier;
    const auto notesBefore = store.copyNotes();

    // Shift adds a note and keeps the primary in the set; the added note becomes primary. Taken out again, the lowest
    // remaining selected note is primary
    roll.getSelection().setNoteIds ({ c });
    roll.getSelection().setPrimaryId (c);
    click (at (1.5, 60), shift);
    EXPECT_EQ (selected(), (std::set<int> { a, c }));
    EXPECT_EQ (primary(), a);
    click (at (3.5, 62), shift);
    EXPECT_EQ (selected(), (std::set<int> { a, b, c }));
    click (at (3.5, 62), shift);
    click (at (1.5, 60), shift);
    EXPECT_EQ (selected(), (std::set<int> { c }));
    EXPECT_EQ (primary(), c);

    // The Highlight-select binding (Ctrl) toggles a note, and from empty grid draws a rubber band that selects what
    // it covers; none of it places a chord or moves a note
    click (at (3.5, 62), ctrl);
    EXPECT_EQ (selected(), (std::set<int> { b, c }));
    click (at (5.5, 64), ctrl);
    EXPECT_EQ (selected(), (std::set<int> { b }));
    pressDragRelease (at (0.5, 63), at (4.5, 59), ctrl);
    EXPECT_EQ (selected(), (std::set<int> { a, b }));
    EXPECT_EQ (store.copyNotes(), notesBefore);
    EXPECT_FALSE (store.canUndo());

    // A press on one of the selected notes moves them as a block, in one undo step
    pressDragRelease (at (3.5, 62), at (5.5, 62));
    EXPECT_NEAR (startOf (a), 3.0, 0.05);
    EXPECT_NEAR (startOf (b), 5.0, 0.05);
    EXPECT_DOUBLE_EQ (startOf (c), 5.0);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    store.undo();
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_EQ (store.copyNotes(), notesBefore);

    // A press on a note alone selects it and makes it the chord's anchor; a press on empty grid then only drops the
    // anchor and the selection
    click (at (5.5, 64));
    EXPECT_EQ (selected(), (std::set<int> { c }));
    EXPECT_EQ (roll.getTools().getChordPlacement().chordAnchorNoteId, c);
    EXPECT_FALSE (store.canUndo()) << "a press that moves nothing leaves no undo step";
    click (at (9.5, 60));
    EXPECT_EQ (roll.getTools().getChordPlacement().chordAnchorNoteId, -1);
    EXPECT_TRUE (selected().empty());
    EXPECT_EQ (store.copyNotes().size(), 3u) << "the press that drops the anchor places no chord";

    // The anchor's "Add chord" button (laid out by the anchored chord's paint) builds Triads > Major on it in one
    // undo step
    auto& chords = roll.getTools().getChordTool();
    chords.chordFamilyIndex = 2;
    chords.chordTypeIndex = 0;
    chords.chordInversion = 0;
    click (at (5.5, 64));
    ASSERT_EQ (roll.getTools().getChordPlacement().chordAnchorNoteId, c);
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        paintRollLayer (roll, "drawChordBuildPreview", g);
    }
    const auto button = roll.getTools().getChordPlacement().addChordButtonBounds;
    ASSERT_FALSE (button.isEmpty());
    click (button.getCentre());
    std::vector<int> pitches;

    for (const auto& n : store.copyNotes())
        if (std::abs (n.start - 5.0) < 1.0e-9)
            pitches.push_back (n.pitch);

    std::sort (pitches.begin(), pitches.end());
    EXPECT_EQ (pitches, (std::vector<int> { 64, 68, 71 }));
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

// An Alt + right drag scrubs with the Stamp tool too: the ghost chord on empty grid goes along with the pointer while
// the scrub sounds what lies under it, and stays where the pointer is when the scrub lets go.
TEST_F (RollStampCanvasPressesTest, TheGhostChordFollowsAScrubDrag)
{
    constexpr int alt = juce::ModifierKeys::altModifier, right = juce::ModifierKeys::rightButtonModifier;
    auto& comp = static_cast<juce::Component&> (roll);
    const auto centre = [] (double beat, int pitch)
    { return juce::Point<float> (46.0f + 31.25f * (float) beat, 328.0f - 20.0f * (float) (pitch - 60)); };
    const auto ghostAt = [this] (juce::Point<float> p)
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        {
            juce::Graphics g (image);
            paintRollLayer (roll, "drawStampPreview", g);
        }
        return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y)).getAlpha() > 0;
    };

    const auto from = centre (8.5, 62), to = centre (20.5, 66);
    const auto oldRoot = centre (9.0, 62), newRoot = centre (21.0, 66);
    comp.mouseMove (event (from, from, false, 0));
    ASSERT_TRUE (ghostAt (oldRoot)) << "the ghost chord hangs at the hovered place";
    ASSERT_FALSE (ghostAt (newRoot));

    ++pressCount;
    comp.mouseDown (event (from, from, false, right | alt));
    ASSERT_TRUE (roll.getPointerRouter().getGestureQueries().isScrubRunning());

    for (int i = 1; i <= 8; ++i)
        comp.mouseDrag (event (from + (to - from) * ((float) i / 8.0f), from, true, right | alt));

    EXPECT_TRUE (ghostAt (newRoot)) << "the ghost follows the scrub";
    EXPECT_FALSE (ghostAt (oldRoot));

    comp.mouseUp (event (to, from, true, right | alt));
    EXPECT_FALSE (roll.getPointerRouter().getGestureQueries().isScrubRunning());
    EXPECT_TRUE (ghostAt (newRoot));
    EXPECT_EQ (store.copyNotes().size(), 3u) << "the scrub places nothing";
}

} // namespace rollstamppressestest
