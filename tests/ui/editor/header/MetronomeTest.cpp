/*
 * Drives the metronome popup, the header's metronome button and the tempo display, first alone and
 * then inside a whole editor. The popup cases share a fixture whose callbacks append to vectors;
 * they send mouse events to areas the popup itself reports, then compare its fields with the
 * recorded reports. The editor cases look for the controls among the header's children, call their
 * callbacks directly and read the result from the processor, so they cover the wiring rather than
 * the hit testing.
 */
#include "ui/editor/header/HeaderTestSupport.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "support/GlyphAudit.h"

#include "processor/plugin/shell/ProcessorMetronome.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/header/MetronomePopup.h"

#include <limits>

using namespace velmora::ui;

using namespace headertest;

namespace
{
// Holds one popup at a time and a record of what it reports. The vectors last for the whole test:
// make swaps the popup but leaves them filled, so a case has to look at the last entry or compare
// with a size it remembered.
struct MetronomePopupFixture : HeaderFixture
{
    std::unique_ptr<MetronomeVolumePopup> popup;
    std::vector<float> volumes;
    std::vector<int> sounds;
    std::vector<std::pair<int, int>> clicks; ///< channel, note

    void SetUp() override
    {
        HeaderFixture::SetUp();
        // The wheel case counts its steps from this start: channel 16, note 69.
        make (1.0f, 0, { 16, 69 });
    }

    // The callbacks are attached after construction, so values that the constructor limits leave
    // no entry in the vectors. The closing paint takes each starting state through the paint code
    // too.
    void make (float volume, int sound, MetronomeVolumePopup::MidiClick click)
    {
        popup = std::make_unique<MetronomeVolumePopup> (volume, sound, click);
        popup->onVolumeChange = [this] (float v) { volumes.push_back (v); };
        popup->onSoundChange = [this] (int s) { sounds.push_back (s); };
        popup->onMidiClickChange = [this] (const MetronomeVolumePopup::MidiClick& c)
        { clicks.emplace_back (c.channel, c.note); };
        paintInto (*popup);
    }

    void press (juce::Rectangle<float> area, bool shift = false)
    {
        popup->mouseDown (mouseAt (*popup, area.getCentre(), false, shift));
    }
};
} // namespace

// Each row builds a new popup and presses one button once. Shift takes a larger step, which must
// still stop at the limit: note 115 gets to 120 in one press, and channel 3 gets down to 1.
TEST_F (MetronomePopupFixture, TheSteppersStopAtTheirLimits)
{
    const auto& a = popup->getAreas();
    const struct
    {
        int startNote, startChannel;
        // Held by value, because make destroys the popup these areas were read from; the same
        // places are then pressed on the new one.
        juce::Rectangle<float> button;
        bool shift;
        int note, channel;
    } rows[] = {
        { 5, 1, a.noteMinus, true, 0, 1 }, // Shift-minus on note 5 gives 0
        { 0, 1, a.noteMinus, false, 0, 1 },      { 119, 1, a.notePlus, false, 120, 1 },
        { 120, 1, a.notePlus, false, 120, 1 },   { 115, 1, a.notePlus, true, 120, 1 },
        { 60, 1, a.channelMinus, false, 60, 1 }, { 60, 16, a.channelPlus, false, 60, 16 },
        { 60, 14, a.channelPlus, true, 60, 16 }, { 60, 3, a.channelMinus, true, 60, 1 },
        { 60, 8, a.channelPlus, false, 60, 9 },
    };

    for (const auto& r : rows)
    {
        // The popup takes the channel first, while the rows list the note first.
        make (1.0f, 2, { r.startChannel, r.startNote });
        press (r.button, r.shift);
        EXPECT_EQ (popup->midiClick.note, r.note) << r.startNote;
        EXPECT_EQ (popup->midiClick.channel, r.channel) << r.startChannel;
        ASSERT_FALSE (clicks.empty());
        // A press that changes nothing has to report as well. In the row with note 60 and channel
        // 1, the last entry would still be channel 1, note 120 from the row before if this press
        // added none.
        EXPECT_EQ (clicks.back(), std::make_pair (r.channel, r.note));
    }

    // Hostile values on entry are limited
    make (std::numeric_limits<float>::quiet_NaN(), 99, { -5, 500 });
    // Channel -5 becomes 1, note 500 becomes 120 and sound 99 becomes 2. A volume that is not a
    // number has no nearest limit and falls back to 1.
    EXPECT_EQ (popup->midiClick.channel, 1);
    EXPECT_EQ (popup->midiClick.note, 120);
    EXPECT_EQ (popup->sound, 2);
    EXPECT_FLOAT_EQ (popup->volume, 1.0f);
}

TEST_F (MetronomePopupFixture, TheWheelStepsTheValueUnderIt)
{
    const auto& a = popup->getAreas();
    popup->mouseWheelMove (mouseAt (*popup, a.noteValue.getCentre()), wheel (1.0f));
    EXPECT_EQ (popup->midiClick.note, 70);
    popup->mouseWheelMove (mouseAt (*popup, a.noteValue.getCentre(), false, true), wheel (-0.2f));
    EXPECT_EQ (popup->midiClick.note, 58);
    popup->mouseWheelMove (mouseAt (*popup, a.channelValue.getCentre(), false, true), wheel (-1.0f));
    EXPECT_EQ (popup->midiClick.channel, 12);
    // A wheel event without movement and one away from both values report nothing, which leaves
    // the three entries from the steps above.
    popup->mouseWheelMove (mouseAt (*popup, a.channelValue.getCentre()), wheel (0.0f));
    popup->mouseWheelMove (mouseAt (*popup, { 5.0f, 5.0f }), wheel (1.0f));
    EXPECT_EQ (clicks.size(), 3u);
}

TEST_F (MetronomePopupFixture, TheUpperSectionPicksTheSoundAndSetsTheVolume)
{
    const auto& a = popup->getAreas();
    press (a.chips[2]);
    EXPECT_EQ (popup->sound, 2);
    EXPECT_EQ (sounds, std::vector<int> { 2 });

    const auto track = popup->getVolumeTrack();
    // The track runs from volume 0 to 2, so three quarters along it is 0.75 * 2 = 1.5.
    popup->mouseDown (mouseAt (*popup, { track.getX() + track.getWidth() * 0.75f, 45.0f }));
    EXPECT_NEAR (popup->volume, 1.5f, 1.0e-4f);
    // The last argument is where the press began. That point decides whether a drag sets the
    // volume, so the pointer may leave the track and the value stops at 2 or 0.
    popup->mouseDrag (mouseAt (*popup, { track.getRight() + 50.0f, 10.0f }, false, false, { 40.0f, 45.0f }));
    EXPECT_FLOAT_EQ (popup->volume, 2.0f);
    popup->mouseDrag (mouseAt (*popup, { -50.0f, 10.0f }, false, false, { 40.0f, 45.0f }));
    EXPECT_FLOAT_EQ (popup->volume, 0.0f);

    // A drag that starts in the lower section or on a stepper never changes the volume
    const auto count = volumes.size();
    // The pointer is at the track's height here, so only the start on the stepper keeps the volume
    // as it is.
    popup->mouseDrag (mouseAt (*popup, { 100.0f, 45.0f }, false, false, a.notePlus.getCentre()));
    popup->mouseDown (mouseAt (*popup, { 100.0f, 140.0f }));
    EXPECT_EQ (volumes.size(), count);

    // A double-click resets the volume even in the lower section, where the single press before
    // left it at 0.
    popup->mouseDoubleClick (mouseAt (*popup, { 100.0f, 140.0f }));
    EXPECT_FLOAT_EQ (popup->volume, 1.0f);
    popup->setVolume (7.0f);
    EXPECT_FLOAT_EQ (popup->volume, 2.0f);

    // Takes the three forms of the volume text through paint: 200%, MUTED and 100%.
    for (float v : { 2.0f, 0.004f, 1.0f })
    {
        popup->setVolume (v);
        paintInto (*popup);
    }
}

// The flash is at half its peak halfway through: 0.55 * (1 - 90 / 180) = 0.275 for a downbeat.
// Other beats peak at 0.28, and a time before the beat gives 0.
TEST_F (MetronomePopupFixture, ABeatFlashFadesOverAHundredAndEightyMilliseconds)
{
    MetronomeButton button;
    button.lastBeatMs = 1000.0;
    button.lastBeatIsDownbeat = true;
    EXPECT_FLOAT_EQ (button.getFlashAlpha (1000.0), 0.0f); // off: no flash

    button.isOn = true;
    EXPECT_FLOAT_EQ (button.getFlashAlpha (1000.0), 0.55f);
    EXPECT_NEAR (button.getFlashAlpha (1090.0), 0.275f, 1.0e-5f);
    EXPECT_FLOAT_EQ (button.getFlashAlpha (1180.0), 0.0f);
    EXPECT_FLOAT_EQ (button.getFlashAlpha (999.0), 0.0f);
    button.lastBeatIsDownbeat = false;
    EXPECT_FLOAT_EQ (button.getFlashAlpha (1000.0), 0.28f);

    // The flash paints
    button.setSize (28, 28);
    // A fixed clock, 10 ms after the beat, keeps the flash visible whatever the real time is.
    button.nowMs = [] { return 1010.0; };
    const auto image = paintInto (button);
    EXPECT_GT (image.getPixelAt (3, 3).getAlpha(), 0);
}

TEST (GlassCallOut, TheBorderIsNinePixels)
{
    auto laf = makeGlassCallOutLookAndFeel();
    juce::Component content;
    content.setSize (50, 50);
    juce::Component parent;
    parent.setSize (400, 400);
    // With a parent given, the box is placed inside it and not on the desktop. Declared last, it
    // is destroyed before the content and the parent it refers to.
    juce::CallOutBox box (content, { 0, 0, 10, 10 }, &parent);
    EXPECT_EQ (laf->getCallOutBoxBorderSize (box), 9);
}

//==============================================================================
namespace
{
struct EditorMetronome : editortest::EditorFixture
{
};
} // namespace

TEST_F (EditorMetronome, TheButtonSwitchesTheClickAndThePopUpStoresIntoTheProcessor)
{
    MetronomeButton* button = nullptr;

    for (auto* c : editor->getHeader().getChildren())
        if (auto* b = dynamic_cast<MetronomeButton*> (c))
            button = b;

    ASSERT_NE (button, nullptr);
    EXPECT_FALSE (button->isOn);
    button->onClick();
    EXPECT_TRUE (processor.getMetronome().isOn());
    EXPECT_TRUE (button->isOn);
    button->onClick();
    EXPECT_FALSE (processor.getMetronome().isOn());

    // Stored before the popup opens, so finding 60 in it shows that it starts from the processor's
    // settings.
    processor.getSettings().midiClickNote.store (60);
    button->onRightClick();
    MetronomeVolumePopup* popup = nullptr;
    juce::CallOutBox* callOut = nullptr;

    // The call-out is a child of the editor, so the search goes two levels down: the box, then its
    // content.
    for (auto* c : editor->getChildren())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (c))
            for (auto* inner : box->getChildren())
                if (auto* p = dynamic_cast<MetronomeVolumePopup*> (inner))
                    popup = p, callOut = box;

    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->midiClick.note, 60);
    // The first argument picks the note (0) or the channel (1), the second is a signed step: 60 +
    // 2 = 62 and 16 - 3 = 13.
    popup->stepMidiClick (0, 2);
    popup->stepMidiClick (1, -3);
    popup->setVolume (0.5f);
    EXPECT_EQ (processor.getSettings().midiClickNote.load(), 62);
    EXPECT_EQ (processor.getSettings().midiClickCh.load(), 13);
    EXPECT_FLOAT_EQ (processor.getSettings().metroVol.load(), 0.5f);

    callOut->dismiss();
    // Dismissing only posts a message, so the loop runs briefly to let the box close while the
    // editor still exists.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

TEST_F (EditorMetronome, ATypedTempoReachesTheProcessor)
{
    BpmDisplay* display = nullptr;

    for (auto* c : editor->getHeader().getChildren())
        if (auto* d = dynamic_cast<BpmDisplay*> (c))
            display = d;

    ASSERT_NE (display, nullptr);
    EXPECT_TRUE (display->hostDriven); // not a standalone build
    display->onTempoChange (133.5);
    EXPECT_DOUBLE_EQ (processor.getSettings().tempoBpm.load(), 133.5);
}

// Checks the words that paint writes, not pixels. Each case names texts that must appear and one
// that must not: volume 0.004 reads MUTED instead of a percentage, and sound 2 drops the "(pick"
// hint because MIDI is already chosen.
TEST_F (MetronomePopupFixture, ThePopUpWritesItsTitlesStateAndHintsForEachSound)
{
    const struct
    {
        float volume;
        int sound;
        std::vector<juce::String> texts;
        juce::String absent;
    } cases[] = {
        { 1.0f,
          0,
          { "METRONOME", "100%", "CLICK", "TONE", "MIDI", "MIDI NOTE  (pick MIDI above)", "Note", "Ch",
            "Beat 1 plays a fifth higher, louder", "Plays through your synth, like your notes",
            "drag  -  double-click for 100%" },
          "no audio" },
        { 2.0f, 1, { "200%" }, "MUTED" },
        { 0.004f, 0, { "MUTED" }, "no audio" },
        { 1.0f, 2, { "no audio", "MIDI NOTE" }, "(pick" },
    };

    for (const auto& c : cases)
    {
        make (c.volume, c.sound, { 16, 69 });
        juce::Image image (juce::Image::ARGB, popup->getWidth(), popup->getHeight(), true);
        testsupport::GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            popup->paint (g);
        }

        for (const auto& text : c.texts)
            EXPECT_TRUE (recorder.wrote (text)) << text << " at volume " << c.volume << ", sound " << c.sound;

        EXPECT_FALSE (recorder.wrote (c.absent)) << c.absent << " at volume " << c.volume << ", sound " << c.sound;
    }
}
