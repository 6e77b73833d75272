/*
 * Runs every listed audio reader against a FIFO, an endless device and an ordinary WAV file. Each
 * reader is wrapped in a function of one signature, so a single loop can check them all. Refusals
 * run under a time limit, because a reader that opens the FIFO would otherwise hang the whole test
 * run.
 */
#include "engine/instruments/InstrumentTestHelpers.h"
#include "engine/instruments/sampler/SampleTestFiles.h"

#include "engine/instruments/sampler/BuiltInSampler.h"
#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/instruments/sampler/SampleFileLoading.h"
#include "engine/instruments/soundfont/SoundFontPlayer.h"
#include "engine/io/AudioFileLength.h"
#include "support/BlockingFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

// Every reader of a user's audio file opens only regular files: a FIFO (whose open() blocks until someone writes to
// it) and a device that never ends are refused at once, with a reason, and a regular file next to them still reads.
TEST (InstrumentFileKinds, EveryAudioReaderRefusesWhatIsNotARegularFileWithoutBlocking)
{
    testsupport::TemporaryFolder temp;
    // The name ends in .wav so that a refusal can't come from the extension.
    const testsupport::Fifo fifo (temp.folder, "stuck.wav");
    ASSERT_TRUE (fifo.made);
    const auto wav =
        instrumenttests::writeMonoWav (temp.folder.getChildFile ("ok.wav"), std::vector<float> (4800, 0.25f), 48000.0);

    // Read returns whether the file was loaded. Readers that give no reason leave error empty, and
    // the loop then skips the check of its text. A new reader of user files belongs in the table
    // below.
    struct Reader
    {
        const char* name;
        std::function<bool (const juce::File&, juce::String& error)> read;
    };

    const Reader readers[] = {
        { "decodeSampleFile",
          [] (const juce::File& f, juce::String& error) { return decodeSampleFile (f, {}, error) != nullptr; } },
        { "createAudioFileReader",
          [] (const juce::File& f, juce::String&)
          {
              juce::AudioFormatManager formats;
              // Without registered formats no file could be opened, and the refusals would prove
              // nothing.
              registerSampleFormats (formats);
              return createAudioFileReader (formats, f) != nullptr;
          } },
        { "BuiltInSampler::loadSampleFile",
          [] (const juce::File& f, juce::String& error)
          {
              BuiltInSampler sampler;
              return sampler.loadSampleFile (f, error);
          } },
        { "KitPlayer::loadPadSampleFile",
          [] (const juce::File& f, juce::String&)
          {
              KitPlayer kit;
              return kit.loadPadSampleFile (0, f.getFullPathName());
          } },
        { "KitPlayer::loadSlicerSample",
          [] (const juce::File& f, juce::String&)
          {
              KitPlayer kit;
              return kit.loadSlicerSample (f.getFullPathName());
          } },
        { "KitSampleCache::prepare",
          [] (const juce::File& f, juce::String& error)
          {
              // The cache reads its files from a kit document, so one is built with a single pad.
              // Prepare does the reading, readKitDocument then takes the sample from the cache,
              // and one loaded pad means success.
              juce::XmlElement doc ("VLKit");
              auto* pad = doc.createNewChildElement ("Pad");
              pad->setAttribute ("i", 0);
              pad->setAttribute ("file", f.getFullPathName());
              auto cache = KitSampleCache::prepare (doc, {});

              // Each entry pairs something with its reason; the second half is the text to report.
              if (! cache.getUnreadable().empty())
                  error = cache.getUnreadable().front().second;

              KitPlayer kit;
              kit.readKitDocument (doc, {}, cache);
              return kit.countLoadedPads() == 1;
          } },
        { "SoundFontPlayer::loadFile",
          [] (const juce::File& f, juce::String& error)
          {
              SoundFontPlayer player;
              return player.loadFile (f, error);
          } },
    };

    for (const auto& reader : readers)
    {
        for (const auto& file : { fifo.file, juce::File ("/dev/zero") })
        {
            // Starts as true, so that false can only come from a reader that ran and refused.
            bool read = true;
            juce::String error;
            // The call writes to read and error by reference, so both are declared before it and
            // outlive it. If the limit passes, the last argument releases whoever is blocked on
            // the FIFO, so that the stuck reader can finish.
            const testsupport::BoundedCall call ([&] { read = reader.read (file, error); }, 2000,
                                                 [&fifo] { fifo.releaseReaders(); });

            // Ends the test at once, since the result and the error mean nothing until the call
            // has returned.
            ASSERT_TRUE (call.returned) << reader.name << " blocked on " << file.getFullPathName();
            EXPECT_FALSE (read) << reader.name << " read " << file.getFullPathName();

            if (error.isNotEmpty())
                EXPECT_EQ (error, "not a regular file") << reader.name;
        }

        // The regular WAV next to them reads (a SoundFont reader says why it is no font).
        juce::String error;
        // True is expected for each reader but the SoundFont one, because a WAV is no font. The
        // name is wrapped in a juce::String to compare text; two plain char pointers would compare
        // addresses.
        EXPECT_EQ (reader.read (wav, error), juce::String (reader.name) != "SoundFontPlayer::loadFile")
            << reader.name << ": " << error;
    }
}
