#pragma once

#include "model/notes/types/NoteData.h"
#include "ui/editor/files/UndoStepExtras.h"
#include "ui/editor/header/OutputModePill.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/roll/canvas/PianoRollEditorHost.h"
#include "ui/roll/paint/NativePlayheadOccluder.h"

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The status line near the bottom of the roll: a hint pill at its lower left (an optional icon and a text
    whose "|"-separated parts show as a bold title and as many parts as fit), or, with the glyph U+266B, a
    two-line readout card of chord and key centred under the window. The editor asks for what to show with
    setStatus or clearStatus and calls tick on each timer tick; the bar fades in and out by itself. It takes
    no clicks, and tells the roll where it covers the playhead.
*/
class VelmoraAudioProcessorEditor::StatusBar
    : public juce::Component
    , public NativePlayheadOccluder
{
public:
    StatusBar() { setInterceptsMouseClicks (false, false); }

    /** The readout mode's glyph (beamed eighth notes). */
    static juce::String readoutGlyph() { return juce::String::charToString ((juce::juce_wchar) 0x266B); }

    /** Asks for a glyph, a text and an icon; shows them at once at full opacity when they differ from what is
        shown, else only keeps them as the request.
    */
    void setStatus (const juce::String& newGlyph, const juce::String& newText, const juce::Image& newIcon);

    /** Drops the request; what is shown fades out on the following ticks. */
    void clearStatus();

    /** One timer tick: eases the hover level, fades toward the request. */
    void tick();

    /** The opacity the card or pill is drawn at: readout mode opacity x (0.5 + 0.5 x hover level). */
    float getEffectiveOpacity() const noexcept;

    void paint (juce::Graphics&) override;

    juce::Rectangle<float> getOccludedArea() const override { return shownArea; }
    std::uint64_t getContentHash() const override;
    int getPaintCount() const override { return paintCount; }

    juce::String glyph, text;
    juce::Image icon;
    juce::String requestedGlyph, requestedText;
    juce::Image requestedIcon;
    /** While the window report's notice covers the roll's message: the line's glyph and text as they would be
        without it.
    */
    juce::String lineUnderReportNotice;
    float opacity = 0.0f;
    bool hoverTarget = false;
    float hoverLevel = 0.0f;
    float centreX = -1.0f; ///< where the readout is centred; below 0 means the bar's middle
    float cardWidth = 0.0f;
    juce::Rectangle<float> shownArea;
    int fittedParts = 0;
    int paintCount = 0;

private:
    void paintReadout (juce::Graphics&, float e);
    void paintHint (juce::Graphics&, float e);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatusBar)
};

/** Keeps a detached plug-in window from covering the editor while the mouse is over it: lowers the window
    behind the editor on entry (unless it is pinned on top or a modal component is active) and raises it again
    on exit. Registered on the editor with events from every nested child.
*/
class VelmoraAudioProcessorEditor::SmartZOrderListener : public juce::MouseListener
{
public:
    explicit SmartZOrderListener (VelmoraAudioProcessorEditor& ownerEditor)
        : owner (&ownerEditor)
    {
    }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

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
    void onRequestEditorLayout() override;
    bool forwardKeyToEditor (const juce::KeyPress& key) override;
    void applyUiScale (int oldPercent, int newPercent) override;
    void onTogglePluginWindow() override;
    void onToggleFullscreen() override;
    bool isFullscreen() override;
    void onShowPlaylist() override;
    void onShowMidiSettings() override;
    void onShowTrackpad() override;
    processor::EditorSide* getVisualiserProcessor() override; ///< VelmoraAudioProcessorEditorScope.cpp

    void onOpenScrivetFile (const juce::File& file) override;
    void onSaveScrivet() override;
    void onSaveScrivetAs() override;
    void onExportMidi (int choice) override;
    void onExportAudio() override;
    juce::String getExportEstimate() override;

    std::uint64_t getArrangementHistoryStamp (bool redo) override;
    void stepArrangementHistory (bool redo) override;
    void onArrangementChanged() override;
    void noteSequenceStepped (std::uint64_t serial, bool redo) override { stepExtras.stepped (serial, redo); }
    void onSelectPattern (int patternId) override;
    bool onSelectPatternSlot (int slot) override;

    void onTogglePlayback (double beat) override;
    void onPlaybackScopeChanged (bool timeline) override;
    bool onStartPreview (const std::vector<NoteData>& notes, double startBeat, double lengthBeats) override;
    void onStopPreview() override;
    bool isPreviewPlaying() override;
    bool startToolAudition (const std::vector<NoteData>& notes, double startBeat, double lengthBeats) override;
    void updateToolAudition (const std::vector<NoteData>& notes, double startBeat, double lengthBeats) override;
    bool isToolAuditionRunning() override;
    void stopToolAudition() override;

    juce::var onRecipeApiCall (const juce::String& call, const juce::var& args) override;
    juce::StringArray getRackMacroNames() override;
    void onAddMacroLane (int index) override;

    /** What the roll's undo and redo of a note store's step also undo and redo (an import's tempo). */
    UndoStepExtras stepExtras;

private:
    VelmoraAudioProcessorEditor& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RollLink)
};

} // namespace velmora::ui
