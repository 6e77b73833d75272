#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The metronome's pop-up, shown in a call-out box by a right-click on the metronome button. The upper
    section picks the click's sound ("CLICK", "TONE" or "MIDI") and its volume (0..2, 1 is 100 %); the lower
    one the MIDI click's note and channel. It keeps its own copy of what it shows and reports every change at
    once through its callbacks.
*/
class MetronomeVolumePopup : public juce::Component
{
public:
    /** The MIDI click's channel (1..16) and note (0..120). */
    struct MidiClick
    {
        int channel = 16;
        int note = 69;
    };

    MetronomeVolumePopup (float initialVolume, int initialSound, MidiClick initialMidiClick);

    static constexpr float upperHeight = 76.0f;
    static constexpr float lowerHeight = 72.0f;
    static constexpr int minNote = 0, maxNote = 120, minChannel = 1, maxChannel = 16;

    std::function<void (float)> onVolumeChange;
    std::function<void (int)> onSoundChange;
    int sound = 0; ///< 0 "CLICK", 1 "TONE", 2 "MIDI"
    MidiClick midiClick;
    std::function<void (const MidiClick&)> onMidiClickChange;
    float volume = 1.0f;

    /** Steps the note (which 0) or the channel (which 1) by delta, within their limits, and reports it. */
    void stepMidiClick (int which, int delta);

    /** Sets the volume from the mouse's x over the volume track. */
    void setVolumeFromX (const juce::MouseEvent&);

    /** Sets the volume, limited to 0..2, and reports it. */
    void setVolume (float value);

    /** The volume track: (2, 42, width - 4, 6). */
    juce::Rectangle<float> getVolumeTrack() const noexcept;

    /** Areas of the last paint: the steppers' minus, value and plus areas (note, then channel) and the chips. */
    struct Areas
    {
        juce::Rectangle<float> noteMinus, noteValue, notePlus, channelMinus, channelValue, channelPlus;
        std::array<juce::Rectangle<float>, 3> chips;
    };

    /** The areas for the current size (the same the paint stores). */
    Areas computeAreas() const noexcept;
    const Areas& getAreas() const noexcept { return areas; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMove (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void paint (juce::Graphics&) override;

private:
    void paintStepper (juce::Graphics&, juce::Rectangle<float> minus, juce::Rectangle<float> value,
                       juce::Rectangle<float> plus, const juce::String& text);
    bool hovering (juce::Rectangle<float> r) const;

    Areas areas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetronomeVolumePopup)
};

/** The look of the editor's call-out boxes (the tap tempo pad, the metronome pop-up): a dark gradient filled
    outline with a 1-pixel border, and a border size of 9.
*/
class GlassCallOutLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override;
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override;
};

/** A new GlassCallOutLookAndFeel, owned by the caller. */
std::unique_ptr<GlassCallOutLookAndFeel> makeGlassCallOutLookAndFeel();

} // namespace velmora::ui
