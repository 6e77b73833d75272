#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The MIDI Settings dialog that covers the window (output mode, bend ranges, inputs and outputs).

    It keeps copies of what it shows; the editor fills them in when it opens the dialog and on each refresh, and
    every change leaves through a callback the editor installed (the dialog never touches the processor or a
    port itself). A callback that is not installed is not called. It is drawn in logical units at the UI scale:
    the hit areas it records are logical, the areas its getters return are the component's pixels. Each paint
    records the area of every control it draws and empties the others, so a control not on screen cannot be hit.
    Message thread.
*/
class RoutingDialog
    : public juce::Component
    , public juce::Timer
{
public:
    RoutingDialog();
    ~RoutingDialog() override;

    //==============================================================================
    // Settings, copied in from the processor at each opening
    bool midiOutputEnabled = true, internalAudioEnabled = true;
    bool showBitwigSection = false, bitwigPerNote = false;
    int mpePitchBendRange = 48, mpeManagerBendRange = 2; ///< semitones
    bool mpeWheelEnabled = false, multiChannelOut = false, mpeKeepCh = false;
    int bendSetup = 0; ///< 0 every play, 1 once, 2 off
    int multiChLo = 1, multiChHi = 8;
    int midiOutputMode = 0; ///< 0 MPE (Polyphonic), 1 Pitch Wheel
    int monoBendRange = 12; ///< semitones

    //==============================================================================
    // Ports and status, filled by the editor's refresh
    juce::StringArray inputNames, enabledInputs, inputsInUse, outputPortNames;
    juce::Array<int> noteAgeMs, messageAgeMs; ///< parallel to inputNames; -1 none
    int newInputIndex = -1; ///< a device that just appeared, or -1
    juce::uint32 newInputTime = 0; ///< the millisecond counter when it appeared
    juce::String outputPortName; ///< empty: none, the host only
    bool outputPortFailed = false;
    int midiOutRate = 0; ///< 0 off, 32, 64, 128 or 256
    bool passthrough = false, echoBlocked = false;
    int playOffsetMs = 0; ///< -250..250
    bool showHostSection = false, midiInIgnoreHost = false, hostSuspended = false, liveThroughEngine = false;

    //==============================================================================
    // View state
    int activeTab = 0; ///< 0 MPE & PITCH, 1 MIDI IN, 2 MIDI OUT
    float contentHeight = 0.0f; ///< logical; the tallest content shown so far, never shrinks
    float scrollOffset = 0.0f; ///< logical
    bool scrollable = false;
    int firstVisibleInput = 0, visibleInputRows = 0;
    bool advancedOpen = false;
    int editKind = -1; ///< the value entry card's EntryKind; -1 closed
    juce::String editText; ///< what is typed into the card

    //==============================================================================
    std::function<void (const juce::String& name, bool enable)> onInputToggled;
    std::function<void (const juce::String& name)> onOutputPortChosen; ///< empty name: "None - host only"
    /** The port menu's answer for the port names it listed: 0 nothing; 1 "None - host only" (an empty name); 2 on
        the listed port result - 2, an empty name past the list. Tells onOutputPortChosen, then repaints.
    */
    void choosePortFromMenu (int result, const juce::StringArray& listedNames);
    /** The port box's menu: "None - host only", then the listed output ports; the chosen one ticked. */
    juce::PopupMenu buildPortMenu() const;
    std::function<void (bool on)> onPassthroughChanged;
    std::function<void (int rate)> onThinRateChanged;
    std::function<void (int milliseconds)> onPlaybackOffsetChanged;
    std::function<void (bool on)> onLiveKeysChanged;
    std::function<void()> onHostInputToggled; ///< after the dialog flipped midiInIgnoreHost
    std::function<void (int rule)> onBaseNoteChosen; ///< 0 first point, 1 last point, 2 middle
    std::function<void()> onSettingsChanged; ///< the handler reads every setting back
    std::function<void (bool on)> onPerNoteBendsChanged;
    std::function<void (int tab)> onTabChanged;
    std::function<void()> onClose;
    std::function<void()> onRefresh;

    //==============================================================================
    /** Where the controls were drawn by the last paint, in logical units; empty when not drawn. */
    using Area = juce::Rectangle<float>;
    struct HitAreas
    {
        Area panel, close, done;
        std::array<Area, 3> tabs;
        std::array<Area, 6> toggles; ///< MIDI Output, Internal Audio, DAW input, Passthrough, Per-note, live keys
        std::array<Area, 4> inputRows;
        Area inputList, portBox;
        std::array<Area, 5> thinning;
        Area offsetMinus, offsetPlus, offsetValue;
        std::array<Area, 2> modes;
        std::array<Area, 3> baseNotes;
        std::array<std::array<Area, 5>, 3> chips; ///< per-note, global, pitch wheel
        Area wheelSwitch, multiSwitch;
        std::array<Area, 4> channelSteps; ///< first -, first +, last -, last +
        std::array<Area, 2> guitarPills;
        Area advancedHeader;
        std::array<Area, 3> setupPills;
        Area card, cardApply, cardCancel;
    };

    enum class ToggleRow
    {
        midiOutput = 0,
        internalAudio,
        dawInput,
        passthrough,
        perNoteBends,
        liveKeys
    };

    enum class ChipRow
    {
        perNote = 0,
        global,
        pitchWheel
    };

    const HitAreas& getHitAreas() const noexcept { return hit; }
    /** The texts the last paint drew, in drawing order. */
    const juce::StringArray& getPaintedTexts() const noexcept { return paintedTexts; }
    /** The panel in the component's pixels. */
    Area getPanelArea() const { return hit.panel; }
    /** Around the chips of the current bend-range row (component pixels); empty off the MPE & PITCH tab. */
    Area getBendRangeArea() const;

    static constexpr std::array<int, 5> thinningRates { 0, 32, 64, 128, 256 };

    //==============================================================================
    // The value entry card, for a range the chips do not offer and the playback offset
    enum EntryKind
    {
        pitchWheelEntry = 0,
        perNoteEntry,
        globalEntry,
        offsetEntry
    };

    /** Opens the card for a kind (EntryKind) with the stored value as its text (the offset 0 as an empty text),
        takes the keyboard focus and repaints. */
    void openRangeEdit (int kind);
    /** Closes the card, changing nothing. */
    void cancelEdit();
    /** Stores the typed value (a range only when it is above 0, at most 96; the offset clamped into -250..250, an
        empty text 0) through its callback, then closes the card. */
    void commitEdit();

    //==============================================================================
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void timerCallback() override;

private:
    /** The running state of one paint: the content column and the mouse, all logical. */
    struct Column
    {
        juce::Graphics& g;
        float x, width, y;
        juce::Point<float> mouse;
        juce::Colour accent;
        bool firstHeader = true;

        bool hovered (Area r) const { return r.contains (mouse); }
    };

    void text (juce::Graphics& g, const juce::String& s, Area r, juce::Justification j);
    void fittedText (juce::Graphics& g, const juce::String& s, Area r, juce::Justification j, int lines);

    void drawTabs (Column& c);
    void drawDone (Column& c, Area panel);
    void drawSectionHeader (Column& c, const juce::String& title);
    void drawToggleRow (Column& c, ToggleRow row, const juce::String& title, const juce::String& subtitle, bool on);

    void paintMpeTab (Column& c);
    void drawRangeChips (Column& c, float x, float y, ChipRow row);
    void drawMpeSection (Column& c);
    void drawPills (Column& c, float x, const juce::StringArray& labels, int selected, Area* areas);
    bool clickMpeTab (juce::Point<float> p);

    void paintInputTab (Column& c);
    void paintOutputTab (Column& c);
    bool clickPortTabs (juce::Point<float> p, const juce::ModifierKeys& mods);
    void showPortMenu();
    juce::String inputStatus (int index, juce::Colour& colour, bool& glow, juce::Colour accent) const;

    void paintEntryCard (Column& c);
    void clickEntryCard (juce::Point<float> p);
    void entryCardKey (const juce::KeyPress& key);

    bool overPointingControl (juce::Point<float> p) const;
    void settingsChanged();

    HitAreas hit;
    juce::StringArray paintedTexts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoutingDialog)
};

} // namespace velmora::ui
