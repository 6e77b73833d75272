#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollContext.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollCanvasLayout;
class RollExpressionTool;
class RollFreeTransform;
class RollHeaderStripPresses;
class RollLiveTools;
struct RollToolWindows;

/** The latest start + length over the notes, in beats; 0 for none. */
double maxNoteEnd (const NoteSequence::NoteList& notes) noexcept;

/**
    The roll's named note states: the operations that switch to a state and log the notes as one (with every
    message they show and the one place that says what blocks them), the STATES corner button, and the STATES
    panel the roll paints over the bottom right of its note area, with its hit rectangles, press handling, row
    menu, in-place rename and the timer step that keeps it current.

    The note store keeps the states (NoteSequence's named states, edited through NoteEdits); the processor keeps
    when a host-driven switch lands ("stateAutoTiming") and the "State" parameter, reached through the context's
    RollHost. The panel's open flag and the button's rectangle are the header strip's (statesPanelOpen,
    areas.states). The panel's rectangles are those of its last paint. Message thread only.
*/
class RollStates
{
public:
    /** The edits in progress that hold copies of the notes a switch would replace, and so block it. */
    struct Blockers
    {
        const RollFreeTransform& freeTransform; ///< its active edit comes first
        const RollToolWindows& toolWindows; ///< the LFO Generator's window
        const RollExpressionTool& expressionTool; ///< the Expression panel's edit
        const RollLiveTools& liveTools; ///< the Perform tool's recording
    };

    /** The context, the header's presses, the roll (the surface the rename field is added to and the row menu is
        shown on), the blockers and the layout (the area the panel is kept inside) must outlive it. The blockers and
        the layout are read only once a switch or a paint asks.
    */
    RollStates (const RollContext& context, RollHeaderStripPresses& headerPresses, juce::Component& surface,
                Blockers blockers, const RollCanvasLayout& layout);
    ~RollStates();

    //==============================================================================
    // Operations
    /** Why a state switch cannot happen now (the first that holds of Free Transform, the LFO Generator, the
        Expression panel's edit, a link edit, recording); empty when nothing blocks.
    */
    juce::String stateSwitchBlocker() const;

    /** Switches to a state: timed while playing queues it for the next loop, otherwise at once. True when the
        roll now shows (or will show) that state; refusals show a toast or nothing as the rules say.
    */
    bool switchToState (int stateId, bool timed);

    /** Logs the notes as a new current state (an empty name takes the next letter); its id, 0 when refused. */
    int logCurrentAsState (const juce::String& name);

    /** Brings the roll back in step after the store replaced its notes wholesale (a switch, a keep, a delete): the
        groove values the store keeps, the working copy, the selections of notes that are gone, and a repaint.
    */
    void refreshAfterStateChange();

    /** Hands the processor the roll's blocker (the previous host loses it). */
    void installBlocker (RollHost* previousHost, RollHost* newHost);

    //==============================================================================
    // The panel
    /** Draws the STATES corner button over bounds (empty: not drawn, takes no press) and stores its rectangle. */
    void drawStatesButton (juce::Graphics& g, juce::Rectangle<float> bounds);

    /** Paints the panel while it is open and shown and records its hit rectangles; clears them otherwise (a panel
        the help card or an overlay hides takes no press).
    */
    void drawStatesPanel (juce::Graphics& g, bool shown = true);

    /** The same panel drawn straight, without its kept picture (while it is open). */
    void paintStatesPanelDirect (juce::Graphics& g);

    /** How many times the panel's picture was drawn anew. */
    int getPanelPictureRenderCount() const noexcept { return panelPictureRenders; }

    /** A press inside the open panel: true when it was consumed (the caller repaints). */
    bool handleStatesPanelPress (const juce::MouseEvent& e);

    void beginStateRename (int stateId);
    void commitStateRename (bool commit);
    void showStateRowMenu (int stateId);
    /** The row menu's result for a state: 1 switch now, 2 rename, 3 keep only it, 4 delete. */
    void handleStateRowMenuResult (int stateId, int itemId);

    /** The pointer over the STATES button or the open panel: a pointing hand over what takes a click, the help
        button's and the timing segments' tips on the hint line; true when the panel or the button has the pointer.
    */
    bool hoverStatesPanel (juce::Point<float> p);

    /** The roll timer's step: repaints the panel when the "State" value moved and applies a switch that is due. */
    void pollStatesPanel();

    bool isPanelOpen() const noexcept;
    void setPanelOpen (bool open);

    /** One drawn row: the state, its box and the miniature of its notes inside it, with the colour the miniature's
        notes were drawn in, how many of its pixels they cover and a digest of its pixels (0 without notes). */
    struct StateRowHit
    {
        int stateId = 0;
        juce::Rectangle<float> bounds, thumbnail;
        juce::uint32 noteColour = 0;
        int notePixels = 0;
        juce::uint64 digest = 0;
    };

    /** The rectangles of the last paint (empty while the panel is hidden). */
    struct PanelHits
    {
        juce::Rectangle<float> panel, close, log, help;
        std::array<juce::Rectangle<float>, 3> timing;
        std::vector<StateRowHit> rows;
    };

    const PanelHits& getHits() const noexcept { return hits; }
    bool isHelpShown() const noexcept { return helpShown; }
    int getRenameStateId() const noexcept { return renameStateId; }
    juce::TextEditor* getRenameField() const noexcept { return renameField.get(); }

    /** The subtitle under the title for the current states, "State" value and transport. */
    juce::String subtitleText() const;

    /** The automation dot's centre y over rows starting at rowsTop: "State" value v puts it at row v x 8 (Off half
        a row above the first), clamped to 5 px outside the rows.
    */
    static float automationDotY (float value, float rowsTop, int rowCount) noexcept;

    /** The row the "State" value selects: nearest integer of value x 8, 0..8 (0 Off). */
    static int stateRowOfValue (float value) noexcept;

    static constexpr float panelWidth = 300.0f;
    static constexpr float rowHeight = 28.0f;
    static constexpr float helpHeight = 78.0f;
    static constexpr int renameLimit = 24;

private:
    NoteSequence* store() const noexcept;
    RollHost* host() const noexcept;
    notestore::NamedStateBook readBook() const;
    juce::String stateName (int stateId) const;
    void showKept (const notestore::NamedStateBook& book);
    juce::String blockedMessage() const;

    void paintPanelBody (juce::Graphics& g, juce::Rectangle<float> panel, const notestore::NamedStateBook& book);
    void paintRows (juce::Graphics& g, juce::Rectangle<float> rows, const notestore::NamedStateBook& book, int row);

    /** What the panel's picture shows: a paint with the same key draws the kept picture and its rectangles. */
    struct PanelKey
    {
        juce::Rectangle<float> panel;
        float scale = 0.0f, value = -1.0f;
        const void* list = nullptr;
        int current = 0, pending = 0, timing = 0, liveNotes = 0;
        juce::uint32 accent = 0, play = 0;
        bool host = false, playing = false, help = false, helpHover = false;

        bool operator== (const PanelKey& other) const noexcept;
    };

    juce::Rectangle<float> panelBoundsFor (const notestore::NamedStateBook& book) const;
    PanelKey makePanelKey (juce::Rectangle<float> panel, float scale, const notestore::NamedStateBook& book) const;

    const RollContext ctx;
    RollHeaderStripPresses& header;
    juce::Component& surface;
    const Blockers blockers;
    const RollCanvasLayout& layout;

    juce::Image panelPicture;
    PanelKey panelPictureKey;
    PanelHits panelPictureHits;
    int panelPictureRenders = 0;

    PanelHits hits;
    bool helpShown = false;
    bool helpHovered = false;
    float lastDrawnValue = -1.0f;

    std::unique_ptr<juce::TextEditor> renameField;
    int renameStateId = -1;
    const NoteSequence* renameStore = nullptr;

    RollHost* blockerHost = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollStates)
    JUCE_DECLARE_NON_COPYABLE (RollStates)
};

/** The base every canvas corner button is drawn on: glow, gradient body, top highlight and outline. */
void drawHeaderButtonBase (juce::Graphics& g, juce::Rectangle<float> bounds);

/** The icon colour of a corner button that is not active: dark on a bright button colour, else light. */
juce::Colour getHeaderIconColour();

} // namespace velmora::ui
