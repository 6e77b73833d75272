#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The small self-drawn buttons of the window's header.

    A header button knows nothing of the processor or the editor: the editor builds it, assigns its
    callbacks, writes its public state fields and repaints it when one changes. An empty callback is not
    called and an empty query reads as false. These are the bare frames: they draw nothing yet and
    ignore the mouse.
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

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderButtonFrame)
};

/** Opens the File menu. */
class FileButton : public HeaderButtonFrame
{
public:
    FileButton()
        : HeaderButtonFrame ("File menu")
    {
    }
    juce::String label { "FILE" };
};

/** Undo or redo; the two are drawn as one split pill. */
class UndoRedoButton : public HeaderButtonFrame
{
public:
    UndoRedoButton() = default;
    bool isRedo = false;
    bool enabled = true;
    int segment = 0; ///< 0 whole shape, 1 left piece, 2 right piece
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
};

/** Opens the preferences. */
class SettingsButton : public HeaderButtonFrame
{
public:
    SettingsButton()
        : HeaderButtonFrame ("Preferences")
    {
    }
};

/** Toggles full screen (standalone application only). */
class FullscreenButton : public HeaderButtonFrame
{
public:
    FullscreenButton()
        : HeaderButtonFrame ("Fullscreen (F11)")
    {
    }
    std::function<bool()> isFullscreen;
};

/** Shows or hides the mixer panel; the right piece of the navigation pair. */
class MixerNavButton : public HeaderButtonFrame
{
public:
    MixerNavButton()
        : HeaderButtonFrame ("Mixer")
    {
    }
    int segment = 0;
    std::function<bool()> isActive;
};

/** Shows or hides the playlist; the left piece of the navigation pair. */
class PlaylistNavButton : public HeaderButtonFrame
{
public:
    PlaylistNavButton()
        : HeaderButtonFrame ("Playlist")
    {
    }
    int segment = 0;
    std::function<bool()> isActive;
};

/** Follow playback; followMode 0 is off, 1 to 3 the mode the editor chose. */
class FollowButton : public HeaderButtonFrame
{
public:
    FollowButton()
        : HeaderButtonFrame ("Follow playback")
    {
    }
    int followMode = 0;
};

/** Reveal mode: highlights the notes that sound during playback. */
class RevealButton : public HeaderButtonFrame
{
public:
    RevealButton()
        : HeaderButtonFrame (
            juce::String::fromUTF8 ("Reveal mode \xe2\x80\x94 highlights active notes during playback"))
    {
    }
    bool revealOn = false;
};

/** Play / Pause of the transport group. */
class PlayButton : public HeaderButtonFrame
{
public:
    PlayButton()
        : HeaderButtonFrame ("Play / Pause")
    {
    }
    bool playing = false;
};

/** Arms MIDI recording; pulses while it records. */
class RecordButton : public HeaderButtonFrame
{
public:
    RecordButton() = default;
    bool armed = false;
    bool recording = false;
    float pulsePhase = 0.0f;
    bool hoverAtPaint = false;
};

/** Voice input on or off. */
class MicButton : public HeaderButtonFrame
{
public:
    MicButton() = default;
    bool voiceOn = false;
    bool recordTakesOnPlay = false;
};

/** Mutes or unmutes the audio output. */
class SoundButton : public HeaderButtonFrame
{
public:
    SoundButton()
        : HeaderButtonFrame ("Toggle audio output")
    {
    }
    bool soundOn = true;
    bool sounding = false;
};

/** Loop on or off. */
class LoopButton : public HeaderButtonFrame
{
public:
    LoopButton() = default;
    bool loopOn = false;
    bool rangeMark = false;
    bool hostLoopInCharge = false;
};

/** The metronome switch; flashes on beats. */
class MetronomeButton : public HeaderButtonFrame
{
public:
    MetronomeButton() = default;
    bool isOn = false;
    double lastBeatMs = -1.0e9;
    bool lastBeatIsDownbeat = false;
};
