/*
 * Checks how a song arrangement is saved and read back, depending on the thread that saves. The
 * test thread acts as the message thread and may walk the live model; a save from another thread
 * writes a cached snapshot, or the element last read when there is none. A signature over the
 * model tells a refresh whether the snapshot is out of date, and reading a state drops the
 * snapshot. Work posted to the message thread waits until `pumpMessages()` runs it.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/ScrivetStateTestSupport.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include <gtest/gtest.h>

#include <thread>

using namespace velmora::processor;

using namespace scrivettest;

namespace
{
juce::MemoryBlock stateOf (VelmoraAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** The `Arrangement` child of a saved state, as text. */
juce::String arrangementOf (const juce::MemoryBlock& block)
{
    juce::String error;
    const auto root = ScrivetState::parseStateBlock (block.getData(), (int) block.getSize(), error);
    // A block that does not parse and a state without the child both give an empty string, which
    // differs from the `<Arrangement/>` of an empty song.
    const auto* element = root != nullptr ? root->getChildByName ("Arrangement") : nullptr;
    return element != nullptr ? element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                              : juce::String();
}

juce::MemoryBlock saveFromHostThread (VelmoraAudioProcessor& processor)
{
    juce::MemoryBlock block;
    // The caller blocks in the join. When it is the message thread, a save that waited for that
    // thread would hang here, so the host path has to finish without it.
    std::thread host ([&] { processor.getStateInformation (block); });
    host.join();
    return block;
}

// Messages posted by a load or a host save are delivered while this loop runs, for about 50 ms.
// Snapshot checks that depend on them have to come after it.
void pumpMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

/** Two patterns (one with a note and a lane point), a track with two clips, a marker. */
void fillSong (Arrangement& arrangement)
{
    // `verse` is used again below after `chorus` has been added, which relies on the arrangement
    // holding its patterns through pointers.
    auto& verse = arrangement.addPattern ("Verse", 8.0);
    verse.colour = 0x11223344;
    verse.channel = 3;
    NoteEdits::addNoteAt (*verse.sequence, 64, 1.0, 0.5);
    CCAutomationLane lane;
    lane.id = 1;
    lane.points.push_back (CurvePoint { 0.5, 0.25 });
    verse.sequence->getCCLanes().setLanes ({ lane });

    auto& chorus = arrangement.addPattern ("Chorus", 4.0);
    NoteEdits::addNoteAt (*chorus.sequence, 67, 0.0, 1.0);

    auto& track = arrangement.addTrack ("Lead");
    arrangement.addClip (track, verse.id, 0.0, 8.0).name = "v";
    arrangement.addClip (track, chorus.id, 8.0, 4.0).muted = true;
    arrangement.markers.push_back ({ 8.0, "Chorus", 3, 4 });
}

juce::String modelText (VelmoraAudioProcessor& processor)
{
    // Writes the live model directly, with neither the snapshot nor a state block involved, so it
    // shows what the model holds now. Call it on the thread that edits the model.
    return processor.getDocument().writeArrangementXml()->toString (
        juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
} // namespace

TEST (ProcessorArrangementState, ArrangementSurvivesSaveAndReload)
{
    VelmoraAudioProcessor original;
    fillSong (original.getDocument().getArrangement());
    PlaylistViewState view;
    view.source = 1;
    original.getDocument().setPlaylistViewState (view);
    const auto first = stateOf (original);

    VelmoraAudioProcessor reloaded;
    reloaded.setStateInformation (first.getData(), (int) first.getSize());

    EXPECT_EQ (modelText (reloaded), modelText (original));
    EXPECT_EQ (reloaded.getDocument().getPlaylistViewState(), view);
    ASSERT_EQ (reloaded.getDocument().getArrangement().patterns.size(), 2u);
    EXPECT_EQ (NoteEdits::noteCount (*reloaded.getDocument().getArrangement().patterns[0]->sequence), 1);
    // Saving the reloaded processor has to give the same text as the first save, so a load and
    // save cycle neither loses nor adds anything.
    EXPECT_EQ (blockText (stateOf (reloaded)), blockText (first));
}

TEST (ProcessorArrangementState, EmptyArrangementKeepsTheBareElement)
{
    VelmoraAudioProcessor processor;
    EXPECT_EQ (arrangementOf (stateOf (processor)), "<Arrangement/>");
    // The thread that saves makes no difference for an empty song, even though no snapshot has
    // been built.
    EXPECT_EQ (arrangementOf (saveFromHostThread (processor)), "<Arrangement/>");
}

TEST (ProcessorArrangementState, HostThreadWithoutSnapshotWritesTheElementLastRead)
{
    VelmoraAudioProcessor source;
    fillSong (source.getDocument().getArrangement());
    const auto block = stateOf (source);
    const auto readElement = arrangementOf (block);

    VelmoraAudioProcessor processor;
    processor.setStateInformation (block.getData(), (int) block.getSize());
    // Loading leaves no snapshot behind. This is the precondition for the fallback to the element
    // last read.
    ASSERT_FALSE (processor.getDocument().hasArrangementSnapshot());

    // The message thread edits before any refresh ran: the host thread must not walk the live model.
    auto& track = processor.getDocument().getArrangement().tracks.front();
    processor.getDocument().getArrangement().addClip (
        track, processor.getDocument().getArrangement().patterns.front()->id, 32.0, 4.0);

    EXPECT_EQ (arrangementOf (saveFromHostThread (processor)), readElement);

    // The save asked the message thread for a snapshot; the next host save has the edit.
    pumpMessages();
    EXPECT_TRUE (processor.getDocument().hasArrangementSnapshot());
    const auto refreshed = arrangementOf (saveFromHostThread (processor));
    EXPECT_NE (refreshed, readElement);
    // Nothing was edited since the refresh, so the cached element and a save on the message thread
    // have to match.
    EXPECT_EQ (refreshed, arrangementOf (stateOf (processor)));
}

TEST (ProcessorArrangementState, HostThreadSavesFromTheCacheWhileTheMessageThreadEdits)
{
    VelmoraAudioProcessor processor;
    fillSong (processor.getDocument().getArrangement());
    processor.getDocument().refreshArrangementSnapshot (true);
    // Taken before the edits start; each save made by the host thread is compared with this text.
    const auto cached = arrangementOf (stateOf (processor));

    std::atomic<bool> done { false };
    std::vector<juce::String> saved;
    std::thread host (
        [&]
        {
            // Each pass starts and joins a thread of its own. `saved` is filled here and read
            // after the join below, so it needs no lock.
            for (int i = 0; i < 20; ++i)
                saved.push_back (arrangementOf (saveFromHostThread (processor)));

            done = true;
        });

    // Edits without refreshing: every host save writes the cached element, whole.
    auto& arrangement = processor.getDocument().getArrangement();

    // Edits go on until the last host save is done, so the saves overlap with them. The sleep
    // limits how many notes pile up in the pattern.
    while (! done)
    {
        auto& clip = arrangement.tracks.front().clips.front();
        clip.start = clip.start + 1.0;
        NoteEdits::addNoteAt (*arrangement.patterns.front()->sequence, 60, clip.start, 1.0);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    host.join();

    for (const auto& text : saved)
        EXPECT_EQ (text, cached);
}

TEST (ProcessorArrangementState, SignatureFollowsEverySavedChange)
{
    VelmoraAudioProcessor processor;
    auto& arrangement = processor.getDocument().getArrangement();
    fillSong (arrangement);

    // The edits run in this order on the same arrangement, each on top of the one before. Every
    // one touches a different kind of saved data, and one the signature misses would leave a stale
    // snapshot in use.
    const std::vector<std::pair<const char*, std::function<void()>>> edits {
        { "clip moved", [&] { arrangement.tracks[0].clips[0].start += 1.0; } },
        { "track renamed", [&] { arrangement.tracks[0].name = "Bass"; } },
        { "note edited", [&] { NoteEdits::addNoteAt (*arrangement.patterns[1]->sequence, 70, 2.0, 1.0); } },
        { "lane point added",
          [&]
          {
              // `copyLanes()` returns a copy, so the new point has no effect until `setLanes()`
              // puts the lanes back.
              auto lanes = arrangement.patterns[0]->sequence->getCCLanes().copyLanes();
              lanes[0].points.push_back (CurvePoint { 2.0, 0.75 });
              arrangement.patterns[0]->sequence->getCCLanes().setLanes (std::move (lanes));
          } },
        { "channel changed", [&] { arrangement.patterns[0]->channel = 5; } },
        { "marker moved", [&] { arrangement.markers[0].beat = 12.0; } },
    };

    for (const auto& [name, edit] : edits)
    {
        const auto before = processor.getDocument().computeArrangementSignature();
        // Two calls without an edit between them have to agree, or the difference after the edit
        // would prove nothing.
        EXPECT_EQ (processor.getDocument().computeArrangementSignature(), before) << name;
        edit();
        EXPECT_NE (processor.getDocument().computeArrangementSignature(), before) << name;
    }
}

TEST (ProcessorArrangementState, RefreshRebuildsOnlyWhenTheSignatureMoved)
{
    VelmoraAudioProcessor processor;
    auto& arrangement = processor.getDocument().getArrangement();
    fillSong (arrangement);
    // With no snapshot yet, even a refresh that passes false builds one.
    processor.getDocument().refreshArrangementSnapshot (false);
    ASSERT_TRUE (processor.getDocument().hasArrangementSnapshot());
    const auto first = processor.getDocument().copyArrangementSnapshot();

    processor.getDocument().refreshArrangementSnapshot (false);
    EXPECT_EQ (processor.getDocument().copyArrangementSnapshot().signature, first.signature);

    // `fillSong` put this clip at beat 0, so 2.0 is a real change and the signature has to move.
    arrangement.tracks[0].clips[0].start = 2.0;
    processor.getDocument().refreshArrangementSnapshot (false);
    const auto second = processor.getDocument().copyArrangementSnapshot();
    EXPECT_NE (second.signature, first.signature);
    // `first` still holds its element after the rebuild, so the old and new trees can be compared.
    EXPECT_FALSE (second.element->isEquivalentTo (first.element.get(), false));

    processor.getDocument().resetArrangementSnapshot();
    EXPECT_FALSE (processor.getDocument().hasArrangementSnapshot());
}

TEST (ProcessorArrangementState, SnapshotFactsOfTheBoundPattern)
{
    VelmoraAudioProcessor processor;
    auto& arrangement = processor.getDocument().getArrangement();
    fillSong (arrangement);
    auto& bound = processor.getScrivetState().boundPattern;

    struct Case
    {
        int boundId;
        bool bindMain, bound, isMain;
    };

    // Id 0 means no pattern is bound and 99 names none that exists; both give `bound` false. Id 2
    // exists but has its own sequence, so it is bound and not main. Id 1 is first bound to the
    // main sequence and is both.
    for (const auto& c : { Case { 0, false, false, false }, Case { 99, false, false, false },
                           Case { 2, false, true, false }, Case { 1, true, true, true } })
    {
        if (c.bindMain)
            arrangement.findPattern (c.boundId)->bindTo (processor.getDocument().getMainSequence());

        bound.store (c.boundId);
        const auto snapshot = processor.getDocument().buildArrangementSnapshot();
        EXPECT_EQ (snapshot.bound, c.bound) << c.boundId;
        EXPECT_EQ (snapshot.isMain, c.isMain) << c.boundId;
        EXPECT_EQ (snapshot.patternCount, 2) << c.boundId;
        // The id is passed on as stored, even when it matches no pattern: 99 stays 99. Read it
        // together with `bound`.
        EXPECT_EQ (snapshot.boundPatternId, c.boundId);
    }
}

TEST (ProcessorArrangementState, ReadingEmptiesTheSnapshotAndKeepArrangementKeepsTheModel)
{
    VelmoraAudioProcessor source;
    fillSong (source.getDocument().getArrangement());
    const auto block = stateOf (source);

    VelmoraAudioProcessor processor;
    // Builds a snapshot of the empty song first, so that the read has something to drop.
    processor.getDocument().refreshArrangementSnapshot (true);
    ASSERT_TRUE (processor.getDocument().hasArrangementSnapshot());
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FALSE (processor.getDocument().hasArrangementSnapshot());
    EXPECT_EQ (processor.getDocument().getArrangement().patterns.size(), 2u);

    // A state that keeps the arrangement leaves the model alone.
    VelmoraAudioProcessor plain;
    juce::String error;
    auto root = ScrivetState::parseStateBlock (block.getData(), (int) block.getSize(), error);
    ASSERT_NE (root, nullptr);
    root->setAttribute ("keepArrangement", 1);
    // The element is removed as well, so the song compared below can only be the one the processor
    // already held.
    root->removeChildElement (root->getChildByName ("Arrangement"), true);
    juce::MemoryBlock keeping;
    juce::AudioProcessor::copyXmlToBinary (*root, keeping);
    processor.setStateInformation (keeping.getData(), (int) keeping.getSize());
    EXPECT_EQ (modelText (processor), modelText (source));
}

TEST (ProcessorArrangementState, AReadArrangementBindsNoteCuesToTheirNotesAgainAndPublishesOnce)
{
    VelmoraAudioProcessor source;
    fillSong (source.getDocument().getArrangement());
    const auto block = stateOf (source);

    VelmoraAudioProcessor processor;
    // The second cue keeps its default note id of -1, so the rebinder below skips it.
    std::vector<TriggerBakeCue> cues (2);
    cues[0].gestureNoteId = 999; // bound to Verse's note 64 at beat 1 under an id of the old session
    cues[0].gestureRoot = 64;
    cues[0].gestureStart = 1.0;
    int published = 0, edits = 0;
    auto& links = processor.getDocument().getPlaybackLinks();
    // Takes the place of the link that the processor calls after reading an arrangement. The
    // `rebind` it is handed changes the note id in place and returns whether it did.
    links.rebindNoteCues = [&] (const PlaybackLinks::NoteCueRebinder& rebind)
    {
        ++edits;
        bool changed = false;

        // `rebind` stands on the left of the `||` on purpose of evaluation: with `changed` first,
        // the cues after the first changed one would be skipped.
        for (auto& cue : cues)
            if (cue.gestureNoteId >= 0)
                changed = rebind (cue.patternId, cue.gestureRoot, cue.gestureStart, cue.gestureNoteId) || changed;

        // One publish covers the whole pass, however many cues were rebound.
        if (changed)
            ++published;
    };

    // Set before the load, because the rebinder looks a note up by pattern id, pitch and start.
    // Pattern ids survive the save, as the assertion below confirms, while note ids may differ.
    cues[0].patternId = source.getDocument().getArrangement().patterns[0]->id;
    processor.setStateInformation (block.getData(), (int) block.getSize());
    pumpMessages();

    const auto& verse = *processor.getDocument().getArrangement().patterns[0];
    ASSERT_EQ (verse.id, cues[0].patternId);
    ASSERT_EQ (NoteEdits::noteCount (*verse.sequence), 1);
    EXPECT_EQ (edits, 1);
    EXPECT_EQ (published, 1);
    // The stale 999 is replaced by the id that the reloaded note has in this processor.
    EXPECT_EQ (cues[0].gestureNoteId, verse.sequence->copyNotes()[0].id);
    EXPECT_EQ (cues[1].gestureNoteId, -1); // a window cue stays unbound

    // A state that keeps the arrangement rebinds nothing.
    juce::String error;
    auto root = ScrivetState::parseStateBlock (block.getData(), (int) block.getSize(), error);
    ASSERT_NE (root, nullptr);
    // The `Arrangement` child stays in this state, unlike in the test above, so the attribute
    // alone has to stop the rebind. The count of edits remains 1.
    root->setAttribute ("keepArrangement", 1);
    juce::MemoryBlock keeping;
    juce::AudioProcessor::copyXmlToBinary (*root, keeping);
    processor.setStateInformation (keeping.getData(), (int) keeping.getSize());
    pumpMessages();
    EXPECT_EQ (edits, 1);
}
