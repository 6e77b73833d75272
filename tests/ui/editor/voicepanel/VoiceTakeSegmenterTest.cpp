// The take's phrase cutter, its beat timing, the auto-tune targets and the take file names.

#include "ui/editor/voicepanel/VoiceTakeSegmenter.h"
#include "engine/voice/InputRecorder.h"
#include "support/TestSupport.h"
#include "ui/editor/voicepanel/VoiceTakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace velmora::ui;

namespace voicetakesegmentertest
{
std::vector<PitchTracker::Frame> framesAt (const std::vector<float>& levels)
{
    std::vector<PitchTracker::Frame> frames (levels.size());

    for (size_t i = 0; i < levels.size(); ++i)
        frames[i].peak = levels[i];

    return frames;
}

std::vector<std::pair<int, int>> phrasesOf (const std::vector<float>& levels, bool final, int passes = 1)
{
    const auto frames = framesAt (levels);
    VoiceTakeSegmenter segmenter;
    std::vector<std::pair<int, int>> phrases;
    const auto emit = [&phrases] (int first, int last) { phrases.emplace_back (first, last); };

    // Frames arrive in passes; each pass sees only the frames that came since the last one
    for (int p = 1; p <= passes; ++p)
        segmenter.scan (frames.data(), (int) frames.size() * p / passes, 0.5f, 0.2f, final && p == passes, emit);

    return phrases;
}

/** A take as a host plays it: blocks of 512 at 120 BPM, the voice reaching the recorder no block or two blocks late,
    by turns; 0.3 s of silence, 1 s of tone, 0.6 s of silence, a frame every 128 samples. Every tick, after every
    third block, makes phrases of the frames the analysis has delivered by then (arrival of the tick says how many).
    Returns the placed beats of each phrase.
*/
std::vector<std::vector<double>> placedPhrases (const std::function<int (int tick)>& arrival)
{
    constexpr int block = 512, blocks = 180, hop = 128;
    const double blockBeats = block / 48000.0 * 2.0;
    std::vector<PitchTracker::Frame> frames;

    for (int pos = 0; pos + 1024 <= blocks * block; pos += hop)
    {
        PitchTracker::Frame f;
        f.samplePos = pos;
        const double centre = (pos + 1024 - hop / 2) / 48000.0;
        f.peak = centre > 0.3 && centre < 1.3 ? 0.5f : 0.0f;
        frames.push_back (f);
    }

    velmora::engine::InputRecorder recorder;
    recorder.startCapture (48000.0, false);
    VoiceTakeTiming timing;
    timing.sampleRate = 48000.0;
    timing.hop = hop;
    timing.hostTiming = true;
    timing.loopOn = true;
    timing.loopEnd = 16.0;
    VoiceTakeSegmenter segmenter;
    std::vector<std::vector<double>> phrases;

    const auto tick = [&] (int delivered, bool final)
    {
        std::int64_t samples[VoiceTakeTiming::maxMarks];
        double beats[VoiceTakeTiming::maxMarks];
        const int got =
            recorder.copyHostMarksFrom (timing.nextMark, samples, beats, VoiceTakeTiming::maxMarks, timing.nextMark);
        timing.markSamples.insert (timing.markSamples.end(), samples, samples + got);
        timing.markBeats.insert (timing.markBeats.end(), beats, beats + got);
        timing.referenceSample = timing.markSamples.back();
        timing.referenceBeat = timing.markBeats.back();

        const int count = std::min (delivered, (int) frames.size());
        segmenter.scan (frames.data(),
                        final ? count : timing.stampedFrames (frames.data(), count, (int) segmenter.framesDone), 0.3f,
                        0.1f, final,
                        [&] (int first, int last)
                        {
                            std::vector<VoiceFrameIn> placed ((size_t) (last - first + 1));

                            for (int i = first; i <= last; ++i)
                                placed[(size_t) (i - first)].beat =
                                    timing.wrapTakeBeat (timing.takeSampleToBeat (frames[(size_t) i].samplePos));

                            for (const auto& piece : VoiceTakes::splitAtLoopWraps (placed, timing))
                            {
                                phrases.emplace_back();

                                for (const auto& f : piece)
                                    phrases.back().push_back (f.beat);
                            }
                        });
    };

    const std::vector<float> silence (block, 0.0f);

    for (int b = 1; b <= blocks; ++b)
    {
        const float* channel[] = { silence.data() };
        recorder.feedBlock (channel, 1, block);
        recorder.markHostPosition (b * blockBeats, (b % 2) * 2 * blockBeats);

        if (b % 3 == 0)
            tick (arrival (b / 3), false);
    }

    tick ((int) frames.size(), true);
    return phrases;
}
} // namespace voicetakesegmentertest

using namespace voicetakesegmentertest;

TEST (VoiceTakeSegmenter, PhrasesCloseOnTheirThirdQuietFrameWhicheverPassesTheFramesArriveIn)
{
    struct Case
    {
        std::vector<float> levels;
        bool final;
        std::vector<std::pair<int, int>> phrases;
    };

    const std::vector<Case> cases {
        { { 0.9f, 0.9f, 0.1f, 0.1f, 0.1f }, false, { { 0, 4 } } }, // the third quiet frame belongs to it
        { { 0.9f, 0.1f, 0.1f, 0.9f, 0.1f, 0.1f, 0.1f }, false, { { 0, 6 } } }, // two quiet frames keep it open
        { { 0.1f, 0.6f, 0.3f, 0.3f }, false, {} }, // between the gates it stays open
        { { 0.1f, 0.6f, 0.3f, 0.3f }, true, { { 1, 3 } } }, // the final pass closes it
        { { 0.4f, 0.4f }, true, {} }, // never reaches the gate-on level
    };

    for (const auto& c : cases)
        for (int passes : { 1, 2, 5 })
            EXPECT_EQ (phrasesOf (c.levels, c.final, passes), c.phrases) << passes << " passes";
}

TEST (VoiceTakeSegmenter, APassExaminesOnlyTheNewFramesAndTheTakesLimit)
{
    std::vector<PitchTracker::Frame> frames ((size_t) VoiceTakeSegmenter::maxFrames + 10);
    VoiceTakeSegmenter segmenter;
    int calls = 0;
    segmenter.scan (frames.data(), (int) frames.size(), 0.5f, 0.2f, false, [&] (int, int) { ++calls; });
    EXPECT_EQ (segmenter.framesDone, (std::uint64_t) VoiceTakeSegmenter::maxFrames);

    frames[5].peak = 0.9f; // already examined: not seen again
    segmenter.scan (frames.data(), (int) frames.size(), 0.5f, 0.2f, true, [&] (int, int) { ++calls; });
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (segmenter.segmentStart, -1);
}

TEST (VoiceTakeTiming, FramesMapToBeatsByTheTakeClockOrTheHostsStampsAndFoldIntoTheLoop)
{
    VoiceTakeTiming t;
    t.takeTempo = 120.0;
    t.sampleRate = 48000.0;
    t.hop = 128;
    t.startBeat = 4.0;
    t.firstSample = 0;

    // Without host timing: the window's centre (1024 - 64 samples on) at 2 beats a second from the start beat
    EXPECT_NEAR (t.takeSampleToBeat (48000 - 960), 6.0, 1.0e-9);

    t.loopOn = true;
    t.loopStart = 4.0;
    t.loopEnd = 8.0;

    struct Wrap
    {
        double in, out;
    };

    for (const auto& w : { Wrap { 7.9, 7.9 }, Wrap { 8.0, 4.0 }, Wrap { 8.25, 4.25 }, Wrap { 13.0, 5.0 } })
        EXPECT_NEAR (t.wrapTakeBeat (w.in), w.out, 1.0e-9) << w.in;

    // Host stamps, newest first: between two stamps the beat lies between theirs; a loop jump keeps the earlier
    t.hostTiming = true;
    t.referenceSample = 3000;
    t.referenceBeat = 4.5;
    t.markSamples = { 1000, 2000, 3000 };
    t.markBeats = { 7.8, 7.9, 4.1 }; // the last after a jump back
    EXPECT_NEAR (t.takeSampleToBeat (1500 - 960), 7.85, 1.0e-9);
    EXPECT_NEAR (t.takeSampleToBeat (2500 - 960), 7.9, 1.0e-9) << "the loop jump gives the earlier beat";

    // Outside the stamps: back from the reference, wrapped into the loop from below
    const double back = 4.5 - (3000.0 - 100.0) * 2.0 / 48000.0;
    EXPECT_NEAR (t.takeSampleToBeat (100 - 960), back, 1.0e-9);
    t.referenceBeat = 4.0;
    EXPECT_NEAR (t.takeSampleToBeat (3000 - 960 - 4800), 8.0 - 0.2, 1.0e-9) << "0.2 beats before the loop start";
    t.loopOn = false;
    EXPECT_EQ (t.takeSampleToBeat (3000 - 960 - 480000), 0.0) << "no loop: never before beat 0";
}

TEST (VoiceTakes, AutoTuneTargetsFollowThePanelsScaleOrTheRolls)
{
    struct Case
    {
        int scaleSel;
        bool highlight;
        std::pair<int, int> target;
    };

    for (const auto& c :
         { Case { 1, false, { 0xfff, 0 } }, Case { 1, true, { 0x0ab5, 2 } }, Case { 2, true, { 0xab5, 5 } },
           Case { 3, false, { 0x5ad, 5 } }, Case { 9, false, { 0x4a9, 5 } }, Case { 0, true, { 0xfff, 0 } },
           Case { -1, false, { 0xfff, 0 } } })
        EXPECT_EQ (VoiceTakes::autoTuneTarget (c.scaleSel, c.highlight, 0xab5, 2, 5), c.target) << c.scaleSel;
}

TEST (VoiceTakes, TwoTakesStartedInOneSecondGetFilesOfTheirOwn)
{
    const testsupport::TemporaryFolder temp;
    const juce::Time at (2025, 2, 14, 9, 30, 5, 250, true); // 14 March 2025, 09:30:05 local
    const auto first = VoiceTakes::takeFileFor (temp.folder, at);
    EXPECT_EQ (first.getFileName(), "take_20250314_093005.wav");
    ASSERT_TRUE (first.create());

    const auto second = VoiceTakes::takeFileFor (temp.folder, at);
    EXPECT_EQ (second.getFileName(), "take_20250314_093005_2.wav");
    ASSERT_TRUE (second.create());
    EXPECT_EQ (VoiceTakes::takeFileFor (temp.folder, at).getFileName(), "take_20250314_093005_3.wav");
}

TEST (VoiceTakes, TheTakeSummaryCountsTheNotesAndTheOverloadNoticeTheDroppedMilliseconds)
{
    struct Case
    {
        int notes;
        double seconds;
        const char* title;
    };

    for (const auto& c :
         { Case { 0, 1.04, "Take saved: take_x.wav  (1.0s)" }, Case { 1, 4.2, "1 note placed from voice  (4.2s take)" },
           Case { 3, 4.2, "3 notes placed from voice  (4.2s take)" } })
        EXPECT_EQ (VoiceTakes::takeSummaryTitle (c.notes, "take_x.wav", c.seconds), c.title);

    EXPECT_TRUE (VoiceTakes::droppedAudioTitle (24000, 48000.0).startsWith ("Take analysis dropped 500"));
    EXPECT_TRUE (VoiceTakes::droppedAudioTitle (24000, 48000.0).endsWith (" ms of audio"));
}

TEST (VoiceTakes, APhraseThatRunsThroughTheTakeLoopsEndIsCutThereAndItsFirstPieceReachesTheEnd)
{
    VoiceTakeTiming loop;
    loop.loopOn = true;
    loop.loopStart = 4.0;
    loop.loopEnd = 8.0;
    std::vector<VoiceFrameIn> frames (3);
    frames[0].beat = 7.9, frames[1].beat = 7.95, frames[2].beat = 4.02;

    const auto pieces = VoiceTakes::splitAtLoopWraps (frames, loop);
    ASSERT_EQ (pieces.size(), 2u);
    ASSERT_EQ (pieces[0].size(), 3u);
    EXPECT_EQ (pieces[0][2].beat, 8.0);
    ASSERT_EQ (pieces[1].size(), 1u);
    EXPECT_EQ (pieces[1][0].beat, 4.02);

    loop.loopOn = false;
    EXPECT_EQ (VoiceTakes::splitAtLoopWraps (frames, loop)[0].size(), 2u) << "no loop: no frame added";
}

TEST (VoiceTakeTiming, APhraseIsPlacedByItsSamplesAndTheHostsStampsHoweverLateOrBurstyTheFramesArrive)
{
    // All at once at the end, as fast as they come, ahead of the host's stamps, and late in bursts
    const auto atTheEnd = placedPhrases ([] (int) { return 0; });
    const auto ahead = placedPhrases ([] (int tick) { return (tick * 3 + 2) * 4; });
    const auto bursts = placedPhrases ([] (int tick) { return tick % 7 == 0 ? tick * 12 - 30 : (tick / 7) * 84 - 30; });

    ASSERT_EQ (atTheEnd.size(), 1u) << "one phrase, never cut where the host's stamps wavered";
    const auto& beats = atTheEnd[0];
    EXPECT_NEAR (beats.front(), 0.6, 0.05);
    EXPECT_NEAR (beats.back(), 2.6, 0.05);

    for (size_t i = 1; i < beats.size(); ++i)
        EXPECT_GE (beats[i], beats[i - 1]) << i;

    EXPECT_EQ (ahead, atTheEnd);
    EXPECT_EQ (bursts, atTheEnd);
}
