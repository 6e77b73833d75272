#pragma once

#include "ui/choosers/ChooserSlot.h"
#include "ui/instruments/KitPanelDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::engine
{
class KitPlayer;
struct KitPad;
} // namespace velmora::engine

namespace velmora::ui
{

using engine::KitPlayer;

/** A clickable shape the kit panel painted, in canvas units; `index` is the pad, knob, option or tab. */
struct KitHitRegion
{
    juce::Rectangle<float> bounds;
    int id = 0;
    int index = 0;
};

/** Where a knob's route handle dot was drawn, for the mouse code to press. */
struct KitRouteHandle
{
    juce::Point<float> handle, knobCentre;
    int knob = 0; ///< KitKnob
    int source = 0; ///< KitModSource
    float baseValue = 0.0f; ///< the knob's position when drawn
};

/** The ids of the kit panel's hit regions. */
namespace KitRegion
{
enum : int
{
    loadKit = 1,
    saveMenu = 2,
    padsTab = 3,
    mixerTab = 4,
    engineTab = 5,
    pad = 100,
    mixerLevel = 200,
    mixerPan = 300,
    mixerMute = 400,
    mixerSolo = 500,
    knob = 600,
    selector = 700,
    colourSwatch = 800,
    padName = 801,
    padNote = 802,
    loadSound = 803,
    clearSound = 804,
    locateSound = 805,
    findMissing = 806,
    waveView = 807,
    filterOnOff = 808,
    master = 809,
    filterType = 810,
    filterGraph = 811,
    bendButton = 812,
    rootButton = 813,
    waveControlA = 814,
    waveControlB = 815,
    sliceTab = 816,
    sliceFirst = 817,
    sliceLast = 823,
    padOutput = 824,
    outputsMenu = 825,
    sourceChip = 900,
    sliceItem = 1000
};
} // namespace KitRegion

/** The 17 knobs of the kit panel: 16 fields of the current pad and the kit's master level. */
enum class KitKnob
{
    level = 0,
    pan,
    tune,
    fine,
    vel,
    atk,
    hold,
    dec,
    sus,
    rel,
    cutoff,
    reso,
    master,
    glide,
    drop,
    dropTime,
    random
};

constexpr int numKitKnobs = 17;

/** The four modulation sources: 0 "VEL", 1 "PRESS", 2 "SLIDE", 3 "BEND". */
enum class KitModSource
{
    vel = 0,
    press,
    slide,
    bend
};

/** The colour of a modulation source (clamped to 0..3). */
juce::Colour kitModSourceColour (int source);

/** The closed shape through a rectangle with its top-left and bottom-right corners cut at 45 degrees. */
juce::Path makeChamferedRectPath (juce::Rectangle<float> r, float cut);

/** A bar, the title and a rule to the right edge: the head of a section of the kit panel. */
void drawSectionHeader (juce::Graphics& g, float x, float y, float width, const juce::String& title,
                        juce::Colour colour);

/** The text of a time in seconds: whole milliseconds below 1 s ("80 ms"), else two decimals ("1.25 s"). */
juce::String formatSeconds (double seconds);

/** The text of a level: "-inf" at -59 dB or below, else one decimal ("-6.0 dB"). */
juce::String formatDecibels (double db);

/** The tags of a pad's cell: its stereo output pair ("3-4"), choke group ("CH2"), "M" and "S", single-spaced. */
juce::String kitPadTags (int output, int choke, bool mute, bool solo);

/** The kit panel's pages. SLICE replaces both PADS and MIXER; leaving it returns to the one last shown. */
enum class KitPanelPage
{
    pads,
    mixer,
    slice
};

class BuiltInKitPanel;

/**
    A part of the kit panel that owns one area (the pad detail, the waveform view, routes, the slice page, file
    actions, pad menus). The panel paints and routes input to its parts in the order they were added; every
    hook does nothing by default.
*/
class KitPanelPart
{
public:
    virtual ~KitPanelPart() = default;

    /** Paints the part's share of the page and adds its regions: after the PADS or MIXER list, or the whole
        SLICE page.
    */
    virtual void paintPage (juce::Graphics&, KitPanelPage) {}

    /** A press before the regions are looked up (route handles); true takes it. */
    virtual bool pressBeforeRegions (const juce::MouseEvent&, juce::Point<float>) { return false; }

    /** A press on a region the frame does not handle itself; true takes it. */
    virtual bool pressRegion (const KitHitRegion&, const juce::MouseEvent&) { return false; }

    /** A drag this part started; true takes it. */
    virtual bool drag (const juce::MouseEvent&, juce::Point<float>) { return false; }

    /** The release of any press (every part sees it). */
    virtual void release (const juce::MouseEvent&, juce::Point<float>) {}

    /** The wheel over the panel; true takes it. */
    virtual bool wheel (const juce::MouseEvent&, juce::Point<float>, const juce::MouseWheelDetails&) { return false; }

    /** Kit files, packages or (on the SLICE page) an audio file dropped on the panel; true takes the drop. */
    virtual bool takeDroppedFiles (const juce::StringArray&, KitPanelPage) { return false; }

    /** The panel's 33 ms tick. */
    virtual void tick() {}

    /** Undo (or redo) of the part's newest step; true when the part took it. */
    virtual bool undoStep (bool /*redo*/) { return false; }
    /** Whether the part has a step to undo (or redo). */
    virtual bool hasUndoStep (bool /*redo*/) const { return false; }
};

/**
    The editing panel of the built-in 16-pad kit. It has no child controls: it draws everything in a 960 x 600
    canvas scaled to its size, records each clickable shape as a hit region, and the mouse code looks the press
    up there. The frame draws the header, page tabs and master fader; PADS and MIXER are drawn here, the other
    areas by the owned parts added with addPart().
*/
class BuiltInKitPanel
    : public juce::Component
    , public juce::FileDragAndDropTarget
    , private juce::Timer
{
public:
    static constexpr float canvasWidth = 960.0f, canvasHeight = 600.0f;

    BuiltInKitPanel();
    ~BuiltInKitPanel() override;

    /** The engine (not owned; it outlives the panel). */
    void setKit (KitPlayer* newKit);
    KitPlayer* getKit() const noexcept { return kit; }

    /** Adds a part; the panel owns it and paints and routes input to it in the order added. */
    void addPart (std::unique_ptr<KitPanelPart> part);

    /** Ctrl+Z and Ctrl+Shift+Z on the panel, and the header's Undo and Redo while the panel shows: the newest step
        of a part (the slicing); false when no part had one.
    */
    bool undoOrRedo (bool redo);
    /** Whether a part has a step for undoOrRedo. */
    bool canUndoOrRedo (bool redo) const;
    bool keyPressed (const juce::KeyPress& key) override;

    /** Set by the owner: a click on an engine tab other than KIT (0 SYNTH, 1 SAMPLER, 2 SF LOADER). While set,
        the tab strip is drawn.
    */
    std::function<void (int tab)> onEngineTabSelected;
    /** Set by the owner: whether the kit's output bus n is switched on in the host. */
    std::function<bool (int bus)> isOutputBusActive;
    /** Set by the owner: called after the kit's pads changed. */
    std::function<void()> onKitChanged;
    /** Set by the owner: gives the roll's notes the colours of the pads they play (the save menu's "Colour the
        roll's notes by pad", enabled while this is set and the kit names the roll's keys).
    */
    std::function<void()> onColourNotesByPad;

    /** Opens every file chooser of the panel; the default launches the request in the panel's one chooser slot
        (a new chooser replaces the one before) and passes on only a chosen file or folder, never a cancel. Tests
        replace it and call the result function themselves.
    */
    using ChooserFunction =
        std::function<void (const ChooserRequest& request, std::function<void (const juce::File&)> result)>;
    ChooserFunction chooseFile;

    //==============================================================================
    // Regions and the canvas.
    void addHitRegion (juce::Rectangle<float> bounds, int id, int index);
    /** The region containing a canvas point, the one added last winning; null for none. */
    const KitHitRegion* findHitRegion (juce::Point<float> p) const noexcept;
    const std::vector<KitHitRegion>& getHitRegions() const noexcept { return hitRegions; }
    /** A component point in canvas units. */
    juce::Point<float> toCanvas (juce::Point<float> componentPoint) const noexcept;
    float getViewScale() const noexcept { return viewScale; }
    float getViewOffsetX() const noexcept { return viewOffsetX; }

    //==============================================================================
    // State the parts share.
    KitPanelPage getPage() const noexcept;
    void setPage (KitPanelPage page);
    int getCurrentPad() const noexcept { return currentPad; }
    void setCurrentPad (int pad);
    /** The record of the pad every detail control edits: the current pad, clamped to 0..15. Needs a kit. */
    engine::KitPad& currentPadRecord() const;
    juce::Point<float> getMousePos() const noexcept { return pointer.mousePos; }
    juce::Colour getAccentColour() const noexcept { return accentColour; }
    /** The background's colour at a component row: a vertical gradient from 0xff0c1120 at the top to 0xff090d18 at
        the bottom of the component.
    */
    static juce::Colour backgroundColourAt (float componentY, float componentHeight) noexcept;
    /** The pad under a canvas point (grid cell on PADS, row on MIXER), or -1. */
    int padIndexAt (juce::Point<float> p) const noexcept;
    int getDropTargetPad() const noexcept { return pointer.dropTargetPad; }
    /** How strongly a pad flashes now (1 as it plays, 0 after 220 ms): notes a new trigger of the pad first. */
    float updatePadFlash (int pad);
    bool isFileDragOver() const noexcept { return pointer.fileDragOver; }
    KitPanelDialogs& getDialogs() noexcept { return dialogs; }
    void showStatus (const juce::String& text) { dialogs.showStatus (text); }
    /** Asks before throwing away unsaved changes of a kit with loaded pads, else runs the action at once. */
    void confirmDiscardChanges (const juce::String& title, std::function<void()> action);

    /** The filter graph's bounds as the detail area last painted them; the cutoff handle drags inside them. */
    void setFilterGraphBounds (juce::Rectangle<float> bounds) noexcept { filterGraphBounds = bounds; }
    juce::Rectangle<float> getFilterGraphBounds() const noexcept { return filterGraphBounds; }

    /** Re-clamps a pad's play range after an edit and publishes the pads to the audio thread. */
    void commitPadEdit (int pad);

    //==============================================================================
    // Auditions. A release the trigger ring refuses stays pending and is queued again on every tick until taken,
    // so that a gated or looping pad never plays on after the mouse was let go.
    void startAudition (int pad);
    void endAudition();
    int getHeldPad() const noexcept { return audition.heldPad; }
    int getPendingReleaseCount() const noexcept { return (int) audition.pendingReleases.size(); }
    void retryPendingReleases();

    //==============================================================================
    // Knobs.
    float getKnobValue (int knob) const;
    void setKnobValue (int knob, float v);
    juce::String formatKnobValue (int knob) const;
    /** The text a knob would show at a position (route tips name both ends of a route). */
    juce::String formatKnobValueAt (int knob, float position) const;
    /** The text of a route target's value in a route tip: 0 level ("-inf dB", "-6.0 dB"), 1 pan ("C", "L35",
        "R100"), 2 tune ("+2.0 st"), 3 cutoff ("440 Hz", "1.00 kHz"), 4 and 8 resonance and sustain ("50%"), the
        envelope's times and any other target as a time ("80 ms", "1.25 s").
    */
    static juce::String modTargetValueText (int target, float value);
    static int knobToModTarget (int knob) noexcept;
    static float knobResetPosition (int knob) noexcept;
    static juce::String knobLabel (int knob);

    //==============================================================================
    // Drawing routines the parts share.
    void drawPillButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label, juce::Colour colour,
                         bool active, int regionId, int regionIndex);
    void drawSegmentedSelector (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& title,
                                const juce::StringArray& options, int selected, int selectorNumber);
    /** A knob of the current pad centred at (centreX, top + 22), with the pad's route rings and handles. */
    void drawKnob (juce::Graphics& g, float centreX, float top, int knob, juce::Colour colour);

    //==============================================================================
    // Routes: the handles drawKnob left, the route being edited and the source chip being dragged.
    const std::vector<KitRouteHandle>& getRouteHandles() const noexcept { return routes.routeHandles; }
    /** The route being edited, as knob x 16 + source, or -1. The release of the mouse clears it. */
    void setActiveRoute (int route) noexcept { routes.activeRoute = route; }
    int getActiveRoute() const noexcept { return routes.activeRoute; }
    /** A modulation source chip dragged from origin (canvas units), or -1 when none; the frame draws the line. */
    void setSourceDrag (int source, juce::Point<float> origin) noexcept
    {
        routes.modDragSource = source;
        routes.modDragOrigin = origin;
    }
    int getSourceDrag() const noexcept { return routes.modDragSource; }
    juce::String getRouteTip() const { return routes.routeTip; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** The 33 ms tick: retries pending releases, lets the parts tick and repaints while showing. */
    void timerCallback() override;

    /** Milliseconds now (the flash and status clock); replaceable for tests. */
    std::function<juce::uint32()> clock;

private:
    void paintHeader (juce::Graphics& g);
    void paintOverlays (juce::Graphics& g);
    void drawKnobRoutes (juce::Graphics& g, juce::Point<float> centre, int knob, float t, float valueAngle);
    void drawPadsPage (juce::Graphics& g);
    void drawMixerPage (juce::Graphics& g);
    void pressRegion (const KitHitRegion& region, const juce::MouseEvent& e);
    void dragFaders (const juce::MouseEvent& e);
    void dragFilterHandle();
    bool offerRegionToParts (const KitHitRegion& region, const juce::MouseEvent& e);
    juce::uint32 now() const { return clock ? clock() : juce::Time::getMillisecondCounter(); }

    KitPlayer* kit = nullptr;
    std::vector<std::unique_ptr<KitPanelPart>> parts;
    KitPanelDialogs dialogs { *this };

    std::vector<KitHitRegion> hitRegions;
    float viewScale = 1.0f, viewOffsetX = 0.0f;
    juce::Colour accentColour { 0xff22c55e };
    int currentPad = 0;
    bool mixerPage = false, slicePage = false;

    juce::Rectangle<float> filterGraphBounds;

    /** Where the pointer is, the file drag over a pad, and what a press drags: a knob, a fader or the filter handle. */
    struct Pointer
    {
        juce::Point<float> mousePos { -100.0f, -100.0f };
        bool fileDragOver = false;
        int dropTargetPad = -1;
        int draggedKnob = -1;
        float knobDragStartY = 0.0f, knobDragStartValue = 0.0f;
        int dragRegionId = 0, dragRegionIndex = -1;
        juce::Rectangle<float> dragRegionBounds;
        bool filterHandleDrag = false;
    };
    Pointer pointer;

    /** The modulation routes' handles and tip as the last paint placed them, the active route and a source drag. */
    struct Routes
    {
        std::vector<KitRouteHandle> routeHandles;
        juce::String routeTip;
        juce::Point<float> routeTipAnchor;
        juce::Colour routeTipColour;
        int activeRoute = -1, modDragSource = -1;
        juce::Point<float> modDragOrigin;
    };
    Routes routes;

    /** The pad held for an audition, releases the kit could not take yet, and each pad's trigger flash. */
    struct Audition
    {
        int heldPad = -1;
        std::vector<int> pendingReleases;
        std::array<int, 16> padTriggerCount {};
        std::array<juce::uint32, 16> padFlashStart {};
    };
    Audition audition;

    ChooserSlot fileChooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (BuiltInKitPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInKitPanel)
};

} // namespace velmora::ui
