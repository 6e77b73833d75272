#pragma once

#include "VelmoraAudioProcessorEditor.h"
#include "pianoroll/PianoRollEditorHost.h"

#include <functional>

/**
    The click target over the output-mode pill's first-run call-out. It has no look of its own; the
    editor gives it a rectangle and shows it only while that rectangle is not empty.
*/
class VelmoraAudioProcessorEditor::PillCalloutHit : public juce::Component
{
public:
    explicit PillCalloutHit (VelmoraAudioProcessorEditor& ownerEditor)
        : owner (&ownerEditor)
    {
    }

    VelmoraAudioProcessorEditor* owner = nullptr;
    juce::Rectangle<float> dismissArea;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PillCalloutHit)
};

/**
    The header pill that shows the MIDI output mode and its bend range. The editor writes its fields
    from the processor's output settings; the layout sizes it from getLabelText().
*/
class VelmoraAudioProcessorEditor::OutputModePill : public juce::Component
{
public:
    OutputModePill() { setMouseCursor (juce::MouseCursor::PointingHandCursor); }

    /** The full text: "PW: 12st", "MULTI 1-8: 48st", "PW: 2st   MPE: 48st" or "MPE: 48st". */
    juce::String getLabelText() const
    {
        const auto range = juce::String (bendRange) + "st";

        if (usePitchWheel)
            return "PW: " + range;

        if (multiChannel)
            return "MULTI " + juce::String (firstChannel) + "-" + juce::String (lastChannel) + ": " + range;

        if (masterBendRange > 0)
            return "PW: " + juce::String (masterBendRange) + "st   MPE: " + range;

        return "MPE: " + range;
    }

    /** The text of the compact pill: only the bend range. */
    juce::String getCompactText() const { return juce::String (bendRange) + "st"; }

    /** The text the pill shows now. */
    juce::String getShownText() const { return compact ? getCompactText() : getLabelText(); }

    bool usePitchWheel = false;
    int bendRange = 48;
    int masterBendRange = 2;
    bool multiChannel = false;
    int firstChannel = 1;
    int lastChannel = 8;
    std::function<void()> onClick;
    bool compact = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputModePill)
};

/**
    The status line near the bottom of the roll: hints and the chord readout. It takes no clicks. The
    editor places it and tells it the window's centre in its own coordinates.
*/
class VelmoraAudioProcessorEditor::StatusBar : public juce::Component
{
public:
    StatusBar() { setInterceptsMouseClicks (false, false); }

    juce::String glyph, text;
    juce::String requestedGlyph, requestedText;
    float opacity = 0.0f;
    bool hoverTarget = false;
    float hoverLevel = 0.0f;
    float centreX = -1.0f; ///< where the readout is centred; below 0 means the bar's middle
    float cardWidth = 0.0f;
    juce::Rectangle<float> shownArea;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatusBar)
};

/** A window-resizing handle: kind 0 the bottom-right corner, 1 the right edge, 2 the bottom edge. */
class VelmoraAudioProcessorEditor::WindowGrip : public juce::Component
{
public:
    WindowGrip (VelmoraAudioProcessorEditor& ownerEditor, int gripKind)
        : owner (&ownerEditor)
        , kind (gripKind)
    {
        setMouseCursor (kind == 0   ? juce::MouseCursor::BottomRightCornerResizeCursor
                        : kind == 1 ? juce::MouseCursor::LeftRightResizeCursor
                                    : juce::MouseCursor::UpDownResizeCursor);
    }

    VelmoraAudioProcessorEditor* owner = nullptr;
    const int kind;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowGrip)
};

/** Watches the pointer over the window and its children to keep floating windows in a sensible order.
    Registered on the editor with events from every nested child; it takes no action yet.
*/
class VelmoraAudioProcessorEditor::SmartZOrderListener : public juce::MouseListener
{
public:
    explicit SmartZOrderListener (VelmoraAudioProcessorEditor& ownerEditor)
        : owner (&ownerEditor)
    {
    }

    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}

    VelmoraAudioProcessorEditor* owner = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmartZOrderListener)
};

/** The editor's side of the roll's PianoRollEditor::Host. The document commands go to the editor's own
    commands; what the window does not offer yet answers as an owner without it would (false, 0 or empty)
    and ignores requests.
*/
class VelmoraAudioProcessorEditor::RollLink final : public PianoRollEditor::Host
{
public:
    explicit RollLink (VelmoraAudioProcessorEditor& ownerEditor) noexcept
        : owner (ownerEditor)
    {
    }

    juce::Rectangle<int> getEditorAnchorBounds (const juce::String& anchorName) override;
    bool isEditorStepReached (const juce::String& stepName) override;
    bool isEditorAnchorHidden (const juce::String& anchorName) override;
    bool isSoundPageReady() override;
    bool isEditorDialogOpen() override;
    juce::Rectangle<int> getBendRangeAnchorBounds() override;
    void placeEditorOverlay (juce::Rectangle<int> area) override;
    void requestEditorLayout() override;
    bool forwardKeyToEditor (const juce::KeyPress& key) override;
    void togglePluginWindow() override;
    void toggleFullscreen() override;
    bool isFullscreen() override;
    void showPlaylist() override;
    void showMidiSettings() override;
    void showTrackpad() override;

    void openScrivetFile (const juce::File& file) override;
    void saveScrivet() override;
    void saveScrivetAs() override;
    void exportMidi (int choice) override;
    void exportAudio() override;
    juce::String getExportEstimate() override;

    std::uint64_t getArrangementHistoryStamp (bool redo) override;
    void stepArrangementHistory (bool redo) override;
    void arrangementChanged() override;
    void selectPattern (int patternId) override;
    bool selectPatternSlot (int slot) override;

    void togglePlayback (double beat) override;
    void playbackScopeChanged (bool timeline) override;
    bool startPreview (const std::vector<NoteData>& notes, double startBeat, double lengthBeats) override;
    void stopPreview() override;
    bool isPreviewPlaying() override;

    juce::var callRecipeApi (const juce::String& call, const juce::var& args) override;
    juce::StringArray getRackMacroNames() override;
    void addMacroLane (int index) override;

private:
    VelmoraAudioProcessorEditor& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RollLink)
};
