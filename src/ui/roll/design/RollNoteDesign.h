#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "model/notes/types/NoteData.h"
#include "processor/plugin/state/ScrivetDesigns.h"

#include "ui/UiNamespace.h"

namespace velmora::model
{
class NoteSequence;
} // namespace velmora::model

namespace velmora::ui
{

struct RollContext;

/**
    The roll's one default look: what new notes and notes reset to the default get. Unset (designActive false)
    means the theme's own note look. It lives as long as the roll and is never saved.
*/
struct NoteDesign
{
    bool designActive = false;
    std::uint32_t designColourTop = 0xff22c55e, designColourBottom = 0xff16a34a;
    std::vector<ColourStop> designColourStops; ///< used with 3 or more stops
    bool designTwoColour = false;
    float designLineWidth = -1.0f;
    bool designPointColourOn = false;
    std::uint32_t designPointColour = 0xfffbbf24;
    int designExprColourMode = 0, designExprGradient = 0;
    std::vector<ColourStop> designExprStops;
    int designExprCCLane = -1;
    int designWidthSource = 0, designWidthCCLane = -1, designWidthRange = 0;
    bool designWidthInvert = false;
};

/** What the Note Design panel shows and edits. Its painter and press handler read and write it directly. */
struct NoteDesignPanelState
{
    bool designPanelOpen = false;
    int designNoteId = -1; ///< the design note; -1 none
    bool designBrushMode = false; ///< opened for the brush colour
    bool savedUseDefault = false; ///< designUseDefault to restore when brush mode closes
    int savedDesignTab = 0; ///< designTab to restore when brush mode closes

    int designTab = 0; ///< 0 Colour, 1 Shape; kept between openings
    bool designGradient = false;
    bool designEditingBottom = false;
    std::uint32_t designTopColour = 0xff22c55e, designBottomColour = 0xff16a34a;
    std::vector<ColourStop> designInnerStops; ///< sorted by position
    int selectedInnerStop = -1, draggedInnerStop = -1;
    float pickerHue = 0.0f, pickerSaturation = 0.0f, pickerBrightness = 1.0f;
    bool designUseDefault = false;
    int selectedExprStop = -1;

    // Pitch mapping of colour by expression (the Scrivet keeps these four)
    bool designPitchGlobal = false;
    double designRangeMinPitch = 0.0, designRangeMaxPitch = 127.0;
    bool designRangeInHz = false;

    std::vector<ScrivetDesign> savedDesigns;
    std::vector<ScrivetExprGradient> savedGradients;

    // The inline name entry of the two "+ Save" buttons
    static constexpr int maxNameLength = 20;
    bool namingDesign = false, namingGradient = false;
    juce::String designNameText, gradientNameText;

    // Drags
    bool draggingPicker = false, draggingHue = false, draggingLineWidth = false, draggingExprStop = false,
         draggingPanel = false;
    int designRangeHoverLine = 0; ///< the Global pitch range line a drag holds: 1 MIN, 2 MAX, 0 none

    float designScroll = 0.0f, designScrollMax = 0.0f;
    juce::Point<float> designPanelOffset;
};

/** Each target's colour fields as they were before the live preview, tied to the store they came from. */
struct DesignPreviewCapture
{
    struct Entry
    {
        int id = -1;
        bool customColours = false, designDefault = false;
        std::uint32_t colourTop = 0, colourBottom = 0;
        std::vector<ColourStop> colourStops;
    };

    std::vector<Entry> entries;
    NoteSequence* store = nullptr;
    std::uint64_t storeSerial = 0;
    int reloadCount = -1; ///< the store's whole-list replacement count when captured
    bool previewActive = false;
};

/**
    The Note Design panel's state and life cycle, the roll's default look and the note look services: opening
    on a note or for the brush colour, the live preview of the fill with its exact undo, Apply, Cancel, "Save
    as Default", saved designs and gradients (the Scrivet's "SavedDesigns" / "SavedExprGrads" through the
    processor link), giving new notes the default look or the look of the note being designed, and the live
    expression messages.

    Every note write goes through the store: one undo step per gesture, drag steps in one batch (one publish),
    then the working copy is refreshed. A target the store no longer holds is skipped. Message thread only.
*/
class RollNoteDesign
{
public:
    explicit RollNoteDesign (const RollContext& context);
    ~RollNoteDesign();

    NoteDesignPanelState& getState() noexcept { return state; }
    const NoteDesignPanelState& getState() const noexcept { return state; }

    /** The default look (5.233's noteDesign). */
    NoteDesign& getDefaultDesign() noexcept { return noteDesign; }
    const NoteDesign& getDefaultDesign() const noexcept { return noteDesign; }

    bool isPreviewActive() const noexcept { return capture.previewActive; }

    //==============================================================================
    // Opening, preview, Apply and Cancel
    /** Opens the panel on a note of the working copy (nothing when the id is not there). */
    void openNoteDesignPanel (int noteId);

    /** Opens the panel for the Brush tool's colour ("Brush Colour"): the colour button of the Brush tool's
        floating panel calls it.
    */
    void openBrushColourPicker();

    /** Cancel: reverts the preview and closes; brush mode gives back "Use the Default design" and the tab. */
    void closeNoteDesignPanel();

    /** Shows the edited fill on the targets, without an undo step, in one batch. */
    void previewNoteDesign();

    /** Puts the captured colours back when the store and its note list are still those of the capture. */
    void revertNoteDesignPreview();

    /** Apply: the brush colour in brush mode; else the fill to every target as one undo step. Closes. */
    void applyNoteDesign();

    /** The design note and every selected note, each once, in that order (none in brush mode). */
    std::vector<int> designTargets() const;

    /** The fill being edited as a colour list: top at 0, the inner stops, bottom at 1. */
    std::vector<ColourStop> getDesignColourStops() const;

    /** Clears the inner stops and their selection; a note with custom colours gives its colour stops between
        its top and bottom colours as the inner stops.
    */
    void loadDesignStopsFromNote (const NoteData& note);

    //==============================================================================
    // The picker
    /** The picker's colour, opaque. */
    std::uint32_t pickerColour() const noexcept;

    /** Sets the picker's hue, saturation and brightness from an ARGB colour. */
    void setPickerFromColour (std::uint32_t argb) noexcept;

    /** Stores the picker's colour where it belongs (an inner stop, the bottom or top colour, or the selected
        stop of the design note's expression gradient).
    */
    void applyNoteDesignColour();

    //==============================================================================
    // The default design
    /** "Use the Default design" pressed: one undo step, then leaves it or resets every target to it. */
    void toggleUseDefaultDesign();

    /** Turns "Use the Default design" off on the panel and the targets (no undo step of its own). */
    void leaveDefaultDesign();

    /** The default design takes the note's whole look. */
    void captureDefaultDesign (int noteId);

    /** "Save as Default": the design note's look with the edited fill becomes the default design. */
    void saveAsDefaultDesign();

    /** Stamps the time of the last "Save as Default" (shared by every roll; never 0). */
    static void markDefaultDesignUpdated() noexcept;
    static std::uint32_t getDefaultSavedAt() noexcept;

    /** True while the header button reads "Saved" (less than 1500 ms since "Save as Default"). */
    static bool isDefaultSavedLabelShown() noexcept;

    //==============================================================================
    // Saved designs and gradients
    void saveDesign();
    void loadSavedDesign (int index);
    void deleteSavedDesign (int index);
    void saveGradient();
    void applySavedGradient (int index);
    void deleteSavedGradient (int index);

    /** The key routing while a name is typed; true when the key was consumed (always while naming). */
    bool nameKeyPressed (const juce::KeyPress& key);

    /** Copies the saved lists from the processor, and back to it (nothing without a processor link). */
    void pullSavedLists();
    void pushSavedLists();

    /** The design note's own expression gradient, else the stops of the preset its index names (empty for an
        index outside the preset table).
    */
    std::vector<ColourStop> effectiveExprGradient() const;

    //==============================================================================
    // The Shape tab's WIDTH controls
    enum class WidthControl
    {
        fixed, ///< source 0
        byExpression, ///< velocity for the targets without a source; the others keep theirs
        invert, ///< the design note's invert toggled, given to every target
        source, ///< that source id (1..7)
        range ///< that range (0 Full, 1 Half, 2 Subtle)
    };

    /** One WIDTH press: one undo step; each target changes only the pressed property (a target left on the CC
        lane source without a lane gets the design note's lane, else the first lane). Nothing without a design note.
    */
    void applyWidthChange (WidthControl control, int value = 0);

    //==============================================================================
    // Note looks
    /** Gives the note the default design, or the theme's look without one; an output channel above 0 (the one
        the channel keys last gave in this store) goes to the note too.
    */
    void resetNoteDesign (int noteId, int outputChannel = 0);

    /** resetNoteDesign for every note of ids, in ascending order: one undo step and one publish (none when no
        look changed). Nothing for an empty set.
    */
    void resetDesignOfNotes (const std::set<int>& ids);

    /** The default design becomes the note's look. */
    void pickDesignFromNote (int noteId);

    /** A new note's look: the default (with the output channel as resetNoteDesign takes it), then the look of
        the note being designed when it differs from the default.
    */
    void applyActiveDesignToNote (int noteId, int outputChannel = 0);

    //==============================================================================
    // The press handler's panel actions (each skips a note the store no longer holds)
    /** flag = flag or the note is coloured by expression; false when it is not (nothing when it is gone). */
    void noteHasExprColour (int noteId, bool& flag) const;

    /** Clears colour by expression on the targets as one undo step (none when no target has it); the selected
        expression stop goes.
    */
    void resetExprColours();

    /** The theme's fill without a design being edited, else the design's two colours. */
    void currentDesignColours (std::uint32_t& top, std::uint32_t& bottom) const;

    /** A horizontal 0..1 gradient of a stop list (ends at 0 and 1, inner stops clamped to 0.001..0.999). */
    static juce::ColourGradient gradientFromStops (const std::vector<ColourStop>& stops);

    //==============================================================================
    // What the roll's theme gives
    /** The accent colour (the theme's note colours come from getThemeNoteColourStops and
        getThemeDesignColours).
    */
    static std::uint32_t themeAccent();

private:
    void capturePreview (NoteSequence& store, const std::vector<int>& targets);
    void writeFillTo (NoteSequence& store, const std::vector<int>& targets, bool undoStep) const;
    std::vector<ColourStop> designFillStops() const;
    void takeDefaultDesignFrom (const NoteData& note);
    void loadFillFromDefault();
    bool lookMatchesReference (const NoteData& source) const;
    void finishEdit();

    const RollContext& ctx;
    NoteDesignPanelState state;
    NoteDesign noteDesign;
    DesignPreviewCapture capture;
    std::shared_ptr<bool> alive { std::make_shared<bool> (true) }; ///< watched by the delayed repaint

    JUCE_DECLARE_NON_COPYABLE (RollNoteDesign)
};

} // namespace velmora::ui
