/*
 * Drives the roll's Patterns menu mostly without showing it: a case builds the popup menu, reads
 * its rows and items back, and passes result ids to handlePatternsMenuResult as a choice would.
 * The fixture joins a processor's arrangement, the roll and a recording owner, so the effect of a
 * result can be read from the document, the undo stack and the owner's calls. Result ids come in
 * ranges: small numbers for the fixed commands, 1000 plus the row index, 2000 plus the state id
 * and 3000 plus the channel. Further cases cover row painting, the Alt+digit keys, the pill's
 * layout and press, and the playback bar's cached background.
 */
#include "ui/roll/commands/RollPatternsMenu.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/DisplayInputLock.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/commands/PatternMenuRow.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollTriggers.h"
#include "ui/roll/playback/RollPlaybackBar.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/view/RollKeyScale.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollpatternsmenutest
{
namespace
{
/** The owner's pattern calls as a test sees them. */
struct RecordingPatternsOwner
{
    // Ids in the order of the calls with repeats kept, so opening the same pattern twice shows as
    // two entries.
    std::vector<int> selected;
    int arrangementChanges = 0;
};

/** A processor with an arrangement of patterns named as given, a roll on it and the Patterns menu part. */
class PatternsMenuFixture : public PianoRollFixture
{
protected:
    // The base sets up the roll first, since everything below works on it. The menu part comes
    // last because it is built from the roll's context, presses and panels.
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        arrangement().clearAll();
        // Emptied on its own so that cases can expect absolute sizes, such as 1 after the first
        // command, whatever clearAll leaves there.
        arrangement().undoStack.clear();
        roll.setRollHost (&processor.getRollHost());
        // The callbacks capture this fixture and only record, so choosing a pattern through them
        // does not open it in the document.
        menu = std::make_unique<RollPatternsMenu> (
            roll.getContext(), roll.getPointerRouter().getHeaderStripPresses(), roll.getPatternSwitch(),
            roll.getTriggers(), roll.getPanels().getStates(), roll,
            RollPatternsMenu::Owner { [this] { ++owner.arrangementChanges; },
                                      [this] (int id) { owner.selected.push_back (id); } });
    }

    // Undoes SetUp in reverse. The processor is a member of this class and is destroyed before
    // anything the base class holds, so the roll has to let go of the processor's host here.
    void TearDown() override
    {
        menu.reset();
        roll.setRollHost (nullptr);
        PianoRollFixture::TearDown();
    }

    Arrangement& arrangement() { return processor.getDocument().getArrangement(); }

    std::vector<TriggerCue> cues() { return processor.getRollHost().triggers().copyTriggerCues(); }

    // Writes to the model directly and adds no undo step, so the undo counts in the cases come
    // from the menu's commands alone. Clips lie end to end from beat 0: three clips start at 0, 8
    // and 16.
    int addPattern (const juce::String& name, int clips = 0)
    {
        auto& pattern = arrangement().addPattern (name, 8.0);

        // The loop below takes tracks.front(), which is undefined on an empty list. The track is
        // made once and shared by later patterns.
        if (clips > 0 && arrangement().tracks.empty())
            arrangement().addTrack ("MAIN");

        for (int i = 0; i < clips; ++i)
            arrangement().addClip (arrangement().tracks.front(), pattern.id, 8.0 * i, 8.0);

        return pattern.id;
    }

    // An id of 0 leaves no pattern open.
    void open (int id) { processor.getDocument().setCurrentPatternId (id); }

    struct Built
    {
        // Borrowed from the items of builtMenu. The next build() replaces that menu, so these
        // pointers must not be used after it.
        std::vector<PatternMenuRow*> rows;
        std::vector<juce::PopupMenu::Item> items; ///< the plain items, submenus included
        // Pattern ids in row order, the same kind of list that handlePatternsMenuResult takes to
        // turn 1000 + index back into a pattern.
        std::vector<int> ids;
    };

    // Keeps the menu in the fixture and sorts its entries into pattern rows and plain items.
    Built build()
    {
        Built built;
        builtMenu = menu->buildPatternsMenu (built.ids);

        // The true makes the iterator go into submenus, so channel and state entries are found
        // beside the top-level ones.
        for (juce::PopupMenu::MenuItemIterator it (builtMenu, true); it.next();)
        {
            auto& item = it.getItem();

            // Pattern rows are told by their component type, not by their id. Of the rest, entries
            // with id 0, such as separators, cannot be chosen and are left out.
            if (auto* row = dynamic_cast<PatternMenuRow*> (item.customComponent.get()))
                built.rows.push_back (row);
            else if (item.itemID != 0)
                built.items.push_back (item);
        }

        return built;
    }

    // Returns a pointer into built, so built must be a named object that outlives it. A null
    // result is meaningful: cases use it to check that an entry is absent.
    static const juce::PopupMenu::Item* findItem (const Built& built, int id)
    {
        for (const auto& item : built.items)
            if (item.itemID == id)
                return &item;

        return nullptr;
    }

    VelmoraAudioProcessor processor;
    RecordingPatternsOwner owner;
    std::unique_ptr<RollPatternsMenu> menu;
    // Held here and not in build(), because it owns the row components that Built points to.
    juce::PopupMenu builtMenu;
};
} // namespace

//==============================================================================
TEST_F (PatternsMenuFixture, RowsCarryClipCountsShortcutsTicksAndEyes)
{
    std::vector<int> ids;
    ids.push_back (addPattern ("Lead", 1));
    ids.push_back (addPattern ("Bass", 3));

    // Ten patterns in all, one more than the digits 1 to 9 can reach, so the last row must come
    // without a shortcut.
    for (int i = 3; i <= 10; ++i)
        ids.push_back (addPattern ("P" + juce::String (i)));

    // Makes the tenth pattern a trigger, which is why its row is expected to have no eye although
    // it is not the open one.
    arrangement().findPattern (ids[9])->isTrigger = true;
    open (ids[0]);

    const auto built = build();
    ASSERT_EQ (built.rows.size(), 10u);
    EXPECT_EQ (built.ids, ids);

    const struct
    {
        size_t row;
        const char* text;
        const char* shortcut;
        // The open pattern's row still has ghostToggle set. It is the row itself that leaves the
        // eye out while current is true, as the eye and paint cases check.
        bool current, eye;
    } cases[] = { { 0, "Lead   (1 clip)", "Alt+1", true, true },
                  { 1, "Bass   (3 clips)", "Alt+2", false, true },
                  { 2, "P3", "Alt+3", false, true },
                  { 8, "P9", "Alt+9", false, true },
                  { 9, "P10", "", false, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto& row = *built.rows[c.row];
        EXPECT_EQ (row.text, juce::String (c.text));
        EXPECT_EQ (row.shortcut, juce::String (c.shortcut));
        EXPECT_EQ (row.current, c.current);
        EXPECT_EQ (row.ghostToggle, c.eye);
    }

    ASSERT_NE (findItem (built, 2), nullptr);
    EXPECT_EQ (findItem (built, 2)->text, juce::String ("Duplicate \"Lead\""));
    ASSERT_NE (findItem (built, 5), nullptr);
    // With no cues set, 48 is the first key found free, and the label names it.
    EXPECT_EQ (findItem (built, 5)->text, "Play from a key (" + roll.getKeyScale().noteName (48) + ")");
    EXPECT_TRUE (findItem (built, 5)->isEnabled);

    // The channel submenu: automatic ticked, no channel 16
    ASSERT_NE (findItem (built, 3000), nullptr);
    EXPECT_TRUE (findItem (built, 3000)->isTicked);
    EXPECT_NE (findItem (built, 3015), nullptr);
    EXPECT_EQ (findItem (built, 3016), nullptr);

    // Every key in use (a cue on each of the twelve pitch classes in every octave): the item says so and cannot be
    // chosen
    std::vector<TriggerCue> everyKey (12);

    // Notes 48 to 59 cover each pitch class once, and allOctaves extends each cue to the same
    // class elsewhere, so twelve cues are enough to fill the keyboard.
    for (int i = 0; i < 12; ++i)
    {
        everyKey[(size_t) i].note = 48 + i;
        everyKey[(size_t) i].allOctaves = true;
        everyKey[(size_t) i].enabled = true;
    }

    processor.getRollHost().triggers().setTriggerCues (everyKey);
    // Checked first, so that the disabled item below is known to come from a search that found no
    // key.
    ASSERT_EQ (roll.getTriggers().findFreeTriggerKey(), -1);
    // Replaces builtMenu, so the row pointers in built are no longer usable from here on. Its
    // items are copies and stay readable.
    const auto full = build();
    ASSERT_NE (findItem (full, 5), nullptr);
    EXPECT_EQ (findItem (full, 5)->text, juce::String ("Play from a key (all in use)"));
    EXPECT_FALSE (findItem (full, 5)->isEnabled);

    // No current pattern: only New and the States submenu follow the rows
    open (0);
    const auto none = build();
    EXPECT_NE (findItem (none, 1), nullptr);
    EXPECT_EQ (findItem (none, 2), nullptr);
    EXPECT_EQ (findItem (none, 3000), nullptr);
    EXPECT_NE (findItem (none, 4), nullptr);
}

TEST_F (PatternsMenuFixture, TheEyeTogglesGhostsAndKeepsTheMenuOpen)
{
    const int lead = addPattern ("Lead");
    const int pad = addPattern ("Pad");
    open (lead);

    auto built = build();
    ASSERT_EQ (built.rows.size(), 2u);
    auto& row = *built.rows[1];
    // The menu is never shown, so nothing has laid the row out. It gets the same 240 by 26 that
    // eyeArea is asked about, or the release would not land on the eye.
    row.setSize (240, 26);
    const auto eye = PatternMenuRow::eyeArea (240.0f, 26.0f).getCentre();

    EXPECT_TRUE (row.isGhostVisible());
    EXPECT_TRUE (row.releaseAt (eye)); // the menu stays open
    // The document stores the hidden patterns, not the visible ones: the first toggle puts Pad
    // into the set and the second takes it out again.
    EXPECT_EQ (processor.getDocument().getGhostHiddenPatterns(), (std::set<int> { pad }));
    EXPECT_FALSE (row.isGhostVisible());
    EXPECT_TRUE (row.releaseAt (eye));
    EXPECT_TRUE (processor.getDocument().getGhostHiddenPatterns().empty());

    // A release outside the row does nothing; the open pattern's row has no eye
    EXPECT_FALSE (row.releaseAt ({ 300.0f, 10.0f }));
    EXPECT_TRUE (processor.getDocument().getGhostHiddenPatterns().empty());
    built.rows[0]->setSize (240, 26);
    EXPECT_FALSE (built.rows[0]->isOverEye (eye));

    // A row outliving the menu's part does nothing
    menu.reset();
    // builtMenu still holds the row, so only the part behind it is gone. The row then answers
    // false and its toggle must leave the document alone.
    EXPECT_FALSE (row.isGhostVisible());
    row.toggleGhost();
    EXPECT_TRUE (processor.getDocument().getGhostHiddenPatterns().empty());
}

TEST_F (PatternsMenuFixture, NewDuplicateAndRenameAreOneUndoStepEach)
{
    // No current pattern: a 16-beat "Pattern <id>", opened
    menu->handlePatternsMenuResult (1, {});
    ASSERT_EQ (arrangement().patterns.size(), 1u);
    const auto& first = *arrangement().patterns.front();
    EXPECT_EQ (first.name, "Pattern " + juce::String (first.id));
    EXPECT_DOUBLE_EQ (first.length, 16.0);
    EXPECT_EQ (owner.selected, (std::vector<int> { first.id }));
    // Adding the pattern and opening it together make one step.
    EXPECT_EQ (arrangement().undoStack.size(), 1u);

    const int lead = addPattern ("Lead", 2);
    // Gives the second clip a name of its own, so that it no longer matches its pattern and the
    // rename below has to pass it by.
    arrangement().tracks.front().clips[1].name = "Solo";
    open (lead);
    menu->handlePatternsMenuResult (2, {});
    // The first pattern, Lead and its copy. The copy is appended, so back() finds it.
    ASSERT_EQ (arrangement().patterns.size(), 3u);
    EXPECT_EQ (arrangement().patterns.back()->name, juce::String ("Lead copy"));
    EXPECT_EQ (owner.selected.back(), arrangement().patterns.back()->id);
    // Only the two menu commands count here. The pattern added by the helper and the clip name set
    // by hand left no step.
    EXPECT_EQ (arrangement().undoStack.size(), 2u);

    // Renaming trims, and takes along the clips named as the pattern was; the same name records nothing
    menu->renamePattern (lead, "  Lead line  ");
    EXPECT_EQ (arrangement().findPattern (lead)->name, juce::String ("Lead line"));
    EXPECT_EQ (arrangement().tracks.front().clips[0].name, juce::String ("Lead line"));
    EXPECT_EQ (arrangement().tracks.front().clips[1].name, juce::String ("Solo"));
    EXPECT_EQ (arrangement().undoStack.size(), 3u);

    // The first equals the present name and the other two are empty once trimmed. None of them may
    // change the name or add a step.
    for (const char* same : { "Lead line", "   ", "" })
        menu->renamePattern (lead, same);

    EXPECT_EQ (arrangement().undoStack.size(), 3u);
    EXPECT_EQ (arrangement().findPattern (lead)->name, juce::String ("Lead line"));

    // An undo takes the name back
    ASSERT_TRUE (arrangement().undo());
    EXPECT_EQ (arrangement().findPattern (lead)->name, juce::String ("Lead"));
}

TEST_F (PatternsMenuFixture, ChannelResultsSetTheChannelWithAStatusLineAndNoUndo)
{
    const int bass = addPattern ("Bass");
    open (bass);

    // Each result is 3000 plus the channel, and 3000 itself clears it. The order matters: the last
    // entry leaves channel 15 set for the tick and colour checks after the loop.
    const struct
    {
        int result, channel;
        const char* status;
    } cases[] = { { 3005, 5, "Bass: its notes play on channel 5 (a note's own channel wins)" },
                  { 3000, 0, "Bass: no pattern channel - each note plays on its own" },
                  { 3015, 15, "Bass: its notes play on channel 15 (a note's own channel wins)" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.result);
        menu->handlePatternsMenuResult (c.result, {});
        EXPECT_EQ (arrangement().findPattern (bass)->channel, c.channel);
        EXPECT_EQ (roll.getCommands().getReadouts().getStatusText(), juce::String (c.status));
    }

    // Setting a channel leaves the undo stack alone but still tells the owner, once for each of
    // the three results.
    EXPECT_TRUE (arrangement().undoStack.empty());
    EXPECT_EQ (owner.arrangementChanges, 3);

    const auto built = build();
    ASSERT_NE (findItem (built, 3015), nullptr);
    EXPECT_TRUE (findItem (built, 3015)->isTicked);
    EXPECT_EQ (findItem (built, 3015)->colour, RollPatternsMenu::channelColour (15));

    // The line lasts 2.6 seconds
    const auto shownAt = juce::Time::getMillisecondCounter();
    menu->handlePatternsMenuResult (3000, {});
    auto& line = roll.getStatusLine();
    EXPECT_EQ (line.readAt (shownAt + 2400), juce::String (cases[1].status));
    EXPECT_TRUE (line.readAt (shownAt + 2700).isEmpty());
}

TEST_F (PatternsMenuFixture, RowsStatesAndTriggerResultsReachTheirCommands)
{
    const int a = addPattern ("A");
    const int b = addPattern ("B");
    open (a);

    // 1001 is row index 1, so b. The ids are passed in with the result, so a row number stands for
    // the pattern listed there, and an index past the end, such as 7 of 2, is ignored.
    menu->handlePatternsMenuResult (1001, { a, b });
    menu->handlePatternsMenuResult (1007, { a, b }); // outside the captured rows
    EXPECT_EQ (owner.selected, (std::vector<int> { b }));

    // Alt+2 opens the second pattern; there is no third
    EXPECT_TRUE (menu->selectPatternSlot (2));
    EXPECT_FALSE (menu->selectPatternSlot (3));
    EXPECT_EQ (owner.selected, (std::vector<int> { b, b }));

    // The owner only recorded the selections of b, so a is still open and is the pattern the new
    // cue must play.
    menu->handlePatternsMenuResult (5, {});
    ASSERT_EQ (cues().size(), 1u);
    EXPECT_EQ (cues()[0].pat, a) << "a cue plays the open pattern from a free key";

    // The States submenu lists the roll's states, ticks the current one and refuses a ninth
    NoteData note;
    note.pitch = 60;
    note.length = 1.0;
    store.addNote (note);

    // A positive result means the state was saved. The eighth, State H, becomes the current one
    // and brings the list to its limit.
    for (int i = 0; i < 8; ++i)
        ASSERT_GT (NoteEdits::logState (store, {}), 0);

    const auto built = build();
    const int current = store.getNamedStates().current;
    ASSERT_NE (findItem (built, 2000 + current), nullptr);
    EXPECT_EQ (findItem (built, 2000 + current)->text, juce::String ("State H"));
    EXPECT_TRUE (findItem (built, 2000 + current)->isTicked);
    ASSERT_NE (findItem (built, 4), nullptr);
    EXPECT_FALSE (findItem (built, 4)->isEnabled);

    // A state's row switches the open pattern to it (at once while stopped), and Log State saves a new one
    ASSERT_NE (store.getNamedStates().find (3), nullptr);
    menu->handlePatternsMenuResult (2003, {});
    EXPECT_EQ (store.getNamedStates().current, 3);
    // Removes State H, which stopped being current with the switch above. Without this the list
    // would still be full and result 4 would have no room to add a state.
    ASSERT_TRUE (NoteEdits::deleteState (store, current));
    const auto before = store.getNamedStates().list->size();
    menu->handlePatternsMenuResult (4, {});
    EXPECT_EQ (store.getNamedStates().list->size(), before + 1);
}

TEST (PatternMenuRowPaint, TheRowShowsItsSwatchTickAndEyeAndDimsWhileItsGhostsAreHidden)
{
    // Each call paints on a new, cleared image, so ink from an earlier paint cannot reach a later
    // check.
    const auto paintRow = [] (PatternMenuRow& row)
    {
        row.setSize (240, 26);
        juce::Image image (juce::Image::ARGB, 240, 26, true);
        juce::Graphics g (image);
        row.paint (g);
        return image;
    };
    // Sums the alpha of every pixel in the area. The image starts transparent, so 0 means nothing
    // was drawn there, and a dimmed drawing gives a smaller sum. A full row of opaque pixels gives
    // 240 * 26 * 255 = 1591200, well within an int.
    const auto inkIn = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        int ink = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                ink += image.getPixelAt (x, y).getAlpha();

        return ink;
    };

    bool visible = true;
    PatternMenuRow row;
    row.text = "Lead   (2 clips)";
    row.shortcut = "Alt+1";
    row.colour = juce::Colour (0xffe11d48);
    row.ghostToggle = true;
    // Captured by reference, so changing visible below affects the next paint without touching the
    // row.
    row.isGhostVisible = [&visible] { return visible; };

    const auto shown = paintRow (row);
    // A point inside the swatch at half height. The exact match means the colour is painted opaque
    // and unblended there.
    EXPECT_EQ (shown.getPixelAt (28, 13).getARGB(), 0xffe11d48u);
    EXPECT_EQ (inkIn (shown, { 0, 0, 22, 26 }), 0); // no tick
    const auto eye = PatternMenuRow::eyeArea (240.0f, 26.0f).toNearestInt();
    EXPECT_GT (inkIn (shown, eye), 0);

    visible = false;
    const auto hidden = paintRow (row);
    // Compares x from 40 to 159, where the text lies. Equal text with less total alpha means it
    // was dimmed.
    EXPECT_LT (inkIn (hidden, { 40, 0, 120, 26 }), inkIn (shown, { 40, 0, 120, 26 }));

    // The open pattern's row: a tick and no eye
    row.current = true;
    const auto current = paintRow (row);
    EXPECT_GT (inkIn (current, { 0, 0, 22, 26 }), 0);
    EXPECT_EQ (inkIn (current, eye), 0);
}

TEST_F (PatternsMenuFixture, AltAndADigitOpensThePatternWithThatShortcut)
{
    // Hides the fixture's owner of the same name. Keys go through the roll and its host, not
    // through the fixture's menu, so the selections have to be recorded here.
    struct SelectingOwner : TestRollOwner
    {
        std::vector<int> selected;
        void onSelectPattern (int id) override { selected.push_back (id); }
    } owner;

    roll.setHost (&owner);
    addPattern ("A");
    const int b = addPattern ("B");

    // The cast calls the key handler through the public juce::Component interface.
    EXPECT_TRUE (
        static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress ('2', juce::ModifierKeys::altModifier, 0)));
    EXPECT_EQ (owner.selected, (std::vector<int> { b }));
    static_cast<juce::Component&> (roll).keyPressed (
        juce::KeyPress ('3', juce::ModifierKeys::altModifier, 0)); // no third pattern
    EXPECT_EQ (owner.selected, (std::vector<int> { b }));
    // The owner is a local of this case and is gone before TearDown runs, so the roll must drop it
    // here.
    roll.setHost (nullptr);
}

//==============================================================================
// The pattern pill
TEST (RollPatternPill, ALongNameIsCutAndANarrowRoomDropsTheNameThenTheStateBadge)
{
    // 300 characters are far wider than the name may get, so the 150 limit decides the width and
    // not the text.
    RollPatternsMenu::PillContent content;
    content.name = juce::String::repeatedString ("x", 300);
    content.channel = 3;
    content.stateName = "B";

    const auto wide = RollPatternsMenu::layoutPatternPill (content, 49.0f, 500.0f, 40.0f);
    ASSERT_FALSE (wide.pill.isEmpty());
    EXPECT_FLOAT_EQ (wide.name.getWidth(), 150.0f);
    EXPECT_FLOAT_EQ (wide.pill.getHeight(), 22.0f);
    // The pill is centred in the height of 40: (40 - 22) / 2 = 9.
    EXPECT_FLOAT_EQ (wide.pill.getY(), 9.0f);
    EXPECT_FALSE (wide.channelBadge.isEmpty());
    EXPECT_FALSE (wide.stateBadge.isEmpty());
    EXPECT_LE (wide.stateBadge.getRight(), wide.chevronX);

    // Room for the badges but under 28 for the name: dot, badges and chevron only
    const auto noName = RollPatternsMenu::layoutPatternPill (content, 49.0f, wide.pill.getWidth() - 150.0f, 40.0f);
    ASSERT_FALSE (noName.pill.isEmpty());
    EXPECT_TRUE (noName.name.isEmpty());
    EXPECT_FALSE (noName.stateBadge.isEmpty());

    // Less again: the state badge goes; then nothing fits
    const auto noState = RollPatternsMenu::layoutPatternPill (content, 49.0f, noName.pill.getWidth() - 4.0f, 40.0f);
    ASSERT_FALSE (noState.pill.isEmpty());
    EXPECT_TRUE (noState.stateBadge.isEmpty());
    EXPECT_FALSE (noState.channelBadge.isEmpty());
    // An empty pill is how the layout reports that nothing fits.
    EXPECT_TRUE (RollPatternsMenu::layoutPatternPill (content, 49.0f, 40.0f, 40.0f).pill.isEmpty());
}

TEST_F (PatternsMenuFixture, ThePillIsPaintedInThePatternsColourAndItsPressOpensTheMenu)
{
    const int lead = addPattern ("Lead");
    // The model keeps colours as int, and this value is above the largest int, hence the cast.
    arrangement().findPattern (lead)->colour = (int) 0xff22cc44;
    open (lead);

    // As large as the roll, so the strip's areas can be used directly as pixel positions in the
    // image.
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (image);
        testsupport::paintTree (roll, g);
    }

    auto& strip = roll.getPointerRouter().getHeaderStripPresses();
    const auto pill = strip.areas.patterns;
    ASSERT_FALSE (pill.isEmpty());
    EXPECT_FLOAT_EQ (pill.getX(), 49.0f);

    // The dot shows the pattern's colour
    const auto dot = image.getPixelAt ((int) pill.getX() + 11, (int) pill.getCentreY());
    EXPECT_EQ (dot.getARGB(), 0xff22cc44u);

    // A press opens the menu, a second one closes it; a press right after the close does nothing
    testsupport::DisplayInputLock displayLock;
    // Down and up share one point and one time, so the pair is a plain click without a drag. The
    // point is copied into the lambda, so all presses hit the same spot.
    const auto press = [this, at = pill.getCentre()]
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at,
                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &roll, &roll, now, at, now, 1, false);
        testsupport::treeMouseDown (roll, e);
        testsupport::treeMouseUp (roll, e);
    };

    press();
    EXPECT_TRUE (strip.patternsMenuOpen);
    press();
    // The close is finished by messages, so the flag can only be checked after the message loop
    // has run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (strip.patternsMenuOpen);
    // Returns true if there were menus to dismiss, so false shows that none was left open.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    // Sent without a wait, because it has to come right after the close for the strip to ignore
    // it.
    press();
    EXPECT_FALSE (strip.patternsMenuOpen);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

//==============================================================================
// The playback bar
TEST (RollPlaybackBarPaint, TheBackgroundComesFromItsCacheAndTriggerGreysWithTheOutputOff)
{
    auto layout = RollPlaybackBar::computeLayout ({ 800.0f, 40.0f, 1.0f, 560.0f, false });
    RollPlaybackBar::Look look;
    look.base = juce::Colour (0xff1e2633);
    look.play = juce::Colour (0xff22c55e);
    look.triggerMode = true;
    RollPlaybackBar::BackgroundCache cache;

    juce::Image image (juce::Image::ARGB, 800, 40, true);
    // Captures by reference, so each later change to layout or look shows in the next call.
    const auto paint = [&]
    {
        juce::Graphics g (image);
        RollPlaybackBar::paint (g, layout, look, &cache);
    };

    paint();
    const auto lit = image.getPixelAt ((int) layout.trigger.getX() + 4, (int) layout.trigger.getY() + 3);
    paint();
    // Two paints with the same size and look must draw the background once and reuse it.
    EXPECT_EQ (cache.getRenderCount(), 1);

    look.outputDisabled = true;
    paint();
    const auto grey = image.getPixelAt ((int) layout.trigger.getX() + 4, (int) layout.trigger.getY() + 3);
    EXPECT_GT (lit.getSaturation(), 0.5f);
    EXPECT_LT (grey.getSaturation(), lit.getSaturation() * 0.4f);
    // The trigger is drawn over the cached background, so greying it must not cause a new render.
    EXPECT_EQ (cache.getRenderCount(), 1);

    // A new size or base colour paints the background again
    layout = RollPlaybackBar::computeLayout ({ 700.0f, 40.0f, 1.0f, 460.0f, false });
    paint();
    // Base and light change before one paint, so together they cost one render: 1 at first, 2 with
    // the new size, 3 here.
    look.base = juce::Colour (0xfff1f5f9);
    look.light = true;
    paint();
    EXPECT_EQ (cache.getRenderCount(), 3);
    // The two keys differ only in the third argument, so that value has to be part of the key.
    EXPECT_NE (RollPlaybackBar::BackgroundCache::makeKey (800.0f, 40.0f, 1.0f, juce::Colours::black,
                                                          juce::Colours::white, false),
               RollPlaybackBar::BackgroundCache::makeKey (800.0f, 40.0f, 2.0f, juce::Colours::black,
                                                          juce::Colours::white, false));
}

} // namespace rollpatternsmenutest
