// The playlist window's saved bounds ("plWin"): written on the message thread and read on any other under the
// document's spin flag, never seen half written, and saved with the Scrivet as the flag holds them.

#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace velmora::processor;

namespace
{
TEST (PlaylistWindowBounds, AReaderOnAnotherThreadNeverSeesHalfWrittenBounds)
{
    VelmoraAudioProcessor processor;
    auto& document = processor.getDocument();
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 }, reads { 0 };

    std::thread reader (
        [&]
        {
            while (! done.load())
            {
                const auto bounds = document.getPlaylistWindowBounds();
                // All four numbers of a write come from one `i`: 5 gives 5, 5, 1005 and 2005. A
                // mix of two writes breaks that relation to x. The empty rectangle is allowed as
                // the value before the first write.
                const int x = bounds.getX();

                if (bounds.getY() != x || bounds.getWidth() != x + 1000 || bounds.getHeight() != x + 2000)
                    if (bounds != juce::Rectangle<int>())
                        torn.fetch_add (1);

                reads.fetch_add (1);
            }
        });

    for (int i = 1; i <= 20000; ++i)
        document.setPlaylistWindowBounds ({ i, i, i + 1000, i + 2000 });

    // The writes could be over before the reader has started, and zero torn reads would then prove
    // nothing.
    while (reads.load() < 100)
        std::this_thread::yield();

    done.store (true);
    reader.join();
    EXPECT_EQ (torn.load(), 0);
    EXPECT_EQ (document.getPlaylistWindowBounds(), juce::Rectangle<int> (20000, 20000, 21000, 22000));
}

TEST (PlaylistWindowBounds, TheSavedStateCarriesTheBoundsAndAReadRestoresThem)
{
    struct Row
    {
        juce::Rectangle<int> bounds;
        bool saved;
    };

    // A negative x is a valid position and is saved. A width of 0 is not, so the reloaded
    // processor keeps its empty rectangle.
    for (const auto& row : { Row { { -40, 120, 900, 340 }, true }, Row { { 10, 20, 0, 340 }, false } })
    {
        VelmoraAudioProcessor processor;
        processor.getDocument().setPlaylistWindowBounds (row.bounds);
        juce::MemoryBlock block;
        processor.getStateInformation (block);

        VelmoraAudioProcessor reloaded;
        reloaded.setStateInformation (block.getData(), (int) block.getSize());
        const auto expected = row.saved ? row.bounds : juce::Rectangle<int>();
        EXPECT_EQ (reloaded.getDocument().getPlaylistWindowBounds(), expected) << row.bounds.toString();
        // The view state reports the width too, and has to agree with the bounds: 900 for the
        // first row, 0 for the second.
        EXPECT_EQ (reloaded.getDocument().getPlaylistViewState().windowWidth, expected.getWidth());
    }
}
} // namespace
