/*
 * Checks the text that describes a render and the naming of export files, including the clean-up
 * of old exports that happens when a new name is made. The second test works in a temporary folder
 * with a random name, on files whose dates it sets itself.
 */
#include "io/AudioRenderNames.h"

#include <gtest/gtest.h>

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
    // The rows cover the rules that are easy to break: 32 bits reads as float for WAV but as
    // 24-bit for FLAC, 44100 keeps its decimal while 48000 has none, and effects adds text only
    // when it is off.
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
    const auto now = juce::Time::getCurrentTime();
    const auto make = [&] (const char* name, double daysOld)
    {
        const auto f = folder.getChildFile (name);
        f.replaceWithText ("x");
        // The date is set after the text is written, because writing would make the file new
        // again.
        f.setLastModificationTime (now - juce::RelativeTime::days (daysOld));
        return f;
    };

    const auto old = make ("Velmora_render_old.wav", 8.0);
    const auto recent = make ("Velmora_render_recent.wav", 6.0);
    // Old enough to go by age alone, so it is the name without the export prefix that must save
    // it.
    const auto users = make ("my_take.wav", 30.0);

    // One call both removes the old exports and picks the new name. The file itself is not
    // created, as the check below shows.
    const auto file = makeAudioExportFile (folder, true, now);

    EXPECT_FALSE (old.exists());
    EXPECT_TRUE (recent.exists());
    EXPECT_TRUE (users.exists());
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (file.getParentDirectory(), folder);
    EXPECT_TRUE (file.getFileName().matchesWildcard ("Velmora_render_????????_??????_????????.flac", false));
    // The prefix "Velmora_render_" has 15 characters, and the date and time take the next 15.
    EXPECT_EQ (file.getFileName().substring (15, 30), now.formatted ("%Y%m%d_%H%M%S"));
    // Both calls get the same instant, so the names can differ only in their last eight
    // characters.
    EXPECT_NE (makeAudioExportFile (folder, false, now), makeAudioExportFile (folder, false, now));
    folder.deleteRecursively();
}
