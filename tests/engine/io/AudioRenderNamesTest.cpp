/*
 * Checks the texts and file names that go with an audio export. One table of cases fixes the
 * description of a render and another the estimate of its length and size, down to the rounding.
 * The other cases work in the temporary folder and check that making a name also clears out old
 * exports, creates no file itself and never gives the same name twice for one moment.
 */
#include "engine/io/AudioRenderNames.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

namespace
{
struct DescribeCase
{
    double rate;
    int bits;
    bool flac, normalise, effects;
    const char* expected;
};
} // namespace

TEST (AudioRenderNames, TheDescriptionNamesDepthRateFormatAndOptions)
{
    // The fourth case asks for 32 bits in a FLAC and reads 24-bit, so the text names the depth
    // that is written and not the one that was set. Effects are the normal case and go
    // unmentioned; only leaving them out adds a note.
    const DescribeCase cases[] = {
        { 48000.0, 24, false, false, true, "24-bit 48kHz WAV" },
        { 44100.0, 24, true, true, false, "24-bit 44.1kHz FLAC, normalized, dry (no FX)" },
        { 48000.0, 32, false, false, true, "32-bit float 48kHz WAV" },
        { 48000.0, 32, true, false, true, "24-bit 48kHz FLAC" },
        { 88200.0, 16, false, false, true, "16-bit 88.2kHz WAV" },
        { 96000.0, 16, false, true, true, "16-bit 96kHz WAV, normalized" },
    };

    for (const auto& c : cases)
    {
        AudioRenderSettings s;
        s.sampleRate = c.rate;
        s.bitsPerSample = c.bits;
        s.flac = c.flac;
        s.normalise = c.normalise;
        EXPECT_EQ (describeRender (s, c.effects), c.expected);
    }
}

TEST (AudioRenderNames, ExportFilesOlderThanAWeekGoAndNewerOnesAndOtherFilesStay)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("velmora-names-" + juce::Uuid().toString());
    folder.createDirectory();
    // One moment is used for the file ages and for the call, so the week's limit does not shift
    // while the test runs.
    const auto now = juce::Time::getCurrentTime();
    const auto make = [&] (const char* name, double daysOld)
    {
        const auto f = folder.getChildFile (name);
        f.replaceWithText ("x");
        f.setLastModificationTime (now - juce::RelativeTime::days (daysOld));
        return f;
    };

    const auto old = make ("Velmora_render_old.wav", 8.0);
    const auto recent = make ("Velmora_render_recent.wav", 6.0);
    // Far older than a week but without the export prefix: age alone must not get a file deleted.
    const auto users = make ("my_take.wav", 30.0);

    // This call does the clearing as well as the naming, so the checks on the three files have to
    // come after it.
    const auto file = makeAudioExportFile (folder, true, now);

    EXPECT_FALSE (old.exists());
    EXPECT_TRUE (recent.exists());
    EXPECT_TRUE (users.exists());
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (file.getParentDirectory(), folder);
    EXPECT_TRUE (file.getFileName().matchesWildcard ("Velmora_render_????????_??????_????????.flac", false));
    // "Velmora_render_" is 15 characters long, and the date, an underscore and the time take the
    // next 15.
    EXPECT_EQ (file.getFileName().substring (15, 30), now.formatted ("%Y%m%d_%H%M%S"));
    // Both calls get the same time, so only the last eight characters can tell the names apart.
    EXPECT_NE (makeAudioExportFile (folder, false, now), makeAudioExportFile (folder, false, now));
    folder.deleteRecursively();
}

TEST (AudioRenderNames, ScanRendersAreNamedInTheTemporaryVelmoraFolderApartWithinOneSecond)
{
    // Months count from 0 in juce::Time, so 4 is May and the name below holds 0509.
    const auto now = juce::Time (2026, 4, 9, 13, 5, 7);
    const auto a = makeScanRenderFile (now), b = makeScanRenderFile (now);

    EXPECT_EQ (a.getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Velmora"));
    EXPECT_TRUE (a.getParentDirectory().isDirectory());
    EXPECT_FALSE (a.exists());
    EXPECT_EQ (a.getFileName().substring (0, 28), "scan-render-20260509-130507-");
    // 28 characters of prefix and time, 8 that differ from call to call, and 4 for ".wav".
    EXPECT_EQ (a.getFileName().length(), 28 + 8 + 4);
    EXPECT_TRUE (a.getFileName().endsWith (".wav"));
    EXPECT_NE (a, b);
}

namespace
{
struct EstimateCase
{
    const char* what;
    AudioExportEstimateInput input;
    const char* expected;
};

AudioExportEstimateInput estimate (double bpm, double endBeat, double rate, int bits, bool flac = false,
                                   bool effects = true, double tail = 0.0)
{
    AudioExportEstimateInput in;
    in.bpm = bpm;
    in.endBeat = endBeat;
    in.sampleRate = rate;
    in.bitDepth = bits;
    in.flac = flac;
    in.includeEffects = effects;
    in.tailSeconds = tail;
    return in;
}
} // namespace

TEST (AudioRenderNames, TheEstimateLineGivesBeatsDurationAndSize)
{
    // A megabyte is 2^20 bytes; at 16 bits, two channels and 1 s the rate 262144 Hz writes exactly 1 MB
    constexpr double mbRate = 262144.0;
    // In the first case 16 beats at 120 bpm last 8 s, and 8 * 44100 * 2 channels * 2 bytes =
    // 1411200 bytes, or 1.35 MB. The decimal is dropped from 10 MB up, judged before rounding:
    // 9.96 still reads 10.0. Beats round to the nearest, ties to even, while seconds are cut: 11.5
    // beats at 60 bpm read as 12 beats and 0:11. The tail adds to time and size but not to the
    // beats.
    const EstimateCase cases[] = {
        { "dry 16-bit WAV", estimate (120, 16, 44100, 16, false, false), "16 beats · 0:08 · ~1.3 MB · dry" },
        { "tempo 0 counts as 120", estimate (0, 16, 44100, 16, false, false), "16 beats · 0:08 · ~1.3 MB · dry" },
        { "8 bits count as 2 bytes", estimate (120, 2, mbRate, 8), "2 beats · 0:01 · ~1.0 MB" },
        { "24 bits are 3 bytes", estimate (120, 2, mbRate, 24), "2 beats · 0:01 · ~1.5 MB" },
        { "32 bits are 4 bytes", estimate (120, 2, mbRate, 32), "2 beats · 0:01 · ~2.0 MB" },
        { "FLAC is 0.6 of the WAV", estimate (120, 2, mbRate * 5, 16, true), "2 beats · 0:01 · ~3.0 MB (est.)" },
        { "9.96 keeps its decimal", estimate (120, 2, mbRate * 9.96, 16), "2 beats · 0:01 · ~10.0 MB" },
        { "10.4 is whole", estimate (120, 2, mbRate * 10.4, 16), "2 beats · 0:01 · ~10 MB" },
        { "10.5 rounds to even", estimate (120, 2, mbRate * 10.5, 16), "2 beats · 0:01 · ~10 MB" },
        { "11.5 rounds to even", estimate (120, 2, mbRate * 11.5, 16), "2 beats · 0:01 · ~12 MB" },
        { "beats 10.5 round to even", estimate (60, 10.5, 1000, 16), "10 beats · 0:10 · ~0.0 MB" },
        { "beats 11.5 round to even", estimate (60, 11.5, 1000, 16), "12 beats · 0:11 · ~0.0 MB" },
        { "75.5 s reads 1:15", estimate (120, 151, 1000, 16), "151 beats · 1:15 · ~0.3 MB" },
        { "the tail counts", estimate (120, 4, 1000, 16, false, true, 60.0), "4 beats · 1:02 · ~0.2 MB" },
    };

    // The expected texts hold a middle dot, which is not ASCII, so they must be decoded as UTF-8
    // to compare equal.
    for (const auto& c : cases)
        EXPECT_EQ (formatAudioExportEstimate (c.input), juce::String::fromUTF8 (c.expected)) << c.what;
}
