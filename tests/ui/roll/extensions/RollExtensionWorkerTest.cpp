#include "support/PianoRollTestSupport.h"
#include "support/RollExtensionTestSupport.h"

#include "engine/extensions/ExtensionHost.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/TestSupport.h"
#include "ui/extensions/ExtensionPanel.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/tools/RollToolWindows.h"

using namespace velmora::ui;

// An extension's script runs on its worker: while a script runs to its deadline, the message thread goes on
// serving posted messages and timers, the roll (for a command) or the tool panel (for a tool) paints its busy mark,
// and the answer, or the error, reaches the user afterwards through the message loop alone.

namespace
{
constexpr juce::uint32 busyMarkColour = 0xff38bdf8u;

/** Runs the message loop until done() holds or timeoutMs have passed; true when it holds. */
template <typename Done>
bool pumpUntil (Done done, int timeoutMs)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= until)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

/** How many pixels of the area are within a few steps of the colour. */
int pixelsOfColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = juce::jmax (0, area.getY()); y < juce::jmin (image.getHeight(), area.getBottom()); ++y)
    {
        for (int x = juce::jmax (0, area.getX()); x < juce::jmin (image.getWidth(), area.getRight()); ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            count += std::abs (c.getRed() - colour.getRed()) < 40 && std::abs (c.getGreen() - colour.getGreen()) < 40
                             && std::abs (c.getBlue() - colour.getBlue()) < 40
                         ? 1
                         : 0;
        }
    }

    return count;
}

/** Posts one message and starts a 10 ms timer; each records whether the script was still running when it ran. */
struct MessageThreadProbe : private juce::Timer
{
    explicit MessageThreadProbe (std::function<bool()> scriptRunning)
        : running (std::move (scriptRunning))
    {
        juce::MessageManager::callAsync (
            [this, alive = std::weak_ptr<bool> (token)]
            {
                if (alive.lock() != nullptr)
                    messageRanDuringScript = running();
            });
        startTimer (10);
    }

    ~MessageThreadProbe() override { stopTimer(); }

    void timerCallback() override
    {
        if (running())
            ++ticksDuringScript;
    }

    std::function<bool()> running;
    std::shared_ptr<bool> token = std::make_shared<bool> (true);
    bool messageRanDuringScript = false;
    int ticksDuringScript = 0;
};

class RollExtensionWorker : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        installApprovedExtension (
            roll, "stepper", "{\"id\":\"stepper\",\"name\":\"Stepper\"}",
            "vlm.command({id:'spin', title:'Spin', run: function(ctx){ while (true) {} }});"
            "vlm.command({id:'up', title:'Up', run: function(ctx){ return {update: ctx.notes.map(function(n){"
            " return {id: n.id, pitch: n.pitch + 1}; })}; }});"
            "vlm.tool({id:'slow', title:'Slow', controls:[{type:'slider', id:'amt', min:0, max:9, step:1}],"
            " preview: function(state, ctx, ev){ if (state.amt == 0) while (true) {}"
            " return {update: [{id: ctx.notes[0].id, velocity: 10 + state.amt}], status: 'amt ' + state.amt}; }});");
        ASSERT_EQ (roll.getInstalledExtensions().getExtensionState()->library.extensions.size(), 1u);
        note = addRollNote (roll, store, 60, 0.0);
    }

    ExtensionPanel* panel() { return roll.getToolWindows().extensionPanel.get(); }

    ExtensionHost& host() { return *roll.getInstalledExtensions().getExtensionState()->library.extensions[0]; }

    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
    int note = -1;
};
} // namespace

TEST_F (RollExtensionWorker, AnEndlessCommandLeavesTheMessageThreadFreeShowsTheBusyMarkThenItsError)
{
    const int undoBefore = store.getNumUndoStates();
    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});

    // The menu pick returned with the script still running on the worker
    ASSERT_TRUE (isScriptRunning (roll.getInstalledExtensions().getExtensionCanvas()));
    ASSERT_TRUE (host().worker.isBusy());

    MessageThreadProbe probe ([this] { return isScriptRunning (roll.getInstalledExtensions().getExtensionCanvas()); });
    ASSERT_TRUE (pumpUntil ([&] { return probe.messageRanDuringScript && probe.ticksDuringScript >= 3; }, 1500));

    // The roll paints its mark while the script runs, and not once it has finished
    const auto mark = getScriptBusyMarkBounds (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas())
                          .getSmallestIntegerContainer();
    ASSERT_FALSE (mark.isEmpty());
    const auto busy = roll.createComponentSnapshot (roll.getLocalBounds());
    EXPECT_GT (pixelsOfColour (busy, mark, juce::Colour (busyMarkColour)), 20);

    // Another pick while it runs is refused, and says why
    roll.getInstalledExtensions().runExtensionEntry (0, 1, {}, {});
    EXPECT_EQ (roll.getStatusLine().read(), "Stepper: wait for the running script to finish");

    ASSERT_TRUE (pumpUntil (
        [this]
        { return ! isScriptRunning (roll.getInstalledExtensions().getExtensionCanvas()) && ! host().worker.isBusy(); },
        5000));
    EXPECT_EQ (roll.getToast().getTitle(), "Stepper - script error");
    EXPECT_EQ (roll.getToast().getText(), scriptOverrunText);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
    EXPECT_EQ (NoteEdits::findNote (store, note)->pitch, 60);

    const auto idle = roll.createComponentSnapshot (roll.getLocalBounds());
    EXPECT_EQ (pixelsOfColour (idle, mark, juce::Colour (busyMarkColour)), 0);
}

TEST_F (RollExtensionWorker, ACommandsAnswerLandsThroughTheMessageLoopAsExactlyOneUndoStep)
{
    const int undoBefore = store.getNumUndoStates();
    roll.getInstalledExtensions().runExtensionEntry (0, 1, {}, {});

    ASSERT_TRUE (pumpUntil (
        [this]
        { return ! isScriptRunning (roll.getInstalledExtensions().getExtensionCanvas()) && ! host().worker.isBusy(); },
        5000));
    EXPECT_EQ (NoteEdits::findNote (store, note)->pitch, 61);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
    EXPECT_EQ (roll.getStatusLine().read(), "Stepper: 1 note changed");

    store.undo();
    EXPECT_EQ (NoteEdits::findNote (store, note)->pitch, 60);
}

TEST_F (RollExtensionWorker, AnEndlessPreviewLeavesTheMessageThreadFreeThePanelBusyThenShowsItsError)
{
    roll.getInstalledExtensions().runExtensionEntry (0, 2, {}, {});
    ASSERT_NE (panel(), nullptr);
    ASSERT_TRUE (panel()->isBusy());

    MessageThreadProbe probe ([this] { return panel() != nullptr && panel()->isBusy(); });
    ASSERT_TRUE (pumpUntil ([&] { return probe.messageRanDuringScript && probe.ticksDuringScript >= 3; }, 1500));

    const auto mark = panel()->getBusyMarkBounds();
    const auto busy = panel()->createComponentSnapshot (panel()->getLocalBounds());
    EXPECT_GT (pixelsOfColour (busy, mark, panel()->getAccentColour()), 5);

    // A change while the preview runs waits for it, then runs once with the values it finds
    ASSERT_TRUE (panel()->setControlValue ("amt", 3.0));
    ASSERT_TRUE (panel()->setControlValue ("amt", 4.0));

    ASSERT_TRUE (pumpUntil ([this] { return ! host().worker.isBusy(); }, 5000));
    EXPECT_EQ (roll.getToast().getTitle(), "Stepper - script error");
    EXPECT_FALSE (panel()->isBusy());
    EXPECT_EQ (panel()->getStatus(), "amt 4");
    EXPECT_EQ (NoteEdits::findNote (store, note)->velocity, 14);

    const auto idle = panel()->createComponentSnapshot (panel()->getLocalBounds());
    EXPECT_EQ (pixelsOfColour (idle, mark, panel()->getAccentColour()), 0);

    // Apply lands as one undo step once its answer is back, and closes the panel then
    const int undoBefore = store.getNumUndoStates();
    panel()->getApplyButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return panel() == nullptr; }, 5000));
    EXPECT_EQ (NoteEdits::findNote (store, note)->velocity, 14);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
    store.undo();
    EXPECT_EQ (NoteEdits::findNote (store, note)->velocity, 100);
}

TEST_F (RollExtensionWorker, ClosingTheRollWhileAScriptRunsStopsItAtOnce)
{
    auto second = std::make_unique<PianoRollEditor> (store);
    second->setSize (1046, 588);
    second->getInstalledExtensions().loadExtensions (true);
    second->getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    ASSERT_TRUE (isScriptRunning (second->getInstalledExtensions().getExtensionCanvas()));

    const auto started = juce::Time::getMillisecondCounterHiRes();
    second.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 1000.0);
    EXPECT_EQ (NoteEdits::findNote (store, note)->pitch, 60);
}

TEST_F (RollExtensionWorker, UndoAndRedoWaitWhileTheToolPanelsScriptRuns)
{
    // An edit the keys could take back
    auto edited = *NoteEdits::findNote (store, note);
    store.pushUndoState();
    edited.pitch = 62;
    store.replaceNoteById (edited);
    roll.getWorkingCopy().syncNotesFromStore();
    const int undoStates = store.getNumUndoStates();

    roll.getInstalledExtensions().runExtensionEntry (0, 2, {}, {});
    ASSERT_NE (panel(), nullptr);
    ASSERT_TRUE (panel()->isBusy());

    for (const auto& key : { juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier, 0),
                             juce::KeyPress ('Y', juce::ModifierKeys::ctrlModifier, 0) })
    {
        EXPECT_TRUE (static_cast<juce::Component&> (roll).keyPressed (key));
        EXPECT_EQ (store.getNumUndoStates(), undoStates);
        EXPECT_EQ (NoteEdits::findNote (store, note)->pitch, 62);
    }

    // Once the script's answer is back, the keys reach the pattern's history again
    ASSERT_TRUE (pumpUntil ([this] { return ! host().worker.isBusy(); }, 5000));
    ASSERT_NE (panel(), nullptr);
    ASSERT_FALSE (panel()->isBusy());
    EXPECT_TRUE (
        static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (store.getNumUndoStates(), undoStates - 1);
    EXPECT_EQ (NoteEdits::findNote (store, note)->pitch, 60);
}
