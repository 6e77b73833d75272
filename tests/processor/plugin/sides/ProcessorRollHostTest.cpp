/*
 * Compares what the roll is told through `getRollHost()` with the processor members behind it: the
 * settings atomics, the transport, the UI MIDI ring, the trigger cues, the document and the
 * Scrivet's saved lists. Many cases go both ways, writing through the host and reading the member,
 * then the reverse. Cases that need audio blocks run them through a `ProcessorRig`; the rest call
 * a `VelmoraAudioProcessor` or one of its parts directly. Trigger cues take two steps, since a
 * list set by the roll reaches the reading side when it is published.
 */
#include "processor/plugin/block/ProcessorPreview.h"
#include "processor/plugin/block/ProcessorStageCosts.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/sides/RollHost.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"
#include "support/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <utility>

using namespace velmora::processor;

TEST (ProcessorRollHost, AnswersFromTheProcessorAndWritesItsSettings)
{
    VelmoraAudioProcessor p;
    auto& host = p.getRollHost();
    auto& settings = p.getSettings();

    // No block has run yet, so there is no host position: the last beat answers -1 and the packed
    // time signature 0.
    EXPECT_FALSE (host.transport().isTransportRunning());
    EXPECT_DOUBLE_EQ (host.transport().getLastHostBeat(), -1.0);
    EXPECT_EQ (host.transport().getHostTimeSignaturePacked(), 0);

    // The internal clock alone makes the transport count as running; no host play head is
    // involved.
    p.getTransport().setInternalClockRunning (true);
    EXPECT_TRUE (host.transport().isTransportRunning());
    p.getTransport().setInternalClockRunning (false);

    for (const int mode : { 0, 1 })
    {
        // The mode is stored straight into the atomic, so the host has to read it at call time. A
        // value copied when the host was made would fail on one of the two passes.
        settings.midiOutputMode.store (mode);
        EXPECT_EQ (host.output().isSingleChannelOutput(), mode == 1);
    }

    // The two ranges get different values, 24 and 12, so a getter that reads the other one's
    // setting shows up.
    settings.mpePitchBendRange.store (24);
    settings.monoBendRange.store (12);
    EXPECT_EQ (host.output().getMpeBendRange(), 24);
    EXPECT_EQ (host.output().getSingleChannelBendRange(), 12);

    host.transport().setPlaybackMode (1);
    EXPECT_EQ (settings.playbackMode.load(), 1);

    // The toggle returns the new value, not the old one. Comparing with the inverse of the
    // starting value keeps the check independent of the default.
    const bool followed = settings.timeSigFollowHost.load();
    EXPECT_EQ (host.transport().toggleTimeSignatureFollowsHost(), ! followed);
    EXPECT_EQ (settings.timeSigFollowHost.load(), ! followed);

    // Preview MIDI lands on the UI MIDI ring as it was sent
    ASSERT_TRUE (host.preview().pushPreviewMidi (0x9f, 60, 100));
    // 0x9f is a note-on for channel 16, followed by note 60 and velocity 100. The pop fills `item`
    // and returns false when the ring has nothing, so it is asserted before the bytes are
    // compared.
    ShortMidi item;
    ASSERT_TRUE (p.getMidiIo().popUiMidi (item));
    EXPECT_EQ (item.size, 3);
    EXPECT_EQ (item.bytes[0], 0x9f);
    EXPECT_EQ (item.bytes[1], 60);
    EXPECT_EQ (item.bytes[2], 100);
}

TEST (ProcessorRollHost, APlacedTriggerCueStartsAfterBeatZeroOrHasAnEnd)
{
    VelmoraAudioProcessor p;
    auto& host = p.getRollHost();
    auto& cues = p.getTriggers().getTriggerCues().getCues();
    // Cleared first, so the answers for an empty list do not depend on the cues a new processor
    // starts with.
    cues.clear();
    EXPECT_FALSE (host.triggers().hasPlacedTriggerCue());
    EXPECT_EQ (host.triggers().getSoundingTriggerCueCount(), 0) << "no trigger key held";

    // An `endBeat` of -1 stands for no end. A start of 1.0e-7 still counts as beat zero, so the
    // comparison has a tolerance. An end of 0.0 is a real end although it equals the start, which
    // is why that row is placed and the first one is not.
    struct Case
    {
        double beat, endBeat;
        bool placed;
    };

    for (const auto& c : { Case { 0.0, -1.0, false }, Case { 1.0e-7, -1.0, false }, Case { 2.0, -1.0, true },
                           Case { 0.0, 0.0, true }, Case { 0.0, 4.0, true } })
    {
        TriggerCue cue;
        cue.beat = c.beat;
        cue.endBeat = c.endBeat;
        // Replaces the whole list, so a placed cue from an earlier row cannot answer for this one.
        // Nothing is published here: the host reads the editable list.
        cues.assign (1, cue);
        EXPECT_EQ (host.triggers().hasPlacedTriggerCue(), c.placed) << c.beat << " .. " << c.endBeat;
    }
}

TEST (ProcessorRollHost, TheRollReplacesAndPublishesTheTriggerListAndItsSwitches)
{
    VelmoraAudioProcessor p;
    auto& host = p.getRollHost();
    auto& triggerCues = p.getTriggers().getTriggerCues();
    auto& settings = p.getSettings();

    // Notes run from 40 to 59. The cut keeps the front of the list, so the last cue left is number
    // 15 with note 40 + 15 = 55.
    std::vector<TriggerCue> list (20);

    for (size_t i = 0; i < list.size(); ++i)
        list[i].note = 40 + (int) i;

    host.triggers().setTriggerCues (list);
    ASSERT_EQ (host.triggers().copyTriggerCues().size(), 16u) << "cut to the list's 16";
    EXPECT_EQ (host.triggers().copyTriggerCues().back().note, 55);
    // Setting the list changes the editable copy alone. `acquireTriggerCues()` hands out the
    // published one, which stays empty until `publishTriggerState()`.
    EXPECT_EQ (ProcessorTriggerCues::cueCount (triggerCues.acquireTriggerCues()), 0) << "not published yet";

    host.triggers().publishTriggerState();
    EXPECT_EQ (ProcessorTriggerCues::cueCount (triggerCues.acquireTriggerCues()), 16);
    EXPECT_EQ (triggerCues.copyCuesForSaving().size(), 16u);

    // The values stand for enabled, loop while held and tie at loop, in that order. Reordering the
    // fields of the switches would silently change what this call sets.
    host.triggers().setTriggerSwitches ({ true, false, true });
    EXPECT_TRUE (settings.triggerEnabled.load());
    EXPECT_FALSE (settings.triggerLoopWhileHeld.load());
    EXPECT_TRUE (settings.triggerTieAtLoop.load());
    EXPECT_TRUE (host.triggers().getTriggerSwitches().tieAtLoop);

    host.triggers().setTriggerPolyMode (1);
    EXPECT_EQ (settings.triggerPolyMode.load(), 1);
    EXPECT_EQ (host.triggers().getTriggerPolyMode(), 1);

    // -1 means that no cue is being previewed. Other negative values are folded into it, so -7
    // reads back as -1 and callers have one value to test for.
    EXPECT_EQ (host.triggers().getTriggerPreviewCue(), -1);
    host.triggers().setTriggerPreviewCue (3);
    EXPECT_EQ (host.triggers().getTriggerPreviewCue(), 3);
    EXPECT_EQ (triggerCues.readPreviewCue(), 3);
    host.triggers().setTriggerPreviewCue (-7);
    EXPECT_EQ (host.triggers().getTriggerPreviewCue(), -1);
}

TEST (ProcessorTriggerPreviewCue, AReaderNeverSeesAHalfWrittenIndex)
{
    ProcessorTriggerCues cues;
    std::atomic<bool> done { false };
    std::atomic<int> wrong { 0 };

    std::thread reader (
        [&]
        {
            // Besides the two values the writer alternates, -1 is accepted because the reader may
            // run before the first write. Any other number would be a mix of two writes.
            // Mismatches are counted in an atomic and checked after the thread has ended.
            while (! done.load())
                if (const int index = cues.readPreviewCue(); index != -1 && index != 2 && index != 9)
                    wrong.fetch_add (1);
        });

    for (int i = 0; i < 20000; ++i)
        cues.writePreviewCue (i % 2 == 0 ? 2 : 9);

    // The flag has to be set before the join, since the reader loops until it sees it and the join
    // would otherwise wait forever.
    done.store (true);
    reader.join();
    EXPECT_EQ (wrong.load(), 0);
}

TEST (ProcessorRollHost, AnAllNotesOffRequestMakesTheNextBlockSilenceEveryChannel)
{
    proctest::ProcessorRig rig;
    // A block runs before the request, so anything the first block may send stays out of the
    // count.
    rig.run();

    rig.processor->getRollHost().preview().requestAllNotesOff();
    int allNotesOff = 0;

    for (const auto meta : rig.run())
        allNotesOff += meta.getMessage().isAllNotesOff() ? 1 : 0;

    // One message for each of the 16 MIDI channels. The request is used up by that block, as the
    // next run shows.
    EXPECT_EQ (allNotesOff, 16);

    // once only
    for (const auto meta : rig.run())
        EXPECT_FALSE (meta.getMessage().isAllNotesOff());
}

TEST (ProcessorRollHost, ClearingThePendingPreviewNotesEndsTheMergedPreviewAndKeepsTheSource)
{
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;
    p.getDocument().getMainSequence().addNote (proctest::noteAt (48, 0.0));
    // The merged preview lays note 72 over the sequence that holds note 48. Clearing has to drop
    // the overlay and leave the sequence with its one note.
    p.getPreviewControl().setMergedPreviewNotes ({ proctest::noteAt (72, 1.0) });
    ASSERT_TRUE (p.getPreviewControl().isMergedPreviewActive());

    p.getRollHost().preview().clearPendingPreviewNotes();
    EXPECT_FALSE (p.getPreviewControl().isMergedPreviewActive());
    EXPECT_EQ (p.getDocument().getMainSequence().copyNotes().size(), 1u);

    // A later refresh finds no overlay to bring back, and a second clear changes nothing
    p.getPreviewControl().refreshMergedPreview();
    EXPECT_FALSE (p.getPreviewControl().isMergedPreviewActive());
    p.getRollHost().preview().clearPendingPreviewNotes();
    EXPECT_FALSE (p.getPreviewControl().isMergedPreviewActive());
}

TEST (ProcessorRollHost, KeepsTheNoteLaneNamesTrimmedToTwentyFourCharacters)
{
    VelmoraAudioProcessor p;
    auto& host = p.getRollHost();

    // Blanks are removed at both ends before the name is stored.
    host.lanes().setExpressionLaneName (1, "  Bow  ");
    EXPECT_EQ (host.lanes().getExpressionLaneName (1), "Bow");

    // Thirty characters go in and 24 are kept: two full runs of ten and the first four of the
    // third.
    host.lanes().setExpressionLaneName (2, juce::String::repeatedString ("abcdefghij", 3));
    EXPECT_EQ (host.lanes().getExpressionLaneName (2), "abcdefghijabcdefghijabcd");

    // An empty name is a valid value and erases "Bow"; it is not ignored like a bad lane index.
    host.lanes().setExpressionLaneName (1, {});
    EXPECT_TRUE (host.lanes().getExpressionLaneName (1).isEmpty());

    // Lanes outside 0..3 are ignored
    host.lanes().setExpressionLaneName (4, "x");
    host.lanes().setExpressionLaneName (-1, "x");
    // Reading outside the range gives an empty name, so callers need no range check of their own.
    EXPECT_TRUE (host.lanes().getExpressionLaneName (4).isEmpty());
    EXPECT_TRUE (host.lanes().getExpressionLaneName (-1).isEmpty());

    // Slot 0 has a parameter, while 128 and -1 give null. Callers that pass an unchecked index
    // must test the pointer.
    EXPECT_NE (host.lanes().getMappableParameter (0), nullptr);
    EXPECT_EQ (host.lanes().getMappableParameter (128), nullptr);
    EXPECT_EQ (host.lanes().getMappableParameter (-1), nullptr);
}

TEST (ProcessorRollHost, PressureModeIsTheSavedPitchWheelPressureSetting)
{
    VelmoraAudioProcessor p;
    auto& host = p.getRollHost();
    auto& settings = p.getSettings();

    // The setting is an integer, with 1 for poly aftertouch and 0 for the other mode. A new
    // processor starts with poly aftertouch on.
    EXPECT_TRUE (host.output().isPressureAsPolyAftertouch());
    host.output().setPressureAsPolyAftertouch (false);
    EXPECT_EQ (settings.pwPressureMode.load(), 0);
    EXPECT_FALSE (host.output().isPressureAsPolyAftertouch());
    settings.pwPressureMode.store (1);
    EXPECT_TRUE (host.output().isPressureAsPolyAftertouch());
}

TEST (ProcessorRollHost, NotesAreRoutedByChannelWhileTheRacksNotesGoPerChannel)
{
    VelmoraAudioProcessor p;
    // The switch is changed through the actions object, so the roll's answer has to follow a
    // change made elsewhere on the same processor.
    LoomworkActions actions (p);
    auto& host = p.getRollHost();

    EXPECT_FALSE (host.output().routesNotesByChannel());
    actions.setLayersByChannel (true);
    EXPECT_TRUE (host.output().routesNotesByChannel());
    actions.setLayersByChannel (false);
    EXPECT_FALSE (host.output().routesNotesByChannel());
}

TEST (ProcessorRollHost, TheTempoIsTheHostsLastOneAndOneHundredTwentyWhenNoneIsKnown)
{
    proctest::ProcessorRig rig;
    auto& host = rig.processor->getRollHost();
    auto& settings = rig.processor->getSettings();

    // A block with the host's play head brings its tempo
    rig.head.bpm = 93.5;
    // The play head is read while a block is processed, so the run has to come between setting
    // `bpm` and asking for the tempo.
    rig.run();
    EXPECT_DOUBLE_EQ (host.transport().getCurrentTempo(), 93.5);

    // The application's own tempo control writes the same setting; nonsense there counts as none
    for (const auto& [stored, answered] : { std::pair { 140.0, 140.0 },
                                            { 0.0, 120.0 },
                                            { -5.0, 120.0 },
                                            { std::numeric_limits<double>::quiet_NaN(), 120.0 } })
    {
        // NaN compares false with every number, so a bare test for values at or below zero would
        // let it through. All three unusable values have to end at 120.
        settings.tempoBpm.store (stored);
        EXPECT_DOUBLE_EQ (host.transport().getCurrentTempo(), answered) << stored;
        // The free function has to agree with the host's own getter, and it also accepts a null
        // host, as checked after the loop.
        EXPECT_DOUBLE_EQ (tempoFollowedBy (&host), answered);
    }

    EXPECT_DOUBLE_EQ (tempoFollowedBy (nullptr), 120.0) << "a roll without a processor";
}

TEST (ProcessorRollHost, EngineTimingIsThePreparedRateAndBlockSize)
{
    VelmoraAudioProcessor p;
    // In JUCE this call fills `getSampleRate()` and `getBlockSize()`; `prepareToPlay` receives the
    // same figures but does not store them in the base class.
    p.setRateAndBufferSizeDetails (48000.0, 256); // as the plug-in wrapper does before it prepares
    p.prepareToPlay (48000.0, 256);
    EXPECT_EQ (p.getRollHost().transport().getEngineSampleRate(), 48000.0);
    EXPECT_EQ (p.getRollHost().transport().getEngineBlockSize(), 256);
    p.releaseResources();
}

TEST (ProcessorRollHost, ThePerfTraceIsTheProcessorsStageTimingSwitch)
{
    VelmoraAudioProcessor p;
    auto& costs = p.getEditorSide().getStageCosts();
    EXPECT_FALSE (p.getRollHost().activity().isPerfTraceOn());
    // The roll keeps no copy of the switch: both changes are seen by the next call, with no block
    // or refresh between them.
    costs.enabled.store (true);
    EXPECT_TRUE (p.getRollHost().activity().isPerfTraceOn());
    costs.enabled.store (false);
    EXPECT_FALSE (p.getRollHost().activity().isPerfTraceOn());
}

TEST (ProcessorRollHost, ExtensionResultsReachTheTempoMeterPatternsAndMacros)
{
    VelmoraAudioProcessor p;
    auto& host = p.getRollHost();
    auto& settings = p.getSettings();
    // Kept so that the refused call below can be shown to leave the setting as it was.
    const auto tempoBefore = (double) settings.tempoBpm.load();

    // Inside a host the host sets the tempo; the application itself takes 20..999
    EXPECT_FALSE (host.transport().setStandaloneTempo (150.0));
    EXPECT_EQ ((double) settings.tempoBpm.load(), tempoBefore);

    {
        // JUCE takes the wrapper type when a processor is constructed, so it is set right before
        // `application`. It is put back straight afterwards, or processors built later on this
        // thread would be taken for the standalone application too.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        VelmoraAudioProcessor application;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        auto& own = application.getRollHost();

        // 19 and 1000 lie just outside the accepted range and are refused, not clamped. The last
        // row is accepted, so its 97.5 is what the setting holds after the loop.
        for (const auto& [bpm, taken] : { std::pair { 150.0, true }, std::pair { 19.0, false },
                                          std::pair { 1000.0, false }, std::pair { 97.5, true } })
            EXPECT_EQ (own.transport().setStandaloneTempo (bpm), taken) << bpm;

        EXPECT_DOUBLE_EQ ((double) application.getSettings().tempoBpm.load(), 97.5);
    }

    EXPECT_TRUE (host.transport().setTimeSignature (7, 8));
    EXPECT_EQ (p.getTransport().getTimeSignature(), std::make_pair (7, 8));
    // A denominator of 3 is refused, and the 7/8 set before stays in force.
    EXPECT_FALSE (host.transport().setTimeSignature (7, 3));
    EXPECT_EQ (p.getTransport().getTimeSignature(), std::make_pair (7, 8));

    NoteData tied;
    // Both notes carry key 7, which links them. The new store may give the pair another key, so
    // the check further down compares the two keys with each other and not with 7.
    tied.pitch = 50;
    tied.attachKey = 7;
    const int id = host.patterns().addPatternWithNotes ("Made", 12.0, { tied, tied });
    const auto* made = p.getDocument().getArrangement().findPattern (id);
    // The returned id has to lead to a pattern in the document; the lines below dereference the
    // pointer.
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (made->name, "Made");
    EXPECT_EQ (made->length, 12.0);
    // Adding through the host also marks the arrangement as changed, which a caller does not have
    // to do itself.
    EXPECT_TRUE (p.getDocument().getArrangement().changed);
    const auto notes = made->sequence->copyNotes();
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].pitch, 50);
    // The copies keep their link among themselves under a key of the new store
    EXPECT_EQ (notes[0].attachKey, notes[1].attachKey);

    const int slot =
        host.extensions().pinSynthMacro ("Bright", "ext.id", { { "cut", "Cutoff", 0.2f, 0.8f, "s" } }, 0.5f);
    // The first macro pinned gets slot 0. Its bind runs from 0.2 to 0.8 with curve "s", and both
    // ends of that list, the range and the curve text, have to come back unchanged.
    ASSERT_EQ (slot, 0);
    const auto pinned = host.extensions().getPinnedMacros();
    ASSERT_EQ (pinned.size(), 1u);
    EXPECT_EQ (pinned[0].name, "Bright");
    EXPECT_EQ (pinned[0].extensionId, "ext.id");
    ASSERT_EQ (pinned[0].binds.size(), 1u);
    EXPECT_EQ (pinned[0].binds[0].curve, "s");
    EXPECT_FLOAT_EQ (pinned[0].binds[0].to, 0.8f);
}

TEST (ProcessorRollHost, NamesTheSynthParameterMappedToASlot)
{
    VelmoraAudioProcessor p;
    auto& host = p.getRollHost();
    auto& mapping = p.getHostParameters().getParameterMapping();

    // Unmapped first, so the empty answer does not depend on what a new processor maps by default.
    mapping.unmapParameter (3);
    EXPECT_TRUE (host.lanes().mappedParameterName (3).isEmpty()) << "nothing mapped";

    // Slot 3 is mapped to synth parameter 7. The name is looked up by slot, and slots outside the
    // range answer with an empty name.
    mapping.mapParameter (3, 7, "Cutoff", -1);
    EXPECT_EQ (host.lanes().mappedParameterName (3), "Cutoff");
    EXPECT_TRUE (host.lanes().mappedParameterName (128).isEmpty());
    EXPECT_TRUE (host.lanes().mappedParameterName (-1).isEmpty());
}

TEST (ProcessorRollHost, SavedDesignsAndExpressionGradientsComeBackWithTheState)
{
    VelmoraAudioProcessor p;
    auto& host = p.getRollHost();
    EXPECT_TRUE (host.scrivetLists().copySavedDesigns().empty());
    EXPECT_TRUE (host.scrivetLists().copySavedExprGradients().empty());

    // One design has its two colours and no stops, the other has three stops, the smallest number
    // a read keeps. Both forms have to survive the round trip.
    const std::vector<ScrivetDesign> designs {
        { "Warm", 0xffff8800u, 0xff884400u, true, {} },
        { "Three",
          0xff000000u,
          0xffffffffu,
          true,
          { { 0.0f, 0xff000000u }, { 0.5f, 0xff808080u }, { 1.0f, 0xffffffffu } } },
    };
    const std::vector<ScrivetExprGradient> gradients { { "Sunset", { { 0.0, 0xff1e1b4bu }, { 1.0, 0xfffde047u } } } };
    host.scrivetLists().setSavedDesigns (designs);
    host.scrivetLists().setSavedExprGradients (gradients);
    EXPECT_EQ (host.scrivetLists().copySavedDesigns(), designs);

    juce::MemoryBlock block;
    p.getStateInformation (block);
    // A second processor starts with empty lists, so what it returns can only have come from the
    // block.
    VelmoraAudioProcessor reopened;
    reopened.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (reopened.getRollHost().scrivetLists().copySavedDesigns(), designs);
    EXPECT_EQ (reopened.getRollHost().scrivetLists().copySavedExprGradients(), gradients);

    // The list as a whole is replaced: an empty list empties the Scrivet's
    reopened.getRollHost().scrivetLists().setSavedDesigns ({});
    EXPECT_TRUE (reopened.getRollHost().scrivetLists().copySavedDesigns().empty());
}

TEST (ProcessorRollHost, SavedLooksReadFromAStateKeepTheirRules)
{
    // The stop text mixes empty fields, letters that are not hex, `nan` and 1e999, which is too
    // large for a double. The gradient has positions on both sides of 0..1 and a last stop without
    // a colour. The empty `Design` and `ExprGrad` elements exercise the defaults.
    const auto root = juce::parseXML (R"(<Velmora>
        <SavedDesigns><Design name="Odd" colStops="::,0.5,1:zz,,0.2:ff00ff00:1,nan:ff,1e999:ff"/><Design/></SavedDesigns>
        <SavedExprGrads><ExprGrad name="Wide"><S p="7" c="-1"/><S p="-2" c="-16777216"/><S p="0.25"/></ExprGrad>
        <ExprGrad/></SavedExprGrads></Velmora>)");
    ASSERT_NE (root, nullptr);

    ScrivetState state;
    NoteSequence sequence;
    juce::String error;
    // Odd values in the lists must not make the whole read fail; the error text is printed if it
    // does.
    ASSERT_TRUE (state.readStateXml (*root, sequence, {}, error)) << error;
    const auto lists = state.getLists();

    // Malformed stop text gives the read defaults: stops within 0..1, kept only when three or more
    ASSERT_EQ (lists.designs.size(), 2u);
    EXPECT_EQ (lists.designs[0].name, "Odd");
    // One or two surviving stops would break the rule, so the list is either empty or has at least
    // three.
    EXPECT_TRUE (lists.designs[0].stops.empty() || lists.designs[0].stops.size() >= 3);

    for (const auto& stop : lists.designs[0].stops)
        EXPECT_TRUE (stop.position >= 0.0f && stop.position <= 1.0f) << stop.position;

    // An element without attributes is not dropped. It becomes a design with this name, these two
    // colours and the gradient off.
    EXPECT_EQ (lists.designs[1].name, "Design");
    EXPECT_EQ (lists.designs[1].colA, 0xff22c55eu);
    EXPECT_EQ (lists.designs[1].colB, 0xff16a34au);
    EXPECT_FALSE (lists.designs[1].gradient);

    // Gradient stop positions are clamped to 0..1; a stop without a colour is opaque white
    ASSERT_EQ (lists.exprGradients.size(), 2u);
    const auto& wide = lists.exprGradients[0];
    ASSERT_EQ (wide.stops.size(), 3u);
    // 7 is clamped to 1 and -2 to 0. The stops stay in the order they were written, so the 1.0
    // comes before the 0.0.
    EXPECT_DOUBLE_EQ (wide.stops[0].position, 1.0);
    EXPECT_DOUBLE_EQ (wide.stops[1].position, 0.0);
    EXPECT_EQ (wide.stops[2].colour, 0xffffffffu);
    EXPECT_EQ (lists.exprGradients[1].name, "Gradient");
}
