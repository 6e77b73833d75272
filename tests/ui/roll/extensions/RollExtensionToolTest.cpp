/*
 * Runs scripted roll tools from opening to closing and checks what their previews do to the notes
 * in the store. The fixture's install comes first, then open, then setAmount; the last two end
 * with finishScripts, so a test reads results straight after them. Previews write into the store
 * itself, so the tests compare its notes, lanes and undo count around Cancel, Apply, a pattern
 * switch, a reload or the end of a roll. The rest covers the looped audition, the panel's place
 * and banner, and the state kept on disk between openings.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollExtensionTestSupport.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/playback/RollPlayback.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionLibrary.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/GuiTestHelpers.h"
#include "support/RollComponentTree.h"
#include "support/TestSupport.h"
#include "ui/extensions/ExtensionPanel.h"
#include "ui/roll/canvas/PianoRollEditorHost.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/tools/RollToolWindows.h"

using namespace velmora::ui;

namespace
{
/** A roll with one approved extension "Shaper" whose tool "shape" has a slider "amt" (0..12), a button "go" and
    the given preview body (state, ctx, ev).
*/
class RollExtensionTools : public PianoRollFixture
{
protected:
    // The body is spliced into a JavaScript function, so it must be whole statements that return
    // the result object. A test that needs another manifest or other controls calls
    // installApprovedExtension itself.
    void install (const juce::String& previewBody)
    {
        installApprovedExtension (
            roll, "shaper", "{\"id\":\"shaper\",\"name\":\"Shaper\"}",
            "vlm.tool({id:'shape', title:'Shape', controls:[{type:'slider', id:'amt', min:0, max:12, step:1},"
            " {type:'button', id:'go', text:'Go'}], preview: function(state, ctx, ev){ "
                + previewBody + " }});");
        // A gtest ASSERT returns from the function it stands in, so this helper has to be void. A
        // failure here ends install, is recorded against the running test, and does not by itself
        // leave the test body.
        ASSERT_EQ (roll.getInstalledExtensions().getExtensionState()->library.extensions.size(), 1u);
    }

    void open()
    {
        // Extension 0, entry 0 is "shape", since install leaves exactly one extension with one
        // tool in the library.
        roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
        finishScripts (roll);
    }

    // Null while no tool is open. Closing, reopening and reloading replace the panel, so fetch it
    // anew after each of these instead of keeping the pointer.
    ExtensionPanel* panel() { return roll.getToolWindows().extensionPanel.get(); }

    // Needs an open panel whose tool has a control "amt". The change runs one more preview, and
    // its result can be read when this returns.
    void setAmount (double amount)
    {
        ASSERT_TRUE (panel()->setControlValue ("amt", amount));
        finishScripts (roll);
    }

    // Returns the note's id, which the tests use to find the same note again after previews.
    // Velocity comes before length, so a test that sets a length has to give a velocity too.
    int addNote (int pitch, double start, int velocity = 100, double length = 1.0)
    {
        return addRollNote (roll, store, pitch, start, velocity, length);
    }

    testsupport::TemporaryFolder temp;
    // Built from temp, so it must stay declared after it: members are constructed in order of
    // declaration and destroyed in reverse, which keeps the temporary folder there for as long as
    // this object lives.
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
};

/** A host whose tool audition records what it was given and runs until stopped. */
struct AuditionHost : PianoRollEditor::NullHost
{
    bool startToolAudition (const std::vector<NoteData>& notes, double start, double length) override
    {
        heard = notes;
        span = { start, length };
        running = true;
        ++starts;
        return true;
    }

    void updateToolAudition (const std::vector<NoteData>& notes, double start, double length) override
    {
        heard = notes;
        span = { start, length };
        // Counted apart from starts, so a test can tell a loop that was updated in place from one
        // that was started again. The running flag is left as it is.
        ++updates;
    }

    bool isToolAuditionRunning() override { return running; }
    void stopToolAudition() override { running = false; }

    std::vector<NoteData> heard;
    std::pair<double, double> span;
    // Public so that a test can clear it to play an audition that ended by itself, without any
    // call to stopToolAudition.
    bool running = false;
    int starts = 0, updates = 0;
};

/** Sets velocity 10 + amt on the first note and adds one note at pitch 80 per preview. */
const char* const velocityAndAdd = "return {update: [{id: ctx.notes[0].id, velocity: 10 + state.amt}],"
                                   " add: [{pitch: 80, start: 4}], status: 'amt ' + state.amt};";
} // namespace

TEST_F (RollExtensionTools, PickingAToolOpensItsPanelAndRunsTheFirstPreview)
{
    install (velocityAndAdd);
    const int a = addNote (60, 0.0);
    open();

    ASSERT_NE (panel(), nullptr);
    EXPECT_TRUE (panel()->isVisible());
    EXPECT_EQ (panel()->getParentComponent(), &roll);
    // The slider starts at its minimum, so the default velocity of 100 becomes 10 + 0.
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 10);
    EXPECT_EQ (NoteEdits::noteCount (store), 2);
    EXPECT_EQ (panel()->getStatus(), "amt 0");
    EXPECT_NE (roll.getStatusLine().read(), "Extension tools: not available yet");
}

TEST_F (RollExtensionTools, PreviewsStartFromTheNotesAtOpenAndNeverPileUp)
{
    install (velocityAndAdd);
    const int a = addNote (60, 0.0);
    const int undoBefore = store.getNumUndoStates();
    open();

    for (const double amount : { 3.0, 5.0, 7.0 })
        setAmount (amount);

    // The velocity is 10 + 7 from the last amount. It would read the same if previews built on
    // each other, so the note count below is the real proof: opening and three changes make four
    // previews, which would leave 1 + 4 = 5 notes if the added ones stayed.
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 17);
    EXPECT_EQ (NoteEdits::noteCount (store), 2) << "each preview's added note replaces the last one's";
    EXPECT_EQ (panel()->getStatus(), "amt 7");
    EXPECT_EQ (store.getNumUndoStates(), undoBefore) << "a preview makes no undo step";

    // The added note shows selected beside the selection at open
    EXPECT_EQ (roll.getSelection().getNoteIds().size(), 1u);
    EXPECT_EQ (roll.getInstalledExtensions().getExtensionState()->addedIds.size(), 1u);
}

TEST_F (RollExtensionTools, CancelAfterThreePreviewsPutsEverythingBack)
{
    install (velocityAndAdd);
    const int a = addNote (60, 0.0, 90);
    const int b = addNote (64, 1.0, 70);
    // The script never touches controller lanes; this one is here to show that Cancel leaves lanes
    // as they were at open.
    store.getCCLanes().addLane (74, "Brightness");
    roll.getSelection().selectNote (b);
    const auto notesAtOpen = store.copyNotes();
    const auto lanesAtOpen = store.getCCLanes().copyLanes();
    const int undoBefore = store.getNumUndoStates();
    open();

    for (const double amount : { 1.0, 2.0, 3.0 })
        setAmount (amount);

    panel()->getCancelButton().triggerClick();
    // triggerClick posts the click as a message instead of running it at once, so the message loop
    // has to turn before the panel can react. The same three lines follow the other button clicks
    // here.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    finishScripts (roll);

    EXPECT_EQ (panel(), nullptr);
    EXPECT_EQ (store.copyNotes(), notesAtOpen);
    EXPECT_EQ (store.getCCLanes().copyLanes(), lanesAtOpen);
    // The selection goes back to b alone, without the id of the note the previews added.
    EXPECT_EQ (roll.getSelection().getNoteIds(), std::set<int> { b });
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
    // Closing also clears the state kept for the open tool: the host index returns to -1 and the
    // copy of the notes at open is emptied, so nothing of it is left for the next opening.
    EXPECT_EQ (roll.getInstalledExtensions().getExtensionState()->openHost, -1);
    EXPECT_TRUE (roll.getInstalledExtensions().getExtensionState()->notesAtOpen.empty());
    EXPECT_TRUE (NoteEdits::hasNote (store, a));
}

TEST_F (RollExtensionTools, ApplyIsOneUndoStepThatUndoesToTheNotesAtOpen)
{
    // The script tells previews from the final run in two ways: ctx.applying adds a semitone, and
    // the event type "apply" asks to remove the second note. With amt at 4 a preview gives pitch
    // 60 + 4 + 0 = 64 and Apply gives 60 + 4 + 1 = 65.
    install ("return {update: [{id: ctx.notes[0].id, pitch: 60 + state.amt + (ctx.applying ? 1 : 0)}],"
             " remove: ev.type == 'apply' ? [ctx.notes[1].id] : []};");
    const int a = addNote (60, 0.0);
    const int b = addNote (62, 1.0);
    const auto notesAtOpen = store.copyNotes();
    const int undoBefore = store.getNumUndoStates();
    open();
    setAmount (4.0);
    EXPECT_EQ (NoteEdits::findNote (store, a)->pitch, 64);
    EXPECT_TRUE (NoteEdits::hasNote (store, b)) << "a preview never removes";

    panel()->getApplyButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    finishScripts (roll);

    EXPECT_EQ (panel(), nullptr);
    EXPECT_EQ (NoteEdits::findNote (store, a)->pitch, 65);
    EXPECT_FALSE (NoteEdits::hasNote (store, b));
    // The changed pitch and the removed note share one undo step, so the single undo below has to
    // bring back both.
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);

    store.undo();
    EXPECT_EQ (store.copyNotes(), notesAtOpen);
}

TEST_F (RollExtensionTools, APreviewThatThrowsShowsItsFirstLineAndLeavesTheNotesAtOpen)
{
    install ("if (state.amt > 0) throw new Error('no good\\nmore'); return {update: [{id: ctx.notes[0].id,"
             " velocity: 5}]};");
    const int a = addNote (60, 0.0, 90);
    open();
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 5);

    setAmount (2.0);

    // The script's error text is itself "Error: no good" and the panel puts its own "Error: " in
    // front. The message breaks after "good", and "more" on its second line is dropped.
    EXPECT_EQ (panel()->getStatus(), "Error: Error: no good");
    // The value is 90 and not 5: a failed preview also takes back what the preview before it had
    // written.
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 90);
    EXPECT_EQ (roll.getToast().getTitle(), "Shaper - script error");
}

TEST_F (RollExtensionTools, StatusTextsAreCutAndIgnoredKeysStayIgnored)
{
    install ("var s = ''; for (var i = 0; i < 300; ++i) s += 'x'; return {status: s, tempo: 90, toast: {title: 'T'},"
             " remove: [ctx.notes[0].id]};");
    const int a = addNote (60, 0.0);
    const auto toastBefore = roll.getToast().getTitle();
    open();

    // The script returns 300 characters and the panel keeps the first 200. The tempo, toast and
    // remove keys in the same result raise no error and change nothing the test can see.
    EXPECT_EQ (panel()->getStatus(), juce::String::repeatedString ("x", 200));
    EXPECT_TRUE (NoteEdits::hasNote (store, a));
    EXPECT_EQ (roll.getToast().getTitle(), toastBefore);
}

TEST_F (RollExtensionTools, ASlowPreviewSaysSoOnItsStatusAndInTheLog)
{
    // The preview waits 170 ms in the script; a status of its own keeps the note behind two spaces
    install ("var t = Date.now(); while (Date.now() - t < 170) {}"
             " return state.amt > 0 ? {status: 'busy', update: [{id: ctx.notes[0].id, velocity: 5}]} : {};");
    addNote (60, 0.0);
    open();

    // Takes the text between "(slow preview: " and " ms)" and wants a number above 150, a little
    // under the script's 170 ms wait. A status without the note yields an empty text, which passes
    // the digits test but reads as 0 and so fails the comparison.
    const auto slowNote = [] (const juce::String& status)
    {
        const auto ms =
            status.fromFirstOccurrenceOf ("(slow preview: ", false, false).upToFirstOccurrenceOf (" ms)", false, false);
        return ms.containsOnly ("0123456789") && ms.getIntValue() > 150 && status.endsWith (" ms)");
    };

    const auto alone = panel()->getStatus();
    EXPECT_TRUE (alone.startsWith ("(slow preview: ")) << alone;
    EXPECT_TRUE (slowNote (alone)) << alone;

    setAmount (1.0);
    const auto withStatus = panel()->getStatus();
    EXPECT_TRUE (withStatus.startsWith ("busy  (slow preview: ")) << withStatus;
    EXPECT_TRUE (slowNote (withStatus)) << withStatus;

    // Read after the second preview, because the first one returns an empty result. It is the
    // second that changes one note and adds none, as the logged counts say.
    const auto log = velmora::ui::extensions::getExtensionLogFile().loadFileAsString();
    EXPECT_TRUE (log.contains ("Shaper: slow preview ")) << log;
    EXPECT_TRUE (log.contains (" ms applying 0 new / 1 changed notes")) << log;
}

TEST_F (RollExtensionTools, OnlyAButtonPressIsUserCausedAndNamedInTheEvent)
{
    install ("return {status: ev.type + ' ' + (ev.id || '') + ' ' + state.go};");
    addNote (60, 0.0);
    open();
    // The two spaces surround an empty id: the opening event names no control, and the button's
    // value is still 0.
    EXPECT_EQ (panel()->getStatus(), "open  0");

    setAmount (1.0);
    EXPECT_EQ (panel()->getStatus(), "change amt 0");

    auto& items = panel()->getItems();
    const auto button = std::find_if (items.begin(), items.end(), [] (const auto& i) { return i->id == "go"; });
    ASSERT_NE (button, items.end());
    // The item holds its component by base type. Casting to a reference throws if "go" is not a
    // button, so a wrong match cannot pass unnoticed.
    dynamic_cast<juce::Button&> (*(*button)->component).triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    finishScripts (roll);
    EXPECT_EQ (panel()->getStatus(), "button go 1");
}

TEST_F (RollExtensionTools, OpeningAnotherToolAndSwitchingPatternsCancelTheOpenPreview)
{
    install (velocityAndAdd);
    const int a = addNote (60, 0.0, 90);
    open();
    setAmount (6.0);
    // Opening again while the panel is up first puts the notes back and then starts with the
    // remembered amount 6. That gives velocity 10 + 6 = 16 and one added note beside the original.
    open();
    EXPECT_EQ (NoteEdits::noteCount (store), 2) << "the first panel's added note went with it";
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 16)
        << "the second opening starts from the values the first left";

    NoteSequence other;
    roll.getPatternSwitch().setSequence (other, 0.0);
    EXPECT_EQ (panel(), nullptr);
    EXPECT_EQ (NoteEdits::noteCount (store), 1);
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 90);
}

TEST_F (RollExtensionTools, ThePanelsPlayheadIsTheShownPatternsBeatWhereverItsClipSits)
{
    install (velocityAndAdd);
    addNote (60, 0.0);

    // The pattern is opened from a clip at timeline beat 16: the roll's playhead is a beat of the pattern
    roll.getPatternSwitch().setSequence (store, 16.0);
    open();
    ASSERT_NE (panel(), nullptr);
    // The playhead is a callable held by the panel, so it is checked for being set before it is
    // called.
    ASSERT_TRUE (panel()->getPlayhead);

    EXPECT_DOUBLE_EQ (panel()->getPlayhead(), -1.0) << "stopped: no playhead";

    roll.getPlayback().setPlaybackRunning (true);

    // Adding or taking off the clip's 16 beats would turn 2.5 into 18.5 or -13.5, so equal values
    // show that the clip's place plays no part.
    for (const double beat : { 0.0, 2.5, 15.75 })
    {
        roll.getPlayback().setPlayheadBeat (beat);
        EXPECT_DOUBLE_EQ (panel()->getPlayhead(), beat);
    }

    roll.getPlayback().setPlaybackRunning (false);
}

TEST_F (RollExtensionTools, ClosingTheRollPutsThePreviewBack)
{
    install (velocityAndAdd);
    const int a = addNote (60, 0.0, 90);
    {
        // A second editor on the same store, inside its own scope so that its destructor runs
        // while the store is still there to be checked. It loads the extensions for itself before
        // it can run an entry.
        PianoRollEditor second (store);
        second.setSize (1046, 588);
        second.getInstalledExtensions().loadExtensions (true);
        second.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
        finishScripts (second);
        EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 10);
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_EQ (NoteEdits::noteCount (store), 1);
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 90);
}

// Checks the stretch of beats that Hear loops. It starts on the quarter beat at or before the
// first selected note and ends one quarter beat past the note's rounded-up end.
TEST_F (RollExtensionTools, HearNotesSpanTheSelectionAtOpenOnQuarterBeats)
{
    install ("return {};");
    struct Case
    {
        double start, length, loopStart, loopLength;
    };

    // In the first case the note ends at 1.1 + 1.2 = 2.3, which rounds up to 2.5, and a further
    // quarter makes 2.75, so the loop is 1.75 long from 1.0. In the second, 0.1 rounds up to 0.25
    // and the loop is 0.5.
    for (const auto& c : { Case { 1.1, 1.2, 1.0, 1.75 }, Case { 0.0, 0.1, 0.0, 0.5 } })
    {
        NoteEdits::clearNotes (store);
        const int id = addNote (60, c.start, 100, c.length);
        // A note far outside the selection: if it were collected, there would be two notes and a
        // loop reaching past beat 8.
        addNote (72, 8.0);
        roll.getSelection().setNoteIds ({ id });
        open();

        NoteSequence::NoteList notes;
        double start = -1.0, length = -1.0;
        ASSERT_TRUE (collectHearNotes (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), notes,
                                       start, length));
        EXPECT_EQ (notes.size(), 1u);
        EXPECT_DOUBLE_EQ (start, c.loopStart);
        EXPECT_DOUBLE_EQ (length, c.loopLength);
        // Closed before the next pass, which clears the store and opens the tool on a new
        // selection.
        closeToolPanel (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), false);
    }

    roll.getSelection().clearNotes();
    roll.getSelection().clearPrimary();
    open();
    NoteSequence::NoteList notes;
    double start = 0.0, length = 0.0;
    EXPECT_FALSE (
        collectHearNotes (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), notes, start, length))
        << "nothing selected and nothing changed";
}

TEST_F (RollExtensionTools, ThePanelSitsAtTheRightBelowTheHeaderRows)
{
    install ("return {};");
    open();
    const auto area = roll.getLayout().getPanelArea();
    EXPECT_GE (panel()->getX(), 8);
    // The right edge sits 26 pixels in from the area's width, unless that would push the left edge
    // below 8. A panel 300 wide ends at 974 in an area of 1000, but at 308 in an area of 200.
    EXPECT_EQ (panel()->getRight(), juce::jmax (8 + panel()->getWidth(), area.getWidth() - 16 - 10));
    EXPECT_GE (panel()->getY(), area.getY() + 8);
    EXPECT_LE (panel()->getBottom(), area.getBottom());
}

TEST_F (RollExtensionTools, TheNextOpeningStartsFromTheLastClosesValuesFoldsAndTab)
{
    install ("return {status: 'amt ' + state.amt};");
    addNote (60, 0.0);
    open();
    EXPECT_EQ (panel()->getStatus(), "amt 0");
    setAmount (9.0);
    panel()->getCancelButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    finishScripts (roll);

    // Reading the file shows that the values went to disk at closing and were not merely kept by
    // the roll.
    const auto file = velmora::ui::extensions::toolUiStateFile ("shaper");
    ASSERT_TRUE (file.existsAsFile());
    auto states = velmora::ui::extensions::loadToolUiStates ("shaper");
    EXPECT_EQ ((double) velmora::ui::extensions::getToolUiState (states, "shape")["last"]["amt"], 9.0);
    EXPECT_TRUE (velmora::ui::extensions::getToolUiState (states, "shape")["folded"].isArray());

    open();
    EXPECT_EQ (panel()->getStatus(), "amt 9");
    EXPECT_EQ ((double) panel()->getValues()["amt"], 9.0);
}

TEST_F (RollExtensionTools, TheManifestsBannerShowsAndStaysFoldedOnceTheUserFoldsIt)
{
    const auto folder = velmora::ui::extensions::getExtensionsFolder().getChildFile ("shaper");
    ASSERT_TRUE (folder.createDirectory());
    {
        juce::Image picture (juce::Image::RGB, 92, 24, true);
        picture.clear (picture.getBounds(), juce::Colours::orange);
        // The inner scope closes the stream, so the picture is complete on disk before the
        // extension is installed and its banner read.
        juce::FileOutputStream out (folder.getChildFile ("banner.png"));
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
    }

    installApprovedExtension (roll, "shaper", R"({"id":"shaper","name":"Shaper","banner":"banner.png"})",
                              "vlm.tool({id:'shape', title:'Shape', controls:[{type:'slider', id:'amt'}],"
                              " preview: function(){ return {}; }});");
    addNote (60, 0.0);
    open();
    ASSERT_NE (panel(), nullptr);
    ASSERT_TRUE (panel()->getBannerImage().isValid());
    EXPECT_FALSE (panel()->isBannerCollapsed());
    const int openHeight = panel()->getBannerBounds().getHeight();
    // 22 is the height of a folded banner, checked again after the click, so an open one has to be
    // taller.
    EXPECT_GT (openHeight, 22);

    // A click on the banner folds it, and the tool's remembered state keeps that
    auto* viewport = [this]() -> juce::Viewport*
    {
        for (auto* child : panel()->getChildren())
            if (auto* found = dynamic_cast<juce::Viewport*> (child))
                return found;

        return nullptr;
    }();
    ASSERT_NE (viewport, nullptr);
    // The banner's bounds are in the coordinates of the viewport's scrolled content, while the
    // mouse events are sent to the panel, so the centre is converted first.
    const auto at =
        panel()->getLocalPoint (viewport->getViewedComponent(), panel()->getBannerBounds().getCentre().toFloat());
    testsupport::treeMouseDown (*panel(), testsupport::mouseEventAt (*panel(), at));
    testsupport::treeMouseUp (*panel(), testsupport::mouseEventAt (*panel(), at));
    EXPECT_TRUE (panel()->isBannerCollapsed());
    EXPECT_EQ (panel()->getBannerBounds().getHeight(), 22);
    auto states = velmora::ui::extensions::loadToolUiStates ("shaper");
    EXPECT_TRUE ((bool) velmora::ui::extensions::getToolUiState (states, "shape")["bannerCollapsed"]);

    panel()->getCancelButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    finishScripts (roll);
    open();
    ASSERT_NE (panel(), nullptr);
    EXPECT_TRUE (panel()->getBannerImage().isValid());
    EXPECT_TRUE (panel()->isBannerCollapsed()) << "the next opening starts folded";
}

TEST_F (RollExtensionTools, ABannerThatLeavesTheFolderOrIsNoPictureShowsNone)
{
    const auto folder = velmora::ui::extensions::getExtensionsFolder().getChildFile ("shaper");
    ASSERT_TRUE (folder.createDirectory());
    folder.getChildFile ("notes.png").replaceWithText ("not a picture");

    for (const auto* banner : { "notes.png", "../outside.png", "" })
    {
        SCOPED_TRACE (banner);
        // The raw string stops inside the open quote of the banner value, and the last piece
        // closes both the quote and the object.
        installApprovedExtension (roll, "shaper",
                                  juce::String (R"({"id":"shaper","name":"Shaper","banner":")") + banner + "\"}",
                                  "vlm.tool({id:'shape', title:'Shape', controls:[{type:'slider', id:'amt'}],"
                                  " preview: function(){ return {}; }});");
        open();
        ASSERT_NE (panel(), nullptr);
        EXPECT_FALSE (panel()->getBannerImage().isValid());
        EXPECT_TRUE (panel()->getBannerBounds().isEmpty());
    }
}

TEST (ExtensionToolUiState, FileNamesKeepSafeCharactersAndBadFilesReadEmpty)
{
    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
    // The slashes, the space and the colon are dropped, while dots, underscore and hyphen stay.
    // The two dots remain in the name but, with no slash beside them, no longer mean a parent
    // folder.
    EXPECT_EQ (velmora::ui::extensions::toolUiStateFile ("a/../b c:d.e_f-g").getFileName(), "a..bcd.e_f-g.ui.json");

    const auto file = velmora::ui::extensions::toolUiStateFile ("x");
    file.getParentDirectory().createDirectory();

    for (const auto* text : { "not json", "[1, 2]", "" })
    {
        file.replaceWithText (text);
        auto states = velmora::ui::extensions::loadToolUiStates ("x");
        ASSERT_TRUE (states.isObject()) << text;
        EXPECT_TRUE (velmora::ui::extensions::getToolUiState (states, "t").isObject());
    }

    auto states = juce::JSON::parse (R"({"t": 3})");
    // The entry "t" holds the number 3, which has no dynamic object. getToolUiState has to put an
    // object in its place inside states itself, or this call would go through a null pointer and
    // the save below would miss the tab.
    velmora::ui::extensions::getToolUiState (states, "t").getDynamicObject()->setProperty ("tab", 2);
    ASSERT_TRUE (velmora::ui::extensions::saveToolUiStates ("x", states));
    EXPECT_EQ ((int) velmora::ui::extensions::loadToolUiStates ("x")["t"]["tab"], 2);
    // The file is written with Windows line ends.
    EXPECT_TRUE (file.loadFileAsString().contains ("\r\n"));
}

TEST_F (RollExtensionTools, AReloadPutsThePreviewBackAndReopensTheToolOnItsNewCode)
{
    install (velocityAndAdd);
    const int a = addNote (60, 0.0, 90);
    open();
    setAmount (2.0);

    roll.getInstalledExtensions().loadExtensions (true);
    EXPECT_EQ (panel(), nullptr);
    EXPECT_EQ (NoteEdits::noteCount (store), 1);
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 90);

    // In Developer Mode a changed script is trusted again; the watch reopens the tool on it
    velmora::ui::extensions::switchDeveloperMode();
    // The call above switches the mode instead of setting it, so the test makes sure that it ended
    // up on.
    ASSERT_TRUE (velmora::ui::extensions::isDeveloperModeOn());
    open();
    ASSERT_NE (panel(), nullptr);
    const auto script = velmora::ui::extensions::getExtensionsFolder().getChildFile ("shaper").getChildFile ("main.js");
    script.replaceWithText (script.loadFileAsString().replace ("10 + state.amt", "50 + state.amt"));
    // Moves the file's time clearly ahead, so the edit shows as a change even when both writes
    // fall within the same tick of the file clock.
    script.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));

    roll.getInstalledExtensions().checkExtensionFiles();
    finishScripts (roll);

    ASSERT_NE (panel(), nullptr);
    // The new script gives 50 + 2, the 2 being the amount set before the reload. The count below
    // shows that the old preview's note was taken out before the new one was added.
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 52) << "the remembered amount runs through the new code";
    EXPECT_EQ (NoteEdits::noteCount (store), 2);
}

TEST_F (RollExtensionTools, HearLoopsThePreviewedNotesAndFollowsEachPreview)
{
    install ("return {update: [{id: ctx.notes[0].id, velocity: 10 + state.amt}]};");
    AuditionHost host;
    roll.setHost (&host);
    NoteData ghost;
    ghost.pitch = 60;
    ghost.start = 1.1;
    ghost.length = 1.2;
    ghost.ghosted = true;
    ghost.stackGroup = 4;
    // Goes to the store directly because the fixture's helper has no way to set the ghost and
    // stack fields. The roll's working copy must then be synced before the note is selected.
    const int a = store.addNote (ghost);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().selectNote (a);
    open();

    panel()->getHearButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    finishScripts (roll);
    ASSERT_TRUE (roll.getInstalledExtensions().getExtensionState()->hearing);
    EXPECT_EQ (panel()->getHearButton().getButtonText(), "Stop");
    EXPECT_EQ (host.starts, 1);
    // The same note as in the first case of the span test, 1.1 to 2.3, so the same loop: from 1.0,
    // 1.75 long.
    EXPECT_EQ (host.span, std::make_pair (1.0, 1.75));
    ASSERT_EQ (host.heard.size(), 1u);
    // The audition gets altered copies: the ghost mark is off, solo is on and the stack group is
    // 0, whatever the stored note says.
    EXPECT_FALSE (host.heard[0].ghosted);
    EXPECT_TRUE (host.heard[0].solo);
    EXPECT_EQ (host.heard[0].stackGroup, 0);

    setAmount (3.0);
    // The preview reaches the running loop as one update with the new velocity 10 + 3.
    EXPECT_EQ (host.updates, 1);
    EXPECT_EQ (host.heard[0].velocity, 13);
    EXPECT_FALSE (NoteEdits::findNote (store, a)->solo) << "only the audition's copies are soloed";

    // Once the audition stops on its own, the next preview shows Hear again
    host.running = false;
    setAmount (4.0);
    EXPECT_FALSE (roll.getInstalledExtensions().getExtensionState()->hearing);
    EXPECT_EQ (panel()->getHearButton().getButtonText(), "Hear");

    panel()->getHearButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    finishScripts (roll);
    EXPECT_TRUE (host.running);
    panel()->getCancelButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    finishScripts (roll);
    EXPECT_FALSE (host.running) << "closing the panel stops the loop";
    // The host is a local that ends before the fixture's roll does, so the roll must let go of it
    // here.
    roll.setHost (nullptr);
}
