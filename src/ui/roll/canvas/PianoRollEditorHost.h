#pragma once

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/PianoRollEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

/**
    What the piano roll asks of its owner: the window around it, the document, the arrangement, the
    preview transport and the panels that live outside the canvas.

    The main editor implements it; a canvas without an owner asks a PianoRollEditor::NullHost. Every call
    is made on the message thread.
*/
class PianoRollEditor::Host
{
public:
    virtual ~Host() = default;

    //==============================================================================
    // The window around the canvas
    /** Where the editor's named anchor is; an empty rectangle when there is none. */
    virtual juce::Rectangle<int> getEditorAnchorBounds (const juce::String& anchorName) = 0;

    /** True once the editor has reached the named step. */
    virtual bool isEditorStepReached (const juce::String& stepName) = 0;

    /** True while the editor's named anchor is hidden. */
    virtual bool isEditorAnchorHidden (const juce::String& anchorName) = 0;

    /** True when the Sound page is ready to be shown. */
    virtual bool isSoundPageReady() = 0;

    /** True while one of the editor's own dialogs is open. */
    virtual bool isEditorDialogOpen() = 0;

    /** Where the editor shows its pitch-bend range control; an empty rectangle when it does not. */
    virtual juce::Rectangle<int> getBendRangeAnchorBounds() = 0;

    /** Places the editor's overlay over the given rectangle. */
    virtual void placeEditorOverlay (juce::Rectangle<int> area) = 0;

    /** Asks the editor for a new layout pass. */
    virtual void onRequestEditorLayout() = 0;

    /** Offers the editor a key the canvas did not use; true when the editor used it. */
    virtual bool forwardKeyToEditor (const juce::KeyPress& key) = 0;

    /** The user's UI scale went from oldPercent to newPercent (already stored): the owner applies it as its
        transform at once, with the window's new limits and a physical size grown by new / old.
    */
    virtual void applyUiScale (int /*oldPercent*/, int /*newPercent*/) {}

    virtual void onTogglePluginWindow() = 0;
    virtual void onToggleFullscreen() = 0;
    virtual bool isFullscreen() = 0;

    virtual void onShowPlaylist() = 0;
    virtual void onShowMidiSettings() = 0;
    virtual void onShowTrackpad() = 0;
    /** The processor side the visualiser windows read (its scope capture and transport); null: none opens. */
    virtual processor::EditorSide* getVisualiserProcessor() { return nullptr; }

    //==============================================================================
    // The document
    virtual void onOpenScrivetFile (const juce::File& file) = 0;
    virtual void onSaveScrivet() = 0;
    virtual void onSaveScrivetAs() = 0;

    /** Exports MIDI in the way chosen in the export menu. */
    virtual void onExportMidi (int choice) = 0;
    virtual void onExportAudio() = 0;

    /** A short text that estimates what an export would write; empty when there is nothing to say. */
    virtual juce::String getExportEstimate() = 0;

    //==============================================================================
    // The arrangement
    /** The stamp of the arrangement's next undo (or, with redo, redo) step; 0 when there is none. */
    virtual std::uint64_t getArrangementHistoryStamp (bool redo) = 0;

    /** Undoes (or, with redo, redoes) one step of the arrangement's history. */
    virtual void stepArrangementHistory (bool redo) = 0;

    /** Tells the owner that the canvas changed the arrangement. */
    virtual void onArrangementChanged() = 0;

    /** The canvas undid (or, with redo, redid) the step with that serial of the note store it shows: the owner
        undoes or redoes what it tied to that step beyond the store.
    */
    virtual void noteSequenceStepped (std::uint64_t /*serial*/, bool /*redo*/) {}

    virtual void onSelectPattern (int patternId) = 0;

    /** Selects the pattern in a numbered slot; false when the slot holds none. */
    virtual bool onSelectPatternSlot (int slot) = 0;

    //==============================================================================
    // Playback and previews
    /** Starts or stops playback from the given beat. */
    virtual void onTogglePlayback (double beat) = 0;

    /** The TIMELINE (true) or PATTERN side of the roll's switch was clicked: the owner switches what its
        playback covers when the click asks for a change.
    */
    virtual void onPlaybackScopeChanged (bool timeline) = 0;

    /** Plays the notes from startBeat for lengthBeats on the preview transport; false when it cannot. */
    virtual bool onStartPreview (const std::vector<NoteData>& notes, double startBeat, double lengthBeats) = 0;
    virtual void onStopPreview() = 0;
    virtual bool isPreviewPlaying() = 0;

    /** The extension tool panel's Hear loop: the notes looped from startBeat for lengthBeats in the tool-audition
        mode (false when it cannot start); new notes and span for the running loop; whether it still runs; stop.
    */
    virtual bool startToolAudition (const std::vector<NoteData>&, double, double) { return false; }
    virtual void updateToolAudition (const std::vector<NoteData>&, double, double) {}
    virtual bool isToolAuditionRunning() { return false; }
    virtual void stopToolAudition() {}

    //==============================================================================
    // Recipes and the rack
    /** Runs one call of the recipe interface and returns its result (void when unanswered). */
    virtual juce::var onRecipeApiCall (const juce::String& call, const juce::var& args) = 0;

    /** The names of the rack's macros, in order. */
    virtual juce::StringArray getRackMacroNames() = 0;

    /** Adds an automation lane for the rack macro at index. */
    virtual void onAddMacroLane (int index) = 0;
};

/** An owner that does nothing: every question gets an empty answer (false, 0, an empty rectangle, text,
    list or var) and every request is ignored.
*/
class PianoRollEditor::NullHost : public PianoRollEditor::Host
{
public:
    juce::Rectangle<int> getEditorAnchorBounds (const juce::String&) override { return {}; }
    bool isEditorStepReached (const juce::String&) override { return false; }
    bool isEditorAnchorHidden (const juce::String&) override { return false; }
    bool isSoundPageReady() override { return false; }
    bool isEditorDialogOpen() override { return false; }
    juce::Rectangle<int> getBendRangeAnchorBounds() override { return {}; }
    void placeEditorOverlay (juce::Rectangle<int>) override {}
    void onRequestEditorLayout() override {}
    bool forwardKeyToEditor (const juce::KeyPress&) override { return false; }
    void onTogglePluginWindow() override {}
    void onToggleFullscreen() override {}
    bool isFullscreen() override { return false; }
    void onShowPlaylist() override {}
    void onShowMidiSettings() override {}
    void onShowTrackpad() override {}

    void onOpenScrivetFile (const juce::File&) override {}
    void onSaveScrivet() override {}
    void onSaveScrivetAs() override {}
    void onExportMidi (int) override {}
    void onExportAudio() override {}
    juce::String getExportEstimate() override { return {}; }

    std::uint64_t getArrangementHistoryStamp (bool) override { return 0; }
    void stepArrangementHistory (bool) override {}
    void onArrangementChanged() override {}
    void onSelectPattern (int) override {}
    bool onSelectPatternSlot (int) override { return false; }

    void onTogglePlayback (double) override {}
    void onPlaybackScopeChanged (bool) override {}
    bool onStartPreview (const std::vector<NoteData>&, double, double) override { return false; }
    void onStopPreview() override {}
    bool isPreviewPlaying() override { return false; }

    juce::var onRecipeApiCall (const juce::String&, const juce::var&) override { return {}; }
    juce::StringArray getRackMacroNames() override { return {}; }
    void onAddMacroLane (int) override {}
};

} // namespace velmora::ui
