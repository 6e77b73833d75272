#pragma once

#include "ui/rack/canvas/LoomworkCanvasCallbacks.h"
#include "ui/rack/canvas/LoomworkCanvasRecords.h"
#include "ui/rack/canvas/LoomworkCanvasZoneEdit.h"
#include "ui/rack/canvas/LoomworkCardGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct LoomworkCanvasBackdrop;

/**
    The zoomable, pannable surface of the rack page: the rack as cards joined by wires. The page describes
    every card and wire as plain records and hands them over whole (setCardPositions, then setModel); between
    rebuilds it pushes live values through compare-before-change updates, which return false when a card's
    shape changed (the page then rebuilds). The canvas never reads the rack itself; everything the user does
    goes back to the page through the callbacks, by card id. A canvas point p is shown at zoom x p + pan.
    Message thread only.
*/
class LoomworkCanvas
    : public juce::Component
    , public juce::FileDragAndDropTarget
    , public LoomworkCanvasRecords
    , private juce::Timer
{
public:
    LoomworkCanvas();
    ~LoomworkCanvas() override;

    //==============================================================================
    /** What the canvas tells its page, by card id (each runs only when set). */
    LoomworkCanvasCallbacks& getCallbacks() noexcept { return callbacks; }
    const LoomworkCanvasCallbacks& getCallbacks() const noexcept { return callbacks; }

    // A card's geometry in canvas units is LoomworkCardGeometry's.

    //==============================================================================
    /** The positions the page keeps for cards; during a card drag the dragged cards keep where they are. */
    void setCardPositions (const std::map<juce::String, juce::Point<float>>& positions);

    /** Takes a new picture of the rack: places the cards (stored positions, remembered ones, new ones slid
        clear) and swaps it in; the first one with a width fits the view.
    */
    void setModel (std::vector<Card> newCards, std::vector<Link> newLinks);

    // Live values between rebuilds (LoomworkCanvasLive.cpp): an id that names no card changes nothing (true);
    // false when the card's shape differs (the page then rebuilds); a change repaints that card only.
    bool setCardControls (const juce::String& id, std::vector<Row> rows);
    bool setCardPanel (const juce::String& id, Monitor monitor);
    bool setCardCells (const juce::String& id, std::vector<int> values, std::vector<bool> on, std::vector<bool> dim);
    bool setCardPads (const juce::String& id, bool hasPads, bool expanded, std::vector<Pad> pads);
    void setCardOutputLabel (const juce::String& id, int port, const juce::String& label);
    void setCardHeldNotes (const juce::String& id, std::vector<int> notes); ///< zone cards (note-module kind 3)
    void setCardLineFlow (const juce::String& id, const Levels& levels);
    void setCardActivity (const juce::String& id, float level, bool newNote, bool playing);

    void setBackgroundStyle (int style);
    int getBackgroundStyle() const noexcept { return backgroundStyle; }
    void setBrightness (float b);
    float getBrightness() const noexcept { return brightness; }
    void setLiveDisplay (bool on);
    bool isLiveDisplay() const noexcept { return flowOn; }
    juce::Colour getBackgroundColour() const;

    const Card* findCard (const juce::String& id) const;
    void markCardChanged (const Card&);
    juce::StringArray getSelectedCardIds() const;
    /** Makes the selection exactly these cards (ids of cards the next picture brings are kept for it). */
    void selectCards (const juce::StringArray& ids);

    //==============================================================================
    // Card faces (LoomworkCanvasCardFace.cpp)
    /** A part of a stepper: card index, stepper (-1 the copies box) and part (0 minus, 1 number, 2 plus). */
    struct StepperHit
    {
        int card = -1, stepper = -1, part = -1;
        bool operator== (const StepperHit& o) const { return card == o.card && stepper == o.stepper && part == o.part; }
        bool operator!= (const StepperHit& o) const { return ! operator== (o); }
    };
    StepperHit stepperAt (juce::Point<float> screenPoint) const;
    StepperHit getHoveredStepper() const noexcept { return hoveredStepper; }

    // Card rows: toggles, the mix slider, knob bands, chips and value boxes (LoomworkCanvasRows.cpp)
    juce::Rectangle<float> rowBounds (const Card&, int row) const; ///< screen
    void drawKnob (juce::Graphics&, juce::Rectangle<float> screenArea, const Row&, bool hovered,
                   juce::Colour colour) const;

    // Value editing of the copies box, steppers and rows (LoomworkCanvasValueEdit.h)
    class ValueEdit;
    const ValueEdit& getValueEdit() const noexcept { return *valueEdit; }

private:
    void paintRows (juce::Graphics&, const Card&);
    void paintCard (juce::Graphics&, const Card&);
    /** The whole screen pixels within a clip (less its edge pixels) that the card's opaque body alone decides
        (empty when the body is not opaque): whatever is painted there before the body is painted over. */
    juce::Rectangle<int> cardSolidInside (const Card&, juce::Rectangle<int> clip) const;
    /** While the still picture paints: leaves out of the clip the solid insides of the cards painted after the
        card at index that meet an area. */
    void excludeLaterCardInsides (juce::Graphics&, int index, juce::Rectangle<float> area) const;
    /** Fills the card's outline with its body's vertical gradient, pixel for pixel as g.fillPath would. */
    void fillCardBody (juce::Graphics&, const Card&, const juce::Path& outline, const juce::ColourGradient& body);
    void paintCardButtons (juce::Graphics&, const Card&);
    void paintCellStrip (juce::Graphics&, const Card&);
    void paintNoteModuleFace (juce::Graphics&, const Card&);
    void paintZoneLayoutFace (juce::Graphics&, const Card&);
    void paintKeyStrip (juce::Graphics&, juce::Rectangle<float> strip,
                        const std::function<juce::Colour (int)>& keyColour);
    void paintRangeHandle (juce::Graphics&, float x, juce::Rectangle<float> strip, juce::Colour);
    void paintNoteMarker (juce::Graphics&, const Card&, juce::Rectangle<float> plane, int entry, float strength);
    LoomworkCanvasZoneEdit zoneEdit;
    void paintPadsFace (juce::Graphics&, const Card&); ///< LoomworkCanvasPads.cpp
    void repaintPressedPad(); ///< the pressed pad's ring and its drag line, in the still picture too
    void drawStepper (juce::Graphics&, juce::Rectangle<float> area, const Card&, int hoveredSegment,
                      const juce::String& valueText, float fontSize, bool arrows);
    void drawCardButtonContent (juce::Graphics&, const Card&, juce::Rectangle<float> area, const juce::String& text,
                                bool hovered, int icon);
    void setHoveredStepper (StepperHit);
    StepperHit hoveredStepper;

    // The faces of cards with wire modes and of monitor cards (LoomworkCanvasMonitorFaces.cpp)
    void paintWireModeFace (juce::Graphics&, const Card&);
    void paintMonitorFace (juce::Graphics&, const Card&);

public:
    const std::vector<Card>& getCards() const noexcept { return cards; }
    const std::vector<Link>& getLinks() const noexcept { return links; }
    const FlowState* getFlowState (const juce::String& id) const;
    const std::vector<std::pair<int, double>>& getHeldNotes (const juce::String& id);

    float getZoom() const noexcept { return zoom; }
    juce::Point<float> getPan() const noexcept { return pan; }
    void setView (float newZoom, juce::Point<float> newPan);
    juce::Point<float> toScreen (juce::Point<float> canvasPoint) const noexcept { return canvasPoint * zoom + pan; }
    juce::Point<float> toCanvas (juce::Point<float> screenPoint) const noexcept { return (screenPoint - pan) / zoom; }

    /** Fits the view to all cards (60 units around them, above the bottom bar; zoom 0.2 to 1.2). */
    void fitToCards();

    /** Zooms by a factor (the zoom kept within 0.2 and 2.5) keeping the canvas point under a screen point. */
    void zoomAt (juce::Point<float> screenPoint, float factor);

    /** The wire a handled (not shared-voices, not special) wire lies within 6 px of a screen point, or -1. */
    int linkAt (juce::Point<float> screenPoint) const;
    /** The middle of such a wire as drawn (screen), by index into getLinks(); none for other wires. */
    std::optional<juce::Point<float>> linkMidpoint (int index) const;

    /** One step of the flow animation (the timer's work while the canvas shows): advances the streams, lets
        them die down once levels stop coming, and repaints the notes and expression wires that move. Returns
        the areas it repainted; stops the timer when all is quiet.
    */
    juce::RectangleList<int> flowTick();

    /** The wire drawn emphasised, by index into getLinks() (-1 none). */
    void setHoveredLink (int index);
    int getHoveredLink() const noexcept { return hoveredLink; }

    /** The clock the canvas reads, in ms (replaceable in tests). */
    std::function<double()> nowMs = [] { return juce::Time::getMillisecondCounterHiRes(); };

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMagnify (const juce::MouseEvent&, float scaleFactor) override;
    void resized() override;
    void visibilityChanged() override;

    //==============================================================================
    // Hit areas of buttons, cells, pads and port labels (LoomworkCanvasInput*.cpp)

    /** The bottom bar's items: 0 "-", 1 zoom, 2 "+", 3 "FIT", 4 "+ ADD", 5 "TIDY", 7 "FLOW", 8-10 the
        backgrounds, 11 brightness; screen pixels, empty for other ids. */
    juce::Rectangle<float> toolbarItemBounds (int item) const;
    int toolbarItemAt (juce::Point<float> screenPoint) const;
    juce::Rectangle<float> padBounds (const Card&, int pad) const; ///< screen
    juce::Rectangle<float> padsToggleBounds (const Card&) const; ///< screen
    juce::Rectangle<float> portMenuBounds (const Card&, int port, bool isOutput) const; ///< screen

    /** A card element under a screen point: card index and element (-1 none), and for ports the side. */
    struct Hit
    {
        int card = -1, index = -1;
        bool isOutput = false;
        bool operator== (const Hit& o) const { return card == o.card && index == o.index && isOutput == o.isOutput; }
        bool operator!= (const Hit& o) const { return ! operator== (o); }
    };
    Hit socketAt (juce::Point<float> screenPoint) const;
    Hit portMenuAt (juce::Point<float> screenPoint) const;
    Hit padAt (juce::Point<float> screenPoint) const;
    Hit cellAt (juce::Point<float> screenPoint) const;
    int padsToggleAt (juce::Point<float> screenPoint) const;
    int actionButtonAt (juce::Point<float> screenPoint) const;
    int swapButtonAt (juce::Point<float> screenPoint) const;

    //==============================================================================
    // Ports: socket, name, choice, menu chevron, badge and info mark (LoomworkCanvasPorts.cpp)

    Hit portBadgeAt (juce::Point<float> screenPoint) const;
    Hit getHoveredBadge() const noexcept { return hoveredBadge; }

private:
    void drawPort (juce::Graphics&, const Card&, const Port&, int index, bool isOutput);
    void drawPorts (juce::Graphics&, const Card&); ///< every input, then every output
    /** An "i" in a circle (screen) with its help text registered over it. */
    void drawInfoMark (juce::Graphics&, juce::Rectangle<float> circle, float fontHeight, const juce::String& help);
    Hit hoveredBadge;

public:
    /** Help texts over areas of the canvas (screen), registered while painting; the last one hit wins. */
    void addTooltipRegion (juce::Rectangle<float> area, const juce::String& text);

    /** What painting shows of the gestures and hover. */
    struct GestureState
    {
        juce::Point<float> pressPoint, panAtPress, dragStartPosition;
        int pressedToolbarItem = -1, swapTarget = -1;
        bool dragStarted = false, dragHadSavedPosition = false, groupMove = false;
        struct Start
        {
            juce::Point<float> position;
            bool hadSaved = false;
            juce::Point<float> saved;
        };
        std::map<juce::String, Start> groupMoveStarts;
        bool bandActive = false;
        juce::Point<float> bandStart, bandEnd;
        Hit portMenuPress, pressedCell, pressedPad, hoveredPortMenu, hoveredCell;
        juce::String pressedActionCard, pressedSwapCard, actionHoverCard, swapHoverCard;
        bool padDragActive = false, toolbarCursorSet = false;
        juce::Point<float> padDragPoint, lastPointer;
        bool shiftHeld = false;
        std::vector<std::pair<juce::Rectangle<float>, juce::String>> tooltipRegions;
        int tipZone = -1, tipGeneration = 0, cellTipGeneration = 0;
        bool tipVisible = false;
        juce::String tipText;
        juce::Rectangle<float> tipAnchor;
        Hit cellTip;
        juce::StringArray cellTipLines;
        /** The copy cell whose hover lines showed last and those lines, kept after the tip hides. */
        juce::String lastCellTipCard;
        int lastCellTipIndex = -1;
        juce::StringArray lastCellTipLines;
    };
    const GestureState& getGestureState() const noexcept { return gesture; }

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    //==============================================================================
    // Note-module faces (LoomworkCanvasNoteFaces.cpp)
    /** The key strip of a face, or the plane of a "MAP" face (screen). */
    juce::Rectangle<float> faceHotArea (const Card&) const;
    /** The 12-unit velocity strip of a face (screen). */
    juce::Rectangle<float> faceSliderArea (const Card&) const;
    const LoomworkCanvasZoneEdit& getZoneEdit() const noexcept { return zoneEdit; }
    void setZoneEdit (LoomworkCanvasZoneEdit newState);

    // Edits of zone layouts and faces (LoomworkCanvasZoneGestures.cpp)
    friend struct LoomworkCanvasZoneGestures;

private:
    GestureState gesture;
    void pressCardOrCanvas (const juce::MouseEvent&);
    void dragCards (const juce::MouseEvent&);
    void releaseCards();
    void releaseRightButton (juce::Point<float> pressPoint, juce::Point<int> screenPress);
    void runToolbarItem (int item);
    void updateHover (juce::Point<float> screenPoint);
    void updateTooltip (juce::Point<float> screenPoint);
    void hideCellTip();
    void showCellTip (int generation, const juce::String& cardId, int cell);
    void showTip (int generation);
    juce::Rectangle<int> toScreenArea (juce::Rectangle<float> local) const;

public:
    //==============================================================================
    // The quick wheel of the right button (LoomworkCanvasWheel.cpp) and what is drawn over the still picture
    // while the pointer moves (LoomworkCanvasOverlay.cpp). Wheel geometry is in screen pixels.
    struct WheelState
    {
        bool pending = false, open = false, locked = false;
        int generation = 0; ///< moves on to cancel the opening timer
        juce::Point<float> centre;
        juce::String cardId, centreLabel; ///< the card it acts on (empty: the canvas)
        std::vector<WheelSection> sections;
        int hoverSection = -1, hoverEntry = -1;
    };
    const WheelState& getWheelState() const noexcept { return quickWheel; }
    float wheelSectionSpan() const;
    float wheelStartAngle() const;
    int wheelListSide (int section) const; ///< 0 beside the wheel, -1 above, +1 below
    float wheelRowHeight (int section) const;
    juce::Rectangle<float> wheelListBounds (int section) const;
    int wheelDisplayRow (int section, int item) const;

    /** The span a range drag inside a card covers, drawn over the cards (screen; empty: none). */
    void setValueBox (juce::Rectangle<float> screenArea);

    /** The bottom bar's view panel (tidy, background, brightness, flow); a row up on narrow canvases. */
    juce::Rectangle<float> viewPanelBounds() const;

private:
    WheelState quickWheel;
    juce::Rectangle<float> valueBox;
    void pressWheel (juce::Point<float> screenPoint);
    void dragWheel (juce::Point<float> screenPoint);
    void releaseWheel (juce::Point<float> screenPoint);
    bool openWheel();
    void updateWheelHover (juce::Point<float> screenPoint);
    void paintOverlays (juce::Graphics&);
    void paintToolbar (juce::Graphics&);
    void paintSwapFeedback (juce::Graphics&, const Card&, int index);
    void paintQuickWheel (juce::Graphics&);
    void paintToolbarTip (juce::Graphics&);
    void paintCellHelp (juce::Graphics&);

public:
    /** Whether paint keeps the still picture (background, wires, cards) in an image between paints and draws
        only the flow over it when nothing else changed (on by default; off paints everything every time).
    */
    void setStillCached (bool on);

private:
    struct StillPicture;
    void paintStill (juce::Graphics&);
    void paintFlow (juce::Graphics&, bool halos);
    void invalidateStill (juce::Rectangle<int> area);
    void invalidateStill();
    std::unique_ptr<StillPicture> still;

    struct WireDrag;

    void timerCallback() override;
    int cardIndex (const juce::String& id) const;
    int cardAt (juce::Point<float> canvasPoint) const;
    void placeNewCards (std::vector<Card>& newCards, const std::vector<Link>& newLinks,
                        const std::set<juce::String>& restored) const;

    // Wires and their flow (LoomworkCanvasWires.cpp)
    bool wireCurve (const Link&, std::array<juce::Point<float>, 4>& screenPoints) const;
    void paintLink (juce::Graphics&, const Link&, bool hovered);
    const FlowState* findFlowState (const Link&) const;
    struct WireTrace;
    void paintLinkFlow (juce::Graphics&, const Link&, const WireTrace&, juce::Colour, bool pulsed);
    void paintFlowStream (juce::Graphics&, const WireTrace&, juce::Colour, const FlowState&, int flowIndex);
    void paintWireDrag (juce::Graphics&);
    int hoveredLink = -1;
    juce::String hoveredSocketCard; ///< the socket under the pointer (empty: none), its port and side
    int hoveredSocketPort = -1;
    bool hoveredSocketOutput = false;

    // Background (LoomworkCanvasBackground.cpp)
    void paintBackground (juce::Graphics&);
    void paintBackgroundPattern (juce::Graphics&);
    void paintHorizon (juce::Graphics&);
    std::unique_ptr<LoomworkCanvasBackdrop> backdrop;

    std::map<juce::String, juce::Point<float>> lastPositions;
    std::vector<Card> cards;
    juce::Rectangle<float> visibleArea;
    std::vector<Link> links;
    std::map<juce::String, juce::Point<float>> savedPositions;
    float zoom = 1.0f;
    juce::Point<float> pan;
    bool viewFitted = false, movingCards = false;
    juce::String focusCardId;
    int pressedCard = -1;
    juce::Point<float> pressOffset;
    std::set<juce::String> selectedIds;
    juce::Image cardColumnScratch; ///< the card bodies' gradient down one column of the frame
    std::vector<juce::Rectangle<int>> cardInsidesScratch; ///< the still paint's per-card solid insides
    std::map<juce::String, juce::Point<float>> movingIds;
    std::map<juce::String, std::vector<std::pair<int, double>>> heldNotes;
    int backgroundStyle = 2;
    float brightness = 0.5f;
    double lastFlowTick = 0.0;
    std::map<juce::String, FlowState> flowStates;
    bool flowOn = true;
    std::unique_ptr<WireDrag> wireDrag;
    std::unique_ptr<ValueEdit> valueEdit;
    LoomworkCanvasCallbacks callbacks;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LoomworkCanvas)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoomworkCanvas)
};

} // namespace velmora::ui
