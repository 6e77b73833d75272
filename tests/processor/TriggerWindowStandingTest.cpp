/*
 * Compares two ways of playing trigger windows that must agree: scheduling every block, and
 * reusing the last schedule while triggerScheduleStands() says it still holds. The first test does
 * so on random windows with the scheduling functions alone, the second checks what must end a
 * standing schedule, and the third runs two whole processors side by side. Each schedule fills a
 * TriggerScheduleStanding, which is then asked about later blocks.
 */
#include <gtest/gtest.h>

#include "../support/TestSupport.h"
#include "ProcessorTestSupport.h"

#include "playlist/TriggerWindows.h"
#include "processor/EngineDebugLog.h"
#include "processor/TriggerWindowPool.h"

#include <cmath>
#include <string>
#include <vector>

// A block whose windows stand (no note starts or ends in them since the last schedule) plays the copies the last
// block made, or, for one slot, takes its copies again while the others are scheduled: what plays must be what a
// schedule of every block gives.

namespace
{
using proctest::noteAt;

struct Emitted
{
    int id;
    double start, sourceStart, gate;

    // The doubles are compared exactly, on purpose: a reused schedule has to give the very same
    // values, not close ones.
    bool operator== (const Emitted& o) const
    {
        return id == o.id && start == o.start && sourceStart == o.sourceStart && gate == o.gate;
    }
};

struct Collect final : TriggerNoteEmitter
{
    std::vector<Emitted> out;
    void emit (const TriggerEmittedNote& n) override { out.push_back ({ n.id, n.start, n.sourceStart, n.gateEnd }); }
};

std::vector<NoteData> randomNotes (juce::Random& random, int count)
{
    std::vector<NoteData> notes;

    for (int i = 0; i < count; ++i)
    {
        // Starts lie on eighths of a beat and lengths on sixteenths, which doubles hold exactly,
        // so notes often meet each other and the window edges precisely. Only four pitches are
        // used, which makes notes of one pitch overlap or touch.
        auto note =
            noteAt (60 + random.nextInt (4), random.nextInt (64) * 0.125, 0.0625 + random.nextInt (24) * 0.0625);
        note.id = i + 1;
        note.ghosted = random.nextInt (10) == 0;
        notes.push_back (note);
    }

    return notes;
}
} // namespace

TEST (TriggerWindowStanding, ABlockTheLastScheduleSaysStandsEmitsTheSameNotesAndMostSmallBlocksStand)
{
    // The seed is fixed, so a failing round comes back the same on the next run.
    juce::Random random (4417);
    int stood = 0, blocks = 0;

    for (int round = 0; round < 48; ++round)
    {
        auto notes = randomNotes (random, 40);
        TriggerWindow window;
        window.sourceBeat = random.nextInt (16) * 0.25;
        // Every seventh round has a length of -1, an open window without an end.
        window.length = round % 7 == 0 ? -1.0 : 0.5 + random.nextInt (12) * 0.25;
        window.loopBack = random.nextBool() ? random.nextInt (8) * 0.25 : 0.0;
        window.looping = round % 3 != 0;
        window.start = random.nextInt (8) * 0.5;
        window.appearFloor = window.start + random.nextInt (3) * 0.125;
        const bool tie = round % 2 == 0;

        notestore::NoteListView view (notes);
        TriggerWindowPool pool;
        pool.requestRoomFor (view);
        pool.prepare (64);
        int version = 0;
        const TriggerNotesTag tag { &version, 1, nullptr };
        const auto candidates = pool.windowCandidates (round % 8, tag, view, window.sourceBeat, window.length);
        ASSERT_NE (candidates.indices, nullptr);
        TriggerWindowPlan plan;
        // Room for more than the 40 notes of a round.
        plan.reserve (64);

        // Blocks of a 64-sample block at 120 and at 300 beats a minute, with now and then a jump forward or back.
        for (const double span : { 0.00267, 0.00667 })
        {
            // Each span starts from an empty standing, which never holds, so its first block is
            // always scheduled and fills it.
            TriggerScheduleStanding standing;
            std::vector<Emitted> last;
            // Begins slightly before the window, so the blocks also cross its start.
            double from = window.start - 0.05;

            for (int b = 0; b < 2500; ++b)
            {
                // Happens at blocks 699, 1399 and 2099.
                if (b % 700 == 699)
                    from += random.nextBool() ? 1.3 : -0.9;

                // Asked before this block is scheduled, against the standing of the last block
                // that did not stand.
                const auto stands = triggerScheduleStands (standing, window, from, from + span, tie);
                Collect planned;
                TriggerScheduleStanding next;
                // This overload works from the candidate indices and a plan kept across blocks;
                // the one below goes through the whole list with nothing kept. Equal output shows
                // that neither the candidates nor the kept plan lose a note.
                scheduleTriggerWindow (5, window, view, candidates.indices, candidates.count, candidates.generation,
                                       plan, from, from + span, tie, planned, nullptr, &next);
                Collect all;
                scheduleTriggerWindow (5, window, view, from, from + span, tie, all);
                ASSERT_EQ (planned.out, all.out) << "round " << round << " from " << from;

                if (stands)
                {
                    // The comparison is with the block that made the standing, which may lie many
                    // blocks back.
                    ASSERT_EQ (planned.out, last) << "round " << round << " from " << from << " span " << span;
                    ++stood;
                }
                else
                {
                    // The standing and its output are replaced together, and only when the old one
                    // no longer holds. During a standing run the new one is dropped, so a single
                    // schedule has to answer for the whole run.
                    standing = next;
                    last = planned.out;
                }

                ++blocks;
                from += span;
            }
        }
    }

    // A triggerScheduleStands() that always said no would pass every check above, so more than
    // half of the blocks have to stand.
    EXPECT_GT (stood, blocks / 2);
}

TEST (TriggerWindowStanding, AChangedWindowOrTieSettingOrAnEarlierBlockDoesNotStand)
{
    std::vector<NoteData> notes { noteAt (60, 0.0, 0.5), noteAt (62, 0.8, 0.7) };
    notes[0].id = 1;
    notes[1].id = 2;
    TriggerWindow window;
    window.length = 2.0;
    window.loopBack = 1.0;
    TriggerWindowPlan plan;
    plan.reserve (8);
    const int indices[] = { 0, 1 };
    Collect out;
    TriggerScheduleStanding standing;
    // Scheduled at beat 0.1, inside note 60, which lasts from 0 to 0.5. Note 62 follows at 0.8, so
    // nothing starts or ends before 0.5.
    scheduleTriggerWindow (0, window, notes, indices, 2, 1, plan, 0.1, 0.11, false, out, nullptr, &standing);
    ASSERT_TRUE (triggerScheduleStands (standing, window, 0.2, 0.21, false));

    struct Case
    {
        const char* name;
        double from, to;
        bool tie;
        void (*change) (TriggerWindow&);
    };

    // The rows that change the window or the tie setting use beats 0.3 to 0.31, which stand in the
    // first row, so the change alone must end the standing. The others move the block: onto the
    // end at 0.5, across the start at 0.8, or ahead of the scheduled 0.1.
    const Case cases[] = {
        { "the same", 0.3, 0.31, false, [] (TriggerWindow&) {} },
        { "a note ends", 0.5, 0.51, false, [] (TriggerWindow&) {} },
        { "a note starts", 0.4, 0.81, false, [] (TriggerWindow&) {} },
        { "an earlier block", 0.05, 0.06, false, [] (TriggerWindow&) {} },
        { "tie at loop", 0.3, 0.31, true, [] (TriggerWindow&) {} },
        { "the base", 0.3, 0.31, false, [] (TriggerWindow& w) { w.start = 0.01; } },
        { "the floor", 0.3, 0.31, false, [] (TriggerWindow& w) { w.appearFloor = 0.01; } },
        { "the source beat", 0.3, 0.31, false, [] (TriggerWindow& w) { w.sourceBeat = 0.25; } },
        { "the length", 0.3, 0.31, false, [] (TriggerWindow& w) { w.length = 3.0; } },
        { "the loop-back", 0.3, 0.31, false, [] (TriggerWindow& w) { w.loopBack = 0.5; } },
        { "looping", 0.3, 0.31, false, [] (TriggerWindow& w) { w.looping = false; } },
    };

    for (const auto& c : cases)
    {
        auto changed = window;
        c.change (changed);
        // The name decides the expected answer: only the row called "the same" may stand, so
        // renaming it would turn its check around.
        EXPECT_EQ (triggerScheduleStands (standing, changed, c.from, c.to, c.tie), std::string (c.name) == "the same")
            << c.name;
    }

    EXPECT_FALSE (triggerScheduleStands (TriggerScheduleStanding {}, window, 0.3, 0.31, false));
}

//==============================================================================
namespace
{
/** A processor in TRIGGER POLY mode on its own clock, 48 kHz, 64-sample blocks. */
struct PolyRig : proctest::ProcessorRig
{
    PolyRig (const std::vector<NoteData>& notes, const std::vector<TriggerCue>& cues, bool tie)
    {
        // The play head gives no position, which leaves the processor to its own clock.
        head.hasPosition = false;
        auto& s = processor->getSettings();
        s.playbackMode.store (1);
        s.triggerPolyMode.store (1);
        s.triggerTieAtLoop.store (tie);
        s.internalAudioEnabled.store (false);

        for (const auto& n : notes)
            processor->getMainSequence().addNote (n);

        processor->getTriggerCues().getCues() = cues;
        // Publishing comes last, once the notes and cues are in place.
        processor->publishTriggerState();
    }

    /** The played copies as text: id, pitch, channel, start, origin, gate end and length. */
    std::vector<std::string> windowNotes()
    {
        std::vector<std::string> lines;

        // Nine decimals make even tiny differences in time visible. The last number is the count
        // of pitch points, so a copy that lost its curve differs too.
        for (const auto& n : processor->getTriggerEngine().windowNotes())
            lines.push_back (juce::String::formatted ("%d %d %d %.9f %.9f %.9f %.9f %d", n.id, n.pitch, n.channel,
                                                      n.start, n.originStart, n.gateEnd, n.length,
                                                      (int) n.pitchPoints.size())
                                 .toStdString());

        return lines;
    }
};

juce::MidiBuffer keys (bool on, std::initializer_list<int> list)
{
    juce::MidiBuffer b;

    for (auto k : list)
        b.addEvent (on ? juce::MidiMessage::noteOn (1, k, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, k), 0);

    return b;
}

std::vector<std::string> eventsOf (const juce::MidiBuffer& midi)
{
    std::vector<std::string> lines;

    // The sample position is part of the line, so an event that moves within the block counts as a
    // difference.
    for (const auto m : midi)
        lines.push_back (std::to_string (m.samplePosition) + ":" + m.getMessage().getDescription().toStdString());

    return lines;
}
} // namespace

TEST (TriggerWindowStanding, ProcessorBlocksPlayTheNotesAndMidiOfAScheduleOfEveryBlock)
{
    // The engine trace schedules every block (it writes each block's lines); without it blocks stand.
    testsupport::TemporaryFolder temp;
    // There is one log for the whole process, shared by both processors. It may therefore run only
    // while the scheduled one plays its block.
    auto& log = EngineDebugLog::instance();
    const auto logFile = temp.folder.getChildFile (EngineDebugLog::logFileName);

    juce::Random random (3301);
    std::vector<NoteData> notes;

    for (int i = 0; i < 90; ++i)
    {
        auto note = noteAt (48 + random.nextInt (24), random.nextInt (96) * 0.125, 0.125 + random.nextInt (12) * 0.125);

        for (int k = 0; k < 8; ++k)
            note.pitchPoints.emplace_back (k / 7.0, random.nextFloat() - 0.5f);

        notes.push_back (note);
    }

    std::vector<TriggerCue> cues;

    for (int i = 0; i < 5; ++i)
    {
        TriggerCue c;
        c.note = 36 + i;
        c.beat = i * 2.0;
        c.endBeat = c.beat + 1.0 + i * 0.5;
        // Cues start two beats apart and get longer: the fourth runs from 6.0 to 8.5. Every other
        // one loops back to half a beat after its start, the rest have -1.
        c.loopBack = i % 2 == 0 ? c.beat + 0.5 : -1.0;
        cues.push_back (c);
    }

    for (const bool tie : { false, true })
    {
        // Both get the same notes, cues and input, so a difference can only come from scheduling
        // every block.
        PolyRig standing (notes, cues, tie), scheduled (notes, cues, tie);

        for (int b = 0; b < 1400; ++b)
        {
            juce::MidiBuffer input;

            // The five keys go down nine blocks apart, at blocks 0 to 36, so their windows do not
            // move in step. Later two are released and one of them is pressed again, which ends
            // and restarts slots while the others go on.
            if (b < 5 * 9 && b % 9 == 0)
                input = keys (true, { 36 + b / 9 });
            else if (b == 600)
                input = keys (false, { 37, 39 });
            else if (b == 800)
                input = keys (true, { 39 });

            const auto withoutTrace = eventsOf (standing.run (input));
            ASSERT_TRUE (log.start (logFile));
            const auto withTrace = eventsOf (scheduled.run (input));
            // Stopped before the checks, so a failed one does not leave the log running.
            log.stop();

            ASSERT_EQ (withoutTrace, withTrace) << "tie " << tie << " block " << b;
            // The MIDI alone would not show a copy with a wrong origin or gate end, so the copies
            // are compared as well.
            ASSERT_EQ (standing.windowNotes(), scheduled.windowNotes()) << "tie " << tie << " block " << b;
        }
    }
}
