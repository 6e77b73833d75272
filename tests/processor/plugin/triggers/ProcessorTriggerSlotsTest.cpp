#include <gtest/gtest.h>

#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"
#include "support/ProcessorTestSupport.h"

#include <array>
#include <string>
#include <vector>

using namespace velmora::processor;

namespace
{
using Lines = std::vector<std::string>;

/** POLY trigger mode on the processor's own clock: 6000-sample blocks at 48 kHz and 120 bpm, a quarter beat a
    block, so window ends fall exactly on block boundaries.
*/
struct SlotRig : proctest::ProcessorRig
{
    SlotRig()
        : ProcessorRig (6000)
    {
        head.hasPosition = false;
        auto& s = processor->getSettings();
        s.playbackMode.store (1);
        s.triggerPolyMode.store (1);
    }

    void addCue (int key, double beat, double endBeat)
    {
        TriggerCue cue;
        cue.note = key;
        cue.beat = beat;
        cue.endBeat = endBeat;
        processor->getTriggers().getTriggerCues().getCues().push_back (cue);
        processor->getTriggers().publishTriggerState();
    }

    /** The note events of the next block, as "on 60" / "off 60", in output order. */
    Lines next (const juce::MidiBuffer& input = {})
    {
        Lines out;

        for (auto& text : proctest::notesOf (run (input)))
            out.push_back (text.substr (text.find (':') + 1));

        return out;
    }
};

juce::MidiBuffer keys (bool down, std::initializer_list<int> list)
{
    juce::MidiBuffer b;

    for (auto key : list)
        b.addEvent (down ? juce::MidiMessage::noteOn (1, key, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, key),
                    0);

    return b;
}

/** Counts note-ons and note-offs per pitch; sounding() is what is still on. */
struct NoteTally
{
    int ons = 0, offs = 0;
    std::array<int, 128> perPitch {};

    void add (const Lines& lines)
    {
        for (auto& l : lines)
        {
            const auto isOn = l.rfind ("on ", 0) == 0;
            const auto pitch = std::stoi (l.substr (l.find (' ') + 1)) & 127;
            (isOn ? ons : offs) += 1;
            perPitch[(size_t) pitch] += isOn ? 1 : -1;
        }
    }

    int sounding() const
    {
        int n = 0;

        for (auto c : perPitch)
            n += c;

        return n;
    }
};
} // namespace

//==============================================================================
TEST (TriggerSlots, AHeldWindowRepeatsAndACopyEndingOnABlockBoundaryGetsItsNoteOffBeforeTheRepeat)
{
    SlotRig rig;
    NoteEdits::addNoteAt (rig.processor->getDocument().getMainSequence(), 60, 0.0, 5.0); // cut at the end of each pass
    rig.addCue (48, 0.0, 1.0);

    NoteTally tally;
    tally.add (rig.next (keys (true, { 48 })));

    for (int i = 0; i < 3; ++i)
        tally.add (rig.next());

    EXPECT_EQ (tally.ons, 1);
    EXPECT_EQ (tally.offs, 0);

    // The first pass ends exactly where this block starts: its copy ends before the repeat starts the key again.
    const auto seam = rig.next();
    EXPECT_EQ (seam, (Lines { "off 60", "on 60" }));
    tally.add (seam);

    for (int i = 0; i < 7; ++i) // on to beat 3: three passes
        tally.add (rig.next());

    EXPECT_EQ (tally.ons, 3);
    EXPECT_EQ (tally.offs, 2);

    // Released right at the next pass: the copy whose pass ended at the block's start still gets its note-off.
    tally.add (rig.next (keys (false, { 48 })));
    EXPECT_EQ (tally.sounding(), 0);
    EXPECT_FALSE (rig.processor->getTriggers().getTriggerEngine().getSlotView (0).active.load());

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (rig.next(), Lines {});
}

TEST (TriggerSlots, TwoSlotsOfSixteenNotesReleasedTogetherLeaveNothingSounding)
{
    SlotRig rig;

    for (int i = 0; i < 16; ++i)
    {
        NoteEdits::addNoteAt (rig.processor->getDocument().getMainSequence(), 40 + i, 0.0, 3.0);
        NoteEdits::addNoteAt (rig.processor->getDocument().getMainSequence(), 70 + i, 8.0, 3.0);
    }

    rig.addCue (30, 0.0, 4.0);
    rig.addCue (31, 8.0, 12.0);

    NoteTally tally;
    tally.add (rig.next (keys (true, { 30, 31 })));
    EXPECT_GT (tally.ons, 0);
    tally.add (rig.next());
    tally.add (rig.next (keys (false, { 30, 31 })));

    // Every note-on the slots sent (voices taken over included) has its note-off.
    EXPECT_EQ (tally.ons, tally.offs);
    EXPECT_EQ (tally.sounding(), 0);
    EXPECT_FALSE (rig.processor->getTransport().isInternalClockRunning());

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (rig.next(), Lines {});
}

TEST (TriggerSlots, AStopRequestEndsEverySlotAndForgetsTheHeldKeys)
{
    SlotRig rig;
    NoteEdits::addNoteAt (rig.processor->getDocument().getMainSequence(), 65, 0.0, 4.0);
    NoteEdits::addNoteAt (rig.processor->getDocument().getMainSequence(), 67, 8.0, 4.0);
    rig.addCue (48, 0.0, 4.0);
    rig.addCue (50, 8.0, 12.0);

    NoteTally tally;
    tally.add (rig.next (keys (true, { 48, 50 })));
    EXPECT_EQ (tally.sounding(), 2);

    rig.processor->getTriggers().getTriggerEngine().requestStop();
    tally.add (rig.next());
    EXPECT_EQ (tally.sounding(), 0);
    EXPECT_EQ (rig.processor->getTriggers().getTriggerEngine().getHeldCount(), 0);
    EXPECT_FALSE (rig.processor->getTransport().isInternalClockRunning());

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (rig.next(), Lines {});
}
