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

/**
    The zoomable, pannable surface of the rack page: the rack as cards joined by wires. The page describes
    every card and wire as plain records and hands them over whole (setCardPositions, then setModel); between
    rebuilds it pushes live values through compare-before-change updates, which return false when a card's
    shape changed (the page then rebuilds). The canvas never reads the rack itself; everything the user does
    goes back to the page through the callbacks, by card id. A canvas point p is shown at zoom x p + pan.
    The work is shared with owned parts, each with its own header: HitAreas (what lies under a point), Wires
    (curves and flow), Wheel (the right button's quick wheel), Painter (the still picture, faces, overlays and
    tips), Pointer (card and canvas gestures) and ValueEdit (typed and dragged values). Message thread only.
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
    /** True from a press on the canvas until its release (or until the canvas is hidden): the page holds back a
        rebuild of the cards until then. */
    bool isDragging() const noexcept { return dragging; }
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

    // Card rows: toggles, the mix slider, knob bands, chips and value boxes (LoomworkCanvasRows.cpp)
    juce::Rectangle<float> rowBounds (const Card&, int row) const; ///< screen
    void drawKnob (juce::Graphics&, juce::Rectangle<float> screenArea, const Row&, bool hovered,
                   juce::Colour colour) const;

    // Value editing of the copies box, steppers and rows (LoomworkCanvasValueEdit.h)
    class ValueEdit;
    const ValueEdit& getValueEdit() const noexcept { return *valueEdit; }

private:
    void paintCard (juce::Graphics&, const Card&);
    void paintNoteModuleFace (juce::Graphics&, const Card&);
    void paintZoneLayoutFace (juce::Graphics&, const Card&);
    void paintKeyStrip (juce::Graphics&, juce::Rectangle<float> strip,
                        const std::function<juce::Colour (int)>& keyColour);
    void paintRangeHandle (juce::Graphics&, float x, juce::Rectangle<float> strip, juce::Colour);
    void paintNoteMarker (juce::Graphics&, const Card&, juce::Rectangle<float> plane, int entry, float strength);
    LoomworkCanvasZoneEdit zoneEdit;
    void paintPadsFace (juce::Graphics&, const Card&); ///< LoomworkCanvasPads.cpp
    void drawStepper (juce::Graphics&, juce::Rectangle<float> area, const Card&, int hoveredSegment,
                      const juce::String& valueText, float fontSize, bool arrows);
    void drawCardButtonContent (juce::Graphics&, const Card&, juce::Rectangle<float> area, const juce::String& text,
                                bool hovered, int icon);

public:
    const std::vector<Card>& getCards() const noexcept { return cards; }
    const std::vector<Link>& getLinks() const noexcept { return links; }
    const std::vector<std::pair<int, double>>& getHeldNotes (const juce::String& id);

    float getZoom() const noexcept { return viewState.zoom; }
    juce::Point<float> getPan() const noexcept { return viewState.pan; }
    void setView (float newZoom, juce::Point<float> newPan);
    juce::Point<float> toScreen (juce::Point<float> canvasPoint) const noexcept
    {
        return canvasPoint * viewState.zoom + viewState.pan;
    }
    juce::Point<float> toCanvas (juce::Point<float> screenPoint) const noexcept
    {
        return (screenPoint - viewState.pan) / viewState.zoom;
    }

    /** Fits the view to all cards (60 units around them, above the bottom bar; zoom 0.2 to 1.2). */
    void fitToCards();

    /** Zooms by a factor (the zoom kept within 0.2 and 2.5) keeping the canvas point under a screen point. */
    void zoomAt (juce::Point<float> screenPoint, float factor);

    // Hit areas under a screen point (LoomworkCanvasHitAreas.h), the wires and their flow (LoomworkCanvasWires.h)
    // and the quick wheel of the right button (LoomworkCanvasWheel.h)
    class HitAreas;
    const HitAreas& getHitAreas() const noexcept { return *hitAreas; }
    class Wires;
    Wires& getWires() noexcept { return *wireLayer; }
    const Wires& getWires() const noexcept { return *wireLayer; }
    class Wheel;
    const Wheel& getWheel() const noexcept { return *wheelMenu; }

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

    juce::Rectangle<float> padBounds (const Card&, int pad) const; ///< screen
    juce::Rectangle<float> padsToggleBounds (const Card&) const; ///< screen

    /** A card element under a screen point: card index and element (-1 none), and for ports the side. */
    struct Hit
    {
        int card = -1, index = -1;
        bool isOutput = false;
        bool operator== (const Hit& o) const { return card == o.card && index == o.index && isOutput == o.isOutput; }
        bool operator!= (const Hit& o) const { return ! operator== (o); }
    };

    /** What is under the pointer: the stepper part, the port badge and the socket (empty card: none). */
    struct HoverState
    {
        StepperHit hoveredStepper;
        Hit hoveredBadge;
        juce::String hoveredSocketCard;
        int hoveredSocketPort = -1;
        bool hoveredSocketOutput = false;
    };
    const HoverState& getHover() const noexcept { return hoverState; }

private:
    // Ports: socket, name, choice, menu chevron, badge and info mark (LoomworkCanvasPorts.cpp)
    void drawPort (juce::Graphics&, const Card&, const Port&, int index, bool isOutput);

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
    class Pointer; ///< presses, drags and releases of cards, the canvas and the bottom bar
    std::unique_ptr<Pointer> pointerGestures;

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

    /** The span a range drag inside a card covers, drawn over the cards (screen; empty: none). */
    void setValueBox (juce::Rectangle<float> screenArea);

private:
    juce::Rectangle<float> valueBox;

public:
    /** Whether paint keeps the still picture (background, wires, cards) in an image between paints and draws
        only the flow over it when nothing else changed (on by default; off paints everything every time).
    */
    void setStillCached (bool on);

private:
    struct StillPicture;
    /** The painting of the still picture, the faces, the overlays and the tips (LoomworkCanvasPainter.h). */
    class Painter;
    std::unique_ptr<Painter> painter;

    struct WireDrag;

    void timerCallback() override;
    int cardIndex (const juce::String& id) const;
    void placeNewCards (std::vector<Card>& newCards, const std::vector<Link>& newLinks,
                        const std::set<juce::String>& restored) const;

    struct WireTrace;
    HoverState hoverState;

    /** The view: a canvas point p shows at zoom x p + pan; the visible area is in canvas units. */
    struct ViewState
    {
        float zoom = 1.0f;
        juce::Point<float> pan;
        juce::Rectangle<float> visibleArea;
        bool viewFitted = false;
        // Once the user pans or zooms, a resize keeps their view; until then the view follows the window's size
        bool viewMovedByUser = false;
    };

    /** Where cards are kept and how they move: the remembered and stored positions, and the card drag. */
    struct CardDragState
    {
        std::map<juce::String, juce::Point<float>> lastPositions, savedPositions;
        bool movingCards = false;
        juce::String focusCardId;
        int pressedCard = -1;
        juce::Point<float> pressOffset;
        std::map<juce::String, juce::Point<float>> movingIds;
    };

    std::vector<Card> cards;
    std::vector<Link> links;
    ViewState viewState;
    CardDragState cardDrag;
    std::set<juce::String> selectedIds;
    std::map<juce::String, std::vector<std::pair<int, double>>> heldNotes;
    int backgroundStyle = 2;
    float brightness = 0.5f;
    bool flowOn = true;
    bool dragging = false;
    std::unique_ptr<WireDrag> wireDrag;
    std::unique_ptr<ValueEdit> valueEdit;
    std::unique_ptr<HitAreas> hitAreas;
    std::unique_ptr<Wires> wireLayer;
    std::unique_ptr<Wheel> wheelMenu;
    LoomworkCanvasCallbacks callbacks;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LoomworkCanvas)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoomworkCanvas)
};

} // namespace velmora::ui
