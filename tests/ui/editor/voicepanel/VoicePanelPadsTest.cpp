/*
 * Exercises the voice panel's pads tab, from the diagnostics text and the guard setting to pad
 * samples, the pad grid, teaching and kit loading. A shared fixture builds the panel, presses on
 * it, paints it into images and makes WAV files and taught hits, so neither a microphone nor a
 * screen is needed. Results are read from three places: the panel state (the sounds and their
 * settings), the one-shot slots (the audio loaded for each pad) and the recorded toasts. Sound i
 * and slot i belong together, so adding, deleting or loading sounds must keep the two in step.
 * Where the number or order of pads changes, the tests lay the panel out again before using its
 * cells.
 */
#include "engine/settings/AppFolders.h"
#include "processor/plugin/block/BlockCallables.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
namespace voicepanelpadstest
{
using Decision = VoiceSoundTriggers::Decision;

// Helpers common to the pad tests. The one piece of state added here is the hit counter, which has
// to be lined up with the tracker before hits are made.
struct Pads : editortest::EditorFixture
{
    VoicePanelState& state() { return editor->getVoice().voicePanelState; }
    // Slots are numbered like the sounds, apart from the audition slot. A soundLength of 0 means
    // that nothing is loaded there; otherwise it is the length in samples after resampling.
    VoiceKitShots& shots() { return editor->getSide().getVoiceKitShots(); }

    // The sounds view is switched on after setSize and setTab have already laid the panel out, so
    // resized is called once more by hand. The caller owns the panel and must keep it alive while
    // using references into it.
    std::unique_ptr<VoiceSettingsComponent> open()
    {
        auto panel = std::make_unique<VoiceSettingsComponent> (*editor);
        panel->setSize (760, 900);
        panel->setTab (VoiceSettingsComponent::trigTab);
        panel->trig().setSoundsActive (true);
        panel->resized();
        return panel;
    }

    // The image is the component's own size and starts out transparent, so a pixel's position in
    // it equals the position in the component, and the bounds from the geometry can be used
    // directly.
    static juce::Image picture (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        return image;
    }

    // A single click that has not been dragged: the press position equals the current one, and c
    // is both the receiver and the originator. The position must therefore be in c's own
    // coordinates.
    static juce::MouseEvent event (juce::Component& c, juce::Point<int> pos, juce::ModifierKeys mods)
    {
        const auto p = pos.toFloat();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &c, &c, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
    }

    /** A WAV of a steady sine: channels, rate, seconds. */
    juce::File writeWav (const juce::String& name, int channels, double rate, double seconds)
    {
        const auto file = temp.folder.getChildFile (name);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), rate, (unsigned) channels, 16, {}, 0));
        // The length truncates to whole samples. At 0.05 radians per sample one period is about
        // 126 samples whatever the rate, and the peak is 0.5, which the overview check relies on.
        const int n = (int) (rate * seconds);
        juce::AudioBuffer<float> audio (channels, n);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                audio.setSample (c, i, 0.5f * std::sin ((float) i * 0.05f));

        // The writer owns the output stream and is destroyed when this method returns, which
        // completes the WAV header and closes the file. Callers can therefore open the file at
        // once.
        writer->writeFromAudioSampleBuffer (audio, 0, n);
        return file;
    }

    // Writes takes straight into the sound, going round teaching and its checks. Take i has 1.0
    // for its features except the first, which is tilt + i * 0.01: with tilt 1.0, take 2 starts
    // with 1.02. The count must not exceed the takes a sound can hold.
    static void recordTakes (VoiceSoundKit& sound, int count, float tilt)
    {
        sound.takeCount = count;

        for (int i = 0; i < count; ++i)
        {
            auto& bank = sound.banks[(size_t) i];
            bank.fill (1.0f);
            bank[0] = tilt + (float) i * 0.01f;
            auto& audio = sound.takeAudio[(size_t) i];
            audio.setSize (1, 2400);
            // setSize leaves the samples undefined, so the buffer is cleared before the single 0.8
            // click is put at sample 10.
            audio.clear();
            audio.setSample (0, 10, 0.8f);
            sound.takeHasAudio[(size_t) i] = true;
        }
    }

    /** The tracker's next taught hit: features all v but the first, at peak. */
    VoiceSoundTriggers::TaughtInfo nextHit (float first, float v, float peak)
    {
        // The sequence number is what makes a hit new: handing the same one in twice counts once.
        // A test first copies the tracker's last sequence into the counter, so that the numbers
        // made here differ from what the tracker already reported.
        VoiceSoundTriggers::TaughtInfo hit;
        sequence += 2;
        hit.sequence = sequence;
        hit.features.fill (v);
        hit.features[0] = first;
        hit.peak = peak;
        hit.energy = peak;
        hit.meanBrightness = 0.5f;
        return hit;
    }

    int sequence = 0;

    static juce::Point<int> centre (juce::Rectangle<int> r) { return r.getCentre(); }
};
} // namespace voicepanelpadstest
} // namespace

using voicepanelpadstest::Pads;
using Decision = VoiceSoundTriggers::Decision;

TEST_F (Pads, EveryVerdictHasItsLineAndAdvice)
{
    // One decision with the text expected for it. The line is compared by its beginning, the
    // advice in full, so an empty advice means that none may be given.
    struct Case
    {
        Decision code;
        float score, bar, tone, balance;
        int slot;
        const char* line; ///< the line's start, or the whole line
        const char* advice;
    };

    // The slot indexes these names, so slots 0 and 1 have one, while the -1 and 7 in the table do
    // not.
    const juce::StringArray names { "Kick", "Hat" };
    // The neighbouring rows mark the edges of a choice. A score of 0.71 under a bar of 0.80 misses
    // by 0.09 and counts as close, 0.65 misses by 0.15 and does not. A tone of 0.10 lies below the
    // range 0.30-0.60 and is darker, 0.70 lies above it and is brighter. Slot 7 has no name, so
    // the advice says "pad" instead, and the unknown code 42 gets the same texts as a rejected
    // hit.
    const Case cases[] {
        { Decision::tooDifferent, 0.71f, 0.8f, 0.5f, 0.2f, 0,
          "shape too far   score 0.71 / bar 0.80   -30 dB (floor -40)   clar 0.10   br 0.50 bal 0.20   Kick",
          "Close to Kick but under its bar. If that WAS it, click a chip to reteach one take." },
        { Decision::tooDifferent, 0.65f, 0.8f, 0.5f, 0.2f, 0, "shape too far   score 0.65",
          "Not close to anything taught." },
        { Decision::hit, 0.9f, 0.8f, 0.5f, 0.2f, 1, "FIRED   score 0.90", "" },
        { Decision::noSlot, 0.0f, 0.0f, 0.5f, 0.2f, -1, "no template", "" },
        { Decision::tooQuiet, 0.9f, 0.8f, 0.5f, 0.2f, 7, "too quiet",
          "Too quiet for pad: hit harder, or CLEAR and teach softer takes." },
        { Decision::wrongBrightness, 0.9f, 0.8f, 0.1f, 0.2f, 1, "wrong tone",
          "Came DARKER than Hat's takes (tone 0.10 vs 0.30-0.60). Brighten it - or add dark takes." },
        { Decision::wrongBrightness, 0.9f, 0.8f, 0.7f, 0.2f, 1, "wrong tone",
          "Came BRIGHTER than Hat's takes (tone 0.70 vs 0.30-0.60). Darken it - or add bright takes." },
        { Decision::coolingDown, 0.9f, 0.8f, 0.5f, 0.2f, 0, "guarded",
          "Inside Kick's GUARD window. Real roll? Right-click GUARD and set it from your two fastest hits." },
        { Decision::wrongTilt, 0.9f, 0.8f, 0.5f, -1.0f, 0, "wrong balance",
          "Thinner (less low-end body) than Kick's takes. If it was real, add it as a take." },
        { Decision::wrongTilt, 0.9f, 0.8f, 0.5f, 1.0f, 0, "wrong balance",
          "Boomier (more low-end body) than Kick's takes. If it was real, add it as a take." },
        { Decision::rejected, 0.9f, 0.8f, 0.5f, 0.2f, 0, "background", "Matched your Reject pad - silent on purpose." },
        { (Decision) 42, 0.9f, 0.8f, 0.5f, 0.2f, 0, "background", "Matched your Reject pad - silent on purpose." },
    };

    for (const auto& c : cases)
    {
        VoiceSoundTriggers::DecisionInfo d;
        d.code = c.code;
        d.similarity = c.score;
        d.threshold = c.bar;
        d.levelDb = -30.4f;
        d.levelFloorDb = -20.0f;
        d.maxConfidence = 0.1f;
        d.meanBrightness = c.tone;
        d.tilt = c.balance;
        d.slot = c.slot;
        d.brightLo = 0.3f;
        d.brightHi = 0.6f;
        d.tiltLo = 0.0f;
        const auto texts = VoicePanelSounds::describeDecision (d, names);
        EXPECT_TRUE (texts.line.startsWith (c.line)) << texts.line;
        EXPECT_EQ (texts.advice, c.advice) << c.line;
    }

    // A slot beyond the names must not be looked up: the line ends in a question mark where the
    // name would stand.
    VoiceSoundTriggers::DecisionInfo outside;
    outside.slot = 5;
    EXPECT_TRUE (VoicePanelSounds::describeDecision (outside, names).line.endsWith ("   ?"));
}

TEST_F (Pads, GuardFromTwoHitsAndTheDiagnosticsLogCap)
{
    // The guard is 80 % of the interval, held between 30 and 250 ms. So 120 gives 96, 20 would
    // give 16 and is raised to 30, and 400 would give 320 and is lowered to 250.
    const std::pair<float, float> guards[] { { 120.0f, 96.0f }, { 20.0f, 30.0f }, { 400.0f, 250.0f } };

    for (const auto& [ms, guard] : guards)
        EXPECT_FLOAT_EQ (VoicePanelSounds::guardFromIntervalMs (ms), guard) << ms;

    // The GUARD menu arms the tracker's probe and asks for the hits; while it waits nothing changes
    const auto panel = open();
    const float before = state().sounds[0].guardMs;
    panel->trigSounds().learnGuardFromHits();
    EXPECT_FLOAT_EQ (processor.getVoiceInput().getTracker().getTriggers().getMeasuredInterval(), -1.0f);
    EXPECT_EQ (toasts, juce::StringArray { "GUARD: play it|Hit this pad TWICE, as fast as you would ever play." });
    toasts.clear();
    // A measured interval of -1 means that the probe is still waiting, so a tick must neither
    // change the guard nor raise a toast.
    panel->trigSounds().tick();
    EXPECT_FLOAT_EQ (state().sounds[0].guardMs, before);
    EXPECT_TRUE (toasts.isEmpty());

    // The probe's answers: two hits 120 ms apart give the selected sound a 96 ms guard; none heard changes nothing
    panel->trigSounds().applyGuardInterval (120.0f);
    EXPECT_FLOAT_EQ (state().sounds[0].guardMs, 96.0f);
    // 96 is not a multiple of 5, so the knob shows the nearest step, 95. The state keeps the exact
    // 96, as the checks below confirm: the knob's rounding must not be written back.
    EXPECT_EQ (panel->trig().guardKnob.getValue(), 95.0) << "the knob's 5 ms steps";
    panel->trigSounds().applyGuardInterval (-2.0f);
    EXPECT_FLOAT_EQ (state().sounds[0].guardMs, 96.0f);
    // -2 reports that two hits were not heard and raises a toast, while -1 is still waiting and
    // stays silent. That is why two toasts are expected after three calls.
    panel->trigSounds().applyGuardInterval (-1.0f);
    EXPECT_EQ (toasts, juce::StringArray ({ "GUARD set from your hands|120 ms between hits -> 96 ms guard.",
                                            "GUARD unchanged|Didn't hear two hits - right-click the knob to retry." }));

    // The log grows line by line until 2 MiB, then no more; a removed log starts again
    const auto log = temp.folder.getChildFile ("trig_diag.log");
    EXPECT_TRUE (VoicePanelSounds::appendDiagLine (log, "FIRED   score 0.90"));
    EXPECT_TRUE (VoicePanelSounds::appendDiagLine (log, "shape too far"));
    EXPECT_TRUE (log.loadFileAsString().endsWith ("  shape too far\r\n"));
    EXPECT_EQ (log.loadFileAsString().indexOf ("FIRED"), 10); // "%H:%M:%S  " first
    {
        // A FileOutputStream on an existing file goes on at its end, so the log ends up longer
        // than the limit by its first two lines. The inner scope closes the stream, so that the
        // bytes are on disk before the size is read.
        juce::FileOutputStream out (log);
        out.writeRepeatedByte ('x', (size_t) VoicePanelSounds::diagLogLimit);
    }
    const auto full = log.getSize();
    EXPECT_FALSE (VoicePanelSounds::appendDiagLine (log, "too quiet"));
    EXPECT_EQ (log.getSize(), full);
    log.deleteFile();
    EXPECT_TRUE (VoicePanelSounds::appendDiagLine (log, "too quiet"));
}

TEST_F (Pads, APadSampleIsReadAtMostFourSecondsResampledIntoItsSlot)
{
    struct Case
    {
        int channels;
        double rate, seconds, target;
        int outChannels, outLength;
    };

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // Ten seconds at 48 kHz are cut to four, or 192000 samples. Divided by the ratio 48000 / 44100
    // that falls a hair under 176400 in floating point and truncates to 176399. Six channels
    // become two, and 11025 samples at 22050 Hz double to 22050.
    for (const auto& c : { Case { 2, 48000.0, 10.0, 44100.0, 2, 176399 }, Case { 1, 44100.0, 1.0, 44100.0, 1, 44100 },
                           Case { 6, 22050.0, 0.5, 44100.0, 2, 22050 } })
    {
        const auto file = writeWav ("s" + juce::String (c.channels) + ".wav", c.channels, c.rate, c.seconds);
        const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        ASSERT_NE (reader, nullptr);
        const auto audio = VoicePanelSounds::readPadSample (*reader, c.target);
        EXPECT_EQ (audio.getNumChannels(), c.outChannels) << c.channels;
        EXPECT_EQ (audio.getNumSamples(), c.outLength) << c.channels;
        EXPECT_NEAR (VoicePanelSounds::overviewOf (audio)[10], 0.5f, 0.01f);
    }

    // Dropped on the second pad: it becomes that pad's sample, in its one-shot slot, at the processor's rate
    const auto panel = open();
    panel->trig().addSound();
    // The new pad needs a layout before its cell is read; the drop finds its pad by position, not
    // by the selection.
    panel->resized();
    const auto file = writeWav ("long.wav", 2, 48000.0, 10.0);
    const auto rate = editor->getSide().getCurrentSampleRate();
    const auto pad = centre (panel->getGeometry().padCellBounds[1]);
    panel->filesDropped ({ file.getFullPathName() }, pad.x, pad.y);
    EXPECT_EQ (state().sounds[1].sample, file.getFullPathName());
    EXPECT_EQ (state().selectedSound, 1);
    EXPECT_TRUE (panel->trigSounds().isSampleLoaded (1));
    // The expected length divides by the ratio, in the same order as the resampling, because the
    // truncated result depends on it. Rewritten as 192000 * rate / 48000 it can come out one
    // sample longer.
    EXPECT_EQ (shots().soundLength (1), (int) (192000.0 / (48000.0 / rate)));
    EXPECT_EQ (shots().soundLength (0), 0);
    EXPECT_EQ (panel->trig().sampleButton.getButtonText(), "long.wav");
    panel->trig().selectSound (0);
    EXPECT_EQ (panel->trig().sampleButton.getButtonText(), "SMP - drop or click to load");
    EXPECT_TRUE (panel->trig().deleteSoundButton.isEnabled());

    // Something unreadable changes nothing
    const auto junk = temp.folder.getChildFile ("junk.wav");
    junk.replaceWithText ("not audio");
    panel->trigSounds().assignPadSample (1, junk);
    // This file is readable, but there are only two sounds, so index 5 has to be ignored as well.
    panel->trigSounds().assignPadSample (5, file);
    EXPECT_EQ (state().sounds[1].sample, file.getFullPathName());
    EXPECT_EQ (shots().soundLength (1), (int) (192000.0 / (48000.0 / rate)));

    // Removing the first sound moves the sample to slot 0
    panel->trig().selectSound (0);
    // Deleting sound 0 turns sound 1 into sound 0, and its audio has to follow. If the slots
    // stayed put, the remaining pad would be silent and slot 1 would hold audio for a sound that
    // is gone.
    panel->trig().deleteSound();
    EXPECT_EQ (shots().soundLength (0), (int) (192000.0 / (48000.0 / rate)));
    EXPECT_EQ (shots().soundLength (1), 0);
    EXPECT_FALSE (panel->trig().deleteSoundButton.isEnabled()) << "the last sound stays";
}

TEST_F (Pads, TheGridShowsPadsThePlusAndRejectTilesTheFlashAndTheTakeChips)
{
    const auto panel = open();
    const auto& geometry = panel->getGeometry();
    // Samples a cell 3 pixels in from its left edge at half height, where the tile's background
    // colour is expected.
    auto at = [&] (const juce::Image& image, juce::Rectangle<int> cell)
    { return image.getPixelAt (cell.getX() + 3, cell.getCentreY()); };

    // One pad: cell 1 is "+", cell 2 "+ REJECT"
    auto image = picture (*panel);
    EXPECT_EQ (at (image, geometry.padCellBounds[1]), juce::Colour (0xff10141b));
    EXPECT_EQ (at (image, geometry.padCellBounds[2]), juce::Colour (0xff1a0e10));

    // A press on "+ REJECT" adds the reject pad; then no reject tile is left and "+" moves on
    panel->mouseDown (event (*panel, centre (geometry.padCellBounds[2]), juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ (state().sounds.size(), 2u);
    EXPECT_EQ (state().sounds[1].kind, (int) VoiceSoundKind::reject);
    EXPECT_EQ (state().sounds[1].name, "Reject");
    EXPECT_EQ (toasts[toasts.size() - 1], "Reject pad added|Teach it 12 takes of your NOISES - typing, breathing, "
                                          "clicks. When it matches one live, the system stays silent.");
    panel->resized();
    image = picture (*panel);
    EXPECT_EQ (at (image, geometry.padCellBounds[2]), juce::Colour (0xff10141b));
    // With a reject pad present the tile must not be offered again. The cell may also have no area
    // at all, and that is tested first because an empty cell has no pixel worth comparing.
    EXPECT_TRUE (geometry.padCellBounds[3].isEmpty()
                 || at (image, geometry.padCellBounds[3]) != juce::Colour (0xff1a0e10));

    // "+" adds a sound
    panel->mouseDown (event (*panel, centre (geometry.padCellBounds[2]), juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (state().sounds.size(), 3u);
    // Sound 0 is selected again because the chips further down belong to it, and so that pad 2
    // flashes as a pad that is not selected. The picture to compare with is taken after this, or
    // the selection itself could alter the pixel.
    panel->trig().selectSound (0);
    panel->resized();

    // The fired pad flashes, brighter than it was, then fades out
    const auto quiet = picture (*panel);
    const auto cell = geometry.padCellBounds[2];
    const juce::Point<int> inside { cell.getRight() - 4, cell.getY() + 4 };
    panel->trigSounds().showHit (2);
    const auto lit = picture (*panel);
    EXPECT_GT (lit.getPixelAt (inside.x, inside.y).getBrightness(),
               quiet.getPixelAt (inside.x, inside.y).getBrightness() + 0.05f);

    // showHit starts a countdown that tick lowers, so after flashTicks ticks it is 0 and the pixel
    // must be exactly what it was before, not merely close.
    for (int i = 0; i < VoicePanelSounds::flashTicks; ++i)
        panel->trigSounds().tick();

    EXPECT_EQ (panel->trigSounds().getLastHitTicks(), 0);
    EXPECT_EQ (picture (*panel).getPixelAt (inside.x, inside.y), quiet.getPixelAt (inside.x, inside.y));

    // The take chips: three filled, the rest empty; a right press on a filled one auditions it
    recordTakes (state().sounds[0], 3, 1.0f);
    image = picture (*panel);
    const auto& chips = panel->trigSounds().getTakeChipBounds();
    ASSERT_FALSE (chips[0].isEmpty());
    EXPECT_GT (image.getPixelAt (chips[1].getCentreX(), chips[1].getCentreY()).getAlpha(), 200);
    EXPECT_NE (image.getPixelAt (chips[1].getCentreX(), chips[1].getCentreY()),
               image.getPixelAt (chips[5].getCentreX(), chips[5].getCentreY()));

    // Auditioning plays from a slot of its own, so the pad's sample is left alone, and it must not
    // arm teaching as a left press does.
    panel->mouseDown (event (*panel, centre (chips[1]), juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (panel->trigSounds().getAuditionedTake(), 1);
    EXPECT_GT (shots().soundLength (VoicePanelSounds::auditionSlot), 0);
    EXPECT_FALSE (panel->trig().isSoundTeachArmed());

    // A left press on a chip arms its retake; the hit replaces that take and teaching stops
    const bool inputWasOn = state().voiceInputOn;
    panel->mouseDown (event (*panel, centre (chips[2]), juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (panel->trigSounds().getRetakeIndex(), 2);
    EXPECT_TRUE (panel->trig().isSoundTeachArmed());
    EXPECT_EQ (toasts[toasts.size() - 1], "Redo take 3|Play the sound once - it replaces just that take.");
    sequence = processor.getVoiceInput().getTracker().getTriggers().getLastTaught().sequence;
    panel->trigSounds().teachHit (nextHit (0.25f, 0.25f, 0.5f));
    // This feature was 1.02 as recorded above. The new value in bank 2 with the count still at 3
    // shows that the take was replaced in place, not added.
    EXPECT_FLOAT_EQ (state().sounds[0].banks[2][0], 0.25f);
    EXPECT_EQ (state().sounds[0].takeCount, 3);
    EXPECT_FALSE (panel->trig().isSoundTeachArmed());
    EXPECT_EQ (state().voiceInputOn, inputWasOn) << "teaching switched the input on, and off again";
    EXPECT_EQ (toasts[toasts.size() - 1], "Take 3 redone|Replaced just that take. The bank re-learned.");
}

TEST_F (Pads, TeachingHandsEveryHitToTheEngineUntilTwelveTakes)
{
    // The teaching log is appended to and lies in the application data folder, so lines from an
    // earlier run would spoil the count at the end.
    getAppDataFolder().getChildFile ("trig_teach.log").deleteFile();
    const auto panel = open();
    auto& tracker = processor.getVoiceInput().getTracker();
    sequence = tracker.getTriggers().getLastTaught().sequence;
    panel->trig().toggleCapture();
    ASSERT_TRUE (panel->trig().isSoundTeachArmed());

    // Two takes are always kept; a third unlike them is held back and is not a take
    panel->trigSounds().teachHit (nextHit (1.0f, 1.0f, 0.5f));
    panel->trigSounds().teachHit (nextHit (1.1f, 1.0f, 0.25f));
    EXPECT_EQ (state().sounds[0].takeCount, 2);
    EXPECT_TRUE (tracker.triggersActive.load()) << "each take publishes the model";
    EXPECT_TRUE (state().sounds[0].sampleFromTake);
    EXPECT_EQ (shots().soundLength (0), state().sounds[0].sampleAudio.getNumSamples()) << "the first take plays";
    // The opposite sign in every feature makes this hit as unlike the first two as it can be. It
    // is kept in a variable so that the very same sequence number can be handed in again.
    auto odd = nextHit (-1.0f, -1.0f, 0.5f);
    panel->trigSounds().teachHit (odd);
    EXPECT_EQ (state().sounds[0].takeCount, 2);
    EXPECT_TRUE (toasts[toasts.size() - 1].startsWith ("Take held back|"));
    panel->trigSounds().teachHit (odd); // the same hit again is no new hit
    EXPECT_EQ (toasts.size(), 1);

    // Up to twelve: teaching stops, the toast says the sounds are live, and every take has its log line
    for (int i = 2; i < 12; ++i)
        panel->trigSounds().teachHit (nextHit (1.0f + 0.01f * (float) i, 1.0f, i % 2 == 0 ? 0.9f : 0.05f));

    EXPECT_EQ (state().sounds[0].takeCount, 12);
    EXPECT_FALSE (panel->trig().isSoundTeachArmed());
    EXPECT_TRUE (toasts[toasts.size() - 1].startsWith ("Taught - sounds are LIVE|12 takes learned."))
        << toasts[toasts.size() - 1];
    const auto log = getAppDataFolder().getChildFile ("trig_teach.log").loadFileAsString();
    // Twelve lines, although thirteen different hits were handed in: the one held back leaves no
    // line.
    EXPECT_EQ (juce::StringArray::fromLines (log.trimEnd()).size(), 12) << log;
    EXPECT_TRUE (log.contains ("Kick take 12  ")) << log;
}

TEST_F (Pads, ALoadedKitPutsItsPadsSamplesIntoTheirSlots)
{
    const auto panel = open();
    panel->trig().addSound();
    panel->trig().addSound();
    const auto wav = writeWav ("hat.wav", 1, 44100.0, 1.0);
    state().sounds[2].sample = wav.getFullPathName();
    // The kit stores this path although no such file exists, so loading has to cope with one
    // missing sample and still load the next.
    state().sounds[1].sample = temp.folder.getChildFile ("gone.wav").getFullPathName();
    const auto kit = temp.folder.getChildFile ("Pads.vlkit");
    ASSERT_TRUE (state().kitFiles.saveVoiceSoundKit (kit, state().sounds, 44100.0));

    // A sample left in a slot from before the kit does not stay
    panel->trigSounds().assignPadSample (0, wav);
    ASSERT_GT (shots().soundLength (0), 0);
    // The sounds are replaced directly, which leaves the audio in slot 0. Loading the kit must
    // therefore clear that slot itself, since the kit's first sound was saved without a sample.
    state().sounds = { VoiceSoundKit::makeNew (1) };

    panel->trig().loadKit (kit);
    ASSERT_EQ (state().sounds.size(), 3u);
    const auto rate = editor->getSide().getCurrentSampleRate();
    EXPECT_EQ (shots().soundLength (2), (int) (44100.0 / (44100.0 / rate)));
    EXPECT_TRUE (panel->trigSounds().isSampleLoaded (2));
    EXPECT_EQ (shots().soundLength (0), 0);
    EXPECT_EQ (shots().soundLength (1), 0) << "a sample file that is gone loads nothing";
    EXPECT_FALSE (panel->trigSounds().isSampleLoaded (1));
}

TEST_F (Pads, TheSampleButtonsTipSaysAHitPlaysThePadsSample)
{
    const auto panel = open();
    auto& smp = panel->trig().sampleButton;
    panel->setVisible (true); // the pointer finds only what shows
    ASSERT_TRUE (smp.isVisible());

    // What the tooltip window shows with the pointer over the button: the tip of the component under it
    const auto over = panel->getLocalPoint (&smp, smp.getLocalBounds().getCentre());
    auto* hovered = panel->getComponentAt (over);
    ASSERT_EQ (hovered, &smp);
    auto* tip = dynamic_cast<juce::TooltipClient*> (hovered);
    ASSERT_NE (tip, nullptr);
    EXPECT_EQ (tip->getTooltip(), "Assign a one-shot sample to this sound. Stored in the kit; each hit plays it from "
                                  "Velmora's own output, beside the MIDI note the sound sends to your synth.");

    // And so it does: with a sample dropped on the pad, its hit sounds in the processor's output
    const auto file = writeWav ("hit.wav", 1, 48000.0, 0.2);
    const auto pad = centre (panel->getGeometry().padCellBounds[0]);
    panel->filesDropped ({ file.getFullPathName() }, pad.x, pad.y);
    ASSERT_GT (shots().soundLength (0), 0);
    // The order matters: the hit is first queued as a request, takeRequests then picks it up, and
    // only after that does mix have something to play.
    shots().noteHit (0, 127, false);
    shots().takeRequests();
    juce::AudioBuffer<float> out (2, 512);
    // A new AudioBuffer holds undefined samples, and leftovers could pass the loudness check
    // without any sound having been played.
    out.clear();
    shots().mix (out);
    // 512 samples span about four periods of the sine, so its 0.5 peak is reached well within the
    // block. The bar of 0.1 leaves room for playback gain.
    EXPECT_GT (out.getMagnitude (0, 0, 512), 0.1f) << "the hit plays the pad's sample";
}
