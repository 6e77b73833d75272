// A rack layer's copies on a real processor and rack: how many a layer runs and one-instance mode, the own
// settings a copy window leaves, matching the master again, the copy's menu and hover lines, and the master push.

#include "support/ProcessorTestSupport.h"
#include "support/RackUndoTestSupport.h"

#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/loomwork/LoomworkCopies.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "support/RackTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace loomworkcopiestest
{
namespace
{
/** A prepared processor whose rack plays recorders with ten knobs, with its actions and the status lines. */
struct CopiesRack
{
    // Declared before the processor that gets its address: members are destroyed in reverse order,
    // so the factory outlives it.
    racktest::RecorderFactory factory;
    VelmoraAudioProcessor p;
    LoomworkActions actions { p };
    LoomworkCopies& copies = actions.layerCopies;
    juce::StringArray statuses, closed;
    // The hook reads this at call time, so a test opens and closes the master window by setting
    // it.
    bool masterOpen = false;

    CopiesRack()
    {
        // The factory knows its plug-in before any layer asks for it by this path.
        factory.typesByFile["/plugins/Recorder.vst3"] = { racktest::describe ("Recorder") };
        // Nine named knobs on top of the recorder's own one make ten; the hover test leaves that
        // first one alone.
        factory.extraParameters["Recorder"] = { "A", "B", "C", "D", "E", "F", "G", "H", "I" };
        p.getRacks().setRackPluginFactory (&factory);
        p.prepareToPlay (48000.0, 256);
        p.getRacks().getRackDocument().rackDrivesSound.store (true);
        actions.hooks.showStatus = [this] (const juce::String& text, int) { statuses.add (text); };
        // Acts as the page's window would: notes which one was closed and reports it back, so the
        // watch on the copy ends.
        copies.windows.closeCopyWindow = [this] (int layer, int copy)
        {
            closed.add (juce::String (layer) + "/" + juce::String (copy));
            copies.copyWindowClosed (layer, copy, false);
        };
        copies.windows.isMasterWindowOpen = [this] (int) { return masterOpen; };
    }

    // Takes the factory away from the rack while both still exist.
    ~CopiesRack()
    {
        p.releaseResources();
        p.getRacks().setRackPluginFactory (nullptr);
    }

    // Adds a recorder layer that runs count copies and returns its index, which is 1 or more, as 0
    // is the main layer. Failures are reported with EXPECT because the function returns a value.
    int addLayer (int count)
    {
        juce::String message;
        const auto layer = p.getRacks().addLayer ("/plugins/Recorder.vst3", message);
        EXPECT_GE (layer, 1) << message;
        EXPECT_TRUE (p.getRacks().setLayerCopies (layer, count, message)) << message;
        return layer;
    }

    // The characters without the closing zero, so a state compares byte for byte with what was
    // set.
    static juce::MemoryBlock blob (const char* text) { return juce::MemoryBlock (text, std::strlen (text)); }

    // A missing instance gives an empty block, so a comparison fails instead of the test crashing.
    static juce::MemoryBlock stateOf (juce::AudioProcessor* instance)
    {
        juce::MemoryBlock state;

        if (instance != nullptr)
            instance->getStateInformation (state);

        return state;
    }

    // ASSERT leaves just this helper when there's no instance; the calling test goes on to its
    // next line.
    static void setState (juce::AudioProcessor* instance, const char* text)
    {
        ASSERT_NE (instance, nullptr);
        const auto state = blob (text);
        instance->setStateInformation (state.getData(), (int) state.getSize());
    }

    int undoSteps()
    {
        // The graph is brought up to date before its steps are counted.
        p.getRacks().refreshRackGraph();
        return proctest::countRackUndoSteps (p);
    }
};
} // namespace

//==================================================================================================================
// How many copies a layer runs

TEST (LoomworkCopyCount, CountsAreClampedToOneToFourteenEachOneUndoStep)
{
    CopiesRack r;
    const auto layer = r.addLayer (2);
    // Forgets the steps of adding the layer, so that the five counts below are all that is
    // counted.
    r.p.getRacks().resetRackGraph();

    // Each count differs from the one running before it (2, 1, 5, 14, 1, 9), so each call is a
    // real change. 0 and -3 are raised to 1, and 20 is cut to 14.
    const struct
    {
        int asked, runs;
    } cases[] = { { 0, 1 }, { 5, 5 }, { 20, 14 }, { -3, 1 }, { 9, 9 } };

    for (const auto& c : cases)
    {
        r.copies.setCopies (layer, c.asked);
        EXPECT_EQ (r.copies.getCopyCount (layer), c.runs) << c.asked;
    }

    // Setting a count also marks the mode as chosen.
    EXPECT_TRUE (r.p.getRacks().getRackDocument().layers[(size_t) layer].flags.modeSet);
    EXPECT_EQ (r.undoSteps(), 5);
    // A count that was cut or raised isn't reported.
    EXPECT_TRUE (r.statuses.isEmpty()) << r.statuses.joinIntoString ("|");

    // The actions' own entry is the same one
    r.actions.setLayerCopies (layer, 3);
    EXPECT_EQ (r.copies.getCopyCount (layer), 3);
}

TEST (LoomworkCopyCount, TheMainLayerWithoutAHostedSynthKeepsTheCountAndSaysNothing)
{
    CopiesRack r;
    r.copies.setCopies (0, 6);
    const auto& doc = r.p.getRacks().getRackDocument();
    // The main layer's count is kept in the document on its own, apart from the running copies.
    // With no synth hosted there are none, so getCopyCount gives 0 while the 6 is kept.
    EXPECT_EQ (doc.mainCopies, 6);
    EXPECT_TRUE (doc.layers[0].flags.modeSet);
    EXPECT_EQ (r.copies.getCopyCount (0), 0);
    EXPECT_TRUE (r.statuses.isEmpty()) << r.statuses.joinIntoString ("|");
}

TEST (LoomworkCopyCount, ALayerWithoutASynthSaysWhy)
{
    CopiesRack r;
    // Layer 4 was never added in this rack. Unlike the main layer, an added layer without a synth
    // answers with a status line.
    r.copies.setCopies (4, 3);
    ASSERT_EQ (r.statuses.size(), 1);
    EXPECT_TRUE (r.statuses[0].startsWith ("Loomwork: ")) << r.statuses[0];
}

TEST (LoomworkCopyCount, OneInstanceAndCopiesMode)
{
    CopiesRack r;
    const auto layer = r.addLayer (4);
    auto& doc = r.p.getRacks().getRackDocument();

    r.copies.setOneInstance (layer, true);
    // Switching to one instance cuts the four running copies to one.
    EXPECT_EQ (r.copies.getCopyCount (layer), 1);
    EXPECT_TRUE (doc.layers[(size_t) layer].flags.whole);
    EXPECT_EQ (r.statuses.joinIntoString ("|"), "Loomwork: one instance, the synth's own MPE");

    r.statuses.clear();
    r.copies.setOneInstance (layer, false);
    // Going back gives 2, not the former 4: the earlier count isn't remembered for an added layer.
    EXPECT_EQ (r.copies.getCopyCount (layer), 2);
    EXPECT_FALSE (doc.layers[(size_t) layer].flags.whole);
    EXPECT_EQ (r.statuses.joinIntoString ("|"), "Loomwork: copies - one note each. Add more for bigger chords");

    // The main layer in copies mode runs at least 2; a count of 3 or more stays
    const struct
    {
        int before, after;
    } mains[] = { { 1, 2 }, { 2, 2 }, { 5, 5 } };

    for (const auto& c : mains)
    {
        // Written straight into the document, as the main layer has no synth here and the mode
        // switch is all that is tested.
        doc.mainCopies = c.before;
        doc.mainWhole = true;
        r.copies.setOneInstance (0, false);
        EXPECT_EQ (doc.mainCopies, c.after) << c.before;
        EXPECT_FALSE (doc.mainWhole);
        EXPECT_TRUE (doc.layers[0].flags.modeSet);
    }

    r.copies.setOneInstance (0, true);
    EXPECT_TRUE (doc.mainWhole);
    // The 5 is from the last row above. One instance leaves the main layer's count as it is, where
    // an added layer's falls to 1.
    EXPECT_EQ (doc.mainCopies, 5);
}

TEST (LoomworkCopyCount, TheQuestionBeforeManyCopies)
{
    // The count from which the question is asked; 12 lies above it.
    EXPECT_EQ (LoomworkCopies::confirmFromCount, 9);
    const auto q = LoomworkCopies::describeCopiesQuestion (12);
    EXPECT_EQ (q.title, "Use 12 copies?");
    EXPECT_EQ (q.message, "Each copy is a whole instance of the synth, so 12 copies use about 12x the CPU of one. Fine "
                          "on a fast machine - drop back with the - button if playback stutters.");
    EXPECT_EQ (q.confirm, "Use 12");
}

//==================================================================================================================
// Own settings, matching the master, the menu and the hover lines

TEST (LoomworkCopyOwnSettings, ACopyWindowThatChangedNothingLeavesTheCopyFollowing)
{
    CopiesRack r;
    const auto layer = r.addLayer (3);
    ASSERT_TRUE (r.copies.copyWindowOpened (layer, 1));
    // One bit per copy, counted from 0: the window of copy 1 is 1 << 1 = 2.
    EXPECT_EQ (r.copies.getCopyWindowMask (layer), 2u);
    // Nothing was changed while the window was open, so closing it must not mark the copy.
    r.copies.copyWindowClosed (layer, 1, true);
    EXPECT_FALSE (r.copies.hasOwnSettings (layer, 1));
    EXPECT_EQ (r.copies.getCopyWindowMask (layer), 0u);

    // Out of range, or no instance: nothing is watched
    EXPECT_FALSE (r.copies.copyWindowOpened (layer, 3));
    EXPECT_FALSE (r.copies.copyWindowOpened (9, 0));
    EXPECT_FALSE (r.copies.copyWindowOpened (5, 0));
}

TEST (LoomworkCopyOwnSettings, AChangeInACopyWindowBecomesItsOwnAndMatchingTheMasterDropsIt)
{
    CopiesRack r;
    const auto layer = r.addLayer (3);
    // A state to recognise the master by, which the copy has to take over at the end.
    CopiesRack::setState (r.copies.getMasterInstance (layer), "master");

    ASSERT_TRUE (r.copies.copyWindowOpened (layer, 1));
    // Changed while the window is open; closing it then finds a difference and makes it the copy's
    // own.
    CopiesRack::setState (r.copies.getCopyInstance (layer, 1), "mine");
    r.copies.copyWindowClosed (layer, 1, true);

    EXPECT_TRUE (r.copies.hasOwnSettings (layer, 1));
    EXPECT_EQ (r.copies.ownSettingsMaskOf (layer), 2u);
    // The layer has to know it too, not just the copies object: both masks have bit 1 set.
    EXPECT_EQ (r.p.getRacks().getRackLayer (layer).getIndividualCopyMask(), 2u);

    auto menu = r.copies.buildCopyMenu (layer, 1);
    // Titles show the number from 1, so the copy with index 1 is "Copy 2".
    ASSERT_NE (menu.findTitled ("Copy 2  (its own settings)"), nullptr);
    ASSERT_NE (menu.find (2), nullptr);
    EXPECT_TRUE (menu.find (2)->enabled);
    EXPECT_EQ (menu.find (2)->text, "Match the master again  (drop its own settings)");
    EXPECT_EQ (menu.find (1)->text, "Open copy 2's window  (changes there are this copy's own)");
    // Copy 1 follows the master, so there's nothing to drop and the item is greyed out.
    EXPECT_FALSE (r.copies.buildCopyMenu (layer, 0).find (2)->enabled);
    EXPECT_NE (r.copies.buildCopyMenu (layer, 0).findTitled ("Copy 1"), nullptr);

    // Matching the master closes the copy's open window and gives it the master's state
    ASSERT_TRUE (r.copies.copyWindowOpened (layer, 1));
    r.copies.handleCopyMenuResult (layer, 1, 2);
    // The log has exactly one entry, so the window was closed once and no other was touched.
    EXPECT_EQ (r.closed.joinIntoString ("|"), juce::String (layer) + "/1");
    EXPECT_FALSE (r.copies.hasOwnSettings (layer, 1));
    EXPECT_EQ (r.p.getRacks().getRackLayer (layer).getIndividualCopyMask(), 0u);
    // Dropping the mark alone isn't enough; the copy's sound has to be the master's again.
    EXPECT_EQ (CopiesRack::stateOf (r.copies.getCopyInstance (layer, 1)), CopiesRack::blob ("master"));
    EXPECT_EQ (r.copies.getCopyWindowMask (layer), 0u);
}

TEST (LoomworkCopyOwnSettings, TheHoverLinesListTheKnobsThatDifferFromTheMaster)
{
    CopiesRack r;
    const auto layer = r.addLayer (2);
    const auto follows = r.copies.getCopyTooltip (layer, 0);
    ASSERT_EQ (follows.size(), 3);
    EXPECT_EQ (follows[0], "COPY 1  -  FOLLOWS THE MASTER");
    EXPECT_EQ (follows[2], "Right-click: its menu.");

    ASSERT_TRUE (r.copies.copyWindowOpened (layer, 1));
    // Changes the state but no knob, which leads to the hover text for settings that can't be
    // listed.
    CopiesRack::setState (r.copies.getCopyInstance (layer, 1), "mine");
    r.copies.copyWindowClosed (layer, 1, true);

    const auto same = r.copies.getCopyTooltip (layer, 1);
    EXPECT_EQ (same.joinIntoString ("|"),
               "COPY 2  -  ITS OWN SETTINGS|No knob differs from the master now - its own settings are ones that "
               "aren't knobs (or a master move has caught up).|Click: its window.  Right-click: match the master "
               "again.");

    // Nine knobs differ (A to I): six lines and the rest counted
    auto* copy = r.copies.getCopyInstance (layer, 1);
    const auto& params = copy->getParameters();
    ASSERT_EQ (params.size(), 10);

    // Starts at 1 to leave the first parameter equal, so exactly the nine named ones differ.
    for (int i = 1; i < 10; ++i)
        params[i]->setValue (0.75f);

    const auto lines = r.copies.getCopyTooltip (layer, 1);
    // The title, the heading, six knobs, the count of the rest and the click line: 1 + 1 + 6 + 1 +
    // 1 = 10.
    ASSERT_EQ (lines.size(), 10) << lines.joinIntoString ("\n");
    EXPECT_EQ (lines[1], "Its own knobs (master in brackets):");
    // A line has the knob's name, its value and then the master's value in brackets. The values
    // aren't compared, just this shape.
    EXPECT_TRUE (lines[2].startsWith ("  A   ")) << lines[2];
    EXPECT_TRUE (lines[2].endsWith (")")) << lines[2];
    EXPECT_NE (lines[2].indexOf ("   ("), -1) << lines[2];
    // Nine that differ less the six listed.
    EXPECT_EQ (lines[8], "  ... and 3 more");
    EXPECT_EQ (lines[9], "Click: its window.  Right-click: match the master again.");
}

//==================================================================================================================
// The master push

TEST (LoomworkMasterPush, AChangedMasterReachesOnlyTheCopiesThatFollowItAndWaitsForItsWindow)
{
    CopiesRack r;
    const auto layer = r.addLayer (3);
    auto* master = r.copies.getMasterInstance (layer);
    CopiesRack::setState (master, "one");

    // Copy 2 keeps its own settings
    ASSERT_TRUE (r.copies.copyWindowOpened (layer, 1));
    CopiesRack::setState (r.copies.getCopyInstance (layer, 1), "mine");
    r.copies.copyWindowClosed (layer, 1, true);

    // The time is passed in by the caller, so the test moves it on by hand and needs no waiting.
    double now = 100000.0;
    // The first call just takes note of the master's state. Without it the change below would
    // itself be the first sight and would not be pushed.
    r.copies.syncCopiesToMaster (now); // the first sight never pushes
    EXPECT_EQ (r.copies.getPushCount(), 0);

    CopiesRack::setState (master, "two");
    r.copies.syncCopiesToMaster (now += 33.0);
    // Counts the master's change once, although two copies were written.
    EXPECT_EQ (r.copies.getPushCount(), 1);
    EXPECT_EQ (CopiesRack::stateOf (r.copies.getCopyInstance (layer, 0)), CopiesRack::blob ("two"));
    EXPECT_EQ (CopiesRack::stateOf (r.copies.getCopyInstance (layer, 1)), CopiesRack::blob ("mine"));
    EXPECT_EQ (CopiesRack::stateOf (r.copies.getCopyInstance (layer, 2)), CopiesRack::blob ("two"));

    // Unchanged: nothing is written
    r.copies.syncCopiesToMaster (now += 33.0);
    // A push for an unchanged master would write the same states again on every call.
    EXPECT_EQ (r.copies.getPushCount(), 1);

    // While the master window is open a change waits; it goes out once the window closed
    r.masterOpen = true;
    // One call with the window open and nothing changed, so the change comes while the window is
    // already known to be open.
    r.copies.syncCopiesToMaster (now += 33.0);
    CopiesRack::setState (master, "three");
    r.copies.syncCopiesToMaster (now += 33.0);
    // A second call with the same state still doesn't push: it's the window that holds the change
    // back, not the time since it was made.
    r.copies.syncCopiesToMaster (now += 33.0);
    EXPECT_EQ (r.copies.getPushCount(), 1);
    EXPECT_EQ (CopiesRack::stateOf (r.copies.getCopyInstance (layer, 0)), CopiesRack::blob ("two"));

    r.masterOpen = false;
    r.copies.syncCopiesToMaster (now += 33.0);
    // The waiting change goes out as one push on the first call after the window closed.
    EXPECT_EQ (r.copies.getPushCount(), 2);
    EXPECT_EQ (CopiesRack::stateOf (r.copies.getCopyInstance (layer, 2)), CopiesRack::blob ("three"));
    // The later push passes copy 2 over as well, so its own settings last beyond the first one.
    EXPECT_EQ (CopiesRack::stateOf (r.copies.getCopyInstance (layer, 1)), CopiesRack::blob ("mine"));
}

TEST (LoomworkMasterPush, APushIntoAnOpenCopyWindowIsNoChangeOfTheCopysOwn)
{
    CopiesRack r;
    const auto layer = r.addLayer (2);
    auto* master = r.copies.getMasterInstance (layer);
    CopiesRack::setState (master, "one");
    double now = 100000.0;
    // The first sight of the master; the change made below is then one to push.
    r.copies.syncCopiesToMaster (now);

    ASSERT_TRUE (r.copies.copyWindowOpened (layer, 0));
    CopiesRack::setState (master, "two");
    r.copies.syncCopiesToMaster (now += 33.0);
    // An open window of the copy doesn't hold a push back, unlike the master's own window.
    EXPECT_EQ (CopiesRack::stateOf (r.copies.getCopyInstance (layer, 0)), CopiesRack::blob ("two"));
    r.copies.copyWindowClosed (layer, 0, true);
    // The state differs from the one at opening, but the push put it there, so the copy goes on
    // following.
    EXPECT_FALSE (r.copies.hasOwnSettings (layer, 0));
}

TEST (LoomworkMasterPush, WhatAnOpenCopyWindowChangedIsKeptWhileItStaysOpen)
{
    CopiesRack r;
    const auto layer = r.addLayer (2);
    double now = 100000.0;
    r.copies.syncCopiesToMaster (now);

    ASSERT_TRUE (r.copies.copyWindowOpened (layer, 1));
    CopiesRack::setState (r.copies.getCopyInstance (layer, 1), "mine");
    // 33 ms is too soon for the next look at the open window, so the change isn't taken over yet.
    r.copies.syncCopiesToMaster (now += 33.0);
    EXPECT_FALSE (r.copies.hasOwnSettings (layer, 1)); // not yet: once a second

    // Moves the time on by the full interval, after which the change is kept without the window
    // being closed.
    r.copies.syncCopiesToMaster (now += LoomworkCopies::captureEveryMs);
    EXPECT_TRUE (r.copies.hasOwnSettings (layer, 1));
    // The window is still watched after that, so later changes in it can be kept too.
    EXPECT_EQ (r.copies.getCopyWindowMask (layer), 2u);
}

} // namespace loomworkcopiestest
