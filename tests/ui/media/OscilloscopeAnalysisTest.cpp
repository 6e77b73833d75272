// The visualiser's per-tick analysis on synthetic scope captures: the Wave window's trigger and Snap line, the
// XY figure, the Groove dots, the Chord curve, the spin clock and the readouts.

#include "ui/media/scope/OscilloscopeAnalysis.h"
#include "model/notes/types/ModelHelpers.h"
#include "processor/plugin/shell/ScopeCapture.h"
#include "processor/plugin/shell/ScopeTransport.h"
#include "ui/media/scope/CymaticsPlate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace velmora::ui;
using velmora::processor::ScopeCapture;
using velmora::processor::ScopeTransport;

namespace
{
// At this rate and 120 bpm a beat is 22050 samples, and a 441 Hz tone has a period of exactly 100
// samples. The expected starts, sweeps and periods below are worked out from these two numbers, so
// changing the rate means working them out again.
constexpr double analysisTestRate = 44100.0;

/** Writes count samples of a sine (period in samples) in blocks of blockSize, continuing at sample start; each
    block carries its beat at 120 bpm (sample 0 = beat 0) and the playing flag.
*/
void writeAnalysisSine (ScopeCapture& capture, double period, int count, std::int64_t& start, bool playing = true,
                        int blockSize = 441, float amplitude = 0.5f)
{
    // One buffer serves every block. The last one may be only partly filled: 16384 samples make 37
    // blocks of 441 and a rest of 67, and only those n samples are handed on.
    std::vector<float> block ((size_t) blockSize);
    const auto samplesPerBeat = analysisTestRate * 0.5;

    for (int done = 0; done < count; done += blockSize)
    {
        const auto n = std::min (blockSize, count - done);

        // The phase comes from the absolute sample number, not from the position in the block, so
        // the wave runs on without a jump across blocks and across calls that share the same
        // start. A period of 0 writes silence, but the sample count and the beats still advance.
        for (int i = 0; i < n; ++i)
            block[(size_t) i] =
                period > 0.0
                    ? amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * (double) (start + i) / period)
                    : 0.0f;

        // The beat span is set before the write it belongs to. A full block of 441 samples lasts
        // 0.02 beats.
        capture.setBlockBeats (playing, (double) start / samplesPerBeat, n / samplesPerBeat);
        capture.writeBlock (block.data(), n);
        start += n;
    }
}

// Sets just the rate and the tempo. The Snap tests tell playing from stopped by the flag on the
// captured blocks, not by this transport.
ScopeTransport analysisTestTransport()
{
    ScopeTransport t;
    t.sampleRate = analysisTestRate;
    t.bpm = 120.0;
    return t;
}

// Runs one tick with a throwaway plate and yaw and hands on its result, which the tests read as
// "something to repaint". State that must last between ticks has to live in the analysis, so a
// test that watches the yaw calls tick itself. Calls without nowMs all happen at the same moment.
bool analysisTick (OscilloscopeAnalysis& analysis, const ScopeCapture& capture,
                   const OscilloscopeAnalysis::Settings& settings, const OscilloscopeAnalysis::Feeds& feeds = {},
                   double nowMs = 1000.0)
{
    Oscilloscope::CymaticsPlate plate;
    float yaw = 0.0f;
    return analysis.tick (capture, analysisTestTransport(), settings, feeds, plate, yaw, nowMs);
}

OscilloscopeAnalysis::Settings analysisWaveSettings (int source)
{
    OscilloscopeAnalysis::Settings s;
    s.mode = OscilloscopeAnalysis::waveMode;
    s.pitchSource = source;
    return s;
}

TEST (OscilloscopeAnalysis, SnapStartsTheWindowOnTheLastDivisionLine)
{
    struct Case
    {
        int division, blocks;
        // A sixteenth is 22050 / 4 = 5512.5 samples, and the window keeps the half sample. A whole
        // beat would be 22050 samples, but the window expected for it is 8192.
        float length;
        // The start is a slot in the ring of 16384 samples, while the sweep counts the samples
        // recorded since the division line: 13230 - 11025 = 2205 after 30 blocks, and 26460 -
        // 22050 = 4410 after 60.
        int start, sweep;
    };

    // 441-sample blocks at 120 bpm and 44.1 kHz (22050 samples a beat): 30 blocks end at beat 0.6 (the 1/16 line
    // at beat 0.5 = sample 11025), 60 blocks at beat 1.2 (the beat line at 22050, ring slot 5666).
    for (const auto& c : { Case { 0, 30, 5512.5f, 11025, 2205 }, Case { 2, 60, 8192.0f, 22050 % 16384, 4410 } })
    {
        ScopeCapture capture;
        std::int64_t at = 0;
        writeAnalysisSine (capture, 100.0, c.blocks * 441, at);

        OscilloscopeAnalysis analysis;
        auto settings = analysisWaveSettings (OscilloscopeAnalysis::snapSource);
        settings.snapDivision = c.division;
        EXPECT_TRUE (analysisTick (analysis, capture, settings)) << c.division;

        EXPECT_FLOAT_EQ (analysis.getWindowLength(), c.length) << c.division;
        EXPECT_FLOAT_EQ (analysis.getWindowStart(), (float) c.start) << c.division;
        EXPECT_EQ (analysis.getSweepPosition(), c.sweep) << c.division;
    }
}

TEST (OscilloscopeAnalysis, SnapWithTheTransportStoppedShowsTheNewestSamples)
{
    ScopeCapture capture;
    std::int64_t at = 0;
    writeAnalysisSine (capture, 100.0, 30 * 441, at, false);

    OscilloscopeAnalysis analysis;
    auto settings = analysisWaveSettings (OscilloscopeAnalysis::snapSource);
    settings.snapDivision = 0;
    analysisTick (analysis, capture, settings);

    // The 13230 samples written have not yet wrapped the ring, so the slot needs no modulo. The
    // window of 5512.5 samples starts on a whole sample, 13230 - 5512 = 7718, and a sweep of -1
    // means that none is running.
    EXPECT_FLOAT_EQ (analysis.getWindowStart(), (float) (30 * 441 - 5512));
    EXPECT_EQ (analysis.getSweepPosition(), -1);
}

TEST (OscilloscopeAnalysis, SlowNotesAndFreeRunWithoutATrigger)
{
    struct Case
    {
        int source;
        float lockedHz;
        float length;
    };

    // A 10 Hz learned note is below 20 Hz: the 8192-sample window free-runs on the newest samples; Free shows the
    // newest 4096.
    for (const auto& c : { Case { OscilloscopeAnalysis::midiSource, 10.0f, 8192.0f },
                           Case { OscilloscopeAnalysis::freeSource, 0.0f, 4096.0f } })
    {
        ScopeCapture capture;
        std::int64_t at = 0;
        writeAnalysisSine (capture, analysisTestRate / 10.0, 20000, at);

        OscilloscopeAnalysis analysis;
        auto settings = analysisWaveSettings (c.source);
        settings.lockedFrequency = c.lockedHz;
        analysisTick (analysis, capture, settings);

        // In C++ the remainder of a negative number is negative, hence the added ring length.
        // After 20000 samples the write slot is 3616: less 8192 gives -4576, which becomes slot
        // 11808, and less 4096 gives -480, which becomes 15904.
        const auto expected = ((capture.getWriteIndex() - (int) c.length) % 16384 + 16384) % 16384;
        EXPECT_FLOAT_EQ (analysis.getWindowLength(), c.length) << c.source;
        EXPECT_FLOAT_EQ (analysis.getWindowStart(), (float) expected) << c.source;
        EXPECT_EQ (analysis.getLastTriggerSample(), -1);
    }
}

TEST (OscilloscopeAnalysis, ASteadyToneGivesWindowsWholePeriodsApart)
{
    ScopeCapture capture;
    // The note frequency matches the tone written below, 44100 / 441 = 100 samples, so the period
    // that Follow uses and the period in the ring agree.
    capture.setNoteFrequencies (441.0f, 441.0f, 441.0f);
    std::int64_t at = 0;
    writeAnalysisSine (capture, 100.0, 17000, at);

    OscilloscopeAnalysis analysis;
    const auto settings = analysisWaveSettings (OscilloscopeAnalysis::followSource);
    analysisTick (analysis, capture, settings);

    EXPECT_FLOAT_EQ (analysis.getDetectedFrequency(), 441.0f);
    EXPECT_FLOAT_EQ (analysis.getWindowLength(), 300.0f); // three periods of 100 samples
    auto last = analysis.getLastTriggerSample();
    // -1 stands for no trigger, and comparing against it would make the distances below
    // meaningless, so the test stops here.
    ASSERT_GE (last, 0);

    for (int tick = 0; tick < 6; ++tick)
    {
        // 735 samples are a sixtieth of a second and not a whole number of periods. A window that
        // merely followed the newest sample would therefore slip by 35 samples of phase each tick.
        writeAnalysisSine (capture, 100.0, 735, at);
        analysisTick (analysis, capture, settings);
        const auto now = analysis.getLastTriggerSample();
        ASSERT_GE (now, 0);
        EXPECT_GT (now, last);
        // Trigger samples keep counting up instead of wrapping with the ring, so their difference
        // is a true distance. One sample of rounding is allowed either way: 701 leaves 1 and 699
        // leaves 99, and both pass.
        const auto apart = (now - last) % 100;
        EXPECT_TRUE (apart <= 1 || apart >= 99) << now - last;
        last = now;
    }
}

TEST (OscilloscopeAnalysis, APeriodChangeOfMoreThanASixteenthDropsTheLock)
{
    struct Case
    {
        // A sixteenth of 100 samples is 6.25, so 104 and 96 (4 away) lie inside the limit, and 107
        // and 93 (7 away) lie just outside it, one on each side.
        int period;
        bool locked;
    };

    // Locked at 100 samples, then silence: a kept lock parks on its phase position, a dropped one has none.
    for (const auto& c :
         { Case { 100, true }, Case { 104, true }, Case { 96, true }, Case { 107, false }, Case { 93, false } })
    {
        ScopeCapture capture;
        std::int64_t at = 0;
        writeAnalysisSine (capture, 100.0, 17000, at);

        OscilloscopeAnalysis analysis;
        // findTriggerStart is called here without tick, so the transport and the rings have to be
        // copied in first. The rings are copied again after the silence is written, or the second
        // search would still see the tone.
        analysis.copyTransport (analysisTestTransport());
        analysis.copyRings (capture, false);
        analysis.findTriggerStart (300, 100, 441.0f);
        ASSERT_GE (analysis.getLastTriggerSample(), 0);

        // 16000 silent samples leave only the oldest 384 of the ring's 16384 with any tone, so a
        // trigger found afterwards shows that the old lock was kept.
        writeAnalysisSine (capture, 0.0, 16000, at);
        analysis.copyRings (capture, false);
        analysis.findTriggerStart (3 * c.period, c.period, (float) (analysisTestRate / c.period));
        EXPECT_EQ (analysis.getLastTriggerSample() >= 0, c.locked) << c.period;
    }
}

TEST (OscilloscopeAnalysis, SilenceStopsWaveRepaintsAfterTwelveTicks)
{
    ScopeCapture capture;
    OscilloscopeAnalysis analysis;
    const auto settings = analysisWaveSettings (OscilloscopeAnalysis::freeSource);

    for (int tick = 1; tick <= 12; ++tick)
        EXPECT_TRUE (analysisTick (analysis, capture, settings)) << tick;

    // The thirteenth tick in a row without sound is the first that asks for no repaint, yet it is
    // still counted. Each expectation above runs a tick of its own, so adding or removing a call
    // shifts this limit.
    EXPECT_FALSE (analysisTick (analysis, capture, settings));
    EXPECT_EQ (analysis.getSilentTicks(), 13);
}

TEST (OscilloscopeAnalysis, XYOfAMonoSignalLiesOnTheFallingDiagonal)
{
    ScopeCapture capture;
    std::int64_t at = 0;
    writeAnalysisSine (capture, 137.0, 16384, at);

    OscilloscopeAnalysis analysis;
    OscilloscopeAnalysis::Settings settings;
    settings.mode = OscilloscopeAnalysis::xyMode;
    EXPECT_TRUE (analysisTick (analysis, capture, settings));

    // The sine peaks at 0.5, and a gain of 2 brings that to full scale. The tolerance leaves room
    // for samples that do not fall exactly on the peak.
    EXPECT_NEAR (analysis.getXyGain(), 2.0f, 0.01f);
    EXPECT_EQ (analysis.getXyGeneration(), 1);

    int points = 0;

    for (juce::Path::Iterator it (analysis.getXyPath()); it.next();)
    {
        // Equal channels give y = -x. As y grows downwards on screen, the line runs from the
        // bottom left to the top right.
        EXPECT_NEAR (it.y1, -it.x1, 1.0e-5f);
        ++points;
    }

    // Without this count an empty path would pass, since the loop would have checked nothing.
    EXPECT_GT (points, 100);
}

TEST (OscilloscopeAnalysis, TheChordCurveFollowsTheChordsIntervals)
{
    struct Case
    {
        std::vector<double> pitches;
        // The expected ratios are taken against the first pitch: 12 semitones up gives b = 2, and
        // the fourth and seventh semitones give b = 1.26 and a = 1.498. With fewer than three
        // notes a stays at 1 and c is 0.25; the full triad brings c to 0.
        float b, a, c;
    };

    for (const auto& c : { Case { { 60.0 }, 1.0f, 1.0f, 0.25f }, Case { { 60.0, 72.0 }, 2.0f, 1.0f, 0.25f },
                           Case { { 60.0, 64.0, 67.0 }, std::exp2 (4.0f / 12.0f), std::exp2 (7.0f / 12.0f), 0.0f } })
    {
        // The feeds hold a pointer to this function, so it needs a name and must outlive the tick.
        const std::function<std::vector<double>()> pitches = [&] { return c.pitches; };
        OscilloscopeAnalysis::Feeds feeds;
        feeds.getChordPitches = &pitches;

        OscilloscopeAnalysis analysis;
        OscilloscopeAnalysis::Settings settings;
        settings.mode = OscilloscopeAnalysis::chordMode;
        ScopeCapture capture;
        EXPECT_TRUE (analysisTick (analysis, capture, settings, feeds));

        EXPECT_NEAR (analysis.getChordB(), c.b, 1.0e-5f);
        EXPECT_NEAR (analysis.getChordA(), c.a, 1.0e-5f);
        EXPECT_NEAR (analysis.getChordC(), c.c, 1.0e-6f);
        EXPECT_EQ (analysis.getChordPoints().size(), (size_t) OscilloscopeAnalysis::chordPointCount);
        EXPECT_GE (analysis.getChordExtent(), 0.001f);
        // The square root of 3 is the distance from the centre to a corner of a cube reaching from
        // -1 to 1 on each axis. The small extra allows for float rounding.
        EXPECT_LE (analysis.getChordExtent(), std::sqrt (3.0f) + 1.0e-4f);
    }

    // No notes: nothing to draw, nothing changed.
    OscilloscopeAnalysis empty;
    OscilloscopeAnalysis::Settings settings;
    settings.mode = OscilloscopeAnalysis::chordMode;
    ScopeCapture capture;
    EXPECT_FALSE (analysisTick (empty, capture, settings));
    EXPECT_TRUE (empty.getChordPoints().empty());
}

TEST (OscilloscopeAnalysis, TheFreeSpinTurnsTheViewEveryTick)
{
    OscilloscopeAnalysis analysis;
    Oscilloscope::CymaticsPlate plate;
    ScopeCapture capture;
    OscilloscopeAnalysis::Settings settings;
    settings.mode = OscilloscopeAnalysis::chordMode;
    settings.spinSpeed = 0.01f;
    // The yaw starts 0.005 short of a full turn, so a step of 0.01 must wrap round to 0.005
    // instead of growing past two pi.
    float yaw = juce::MathConstants<float>::twoPi - 0.005f;

    analysis.tick (capture, analysisTestTransport(), settings, {}, plate, yaw, 0.0);
    EXPECT_NEAR (yaw, 0.005f, 1.0e-5f);

    // While the view is orbited by hand it stays where the mouse put it.
    settings.orbiting = true;
    analysis.tick (capture, analysisTestTransport(), settings, {}, plate, yaw, 16.0);
    EXPECT_NEAR (yaw, 0.005f, 1.0e-5f);
}

TEST (OscilloscopeAnalysis, TheSpinPhaseFollowsTheTransportOrItsOwnClock)
{
    OscilloscopeAnalysis analysis;
    auto transport = analysisTestTransport();
    const auto pi = juce::MathConstants<float>::pi;

    // The host plays at beat 2 of a 4/4 bar: one turn a bar is half a turn.
    transport.hostPlaying = true;
    transport.hostBeat = 2.0;
    // Division 2 is one turn a bar, so beat 2 of 4 gives half of two pi.
    EXPECT_NEAR (analysis.getSpinPhase (transport, 2, 1000.0), pi, 1.0e-5f);

    // In 3/4 a turn of four bars (12 beats) at beat 3 is a quarter.
    transport.timeSignature = ScopeTransport::packTimeSignature (3, 4);
    transport.hostBeat = 3.0;
    EXPECT_NEAR (analysis.getSpinPhase (transport, 0, 1000.0), pi / 2.0f, 1.0e-5f);

    // Stopped: the own clock runs on from the last beat at the tempo, at most 250 ms a tick.
    transport.hostPlaying = false;
    transport.timeSignature = ScopeTransport::packTimeSignature (4, 4);
    // Called for its effect: at an unchanged time it moves the own clock by nothing and leaves it
    // at beat 3. The next call, 100 ms later, adds 0.2 beats at 120 bpm. The one after comes 3900
    // ms later but counts as 250 ms, which adds 0.5 beats and reaches 3.7.
    analysis.getSpinPhase (transport, 2, 1000.0); // beat 3 + 0
    EXPECT_NEAR (analysis.getSpinPhase (transport, 2, 1100.0), (3.0f + 0.2f) / 4.0f * 2.0f * pi, 1.0e-4f);
    EXPECT_NEAR (analysis.getSpinPhase (transport, 2, 5000.0), (3.2f + 0.5f) / 4.0f * 2.0f * pi, 1.0e-4f);

    // The preview's position counts while the host stops.
    transport.previewPlaying = true;
    transport.previewBeat = 1.0;
    // Beat 1 of 4 is a quarter turn, so the preview's beat replaces the own clock's position
    // instead of being added to it.
    EXPECT_NEAR (analysis.getSpinPhase (transport, 2, 6000.0), 0.25f * 2.0f * pi, 1.0e-5f);
}

TEST (OscilloscopeAnalysis, GrooveDotsAreHeldWithSustainAndFadeWhenReleased)
{
    double beat = 1.0;
    std::vector<std::pair<double, double>> asked;
    const std::function<double()> beatFeed = [&] { return beat; };
    const std::function<std::vector<Oscilloscope::GrooveHit> (double, double)> hits = [&] (double from, double to)
    {
        asked.emplace_back (from, to);
        std::vector<Oscilloscope::GrooveHit> out;

        // The range excludes its start and includes its end, so with adjoining ranges a hit on the
        // border is reported once: a range ending at 1.0 brings it, and one starting at 1.0 does
        // not.
        if (from < 1.0 && 1.0 <= to)
            out.push_back ({ 0.0f, 0.8f, 1.0, 2.0 });

        return out;
    };

    OscilloscopeAnalysis::Feeds feeds;
    feeds.getBeatPosition = &beatFeed;
    feeds.getGrooveHits = &hits;
    OscilloscopeAnalysis::Settings settings;
    settings.mode = OscilloscopeAnalysis::grooveMode;
    settings.sustain = true;
    settings.fadeSeconds = 0.5f;

    OscilloscopeAnalysis analysis;
    ScopeCapture capture;
    EXPECT_TRUE (analysisTick (analysis, capture, settings, feeds, 0.0));
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_DOUBLE_EQ (asked[0].first, 0.98); // the first fetch starts 0.02 beats back
    ASSERT_EQ (analysis.getGrooveDots().size(), 1u);
    EXPECT_TRUE (analysis.getGrooveDots()[0].held);

    // Held, the dot circles with the play position: a quarter beat on is a quarter turn.
    beat = 1.25;
    analysisTick (analysis, capture, settings, feeds, 16.0);
    // The angle is counted from the bottom of the circle, with x as its sine and y as its cosine,
    // so a quarter turn lands on (1, 0).
    EXPECT_NEAR (analysis.getGrooveDots()[0].x, 1.0f, 1.0e-5f);
    EXPECT_NEAR (analysis.getGrooveDots()[0].y, 0.0f, 1.0e-5f);

    // The play position stalls for more than 250 ms: released, then faded after 0.5 s.
    analysisTick (analysis, capture, settings, feeds, 300.0);
    EXPECT_FALSE (analysis.getGrooveDots()[0].held);
    EXPECT_TRUE (analysisTick (analysis, capture, settings, feeds, 700.0));
    EXPECT_FALSE (analysisTick (analysis, capture, settings, feeds, 801.0));

    // A jump backwards fetches again from 0.02 beats before the new position.
    beat = 0.5;
    analysisTick (analysis, capture, settings, feeds, 820.0);
    EXPECT_DOUBLE_EQ (asked.back().first, 0.48);
    EXPECT_DOUBLE_EQ (asked.back().second, 0.5);
}

TEST (OscilloscopeAnalysis, ReleasingSustainLetsEveryHeldDotGoAtOnce)
{
    const std::function<double()> beatFeed = [] { return 1.5; };
    // This feed ignores the range and returns both hits on every fetch, so the test ticks only
    // once to have exactly two dots.
    const std::function<std::vector<Oscilloscope::GrooveHit> (double, double)> hits = [] (double, double) {
        return std::vector<Oscilloscope::GrooveHit> { { 0.5f, 1.0f, 1.48, 3.0 }, { 0.5f, 1.0f, 1.49, 3.0 } };
    };
    OscilloscopeAnalysis::Feeds feeds;
    feeds.getBeatPosition = &beatFeed;
    feeds.getGrooveHits = &hits;
    OscilloscopeAnalysis::Settings settings;
    settings.mode = OscilloscopeAnalysis::grooveMode;
    settings.sustain = true;

    OscilloscopeAnalysis analysis;
    ScopeCapture capture;
    analysisTick (analysis, capture, settings, feeds, 0.0);
    ASSERT_EQ (analysis.getGrooveDots().size(), 2u);

    // The release also sets the birth time to the moment given, so a dot that was held for long
    // fades from its release and not from its first hit.
    analysis.releaseHeldDots (40.0);

    for (const auto& dot : analysis.getGrooveDots())
    {
        EXPECT_FALSE (dot.held);
        EXPECT_DOUBLE_EQ (dot.bornMs, 40.0);
    }
}

TEST (OscilloscopeAnalysis, TheLiveFrequencyComesFromTheLearnedNoteOrTheLastNoteOn)
{
    ScopeCapture capture;
    // Only the third frequency is set, which shows that Follow's live frequency comes from that
    // one.
    capture.setNoteFrequencies (0.0f, 0.0f, 330.0f);
    const std::function<float (int)> noteHz = [] (int id) { return id == 7 ? 523.25f : 0.0f; };
    OscilloscopeAnalysis::Feeds feeds;
    feeds.getNoteFrequency = &noteHz;

    OscilloscopeAnalysis analysis;
    auto settings = analysisWaveSettings (OscilloscopeAnalysis::followSource);
    analysisTick (analysis, capture, settings, feeds);
    EXPECT_FLOAT_EQ (analysis.getMidiFrequency(), 330.0f);

    settings.pitchSource = OscilloscopeAnalysis::midiSource;
    settings.learnedNoteId = 7;
    analysisTick (analysis, capture, settings, feeds);
    EXPECT_FLOAT_EQ (analysis.getMidiFrequency(), 523.25f);

    // A frequency of 20 Hz or less keeps the last one.
    settings.learnedNoteId = 8;
    analysisTick (analysis, capture, settings, feeds);
    EXPECT_FLOAT_EQ (analysis.getMidiFrequency(), 523.25f);

    // LEARN takes the focused note only while armed.
    const std::function<std::pair<int, int>()> focused = [] { return std::pair<int, int> { 12, 64 }; };
    // The pair is note id and pitch. -1 for both means nothing was learned, whether LEARN is not
    // armed or there is no feed to ask.
    EXPECT_EQ (OscilloscopeAnalysis::pollLearn (true, &focused), (std::pair<int, int> { 12, 64 }));
    EXPECT_EQ (OscilloscopeAnalysis::pollLearn (false, &focused), (std::pair<int, int> { -1, -1 }));
    EXPECT_EQ (OscilloscopeAnalysis::pollLearn (true, nullptr), (std::pair<int, int> { -1, -1 }));
}

TEST (OscilloscopeAnalysis, TheVolumeColourRunsFromTheAccentThroughAmberToRed)
{
    ScopeCapture capture;
    OscilloscopeAnalysis analysis;
    const juce::Colour accent { 0xff4ade80 };
    analysis.copyRings (capture, false);
    EXPECT_EQ (analysis.getVolumeColour (0.0f, 4096.0f, accent), accent);

    std::int64_t at = 0;
    writeAnalysisSine (capture, 100.0, 16384, at, true, 441, 1.0f); // rms 0.707
    analysis.copyRings (capture, false);
    EXPECT_EQ (analysis.getVolumeColour (0.0f, 4096.0f, accent), juce::Colour (0xffef4444));
}

TEST (OscilloscopeAnalysis, ReadoutsAndLabels)
{
    const auto tritone = approximateRatioForSemitones (6.0, 20.0);
    ASSERT_TRUE (tritone.found);
    // 7:5 is 582.5 cents and a tempered tritone 600, which leaves +17.5. The last of the three
    // cases rounds to zero and must then read +0.0, not -0.0.
    EXPECT_EQ (OscilloscopeAnalysis::formatRatio (tritone.num, tritone.den, tritone.cents), "7:5 +17.5c");
    EXPECT_EQ (OscilloscopeAnalysis::formatRatio (5, 4, -13.69), "5:4 -13.7c");
    EXPECT_EQ (OscilloscopeAnalysis::formatRatio (3, 2, -0.01), "3:2 +0.0c");

    // The two lists run in opposite directions: Snap goes from the shortest division to the
    // longest, the spin from the longest turn to the shortest. An index from one must not be used
    // for the other.
    EXPECT_EQ (OscilloscopeAnalysis::snapDivisionLabel (0), "1/16");
    EXPECT_EQ (OscilloscopeAnalysis::snapDivisionLabel (4), "1 bar");
    EXPECT_EQ (OscilloscopeAnalysis::spinDivisionLabel (0), "4 bars");
    EXPECT_EQ (OscilloscopeAnalysis::spinDivisionLabel (4), "1 beat");
}
} // namespace
