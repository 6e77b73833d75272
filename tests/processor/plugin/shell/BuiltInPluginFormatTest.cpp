/*
 * Creates the SoundFont and kit plug-ins through their format, as a host does, and checks their
 * bus layouts, saved state and sound. Linked copies use the same engine as their source through
 * one shared block: its copy count decides whether the source may render or prepare the engine,
 * and its render flag keeps two users from working on the engine at once. State travels as XML
 * text in a memory block. Tests that listen first load a generated font or put a sine on kit pads,
 * then prepare the plug-in and measure the peaks of its blocks.
 */
#include "processor/instruments/BuiltInPluginFormat.h"
#include "engine/notes/InstanceSettings.h"
#include "support/ProcessorTestSupport.h"
#include "support/Sf2TestFonts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <thread>

using namespace velmora::processor;

namespace
{
// An identifier that the format refuses gives a null instance. The cast of a null pointer is null
// again, so the caller gets null together with the error text.
std::unique_ptr<builtin::Plugin> create (const juce::String& identifier, juce::String& error)
{
    builtin::Format format;
    juce::PluginDescription description;
    description.fileOrIdentifier = identifier;
    auto instance = format.createInstanceFromDescription (description, 48000.0, 256, error);
    return std::unique_ptr<builtin::Plugin> (dynamic_cast<builtin::Plugin*> (instance.release()));
}

// The file is written into the caller's temporary folder, and the caller deletes that folder at
// the end of its test.
juce::File writeFont (const juce::File& folder, const juce::String& name, int presets)
{
    const auto bytes = sf2test::sineFont (presets).build();
    const auto file = folder.getChildFile (name);
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

// The note starts in the first block and is not released here, so a later call with noteOn false
// hears what is still held. The peak covers both channels of all the blocks.
float renderPeak (builtin::Plugin& plugin, int blocks, int length = 256, bool noteOn = true)
{
    juce::AudioBuffer<float> buffer (2, length);
    float peak = 0.0f;

    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;

        if (b == 0 && noteOn)
            midi.addEvent (juce::MidiMessage::noteOn (1, 69, 1.0f), 0);

        plugin.processBlock (buffer, midi);
        peak = juce::jmax (peak, buffer.getMagnitude (0, length));
    }

    return peak;
}
} // namespace

TEST (BuiltInPluginFormat, IdentifiersSelectTheKindAndOthersAreRefused)
{
    builtin::Format format;
    EXPECT_EQ (format.getNameOfPluginFromIdentifier ("velmora:other"), "velmora:other");
    EXPECT_EQ (format.getNameOfPluginFromIdentifier ("velmora:kit"), "Kit");
    // An identifier of an unknown kind still belongs to this format. It is refused when an
    // instance is created, with an error that names it.
    EXPECT_TRUE (format.fileMightContainThisPluginType ("velmora:other"));
    EXPECT_FALSE (format.fileMightContainThisPluginType ("/usr/lib/vst3/x.vst3"));

    juce::String error;
    EXPECT_EQ (create ("velmora:other", error), nullptr);
    EXPECT_EQ (error, "not a Velmora built-in: velmora:other");

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, "velmora:soundfont");
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->name, "SoundFont");
    EXPECT_EQ (found[0]->category, "Sampler");
    EXPECT_EQ (found[0]->numOutputChannels, 2);
    // JUCE builds a description's identifier string from this id, so another number would give the
    // plug-in another identity in a host.
    EXPECT_EQ ((juce::uint32) found[0]->uniqueId, 0x564c5366u);

    auto kit = create ("velmora:kit", error);
    ASSERT_NE (kit, nullptr);
    EXPECT_EQ (kit->getTotalNumOutputChannels(), 32);
    // Bus indices start at 0, so bus 15 is the sixteenth stereo pair and carries channels 2 * 15 +
    // 1 = 31 and 32.
    EXPECT_EQ (kit->getBus (false, 15)->getName(), "Out 31-32");
}

TEST (BuiltInPluginFormat, StateRoundTripsAndAnEqualStateChangesNothing)
{
    const auto folder = testsupport::createUniqueTemporaryFolder ("velmora-builtin");
    juce::String error;
    auto plugin = create ("velmora:soundfont", error);
    ASSERT_NE (plugin, nullptr);
    auto& player = *plugin->getSoundFontPlayer();
    ASSERT_TRUE (player.loadFile (writeFont (folder, "a.sf2", 3), error));
    player.selectPreset (2);
    player.setLevelDb (-6.0);
    player.setBendsMode (SoundFontPlayer::BendsMode::fretted);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    const auto xml = juce::parseXML (state.toString());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("kind"), "soundfont");
    EXPECT_EQ (xml->getIntAttribute ("preset"), 2);
    // The mode is saved as a number, so giving the modes other numbers would change what existing
    // states mean.
    EXPECT_EQ (xml->getIntAttribute ("bends"), 2);

    // The same bytes again do nothing, even after the engine changed.
    player.setLevelDb (3.0);
    plugin->setStateInformation (state.getData(), (int) state.getSize());
    // The level is not set back to the saved -6.0, so equal bytes are recognised without a look at
    // the player's present values.
    EXPECT_EQ (player.getLevelDb(), 3.0);

    auto other = create ("velmora:soundfont", error);
    // This plug-in has not seen the state before, so the same bytes are applied in full, including
    // loading the font from its path.
    other->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (other->getSoundFontPlayer()->isLoaded());
    EXPECT_EQ (other->getSoundFontPlayer()->getSelectedPreset(), 2);
    EXPECT_EQ (other->getSoundFontPlayer()->getLevelDb(), -6.0);

    // A state naming a missing file keeps the font and applies the rest, the preset limited to the font's.
    xml->setAttribute ("file", folder.getChildFile ("gone.sf2").getFullPathName());
    xml->setAttribute ("preset", 9);
    xml->setAttribute ("level", -12.0);
    const auto text = xml->toString();
    // The size is given in UTF-8 bytes, which can be more than the number of characters when the
    // folder's path holds non-ASCII letters.
    other->setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
    EXPECT_EQ (other->getSoundFontPlayer()->getLoadedPath(), folder.getChildFile ("a.sf2").getFullPathName());
    // The font has three presets, numbered 0 to 2, so the 9 in the state ends at 2.
    EXPECT_EQ (other->getSoundFontPlayer()->getSelectedPreset(), 2);
    EXPECT_EQ (other->getSoundFontPlayer()->getLevelDb(), -12.0);

    const juce::String garbage ("<Other/>");
    other->setStateInformation (garbage.toRawUTF8(), (int) garbage.length());
    // A state with another root element is ignored as a whole, so the level from the state before
    // it stays.
    EXPECT_EQ (other->getSoundFontPlayer()->getLevelDb(), -12.0);
    folder.deleteRecursively();
}

// The order matters here: the source is heard alone first, then a copy takes the engine over, and
// the copies are gone before the count is read at the end.
TEST (BuiltInPluginFormat, LinkedCopiesShareTheEngineAndOnlyCopiesRender)
{
    const auto folder = testsupport::createUniqueTemporaryFolder ("velmora-builtin");
    juce::String error;
    auto source = create ("velmora:soundfont", error);
    ASSERT_TRUE (source->getSoundFontPlayer()->loadFile (writeFont (folder, "a.sf2", 1), error));
    source->prepareToPlay (48000.0, 256);
    EXPECT_GT (renderPeak (*source, 4), 0.01f);

    auto copy = builtin::Plugin::makeLinkedCopy (*source);
    EXPECT_EQ (copy->getSoundFontPlayer(), source->getSoundFontPlayer());
    EXPECT_EQ (source->getShared().linkedCopies.load(), 1);
    copy->prepareToPlay (48000.0, 256);

    // The engine now belongs to the copy. If the source rendered too, the engine would move on
    // twice for each block of the host.
    EXPECT_EQ (renderPeak (*source, 2), 0.0f);
    EXPECT_GT (renderPeak (*copy, 4), 0.01f);

    // A block longer than the prepared length is silent.
    EXPECT_EQ (renderPeak (*copy, 1, 8192, false), 0.0f);

    // While one copy renders the engine, another copy's block is silent rather than rendering it too.
    auto second = builtin::Plugin::makeLinkedCopy (*source);
    second->prepareToPlay (48000.0, 256);
    // The test sets the flag itself, in place of another copy that is in the middle of its block.
    source->getShared().rendering.store (true);
    EXPECT_EQ (renderPeak (*second, 1), 0.0f);
    source->getShared().rendering.store (false);
    EXPECT_GT (renderPeak (*second, 2), 0.0f);

    // Destroying a copy lowers the count, so both go before it is checked.
    second.reset();
    copy.reset();
    EXPECT_EQ (source->getShared().linkedCopies.load(), 0);
    folder.deleteRecursively();
}

namespace
{
/** A kit plug-in whose pads 0, 1 and 2 (notes 36, 38, 40) play a sine on output pairs 0, 1 and 2. */
std::unique_ptr<builtin::Plugin> kitOnThreePairs()
{
    juce::String error;
    auto plugin = create ("velmora:kit", error);
    auto& kit = *plugin->getKitPlayer();
    constexpr int length = 48000;
    // One second of audio that the three pads share, so the pairs differ in nothing but note and
    // output.
    auto audio = std::make_shared<juce::AudioBuffer<float>> (1, length);

    // A period is about 126 samples (2 * pi / 0.05), so one block of 256 holds two of them and
    // reaches nearly the full 0.5, far above the 0.01 that the tests compare with.
    for (int i = 0; i < length; ++i)
        audio->setSample (0, i, (float) (0.5 * std::sin (0.05 * i)));

    for (int p = 0; p < 3; ++p)
    {
        auto sample = std::make_shared<SampleData>();
        sample->setBuffer (audio);
        sample->sourceRate = 48000.0;
        kit.setPadSample (p, "/test/pad.wav", sample);
        kit.getPad (p).note = 36 + 2 * p;
        kit.getPad (p).output = p;
    }

    // Notes and outputs are written straight into the pads, so the snapshot is published after the
    // last of them and holds all three.
    kit.publishPadSnapshot();
    return plugin;
}

/** The peak of each channel of the plug-in's buffer over a few blocks after one note. */
std::vector<float> channelPeaks (builtin::Plugin& plugin, int note)
{
    // The buffer has as many channels as the present bus layout, which differs from case to case.
    juce::AudioBuffer<float> buffer (plugin.getTotalNumOutputChannels(), 256);
    std::vector<float> peaks ((size_t) buffer.getNumChannels(), 0.0f);

    for (int b = 0; b < 4; ++b)
    {
        juce::MidiBuffer midi;

        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), 0);

        buffer.clear();
        plugin.processBlock (buffer, midi);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            peaks[(size_t) c] = juce::jmax (peaks[(size_t) c], buffer.getMagnitude (c, 0, 256));
    }

    // Controller 120 is All Sound Off. It cuts the note, so the next call on the same plug-in
    // hears its own note alone.
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::controllerEvent (1, 120, 0), 0);
    buffer.clear();
    plugin.processBlock (buffer, off);
    return peaks;
}
} // namespace

/** A kit pair plays on its own bus when the host enabled it, else where the kit puts it (the main pair),
    also when the host enabled a later bus but not an earlier one.
*/
TEST (BuiltInPluginFormat, KitPairsPlayOnTheBusesTheHostEnabled)
{
    struct Case
    {
        // An empty list leaves the layout as it was created, with its 32 channels.
        std::vector<int> enabledBuses;
        int channels;
        std::array<int, 3> firstChannelOfPair; // where pairs 0, 1, 2 are heard
    };

    // Channels are counted over the enabled buses. With buses 0 and 2 there are 4 channels: bus 2
    // comes second and starts at channel 2, while pair 1 has no bus and is heard on the main pair
    // at channel 0.
    const Case cases[] = {
        { { 0 }, 2, { 0, 0, 0 } },
        { { 0, 1, 2 }, 6, { 0, 2, 4 } },
        { { 0, 2 }, 4, { 0, 0, 2 } },
        { {}, 32, { 0, 2, 4 } }, // every bus, as the format creates it
    };

    for (const auto& c : cases)
    {
        auto plugin = kitOnThreePairs();

        if (! c.enabledBuses.empty())
        {
            auto layout = plugin->getBusesLayout();

            for (int b = 0; b < layout.outputBuses.size(); ++b)
            {
                const bool on = std::find (c.enabledBuses.begin(), c.enabledBuses.end(), b) != c.enabledBuses.end();
                layout.outputBuses.getReference (b) =
                    on ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
            }

            // The layout is set before prepareToPlay, since JUCE expects buses to change while the
            // plug-in is not running.
            ASSERT_TRUE (plugin->setBusesLayout (layout));
        }

        ASSERT_EQ (plugin->getTotalNumOutputChannels(), c.channels);
        plugin->prepareToPlay (48000.0, 256);

        for (int pair = 0; pair < 3; ++pair)
        {
            const auto peaks = channelPeaks (*plugin, 36 + 2 * pair);

            for (int ch = 0; ch < c.channels; ++ch)
            {
                // Dividing by 2 turns a channel into its pair. For first channel 2, channels 2 and
                // 3 both give 1 and must sound, and the other channels must stay silent.
                const bool expected = ch / 2 == c.firstChannelOfPair[(size_t) pair] / 2;
                EXPECT_EQ (peaks[(size_t) ch] > 0.01f, expected)
                    << "buses " << c.enabledBuses.size() << ", pair " << pair << ", channel " << ch;
            }
        }
    }
}

TEST (BuiltInPluginFormat, OnlyStereoOrDisabledOutputsAreAccepted)
{
    auto plugin = kitOnThreePairs();
    auto layout = plugin->getBusesLayout();
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout));

    layout.outputBuses.getReference (3) = juce::AudioChannelSet::disabled();
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout));

    // Bus 3 stays disabled, which was just accepted, so the refusal below is due to the mono bus.
    layout.outputBuses.getReference (4) = juce::AudioChannelSet::mono();
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout));
}

TEST (BuiltInPluginFormat, TheSourceLeavesTheEngineToItsCopyWhenPreparing)
{
    juce::String error;
    auto source = create ("velmora:soundfont", error);
    auto& shared = source->getShared();
    source->prepareToPlay (48000.0, 256);
    EXPECT_EQ (shared.preparedRate.load(), 48000.0);

    auto copy = builtin::Plugin::makeLinkedCopy (*source);
    // Other values than before, so that a source which did prepare the engine would show in both
    // fields.
    source->prepareToPlay (44100.0, 128);
    EXPECT_EQ (shared.preparedRate.load(), 48000.0) << "the source leaves the engine alone while a copy exists";
    EXPECT_EQ (shared.preparedBlock.load(), 256);

    copy->prepareToPlay (96000.0, 512);
    EXPECT_EQ (shared.preparedRate.load(), 96000.0);
    EXPECT_EQ (shared.preparedBlock.load(), 512);

    auto second = builtin::Plugin::makeLinkedCopy (*source);
    // The block length is the same as the first copy's, so the changed rate alone must be enough
    // to prepare the engine again.
    second->prepareToPlay (44100.0, 512);
    EXPECT_EQ (shared.preparedRate.load(), 44100.0) << "a second copy at another rate prepares it";
}

TEST (BuiltInPluginFormat, ReleasingLetsHeldNotesGo)
{
    const auto folder = testsupport::createUniqueTemporaryFolder ("velmora-builtin");
    juce::String error;
    auto plugin = create ("velmora:soundfont", error);
    auto& player = *plugin->getSoundFontPlayer();
    ASSERT_TRUE (player.loadFile (writeFont (folder, "a.sf2", 1), error));
    plugin->prepareToPlay (48000.0, 256);
    EXPECT_GT (renderPeak (*plugin, 8), 0.01f);
    EXPECT_EQ (player.countSoundingVoices(), 1) << "the note is held";

    // No note-off is sent, so releasing the plug-in is what lets the held note go.
    plugin->releaseResources();
    plugin->prepareToPlay (48000.0, 256);
    // The voice may fade out first, so 400 * 256 = 102400 samples pass without a new note before
    // the voices are counted.
    renderPeak (*plugin, 400, 256, false); // two seconds
    EXPECT_EQ (player.countSoundingVoices(), 0);
    folder.deleteRecursively();
}

/** Not-a-number gives the default, an infinity the end of the range it points past. */
TEST (BuiltInPluginFormat, NonFiniteStateValuesGiveDefaultsOrLimits)
{
    juce::String error;
    auto plugin = create ("velmora:soundfont", error);
    // Limiting a value by comparisons does not catch a NaN, because each comparison with it is
    // false, so it needs a check of its own. Here level and bend fall back to 0 and 2, press stops
    // at its upper end 1, and xfadeMs at its lower end 50.
    const juce::String text ("<BuiltIn kind=\"soundfont\" v=\"1\" level=\"nan\" press=\"inf\" bend=\"nan\" "
                             "xfadeMs=\"-inf\"/>");
    plugin->setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());

    const auto& player = *plugin->getSoundFontPlayer();
    EXPECT_EQ (player.getLevelDb(), 0.0);
    EXPECT_EQ (player.getPressureAmount(), 1.0);
    EXPECT_EQ (player.getBendRange(), 2.0);
    EXPECT_EQ (player.getCrossfadeMs(), 50.0);
}

/** The kit's state is its kit document, and the cached state follows kit edits, so that a host asking
    from another thread gets the edited kit.
*/
TEST (BuiltInPluginFormat, TheKitsCachedStateFollowsItsEdits)
{
    auto plugin = kitOnThreePairs();
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    const auto xml = juce::parseXML (state.toString());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("kind"), "kit");
    ASSERT_NE (xml->getChildByName ("VLKit"), nullptr);

    plugin->getKitPlayer()->setKitName ("Edited kit");
    plugin->getKitPlayer()->publishPadSnapshot();
    // The cached state is brought up to date on the message thread. Running its loop for up to 400
    // ms gives that update time to happen before the other thread asks.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);

    juce::MemoryBlock fromHostThread;
    std::thread host ([&] { plugin->getStateInformation (fromHostThread); });
    // Joining before the block is read keeps the two threads from using it at the same time.
    host.join();
    EXPECT_TRUE (fromHostThread.toString().contains ("Edited kit"));

    juce::String error;
    auto other = create ("velmora:kit", error);
    other->setStateInformation (fromHostThread.getData(), (int) fromHostThread.getSize());
    EXPECT_EQ (other->getKitPlayer()->getKitName(), "Edited kit");
}

TEST (BuiltInPluginFormat, ThePluginsFollowTheProcessorsPerNoteBendRange)
{
    proctest::ProcessorRig rig;
    // The value reaches the plug-ins when the processor runs a block, hence the run after each
    // store. Two different values are tried, so one left over from elsewhere cannot pass both
    // checks.
    rig.processor->getSettings().mpePitchBendRange.store (24);
    rig.run();
    EXPECT_EQ (builtin::Plugin::processBendRange().load(), 24.0);

    rig.processor->getSettings().mpePitchBendRange.store (48);
    rig.run();
    EXPECT_EQ (builtin::Plugin::processBendRange().load(), 48.0);
}

TEST (BuiltInPluginFormat, ASharedEngineIsNotPreparedWhileAnotherUserRendersIt)
{
    juce::String error;
    auto source = create ("velmora:soundfont", error);
    source->prepareToPlay (48000.0, 256);
    auto copy = builtin::Plugin::makeLinkedCopy (*source);
    auto& shared = source->getShared();

    // The source renders (the audio thread holds the render flag) while the copy is prepared for a new rate.
    shared.rendering.store (true);
    // Zero means that the thread has not started yet. It stores its id before it calls
    // prepareToPlay, so the test knows which thread to watch.
    std::atomic<int> preparingId { 0 };
    std::thread preparing (
        [&copy, &preparingId]
        {
            preparingId.store (testsupport::currentThreadKernelId());
            copy->prepareToPlay (44100.0, 512);
        });

    // The prepare waits in the kernel between its looks at the flag.
    EXPECT_TRUE (testsupport::waitUntil ([&preparingId]
                                         { return preparingId > 0 && testsupport::threadIsAsleep (preparingId); }));
    EXPECT_EQ (shared.preparedRate.load(), 48000.0); // still waiting for the render to let go
    // This has to come before the join: the prepare waits for the flag, so joining first would
    // never return.
    shared.rendering.store (false);
    preparing.join();

    EXPECT_EQ (shared.preparedRate.load(), 44100.0);
    EXPECT_EQ (shared.preparedBlock.load(), 512);
    EXPECT_FALSE (shared.rendering.load()); // the flag is handed back
}
