// The voice sound pads between two real processes: the built Velmora loads a kit of taught sounds (a "Kick" on note
// 36 with a sample, and a "Reject" sound) through its voice panel's LOAD KIT, and a child run of this executable
// plays sox-made bursts through the built Audio Send. The kick's burst fires note 36 on channel 16 and its sample
// sounds in the plug-in's output; the reject sound's burst fires nothing.

#include "engine/settings/AppSettings.h"
#include "engine/voice/VoiceSoundKitFiles.h"
#include "support/HostedPluginFixture.h"
#include "support/TestSupport.h"
#include "support/VoiceSoundTeacher.h"
#include "ui/hosting/EditorWindowDriver.h"
#include "ui/hosting/VoiceSendRig.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace testsupport;
using voicesendrig::runTool;

namespace
{
namespace voicepadshostingtest
{
/** A sox-made burst: low-passed noise (a mouth kick) or high-passed noise (a hiss), the same noise each time (sox's
    repeatable random numbers), at a volume; mono, or stereo with silence before and after as the Audio Send plays
    it.
*/
bool makeBurst (const juce::File& wav, bool kick, double volume, bool padded, juce::String& output)
{
    juce::StringArray args {
        "sox", "-R", "-n", "-r", "48000", "-c", padded ? "2" : "1", "-b", "24", wav.getFullPathName()
    };

    // The noise's level is set after the kick's filter and before the hiss's, so that neither clips
    if (kick)
        args.addArray ({ "synth", "0.12", "whitenoise", "lowpass", "-1", "300", "fade", "q", "0.002", "0.12", "0.1",
                         "vol", juce::String (volume) });
    else
        args.addArray ({ "synth", "0.06", "whitenoise", "vol", juce::String (volume), "highpass", "4000", "fade", "q",
                         "0.001", "0.06", "0.05" });

    if (padded)
        args.addArray ({ "pad", "0.3", "0.8" });

    return runTool (args, output);
}

std::vector<float> readMono (const juce::File& wav)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (wav));

    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> buffer (1, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}

/** The sox stat RMS of a WAV's band around 3 kHz (where the kick's sample sounds); -1 when sox failed. */
double bandRms (const juce::File& wav)
{
    juce::String output;

    if (! runTool ({ "sox", wav.getFullPathName(), "-n", "sinc", "2500-3500", "stat" }, output))
        return -1.0;

    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("RMS") && line.contains ("amplitude"))
            return line.fromLastOccurrenceOf (":", false, false).trim().getDoubleValue();

    return -1.0;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
        new juce::FileOutputStream (file), 48000.0, (unsigned int) audio.getNumChannels(), 24, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

/** Types a path into the file box of the JUCE file chooser window (63 above its lower edge) and opens it. */
bool answerChooser (const juce::String& chooser, const juce::File& file)
{
    const auto geometry = editorwindow::runKeepingTheLoop ({ "xdotool", "getwindowgeometry", "--shell", chooser });

    if (! geometry.has_value())
        return false;

    int width = 0, height = 0;

    for (const auto& line : juce::StringArray::fromLines (*geometry))
    {
        if (line.startsWith ("WIDTH="))
            width = line.fromFirstOccurrenceOf ("=", false, false).getIntValue();
        else if (line.startsWith ("HEIGHT="))
            height = line.fromFirstOccurrenceOf ("=", false, false).getIntValue();
    }

    return width > 0 && height > 63
           && editorwindow::xdotool ({ "windowfocus",
                                       chooser,
                                       "mousemove",
                                       "--window",
                                       chooser,
                                       juce::String (width / 2),
                                       juce::String (height - 63),
                                       "sleep",
                                       "0.3",
                                       "click",
                                       "--repeat",
                                       "3",
                                       "--delay",
                                       "80",
                                       "1",
                                       "sleep",
                                       "0.2",
                                       "key",
                                       "ctrl+a",
                                       "BackSpace",
                                       "type",
                                       "--delay",
                                       "20",
                                       file.getFullPathName() })
           && editorwindow::xdotool ({ "key", "Return" });
}

juce::String visibleWindow (const juce::String& name)
{
    return editorwindow::runKeepingTheLoop ({ "xdotool", "search", "--onlyvisible", "--name", "^" + name + "$" })
        .value_or (juce::String())
        .trim()
        .upToFirstOccurrenceOf ("\n", false, false);
}

juce::String waitForWindow (const juce::String& name, bool shown)
{
    juce::String window = visibleWindow (name);

    for (int waited = 0; window.isEmpty() == shown && waited < 8000; waited += 200)
    {
        editorwindow::pump (200);
        window = visibleWindow (name);
    }

    return window;
}

/** What one burst sent through the Audio Send did: the plug-in's note-ons on channel 16 as python3-mido read them
    from a MIDI file of its output, and the output itself as a WAV.
*/
struct Heard
{
    juce::String notes;
    juce::File output;
};

Heard playThroughSend (juce::AudioPluginInstance& velmora, const juce::File& sent, const juce::File& folder,
                       const juce::String& name)
{
    Heard heard;
    juce::ChildProcess child;

    if (! voicesendrig::startSendChild (child, sent))
        return heard;

    juce::MidiMessageSequence sequence;
    juce::AudioBuffer<float> rendered (2, 0);
    int blocks = 0;

    voicesendrig::playWhileSending (velmora, child,
                                    [&] (const juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi)
                                    {
                                        for (const auto meta : midi)
                                            if (meta.numBytes <= 3)
                                                sequence.addEvent (meta.getMessage(), (double) (blocks * 10));

                                        rendered.setSize (2, (blocks + 1) * 512, true, true);

                                        for (int c = 0; c < 2; ++c)
                                            rendered.copyFrom (c, blocks * 512, audio,
                                                               std::min (c, audio.getNumChannels() - 1), 0, 512);

                                        ++blocks;
                                    });

    if (! child.readAllProcessOutput().contains ("sent"))
        return heard;

    heard.notes = editorwindow::runMidoOn (sequence, folder.getChildFile (name + ".mid"),
                                           "import mido, sys\n"
                                           "notes = [str(m.note) for m in mido.MidiFile(sys.argv[1]) if "
                                           "m.type == 'note_on' and m.velocity > 0 and m.channel == 15]\n"
                                           "print(' '.join(notes))\n");
    heard.output = folder.getChildFile (name + ".wav");

    if (! writeWav (heard.output, rendered))
        heard.output = juce::File();

    return heard;
}
} // namespace voicepadshostingtest
} // namespace

using namespace voicepadshostingtest;
// The mic button is found in the header's picture at the plug-in's own scale: the case runs in a child of its
// own, where the plug-in is loaded on fresh settings, not on a scale an earlier case chose
using VoicePadsHosting = editorwindow::ChildDisplayInputTest;

TEST_F (VoicePadsHosting, AKickPadOfALoadedKitFiresNote36OnChannel16AndPlaysItsSampleWhileTheRejectPadFiresNothing)
{
    if (! runsInChild())
        return;

    TemporaryFolder folder;
    const auto dir = folder.folder;
    juce::String output;

    // The takes of a user's earlier session, heard through the live input chain and taught as the panel does
    voicesoundteacher::LiveVoice live;
    auto kick = velmora::engine::VoiceSoundKit::makeNew (1);
    kick.name = "Kick";
    kick.note = 36;
    kick.kind = (int) velmora::engine::VoiceSoundKind::kick;
    auto reject = velmora::engine::VoiceSoundKit::makeNew (2);
    reject.name = "Reject";
    reject.kind = (int) velmora::engine::VoiceSoundKind::reject;

    std::vector<std::vector<float>> kicks, hisses;

    for (const double louder : { 1.0, 1.3, 1.6 })
    {
        const auto take = dir.getChildFile ("take.wav");
        ASSERT_TRUE (makeBurst (take, true, 2.0 * louder, false, output)) << output;
        kicks.push_back (readMono (take));
        ASSERT_TRUE (makeBurst (take, false, 0.3 * louder, false, output)) << output;
        hisses.push_back (readMono (take));
    }

    live.teach (kick, kicks);
    live.teach (reject, hisses);
    ASSERT_EQ (kick.takeCount, 3);
    ASSERT_EQ (reject.takeCount, 3);

    // The kick plays a 3 kHz tone as its sample
    const auto sample = dir.getChildFile ("kick-sample.wav");
    ASSERT_TRUE (runTool ({ "sox", "-n", "-r", "48000", "-c", "1", "-b", "16", sample.getFullPathName(), "synth", "0.4",
                            "sine", "3000", "vol", "0.8" },
                          output))
        << output;
    kick.sample = sample.getFullPathName();

    std::vector<velmora::engine::VoiceSoundKit> sounds;
    sounds.push_back (std::move (kick));
    sounds.push_back (std::move (reject));
    const auto kit = dir.getChildFile ("Beatbox.vlkit");
    velmora::engine::VoiceSoundKitFiles files;
    ASSERT_TRUE (files.saveVoiceSoundKit (kit, sounds, 48000.0));

    const auto kickSent = dir.getChildFile ("kick-sent.wav"), hissSent = dir.getChildFile ("hiss-sent.wav");
    ASSERT_TRUE (makeBurst (kickSent, true, 2.4, true, output)) << output;
    ASSERT_TRUE (makeBurst (hissSent, false, 0.4, true, output)) << output;

    // The built Velmora in this host: its mic button switches the voice on and opens the voice settings
    velmora::engine::getAppSettings().setBool ("pillCalloutDismissed", true);
    juce::String error;
    auto velmora = loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", 48000.0, 512, error);
    ASSERT_NE (velmora, nullptr) << error;
    velmora->prepareToPlay (48000.0, 512);
    auto shown = editorwindow::showEditor (*velmora);
    ASSERT_NE (shown.editor, nullptr) << "the editor did not show";
    ASSERT_TRUE (shown.pluginWindow.isNotEmpty());
    juce::String failure;
    const auto settings = voicesendrig::openVoiceSettingsFromMic (shown, dir, failure);
    ASSERT_TRUE (settings.isNotEmpty()) << failure;

    // TRIG, "Sounds active" on, then LOAD KIT and the kit's path typed into the "Load kit" chooser (design
    // coordinates of the 480-wide panel)
    const auto geometry = editorwindow::runKeepingTheLoop ({ "xdotool", "getwindowgeometry", "--shell", settings });
    ASSERT_TRUE (geometry.has_value());
    const int width = geometry->fromFirstOccurrenceOf ("WIDTH=", false, false).getIntValue();
    ASSERT_GT (width, 0) << *geometry;
    const auto press = [&] (int x, int y)
    {
        return editorwindow::xdotool ({ "windowfocus", settings, "mousemove", "--window", settings,
                                        juce::String (x * width / 480), juce::String (y * width / 480), "sleep", "0.2",
                                        "click", "1", "sleep", "0.4" });
    };
    ASSERT_TRUE (press (370, 250));
    ASSERT_TRUE (press (60, 286));
    editorwindow::pump (500);
    ASSERT_TRUE (press (137, 602));
    const auto chooser = waitForWindow ("Load kit", true);
    ASSERT_TRUE (chooser.isNotEmpty()) << "LOAD KIT opened no chooser";
    ASSERT_TRUE (answerChooser (chooser, kit));

    if (waitForWindow ("Load kit", false).isNotEmpty())
        editorwindow::xdotool ({ "key", "Return" }); // the first Return took the chooser to the kit's folder

    ASSERT_TRUE (waitForWindow ("Load kit", false).isEmpty()) << "the chooser did not take " << kit.getFullPathName();
    editorwindow::pump (500);

    // The kick's burst fires the Kick pad's note and sample; the hiss is the reject pad's and fires nothing
    const auto kicked = playThroughSend (*velmora, kickSent, dir, "kick-run");
    const auto hissed = playThroughSend (*velmora, hissSent, dir, "hiss-run");
    shown.editor.reset();
    velmora->releaseResources();

    EXPECT_EQ (kicked.notes, "36") << "note-ons on channel 16 for the kick";
    EXPECT_EQ (hissed.notes, "") << "note-ons on channel 16 for the hiss";
    ASSERT_TRUE (kicked.output.existsAsFile());
    ASSERT_TRUE (hissed.output.existsAsFile());
    const double heard = bandRms (kicked.output), silent = bandRms (hissed.output);
    ASSERT_GE (silent, 0.0);
    EXPECT_GT (heard, std::max (0.005, 4.0 * silent))
        << "the sample's 3 kHz in the output, against the silent run's " << silent;
}
