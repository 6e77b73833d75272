/*
 * Runs the engine over a dense set of notes and fails if rendering allocates memory. Notes, output
 * buffer, engine and, in the second test, the log are set up first; a scoped counter then spans
 * the rendering, and its count must be zero. One test covers both output modes with and without
 * routes, the other covers rendering while the log records.
 */
#include "engine/notes/EngineDebugLog.h"
#include "support/AllocationCounter.h"
#include "support/NoteEngineTestSupport.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using namespace enginetest;

namespace
{
/** Overlapping notes with pitch, pressure and slide curves, lane LFOs and layers, more than 14 at a time. */
std::vector<NoteData> busyNotes()
{
    std::vector<NoteData> notes;

    for (int i = 0; i < 300; ++i)
    {
        // A note starts every 0.0625 beat and lasts 1.5 to 2.5 beats, so at least 24 sound
        // together once the overlap has built up. A pitch returns after 48 notes, or 3 beats, when
        // its last note has ended.
        auto note = makeNote (i + 1, 40 + (i % 48), i * 0.0625, 1.5 + (i % 5) * 0.25);

        for (int p = 0; p < 16; ++p)
        {
            const double t = p / 15.0;
            note.pitchPoints.push_back (CurvePoint (t, std::sin (t * 6.0) * 3.0, -0.02, 0.1, 0.02, -0.1));
            note.pressurePoints.push_back (CurvePoint (t, 0.5 + 0.4 * std::cos (t * 5.0)));
        }

        note.pressureEdited = true;
        note.slideEdited = (i % 2) == 0;
        note.slidePoints = { CurvePoint (0.0, 0.2), CurvePoint (1.0, 0.9) };
        note.panEdited = (i % 3) == 0;
        note.panPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };
        note.channel = (i % 7 == 0) ? 5 : 0;
        notes.push_back (note);
    }

    return notes;
}

void renderMany (NoteEngine& engine, const std::vector<NoteData>& notes, juce::MidiBuffer& out,
                 const NoteEngine::BlockSettings& settings = {})
{
    double beat = 0.0;

    for (int block = 0; block < 600; ++block)
    {
        // Clearing keeps the storage that the caller reserved with ensureSize, so refilling the
        // buffer needs no new memory.
        out.clear();
        const bool playing = (block % 150) != 149; // a stop now and then
        // About 0.0107 beat per block, so the jump back after 200 blocks comes near beat 2.13,
        // well after more than 14 notes overlap.
        const double span = 64.0 / 48000.0 * 2.0 * 4.0;
        engine.renderNotes (out, notes, beat, beat + span, 64, playing, settings);
        beat = (block % 200 == 199) ? 0.0 : beat + span; // and a jump back
    }
}
} // namespace

TEST (NoteEngineAllocation, RenderingNeverAllocates)
{
    const auto notes = busyNotes();
    juce::MidiBuffer out;
    out.ensureSize (65536);

    for (auto mode : { NoteEngine::OutputMode::mpe, NoteEngine::OutputMode::monoBend })
    {
        for (bool withRoutes : { false, true })
        {
            NoteEngine engine;
            NoteEngine::BlockSettings settings;
            NoteOnTable table;
            engine.prepare (48000.0);
            engine.setOutputMode (mode);
            engine.setPlayedNoteList (&table);
            settings.useNoteChannels = true;
            engine.keepVoicesOnChase.store (withRoutes);
            settings.monoPolyAftertouch = withRoutes;

            if (withRoutes)
            {
                settings.perCueRoutes = true;
                settings.cueRoutes[0].pressureScale = 0.5f;
                settings.globalRoutes.pitchOffset = 0.5f;
                settings.addActive = true;
                settings.addPitchFrom = 0.1f;
                settings.addPitchTo = 0.2f;
                settings.numExtraControllers = 1;
                settings.extraControllers[0].enabled = true;
                settings.extraControllers[0].controller = 1;
            }

            // Starts after construction, prepare and the settings, so that what they allocate is
            // not counted.
            testsupport::ScopedAllocationCounter counter;
            renderMany (engine, notes, out, settings);
            EXPECT_EQ (counter.count(), 0u) << "mode " << static_cast<int> (mode) << " routes " << withRoutes;
        }
    }
}

TEST (NoteEngineAllocation, TracingToTheLogDoesNotAllocateOnTheAudioThread)
{
    testsupport::TemporaryFolder temp;
    auto& log = EngineDebugLog::instance();
    ASSERT_TRUE (log.start (temp.folder.getChildFile (EngineDebugLog::logFileName)));

    const auto notes = busyNotes();
    juce::MidiBuffer out;
    out.ensureSize (65536);
    NoteEngine engine;
    engine.prepare (48000.0);

    {
        // The inner scope ends the count before the log is stopped and its file is read, which may
        // allocate.
        testsupport::ScopedAllocationCounter counter;
        renderMany (engine, notes, out);
        EXPECT_EQ (counter.count(), 0u);
    }

    log.stop();
    // Shows that tracing was really on; otherwise a zero count could come from a log that recorded
    // nothing.
    EXPECT_TRUE (temp.folder.getChildFile (EngineDebugLog::logFileName).loadFileAsString().contains ("ENG note-on"));
}
