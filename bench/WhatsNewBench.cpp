#include <benchmark/benchmark.h>

#include "engine/news/NewsFeed.h"
#include "engine/news/UpdateStatus.h"
#include "ui/lessons/news/WhatsNewContents.h"
#include "ui/lessons/news/WhatsNewDialog.h"

#include <map>

using namespace velmora::ui;

// Opening What's New on the message thread with a full feed: 25 news items, each with a 640 x 360 picture, a title,
// a body and a link, and 15 versions of release notes of 5 sections with 6 items each. One opening is the dialog
// made from the feed's copies, laid out over a 1400 x 900 window and painted once (target: at most 30 ms).

namespace
{
/** Canned answers for the feed's addresses. */
class WhatsNewBenchFetcher : public velmora::model::HttpsFetcher
{
public:
    // Looks the address up by exact match. An address without an entry gets the response as it was
    // constructed, with no body and neither flag set here. The stop flag goes unnamed because a
    // map lookup has nothing to wait for.
    velmora::model::HttpsResponse fetch (const velmora::model::HttpsRequest& request, const std::atomic<bool>&) override
    {
        velmora::model::HttpsResponse response;

        if (const auto found = bodies.find (request.address); found != bodies.end())
        {
            response.opened = response.complete = true;
            response.body = found->second;
        }

        return response;
    }

    // Filled in full before the feed receives the fetcher and only read after that, so fetch()
    // needs no lock.
    std::map<juce::String, juce::MemoryBlock> bodies;
};

juce::MemoryBlock whatsNewBenchText (const juce::String& text)
{
    // The byte count leaves out the terminating zero, and the block copies the bytes, so text may
    // go away afterwards.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

juce::MemoryBlock whatsNewBenchPicture (int index)
{
    juce::Image image (juce::Image::RGB, 640, 360, true);
    juce::Graphics g (image);
    // The hue moves by 1/25 per item, so each picture has its own bytes: index 5 gives 0.2 and
    // index 24 gives 0.96, short of 1.0, where the hue would wrap round to that of index 0.
    g.fillAll (juce::Colour::fromHSV ((float) index / 25.0f, 0.6f, 0.8f, 1.0f));
    g.setColour (juce::Colours::white);
    g.fillEllipse (100.0f, 60.0f, 240.0f, 240.0f);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// Owns the feed together with the cache folder and status it is given, so one object on the stack
// sets up and clears away the whole fixture.
struct WhatsNewBenchFeed
{
    WhatsNewBenchFeed()
    {
        cacheFolder.createDirectory();
        auto fetcher = std::make_shared<WhatsNewBenchFetcher>();
        juce::Array<juce::var> entries;

        for (int i = 0; i < 25; ++i)
        {
            // The raw pointer is owned once juce::var wraps it below, as DynamicObject is
            // reference counted.
            auto* element = new juce::DynamicObject();
            const auto picture = "https://velmora.app/news/picture" + juce::String (i) + ".png";
            element->setProperty ("id", "item-" + juce::String (i));
            element->setProperty ("title", "A headline of some length for item " + juce::String (i));
            element->setProperty (
                "body", juce::String::repeatedString ("What changed and why it matters to the music you make. ", 5));
            element->setProperty ("date_label", "December 2026");
            element->setProperty ("cta_label", "Read more");
            element->setProperty ("cta_url", "https://velmora.app/news/" + juce::String (i));
            element->setProperty ("cta_dest_label", "velmora.app");
            element->setProperty ("image_url", picture);
            entries.add (juce::var (element));
            // The key must be the very string stored as image_url, or the lookup in fetch() finds
            // nothing.
            fetcher->bodies[picture] = whatsNewBenchPicture (i);
        }

        auto* newsRoot = new juce::DynamicObject();
        newsRoot->setProperty ("entries", entries);
        fetcher->bodies[newsAddress] = whatsNewBenchText (juce::JSON::toString (juce::var (newsRoot)));

        juce::Array<juce::var> versions;

        for (int v = 0; v < 15; ++v)
        {
            juce::String body;

            for (const auto* heading : { "Highlights", "Improved", "Fixed", "Sound", "Editing" })
            {
                body << "## " << heading << "\n";

                for (int k = 0; k < 6; ++k)
                    body << "- Lead-in " << k << ": a change to the roll that the notes describe in a sentence.\n";
            }

            auto* element = new juce::DynamicObject();
            // Newest first: v = 0 gives 2.14.0 and v = 14 gives 2.0.0. The 2.7.0 that the
            // benchmark asks for is v = 7, in the middle of the list.
            element->setProperty ("version", "2." + juce::String (14 - v) + ".0");
            element->setProperty ("released_on", "2026-12-01");
            element->setProperty ("body", body);
            versions.add (juce::var (element));
        }

        auto* notesRoot = new juce::DynamicObject();
        notesRoot->setProperty ("versions", versions);
        notesText = juce::JSON::toString (juce::var (notesRoot));

        velmora::engine::NewsFeed::Sources sources;
        sources.newsAddress = newsAddress;
        // The map has no body for this address; the notes reach the feed through
        // parseReleaseNotes() below.
        sources.releaseNotesAddress = "https://feeds.example.test/notes.json";
        sources.cacheFolder = cacheFolder;
        sources.fetcher = fetcher;
        sources.updateStatus = &status;
        sources.allowList = { { "velmora.app" }, "storage.velmora.app" };
        feed = std::make_unique<velmora::engine::NewsFeed> (sources);
        feed->fetchNews();
        feed->parseReleaseNotes (notesText);
    }

    ~WhatsNewBenchFeed()
    {
        // The feed goes first, so that it no longer exists when its cache folder is deleted.
        feed.reset();
        cacheFolder.deleteRecursively();
    }

    const juce::String newsAddress { "https://feeds.example.test/news.json" };
    // This only picks an unused name; the constructor creates the folder.
    juce::File cacheFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getNonexistentChildFile ("velmora-whatsnew-bench", {}, false);
    // The feed gets a pointer to this, so it must be declared before feed to outlive it.
    velmora::engine::UpdateStatus status;
    juce::String notesText;
    std::unique_ptr<velmora::engine::NewsFeed> feed;
};

void BM_WhatsNewOpenWithAFullFeed (benchmark::State& state)
{
    WhatsNewBenchFeed source;
    // Made once outside the loop, so its allocation is not timed.
    juce::Image canvas (juce::Image::ARGB, 1400, 900, true);

    for (auto _ : state)
    {
        auto dialog = WhatsNewDialog::create (*source.feed, "2.7.0", false);
        dialog->setBounds (0, 0, 1400, 900);
        juce::Graphics g (canvas);
        // Draws the dialog and its children straight into the canvas, so no desktop window is
        // needed.
        dialog->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (dialog->getNotes().getHeight());
    }

    // Reported so that a run shows how much the feed really held.
    state.counters["entries"] = (double) source.feed->getEntries().size();
    state.counters["versions"] = (double) source.feed->getReleaseNotes ("2.7.0").size();
}
BENCHMARK (BM_WhatsNewOpenWithAFullFeed)->Unit (benchmark::kMillisecond);

} // namespace
