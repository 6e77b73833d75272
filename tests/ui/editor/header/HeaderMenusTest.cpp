/*
 * Checks the menus behind the header's gear, Follow and Record buttons, and how the Record button
 * mirrors the recorder. Menus built by EditorMenus are flattened into Item rows and compared as
 * whole lists. The tests then pass an item's id straight to the matching handler, in place of a
 * click, and read the outcome from the settings, the processor, the pages or the buttons. Presses
 * on the gear and Follow buttons only prove that a menu comes up, and it is dismissed at once.
 */
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "model/notes/types/ModelHelpers.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/devices/MidiSettingsCommands.h"
#include "ui/editor/header/HeaderButtons.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/editor/shell/EditorWindowFit.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/panels/RollRecordArmPanel.h"
#include "ui/roll/panels/RollShortcutCard.h"

using namespace velmora::ui;

using namespace editortest;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace headermenustest
{
namespace
{
// Looks through the direct children only and runs to the end, so of several matches the last would
// be returned; callers count on the parent holding one T. The check is an EXPECT because an ASSERT
// can stand only in a function that returns void.
template <typename T>
T& onlyChild (juce::Component& parent)
{
    T* found = nullptr;

    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<T*> (child))
            found = typed;

    EXPECT_NE (found, nullptr);
    return *found;
}

// Calls the component's mouseDown directly, with the flags naming the mouse button, so no real
// pointer is needed. No mouseUp follows: the buttons tested here open their menu on the press.
void pressWith (juce::Component& button, juce::ModifierKeys::Flags flags)
{
    // Keeps the press point (5, 5) inside the button even when no layout has given it a size; a
    // dimension of 20 or more stays as it is.
    button.setSize (std::max (button.getWidth(), 20), std::max (button.getHeight(), 20));
    const juce::Point<float> pos (5.0f, 5.0f);
    const auto now = juce::Time::getCurrentTime();
    button.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                                        juce::ModifierKeys (flags), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &button, &button, now,
                                        pos, now, 1, false));
}

struct Item
{
    int id;
    juce::String text;
    bool enabled, ticked;

    bool operator== (const Item& o) const
    {
        return id == o.id && text == o.text && enabled == o.enabled && ticked == o.ticked;
    }
};

// GoogleTest uses this to print a failed comparison: the enabled and ticked Roll row reads 1
// "Roll" 11, the last two digits being enabled and ticked.
std::ostream& operator<< (std::ostream& os, const Item& i)
{
    return os << i.id << " \"" << i.text << "\" " << i.enabled << i.ticked;
}

// Flattens a menu in its own order. The iterator is told to go into submenus too, so their rows
// would stand in the same list. Square brackets tell a section header from an ordinary item with
// the same text, and a separator comes out as id 0 with an empty text.
std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back (
            { item.itemID, item.isSectionHeader ? "[" + item.text + "]" : item.text, item.isEnabled, item.isTicked });
    }

    return items;
}

// The tick is part of the text here, so the expected row still has its ticked flag false. fromUTF8
// is needed because the literal holds bytes outside ASCII.
const juce::String fullscreenTicked = juce::String::fromUTF8 ("\xe2\x9c\x93 Fullscreen  (F11)");
} // namespace

//==============================================================================
TEST_F (EditorFixture, SettingsMenuOffersItsItemsAndRunsFullscreen)
{
    // In a plug-in: six items, every one enabled (Change Design opens the Design panel, User Preferences the roll's
    // preferences window, Customize Shortcuts the shortcut card's editor page, Recording Settings the roll's
    // Recording card), and no full screen
    const std::vector<Item> plugin { { 3, "User Preferences...", true, false },
                                     { 6, "MIDI Settings...", true, false },
                                     { 4, "Recording Settings...", true, false },
                                     { 0, "", true, false },
                                     { 2, "Change Design", true, false },
                                     { 1, "Customize Shortcuts", true, false },
                                     { 0, "", true, false },
                                     { 5, "Camera Settings...", true, false } };
    EXPECT_EQ (itemsOf (editor->getMenus().buildSettingsMenu()), plugin);

    pressWith (onlyChild<SettingsButton> (editor->getHeader()), juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the gear shows the menu";
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // The standalone application adds Audio Settings and Fullscreen, which follows the window
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    // The AudioProcessor constructor reads the wrapper type set just before, so the processor has
    // to be built between the two calls; without the reset, a processor made later would count as
    // standalone too.
    VelmoraAudioProcessor standaloneProcessor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    auto standalone = std::make_unique<VelmoraAudioProcessorEditor> (standaloneProcessor);

    juce::DocumentWindow window ("Velmora", juce::Colours::black, 0);
    // The window takes the editor's size but not its ownership, which stays with the unique_ptr.
    window.setContentNonOwned (standalone.get(), true);
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window.getScreenBounds());
    ASSERT_NE (display, nullptr);
    const auto fullscreenBounds = display->totalArea.expanded (1); // the whole display and one pixel more

    // Two rounds: the first sees the window as it was opened and ends by choosing Fullscreen, the
    // second sees it full screen and ends by choosing it again. The window is therefore back at
    // its ordinary size for the checks after the loop.
    for (const bool fullscreen : { false, true })
    {
        auto expected = plugin;
        expected.insert (expected.begin() + 2, { 7, "Audio Settings...", true, false });
        expected.push_back ({ 8, fullscreen ? fullscreenTicked : juce::String ("Fullscreen  (F11)"), true, false });
        EXPECT_EQ (itemsOf (standalone->getMenus().buildSettingsMenu()), expected);
        EXPECT_EQ (standalone->getWindowFrame().getFit().isFullscreen(), fullscreen);
        EXPECT_EQ (window.getBounds() == fullscreenBounds, fullscreen);

        standalone->getMenus().handleSettingsMenuResult (8);
    }

    // User Preferences opens the roll's window over the Piano Roll page
    auto& standaloneRoll = standalone->getPages().roll->pianoRoll;
    ASSERT_FALSE (standaloneRoll.getPanels().getPreferences().preferencesOpen());
    standalone->getMenus().handleSettingsMenuResult (3);
    EXPECT_TRUE (standaloneRoll.getPanels().getPreferences().preferencesOpen());
    standaloneRoll.getPanels().getPreferences().close();

    // Items that open nothing yet, and stray ids, change nothing
    for (const int id : { 1, 2, 4, 5, 7, 99 })
    {
        standalone->getMenus().handleSettingsMenuResult (id);
        EXPECT_FALSE (standalone->getWindowFrame().getFit().isFullscreen()) << id;
        EXPECT_NE (window.getBounds(), fullscreenBounds) << id;
    }

    // Customize Shortcuts (run above) left the roll's shortcut card open on its editor page
    auto& keys = standalone->getPages().roll->pianoRoll.getCommands().getKeys();
    EXPECT_TRUE (keys.helpOverlayOpen);
    EXPECT_TRUE (keys.getShortcutCard().isEditing());
    keys.getShortcutCard().close();

    EXPECT_EQ (standalone->getMidiSettings().getMidiSettingsDialog(), nullptr);
    standalone->getMenus().handleSettingsMenuResult (6);
    EXPECT_NE (standalone->getMidiSettings().getMidiSettingsDialog(), nullptr) << "MIDI Settings... opens the dialog";

    // Takes the editor out of the window while both still exist, since the window does not own it.
    window.clearContentComponent();
}

//==============================================================================
TEST_F (EditorFixture, FollowMenuSetsWhatFollowMoves)
{
    auto& follow = onlyChild<FollowButton> (editor->getHeader());
    // Scope 1 is the roll alone, so Roll is the ticked row below. Here the tick is the item's own
    // flag, unlike the Fullscreen text.
    getAppSettings().setInt ("followScope", 1, false);
    const std::vector<Item> items { { 0, "[Follow moves]", true, false },
                                    { 1, "Roll", true, true },
                                    { 2, "Timeline (Playlist)", true, false },
                                    { 0, "", true, false },
                                    { 10, "Camera settings...", true, false } };
    EXPECT_EQ (itemsOf (editor->getMenus().buildFollowMenu()), items);

    pressWith (follow, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "a right press shows the menu";
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (follow.followMode, 0) << "and does not turn follow on";

    // Scope shown, follow on before, the item chosen; then the scope and follow after it
    const struct
    {
        // 0 stands for the roll and the timeline together, 1 for the roll alone and 2 for the
        // timeline alone.
        int scope;
        bool followOn;
        int item;
        int scopeAfter;
        bool followAfter;
    } cases[] = { { 0, true, 1, 2, true },  { 2, true, 2, 0, false },  { 0, false, 2, 1, false },
                  { 1, true, 1, 0, false }, { 2, false, 1, 0, false }, { 1, true, 2, 0, true },
                  { 1, true, 10, 1, true }, { 1, true, 7, 1, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scope) + " " + juce::String (c.item));
        getAppSettings().setInt ("followScope", c.scope, false);
        editor->setFollowPlayback (c.followOn);
        // The two flags say whether the roll and the timeline were ticked when the menu was shown.
        // Choosing a row flips its flag: from 0, Roll leaves the timeline alone, so 2; from 1,
        // Timeline joins the roll, so 0. Unticking the last one turns follow off and puts the
        // scope back to 0, while follow that was off stays off. Item 10 and the unknown 7 change
        // neither.
        editor->getMenus().handleFollowMenuResult (c.item, c.scope != 2, c.scope != 1);
        EXPECT_EQ (getAppSettings().getInt ("followScope"), c.scopeAfter);
        EXPECT_EQ (follow.followMode != 0, c.followAfter);
    }
}

// Id 1 toggles the notes arm, and a lane's id is 100 plus its place in the sequence's lane list.
// The state reached is read back from the recorder, the header button, the next menu built and the
// roll's record-arm card.
TEST_F (EditorFixture, RecordMenuTogglesTheArmAndListsTheControllerLanes)
{
    const auto tick = juce::String::fromUTF8 ("\xe2\x9c\x93 ");
    EXPECT_EQ (itemsOf (editor->getMenus().buildRecordMenu()),
               (std::vector<Item> { { 1, "Notes", true, false },
                                    { 0, "", true, false },
                                    { 20, "Recording Settings...", true, false } }));

    // "Recording Settings..." opens the roll's Recording card
    editor->getMenus().handleRecordMenuResult (20);
    EXPECT_TRUE (editor->getPages().roll->pianoRoll.getPanels().getOpenPanels().isOpen<RollRecordPanel>());
    editor->getPages().roll->pianoRoll.getPanels().getRecordCards().closeMpeRecordModal();

    auto& lanes = processor.getDocument().getMainSequence();
    // A lane is listed under its own name if it has one, otherwise under its controller's: -1
    // appears as Pitch Bend and 11 as controllerName gives it.
    lanes.getCCLanes().addLane (74, "Filter");
    lanes.getCCLanes().addLane (-1, {});
    lanes.getCCLanes().addLane (11, {});
    editor->getMenus().handleRecordMenuResult (1);
    EXPECT_TRUE (processor.getMidiCapture().getMidiRecorder().isCaptureNotesOn());
    EXPECT_TRUE (onlyChild<RecordButton> (editor->getHeader()).armed);

    const std::vector<Item> armed {
        { 1, tick + "Notes", true, false },           { 0, "", true, false },
        { 20, "Recording Settings...", true, false }, { 0, "", true, false },
        { 0, "[CC Automation]", true, false },        { 100, "Filter", true, false },
        { 101, "Pitch Bend", true, false },           { 102, controllerName (11), true, false }
    };
    EXPECT_EQ (itemsOf (editor->getMenus().buildRecordMenu()), armed);

    // 20 opens the Recording card, 100 and 101 arm the first two lanes, and 7 belongs to no row.
    for (const int other : { 20, 100, 101, 7 })
        editor->getMenus().handleRecordMenuResult (other);

    // The lanes chosen record their controllers: ticked in the next menu
    const auto lanesNow = itemsOf (editor->getMenus().buildRecordMenu());
    // Stops the test if the lists differ in length, because fixed positions are read next: five
    // rows come before the first lane, so lane 0 is row 5.
    ASSERT_EQ (lanesNow.size(), armed.size());
    EXPECT_EQ (lanesNow[5].text, tick + "Filter");
    EXPECT_EQ (lanesNow[6].text, tick + "Pitch Bend");
    EXPECT_EQ (lanesNow[7].text, controllerName (11));
    // One map with the roll's record-arm card
    const auto laneList = lanes.getCCLanes().copyLanes();
    auto& cardArms = editor->getPages().roll->pianoRoll.getPanels().getRecordArmPanel();
    EXPECT_TRUE (cardArms.isLaneArmed (laneList[0].id));
    EXPECT_TRUE (cardArms.isLaneArmed (laneList[1].id));
    EXPECT_FALSE (cardArms.isLaneArmed (laneList[2].id));
    editor->getMenus().handleRecordMenuResult (100);
    EXPECT_EQ (itemsOf (editor->getMenus().buildRecordMenu())[5].text, "Filter");
    editor->getMenus().handleRecordMenuResult (150); // past the lanes shown: nothing

    EXPECT_TRUE (processor.getMidiCapture().getMidiRecorder().isCaptureNotesOn());
    editor->getMenus().handleRecordMenuResult (1);
    EXPECT_FALSE (processor.getMidiCapture().getMidiRecorder().isCaptureNotesOn());
    EXPECT_FALSE (onlyChild<RecordButton> (editor->getHeader()).armed);
}

// Changes the recorder directly and calls the timer tick by hand, so the button can have learned
// its state only from the tick, and the pulse advances by a known number of ticks.
TEST_F (EditorFixture, TheRecordButtonMirrorsTheArmAndPulsesWhileRecording)
{
    auto& record = onlyChild<RecordButton> (editor->getHeader());
    auto& recorder = processor.getMidiCapture().getMidiRecorder();

    // Armed from elsewhere (a host's state, the menu): the next tick shows it, and it does not pulse yet.
    recorder.setCaptureNotesOn (true);
    editor->runTimerTick();
    EXPECT_TRUE (record.armed);
    EXPECT_FALSE (record.recording);
    EXPECT_FLOAT_EQ (record.pulsePhase, 0.0f);

    recorder.setRecording (true);

    // Each tick while recording adds a quarter: 0.25, 0.5, 0.75, then 1.0.
    for (int tick = 1; tick <= 4; ++tick)
    {
        editor->runTimerTick();
        EXPECT_TRUE (record.recording);
        EXPECT_NEAR (record.pulsePhase, 0.25f * (float) tick, 1.0e-5f);
    }

    recorder.setRecording (false);
    recorder.setCaptureNotesOn (false);
    editor->runTimerTick();
    EXPECT_FALSE (record.armed);
    EXPECT_FALSE (record.recording);
    EXPECT_NEAR (record.pulsePhase, 1.0f, 1.0e-5f) << "the pulse rests where it stopped";
}
} // namespace headermenustest
