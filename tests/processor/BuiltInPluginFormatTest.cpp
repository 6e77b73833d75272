/*
 * Checks the built-in plug-in format from identifier to rendered audio. Instances come from
 * `create`, which goes through the format as a host would, `writeFont` puts a small sine SoundFont
 * on disk, and `renderPeak` pushes blocks through an instance and reports the loudest sample. A
 * linked copy uses the same engine as its source, and the two coordinate through the atomics
 * behind `getShared()`: the count of copies, the render flag and the prepared rate and block size.
 * Some tests set the render flag by hand to play the part of an audio thread that is busy with the
 * engine.
 */
#include "instruments/BuiltInPluginFormat.h"
#include "instruments/Sf2TestFonts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Gives null for a refused identifier, with the reason in `error`: the cast of a null instance is
// null too. The format itself is destroyed on return, so the instance has to live without it.
std::unique_ptr<builtin::Plugin> create (const juce::String& identifier, juce::String& error)
{
    builtin::Format format;
    juce::PluginDescription description;
    description.fileOrIdentifier = identifier;
    auto instance = format.createInstanceFromDescription (description, 48000.0, 256, error);
    return std::unique_ptr<builtin::Plugin> (dynamic_cast<builtin::Plugin*> (instance.release()));
}

juce::File writeFont (const juce::File& folder, const juce::String& name, int presets)
{
    const auto bytes = sf2test::sineFont (presets).build();
    const auto file = folder.getChildFile (name);
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

// Only the first block carries the note-on, and no note-off follows, so a note can still sound
// when the same engine is rendered by a later call. The buffer is not cleared here: an expected
// peak of exactly 0.0 relies on `processBlock` writing the silence.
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
    // An unknown kind still passes the file check and is named by its own identifier. The refusal
    // comes only when an instance is created.
    EXPECT_EQ (format.getNameOfPluginFromIdentifier ("velmora:other"), "velmora:other");
    EXPECT_EQ (format.getNameOfPluginFromIdentifier ("velmora:kit"), "Kit");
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
    // `uniqueId` is a signed int, so it is cast to compare with the unsigned literal.
    EXPECT_EQ ((juce::uint32) found[0]->uniqueId, 0x564c5366u);

    auto kit = create ("velmora:kit", error);
    ASSERT_NE (kit, nullptr);
    EXPECT_EQ (kit->getTotalNumOutputChannels(), 32);
    // Bus 15 is the sixteenth stereo pair: 2 * 15 + 1 = 31, so it carries channels 31 and 32 of
    // the 32.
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
    // The font has three presets, so 2 is its last index. The limit check further down depends on
    // that.
    player.selectPreset (2);
    player.setLevelDb (-6.0);
    player.setBendsMode (SoundFontPlayer::BendsMode::fretted);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    const auto xml = juce::parseXML (state.toString());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("kind"), "soundfont");
    EXPECT_EQ (xml->getIntAttribute ("preset"), 2);
    EXPECT_EQ (xml->getIntAttribute ("bends"), 2);

    // The same bytes again do nothing, even after the engine changed.
    player.setLevelDb (3.0);
    // The state says -6 dB while the player is at 3 dB. The level stays at 3, so the bytes are
    // compared with the state last handed over and not with the engine's present settings.
    plugin->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (player.getLevelDb(), 3.0);

    // A new instance has no earlier state to match, so the same bytes are applied in full, and the
    // font is loaded by the time the call returns.
    auto other = create ("velmora:soundfont", error);
    other->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (other->getSoundFontPlayer()->isLoaded());
    EXPECT_EQ (other->getSoundFontPlayer()->getSelectedPreset(), 2);
    EXPECT_EQ (other->getSoundFontPlayer()->getLevelDb(), -6.0);

    // A state naming a missing file keeps the font and applies the rest, the preset limited to the font's.
    xml->setAttribute ("file", folder.getChildFile ("gone.sf2").getFullPathName());
    // With indices 0 to 2 in the font that stays loaded, 9 comes down to 2.
    xml->setAttribute ("preset", 9);
    xml->setAttribute ("level", -12.0);
    const auto text = xml->toString();
    // The byte count leaves out the terminating null, so the state must be read by its size.
    other->setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
    EXPECT_EQ (other->getSoundFontPlayer()->getLoadedPath(), folder.getChildFile ("a.sf2").getFullPathName());
    EXPECT_EQ (other->getSoundFontPlayer()->getSelectedPreset(), 2);
    EXPECT_EQ (other->getSoundFontPlayer()->getLevelDb(), -12.0);

    // A root element of another name changes nothing. `length()` counts characters, which equals
    // the bytes here because the text is ASCII.
    const juce::String garbage ("<Other/>");
    other->setStateInformation (garbage.toRawUTF8(), (int) garbage.length());
    EXPECT_EQ (other->getSoundFontPlayer()->getLevelDb(), -12.0);
    folder.deleteRecursively();
}

TEST (BuiltInPluginFormat, LinkedCopiesShareTheEngineAndOnlyCopiesRender)
{
    const auto folder = testsupport::createUniqueTemporaryFolder ("velmora-builtin");
    juce::String error;
    auto source = create ("velmora:soundfont", error);
    ASSERT_TRUE (source->getSoundFontPlayer()->loadFile (writeFont (folder, "a.sf2", 1), error));
    source->prepareToPlay (48000.0, 256);
    // With no copies linked the source renders the engine itself. This is the baseline for the
    // silence expected below once a copy exists.
    EXPECT_GT (renderPeak (*source, 4), 0.01f);

    auto copy = builtin::Plugin::makeLinkedCopy (*source);
    EXPECT_EQ (copy->getSoundFontPlayer(), source->getSoundFontPlayer());
    EXPECT_EQ (source->getShared().linkedCopies.load(), 1);
    copy->prepareToPlay (48000.0, 256);

    EXPECT_EQ (renderPeak (*source, 2), 0.0f);
    EXPECT_GT (renderPeak (*copy, 4), 0.01f);

    // A block longer than the prepared length is silent.
    EXPECT_EQ (renderPeak (*copy, 1, 8192, false), 0.0f);

    // While one copy renders the engine, another copy's block is silent rather than rendering it too.
    auto second = builtin::Plugin::makeLinkedCopy (*source);
    second->prepareToPlay (48000.0, 256);
    // Everything here runs on one thread, so the flag stands for a render in progress elsewhere.
    // The second copy must give up its block at once: waiting for the flag would hang the test.
    source->getShared().rendering.store (true);
    EXPECT_EQ (renderPeak (*second, 1), 0.0f);
    source->getShared().rendering.store (false);
    EXPECT_GT (renderPeak (*second, 2), 0.0f);

    // Each copy gives its count back when destroyed, so the source is left with 0.
    second.reset();
    copy.reset();
    EXPECT_EQ (source->getShared().linkedCopies.load(), 0);
    folder.deleteRecursively();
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
    // Preparing waits for the render flag, so it needs its own thread. On this thread it would
    // never return, since the flag is cleared further down.
    std::thread preparing ([&copy] { copy->prepareToPlay (44100.0, 512); });
    juce::Thread::sleep (20);
    EXPECT_EQ (shared.preparedRate.load(), 48000.0); // still waiting for the render to let go
    shared.rendering.store (false);
    // The join makes sure the new rate and block size have been stored before they are read.
    preparing.join();

    EXPECT_EQ (shared.preparedRate.load(), 44100.0);
    EXPECT_EQ (shared.preparedBlock.load(), 512);
    EXPECT_FALSE (shared.rendering.load()); // the flag is handed back
}
