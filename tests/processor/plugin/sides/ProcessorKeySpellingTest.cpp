/*
 * Checks that a key spelling can be published by one thread while another reads it, and that the
 * roll host passes spellings, playback mode and row names on to the processor. The first test
 * works on a bare slot with a real reader thread. The others write through the host's interface
 * and look for the value on the processor's side, or the other way round.
 */
#include "processor/plugin/sides/ProcessorKeySpelling.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/ProcessorRollHost.h"
#include "processor/plugin/state/ScrivetState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace velmora::processor;

namespace
{
// Compares field by field; a field added to KeySpelling has to be added here too, or a torn read
// of it would go unnoticed.
bool sameSpelling (const KeySpelling& a, const KeySpelling& b)
{
    return a.letter == b.letter && a.accidental == b.accidental && a.preferFlats == b.preferFlats
           && a.rootPitchClass == b.rootPitchClass && a.rootLetter == b.rootLetter
           && a.rootAccidental == b.rootAccidental && a.enabled == b.enabled && a.scaleMask == b.scaleMask;
}
} // namespace

TEST (ProcessorKeySpelling, AReaderSeesEitherTheOldOrTheNewSpellingWhole)
{
    const auto eFlat = KeySpelling::build (3, true, 0xAB5, true); // E flat major: flats
    const auto aMajor = KeySpelling::build (9, false, 0xAB5, true); // A major: sharps
    ProcessorKeySpelling slot;

    EXPECT_TRUE (sameSpelling (slot.read(), KeySpelling())) << "nothing spelled before the first publish";
    // Published before the thread starts, so the reader can count anything other than the two
    // known spellings as torn.
    slot.publish (eFlat);
    EXPECT_TRUE (sameSpelling (slot.read(), eFlat));
    EXPECT_TRUE (sameSpelling (slot.get(), eFlat));

    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 }, torn { 0 };

    // The reader only counts, and the checks wait until it has been joined.
    std::thread reader (
        [&]
        {
            while (! stop.load())
            {
                const auto s = slot.read();

                if (! sameSpelling (s, eFlat) && ! sameSpelling (s, aMajor))
                    ++torn;

                ++reads;
            }
        });

    // Runs at least 20000 publishes and goes on until 1000 reads are done, so a reader that starts
    // late still overlaps the writer. Even turns publish A major and odd ones E flat, so every
    // publish changes the value.
    for (int i = 0; i < 20000 || reads.load() < 1000; ++i)
        slot.publish ((i & 1) != 0 ? eFlat : aMajor);

    stop.store (true);
    reader.join();

    EXPECT_EQ (torn.load(), 0);
    EXPECT_GT (reads.load(), 0);

    // With no reader the retired records are all freed on the writer's side
    EXPECT_EQ (slot.collectRetired(), 0);
}

TEST (ProcessorKeySpelling, TheRollHostKeepsThePublishedSpelling)
{
    VelmoraAudioProcessor p;
    auto& host = p.getRollHost();
    const auto dMinor = KeySpelling::build (2, false, 0x5AD, true);

    host.scrivetLists().publishKeySpelling (dMinor);

    // The spelling slot is reached through the concrete host, so the interface reference is cast
    // first.
    auto* processorHost = dynamic_cast<ProcessorRollHost*> (&host);
    ASSERT_NE (processorHost, nullptr);
    EXPECT_TRUE (sameSpelling (processorHost->getKeySpelling().read(), dMinor));

    // Written on the settings and read through the host, in both directions, so a fixed or
    // once-copied value would fail.
    p.getSettings().playbackMode.store (1);
    EXPECT_EQ (host.transport().getPlaybackMode(), 1);
    p.getSettings().playbackMode.store (0);
    EXPECT_EQ (host.transport().getPlaybackMode(), 0);
}

TEST (ProcessorRollHost, TheRowTableGoesIntoTheSavedLists)
{
    VelmoraAudioProcessor p;
    p.getRollHost().scrivetLists().setCustomNoteSettings ({ { 40, { "Low tom", true, 0xff112233u } } });

    const auto saved = p.getScrivetState().getLists().customNotes;
    ASSERT_EQ (saved.size(), 1u);
    EXPECT_EQ (saved.at (40), (ScrivetCustomNote { "Low tom", true, 0xff112233u }));

    // An empty table replaces the old one instead of being merged into it, so row 40 disappears.
    p.getRollHost().scrivetLists().setCustomNoteSettings ({});
    EXPECT_TRUE (p.getScrivetState().getLists().customNotes.empty());
}
