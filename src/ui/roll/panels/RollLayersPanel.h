#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollContext.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace velmora::model
{
class Arrangement;
class Pattern;
} // namespace velmora::model

namespace velmora::processor
{
class RollLayerSource;
} // namespace velmora::processor

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollHeaderStripPresses;
class RollHover;

/** One ghost note to draw: a copy of the note (in the roll's pattern beats), its colour, the name of the pattern or
    instance it comes from and that instance (null for a pattern).
*/
struct GhostNoteRecord
{
    NoteData note;
    std::uint32_t colour = 0;
    juce::String name;
    const void* instance = nullptr;
};

/** One FNV-1a step over the bits of a 64-bit word or of a double. */
std::uint64_t fnvMixWord (std::uint64_t hash, std::uint64_t word) noexcept;
std::uint64_t fnvMixDouble (std::uint64_t hash, double value) noexcept;

/** The pattern's own colour, else the ghost palette's entry at index modulo 8. */
std::uint32_t patternGhostColour (const model::Pattern& pattern, int index) noexcept;

/**
    The roll's ghost layers: the Layers card (opened by the Layers corner button; its open flag is the header's
    linkPanelOpen) that lists the Scrivet's other patterns and the other instances of the process with eyes,
    swatches, EDIT, SYNTH and a grip; the synth swap card; the faint ghost notes of the layers left visible; and the
    drag of another instance's notes into the open pattern as one undo step.

    A painted layer with its hit rectangles kept here (rebuilt on every paint, so a press tests what was drawn
    last). The processor is reached through the roll host's RollLayerSource; without one nothing shows. Message
    thread only.
*/
class RollLayersPanel
{
public:
    using Id = const void*;

    /** Reads the context's store, view and roll host; the header presses and the canvas must outlive it. */
    RollLayersPanel (const RollContext& context, RollHeaderStripPresses& headerPresses, juce::Component& canvas);
    ~RollLayersPanel();

    /** The processor exists and the build is not the standalone application with fewer than 2 patterns. */
    bool isLayersPanelAvailable() const;
    bool layersPanelOpen() const;

    //==============================================================================
    // Painting
    /** The Layers corner button in its place (empty: not drawn, takes no press). */
    void drawLayersButton (juce::Graphics& g, juce::Rectangle<float> button);
    void drawLinkedGhostNotes (juce::Graphics& g);
    void drawLinkPanel (juce::Graphics& g);
    void drawSynthSwapCard (juce::Graphics& g);
    void drawLinkDragPreview (juce::Graphics& g);

    //==============================================================================
    // Pointer
    /** The synth card, then the open panel; true when the press was taken (a press beside the panel is not). */
    bool press (juce::Point<float> p);
    /** A link drag or a panel move under way follows the mouse; true when one did. */
    bool drag (juce::Point<float> p);
    /** Ends a link drag (merging over the note area) or a panel move; true when one ended. */
    bool release (juce::Point<float> p);
    /** Hover colours; true when the pointer is over the open panel. */
    bool move (juce::Point<float> p);
    /** A double click on the name line opens the rename field; true when it did. */
    bool doubleClick (juce::Point<float> p);
    /** Over an EDIT button of the open card: its tip card in the roll's hover; elsewhere this card's tip goes. */
    void showEditTip (juce::Point<float> p, RollHover& hover) const;

    /** The roll's timer step: pushes link edits back, repaints for other instances' ghosts, fades the warning; true
        while a link edit runs, another instance exists or the warning still shows.
    */
    bool timerStep (bool gestureUnderWay);

    //==============================================================================
    // Operations
    bool handleLayersPatternPress (float x, float y);
    void loadHiddenInstances();
    void storeHiddenInstances();
    void beginLinkRename();
    void commitLinkRename (bool commit);

    /** A hash of everything the other patterns' ghosts depend on; never 0 (0 without a processor). */
    std::uint64_t patternGhostSignature() const;
    /** The other patterns' ghosts by the ghost mode (Song or Beats; none when Off). */
    std::vector<GhostNoteRecord> collectPatternGhostNotes() const;
    /** The ghosts of the other instances not hidden and, while link editing, this instance's own notes. */
    std::vector<GhostNoteRecord> gatherGhostNotes();
    /** The other patterns' ghosts, gathered again only when patternGhostSignature moved. */
    const std::vector<GhostNoteRecord>& getPatternGhosts();

    /** Adds copies of the notes (fresh ids and link keys) to the roll's store as one undo step. */
    void mergeLinkedNotes (const NoteSequence::NoteList& notes);
    /** Picks up a copy of every note of that instance and closes the panel. */
    void startLinkDrag (Id instance, juce::Point<float> at);

    //==============================================================================
    // State (tests and the painters read it)
    struct PatternHit
    {
        int patternId = 0;
        juce::Rectangle<float> area;
        juce::uint32 colour = 0; ///< a colour chip's colour as painted (ARGB)
    };

    struct LayerInstanceHit
    {
        Id instance = nullptr;
        juce::Rectangle<float> row, grip, swatch;
    };

    struct LayerButtonHit
    {
        Id instance = nullptr;
        juce::Rectangle<float> edit, synth;
    };

    struct HitAreas
    {
        juce::Rectangle<float> panel, close, ghostMode, name, ownNotes;
        std::vector<PatternHit> patternRows, patternSwatches;
        std::vector<LayerInstanceHit> instanceRows;
        std::vector<LayerButtonHit> instanceButtons;
    };

    struct SynthCard
    {
        bool open = false;
        Id target = nullptr;
        bool targetIsSource = false;
        juce::String targetName;
        juce::Rectangle<float> confirm, cancel, card;
    };

    const HitAreas& getAreas() const noexcept { return areas; }
    const SynthCard& getSynthCard() const noexcept { return synthCard; }
    int getGhostMode() const noexcept { return ghostMode; }
    void setGhostMode (int mode);
    /** The ghost-mode menu (ticking `mode`) as the card's ghost button shows it; its choice goes to
        applyGhostModeMenuResult.
    */
    static juce::PopupMenu buildGhostModeMenu (int mode);
    void applyGhostModeMenuResult (int result);
    const std::set<int>& getHiddenPatterns() const noexcept { return hiddenPatterns; }
    const std::set<Id>& getHiddenInstances() const noexcept { return hiddenInstances; }
    const juce::String& getWarning() const noexcept { return warning; }
    bool isLinkDragActive() const noexcept { return linkDragActive; }
    const NoteSequence::NoteList& getDraggedNotes() const noexcept { return draggedNotes; }
    juce::TextEditor* getRenameField() const noexcept { return renameField.get(); }

    /** A ghost pattern's colour from the swatch grid (ARGB, 0 its automatic colour): the arrangement changes and
        the roll repaints; false, and nothing changes, for a pattern that is gone or already has the colour.
    */
    bool setGhostPatternColour (int patternId, std::uint32_t colour);

    /** Set by the editor: runs before a synth swap or restore. */
    std::function<void()> onBeforeSynthSwap;

private:
    processor::RollLayerSource* source() const;
    /** collectPatternGhostNotes into a list whose records (and the scratch copy of a pattern's notes) are reused. */
    void collectPatternGhostNotesInto (std::vector<GhostNoteRecord>& ghosts, NoteSequence::NoteList& scratch) const;
    void syncFromSource();
    float uiScale() const;
    std::vector<int> listedPatternIds() const;
    void showWarning (const juce::String& text);
    void toggleHiddenInstance (Id instance);
    void pressSynthCard (juce::Point<float> p);
    void pressInsidePanel (juce::Point<float> p);
    void showGhostModeMenu();
    void paintGhostRecords (juce::Graphics& g, const std::vector<GhostNoteRecord>& instanceGhosts,
                            const std::vector<GhostNoteRecord>& patternGhosts) const;
    /** A pointing hand over what takes a click, a dragging hand over a grip and the title band. */
    juce::MouseCursor cursorAt (juce::Point<float> p) const;

    const RollContext ctx;
    RollHeaderStripPresses& header;
    juce::Component& canvas;

    HitAreas areas;
    SynthCard synthCard;
    juce::Point<float> offset, dragAnchor, pointer { -1.0e6f, -1.0e6f };
    bool panelDragging = false;

    int ghostMode = 0;
    std::set<int> hiddenPatterns;
    std::set<Id> hiddenInstances;
    int knownInstances = -1;
    bool hiddenLoaded = false;

    std::uint64_t patternSignature = 0;
    std::vector<GhostNoteRecord> patternGhostCache;
    NoteSequence::NoteList patternGhostScratch;
    juce::Image ghostPicture;
    std::uint64_t ghostPictureKey = 0;

    bool linkDragActive = false;
    Id dragSource = nullptr;
    std::uint32_t dragTint = 0;
    juce::Point<float> dragPosition;
    NoteSequence::NoteList draggedNotes;

    std::unique_ptr<juce::TextEditor> renameField;
    juce::String warning;
    float warningFade = 0.0f;
    int tickCount = 0;

    JUCE_DECLARE_NON_COPYABLE (RollLayersPanel)
};

} // namespace velmora::ui
