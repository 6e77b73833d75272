#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The small self-drawn buttons of the window's header.

    A header button knows nothing of the processor or the editor: the editor builds it, assigns its
    callbacks, writes its public state fields and repaints it when one changes. An empty callback is not
    called and an empty query reads as false. Colours come from the current theme when a button paints;
    sizes are the layout's, in logical units (the editor's transform applies the UI scale).

    Face buttons (File, Undo and Redo, the page switch, Settings, Fullscreen, Playlist and Mixer, Follow and
    Reveal) paint a notched face of their own; the transport buttons (Play, Record, Mic, Sound, Loop) draw
    only a glyph on the transport group that the editor paints behind them.
*/
class HeaderButtonFrame
    : public juce::Component
    , public juce::SettableTooltipClient
{
public:
    explicit HeaderButtonFrame (const juce::String& defaultTooltip = {})
    {
        setTooltip (defaultTooltip);
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    std::function<void()> onClick, onRightClick;

    /** Drawn without a backdrop of its own inside the transport group (set by the layout). */
    bool grouped = false;

    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }

    /** True when a release lies inside: 0 <= x < width and 0 <= y < height, in whole pixels. */
    bool isReleaseInside (const juce::MouseEvent& e) const noexcept
    {
        const auto p = e.getPosition();
        return p.x >= 0 && p.y >= 0 && p.x < getWidth() && p.y < getHeight();
    }

    /** The pointer is over the button (read when it paints). */
    bool isHovered() const { return isMouseOver (false); }

protected:
    static void call (const std::function<void()>& f)
    {
        if (f != nullptr)
            f();
    }

    static bool ask (const std::function<bool()>& f) { return f != nullptr && f(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderButtonFrame)
};

/** Opens the File menu; acts on the press, with any button. */
class FileButton : public HeaderButtonFrame
{
public:
    FileButton()
        : HeaderButtonFrame ("File menu")
    {
    }
    juce::String label { "FILE" };

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override { repaint(); }
};

/** Undo or redo; the two are drawn as one split pill. Acts on a release inside while enabled. */
class UndoRedoButton : public HeaderButtonFrame
{
public:
    UndoRedoButton() = default;
    bool isRedo = false;
    bool enabled = true;
    int segment = 0; ///< 0 whole shape, 1 left piece, 2 right piece

    /** The 24-unit grid of the arrow in pixels (g = min (w1, h1) x 0.62 / 24). */
    juce::Rectangle<float> getGlyphArea() const noexcept;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override { repaint(); }
    void mouseUp (const juce::MouseEvent&) override;
};

/** The page switch: shows the sound's name on the Piano Roll page and "Piano Roll" on the Sound page. */
class SynthTabButton : public HeaderButtonFrame
{
public:
    SynthTabButton()
        : HeaderButtonFrame ("Switch between the Piano Roll and the Sound page")
    {
    }
    juce::String label { "SOUND" };

    /** Stores the label and repaints. */
    void setLabel (const juce::String& text)
    {
        label = text;
        repaint();
    }

    /** Where the label is drawn: (6, 0, max (w - 12, 0), h). */
    juce::Rectangle<float> getLabelArea() const noexcept;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
};

/** Opens the preferences; acts on the press, with any button. */
class SettingsButton : public HeaderButtonFrame
{
public:
    SettingsButton()
        : HeaderButtonFrame ("Preferences")
    {
    }

    /** The gear's 24-unit grid in pixels (u = min (w1, h1) x 0.58 / 24). */
    juce::Rectangle<float> getGlyphArea() const noexcept;

    /** The gear's outline on the 24-unit grid: twelve arcs of radius 2.34. */
    static juce::Path makeGearOutline();

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override { repaint(); }
};

/** Toggles full screen (standalone application only); acts on the press. */
class FullscreenButton : public HeaderButtonFrame
{
public:
    FullscreenButton()
        : HeaderButtonFrame ("Fullscreen (F11)")
    {
    }
    std::function<bool()> isFullscreen;

    /** The glyph's square: side 0.54 x min (w1, h1), centred. */
    juce::Rectangle<float> getGlyphArea() const noexcept;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override { call (onClick); }
    void mouseEnter (const juce::MouseEvent&) override;
};

/** Shows or hides the mixer panel; the right piece of the navigation pair. Acts on a release inside. */
class MixerNavButton : public HeaderButtonFrame
{
public:
    MixerNavButton()
        : HeaderButtonFrame ("Mixer")
    {
    }
    int segment = 0;
    std::function<bool()> isActive;

    /** The three faders' square: side round (0.56 x min (w1, h1)), centred. */
    juce::Rectangle<int> getGlyphArea() const noexcept;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent& e) override
    {
        if (isReleaseInside (e))
            call (onClick);
    }
};

/** Shows or hides the playlist; the left piece of the navigation pair. Acts on a release inside. */
class PlaylistNavButton : public HeaderButtonFrame
{
public:
    PlaylistNavButton()
        : HeaderButtonFrame ("Playlist")
    {
    }
    int segment = 0;
    std::function<bool()> isActive;

    /** The clips' square: side 0.62 x min (w1, h1), centred. */
    juce::Rectangle<float> getGlyphArea() const noexcept;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent& e) override
    {
        if (isReleaseInside (e))
            call (onClick);
    }
};

/** Follow playback; followMode 0 is off, 1 to 3 the mode the editor chose. Left piece of a pair. */
class FollowButton : public HeaderButtonFrame
{
public:
    FollowButton()
        : HeaderButtonFrame ("Follow playback")
    {
    }
    int followMode = 0;

    /** The glyph's square: side min (h - 8, 16), centred. */
    juce::Rectangle<float> getGlyphArea() const noexcept;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override { repaint(); }
};

/** Reveal mode: highlights the notes that sound during playback. Right piece of a pair. */
class RevealButton : public HeaderButtonFrame
{
public:
    RevealButton()
        : HeaderButtonFrame (
            juce::String::fromUTF8 ("Reveal mode \xe2\x80\x94 highlights active notes during playback"))
    {
    }
    bool revealOn = false;

    /** The glyph's square: side min (h - 8, 16), centred. */
    juce::Rectangle<float> getGlyphArea() const noexcept;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override { repaint(); }
};

/** Strokes a 24-unit icon scaled by size / 24 and centred in the area, clipped to the area's left or right half. */
void drawHalfClippedIcon (juce::Graphics& g, const juce::Path& iconPath, juce::Rectangle<float> area, float size,
                          juce::Colour colour, bool leftHalf);

//==============================================================================
// Transport glyph buttons

/** Play / Pause of the transport group. Acts on a release inside. */
class PlayButton : public HeaderButtonFrame
{
public:
    PlayButton()
        : HeaderButtonFrame ("Play / Pause")
    {
    }
    bool playing = false;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent& e) override
    {
        if (isReleaseInside (e))
            call (onClick);
    }
};

/** Arms MIDI recording; pulses while it records. A release inside clicks (right button: onRightClick). */
class RecordButton : public HeaderButtonFrame
{
public:
    RecordButton() = default;
    bool armed = false;
    bool recording = false;
    float pulsePhase = 0.0f;
    bool hoverAtPaint = false;

    /** The dot's diameter: min (14, min (w2, h2) - 8). */
    float getDotDiameter() const noexcept;

    /** The halo's radius and alpha (0..1) at the current phase. */
    float getHaloRadius() const noexcept;
    float getHaloAlpha() const noexcept;

    /** The editor timer's step: the button mirrors the arm and whether recording runs, and follows the mouse;
        while recording the pulse grows by 0.25 radians a tick (wrapping past two pi). Repaints on any change. */
    void followRecorder (bool armedNow, bool recordingNow, bool hoveredNow);
    bool hoverSeen = false;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;
};

/** Voice input on or off. A release inside clicks (right button: onRightClick). */
class MicButton : public HeaderButtonFrame
{
public:
    MicButton() = default;
    bool voiceOn = false;
    bool recordTakesOnPlay = false;

    /** The microphone's colour for the current state and hover. */
    juce::Colour getGlyphColour (bool hovered) const;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;
};

/** Mutes or unmutes the audio output. Acts on a release inside. */
class SoundButton : public HeaderButtonFrame
{
public:
    SoundButton()
        : HeaderButtonFrame ("Toggle audio output")
    {
    }
    bool soundOn = true;
    bool sounding = false;

    /** The level rule of `sounding`: on above 0.004, off at 0.0008 or less, else unchanged. */
    static bool nextSounding (bool wasSounding, float level) noexcept
    {
        if (level > 0.004f)
            return true;

        return level <= 0.0008f ? false : wasSounding;
    }

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent& e) override
    {
        if (isReleaseInside (e))
            call (onClick);
    }
};

/** Loop on or off; acts on the press. */
class LoopButton : public HeaderButtonFrame
{
public:
    LoopButton() = default;
    bool loopOn = false;
    bool rangeMark = false;
    bool hostLoopInCharge = false;

    /** The amber range dot's square at the top right: (w2 - 5, 2, 5, 5). */
    juce::Rectangle<float> getRangeMarkArea() const noexcept;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override { call (onClick); }
};

/** The metronome switch; flashes on beats. A release inside clicks (right button: onRightClick). */
class MetronomeButton : public HeaderButtonFrame
{
public:
    MetronomeButton() = default;
    bool isOn = false;
    double lastBeatMs = -1.0e9;
    bool lastBeatIsDownbeat = false;

    /** The clock the flash is measured with (milliseconds, high resolution); replaceable for tests. */
    std::function<double()> nowMs;

    /** Alpha (0..1) of the beat flash at a time: fades from 0.55 (beat 1) or 0.28 over 180 ms, 0 when off. */
    float getFlashAlpha (double atMs) const noexcept;

    /** The metronome glyph: three closed shapes in a 22 x 15 box. */
    static juce::Path makeGlyph();

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;
};

} // namespace velmora::ui
