#include <benchmark/benchmark.h>

#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/stamp/RollStampBrowser.h"
#include "ui/tools/stamps/StampLibrary.h"

using namespace velmora::ui;

// The Stamp tool's Stamps tab over a library of 200 and of 300 stamps (eight notes each, three tags among twelve),
// painted into the side panel's body at 100 %: a frame with the previews of the shown cards already drawn (kept from
// the first paint), searched through every stamp on each paint (goal 2 ms, 12 % of a 16.7 ms frame).

namespace
{
void BM_StampsTabFrame (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("stamp-bench");
    folder.createDirectory();

    {
        NoteSequence sequence;
        PianoRollEditor roll (sequence);
        roll.setSize (1400, 850);
        StampLibrary library;
        library.setFolderOverride (folder);

        for (int i = 0; i < (int) state.range (0); ++i)
        {
            std::vector<NoteData> notes (8);

            for (int n = 0; n < 8; ++n)
            {
                notes[(size_t) n].id = n + 1;
                notes[(size_t) n].pitch = 48 + (i * 7 + n * 5) % 24;
                notes[(size_t) n].start = 0.5 * n;
                notes[(size_t) n].length = 0.5 + 0.25 * (n % 3);
            }

            auto stamp = SavedStamp::fromNotes (notes);
            stamp.name = "Stamp number " + juce::String (i);
            stamp.tags = { "tag" + juce::String (i % 12), "tag" + juce::String ((i + 5) % 12), "mood" };
            library.addStamp (stamp);
        }

        RollStampBrowser browser (roll.getServices(), roll, library);
        juce::Image image (juce::Image::ARGB, 344, 440, true);
        const juce::Rectangle<float> area (0.0f, 0.0f, 344.0f, 440.0f);

        {
            juce::Graphics warm (image);
            browser.paint (warm, area);
        }

        for (auto _ : state)
        {
            juce::Graphics g (image);
            browser.paint (g, area);
            benchmark::DoNotOptimize (image.getPixelAt (100, 200));
        }

        browser.dropSearchField();
    }

    folder.deleteRecursively();
}
BENCHMARK (BM_StampsTabFrame)->Arg (200)->Arg (300)->Unit (benchmark::kMillisecond);
} // namespace
