#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/CCAutomationLane.h"
#include "ui/roll/paint/RollLayerImage.h"

#include <array>
#include <map>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class RollHost;
} // namespace velmora::processor

namespace velmora::ui
{

/**
    What the next take records, and the card that shows it: the "REC ARMED" pill the roll draws while recording is
    armed, and the record-arm card hanging below it ("Armed for recording": Notes, the per-note expressions in MPE
    output, the pattern's CC lanes and "ADD + ARM A LANE").

    The arm flags live here and are written to the processor's recorder through the roll's host on every change; the
    Recording card shows and flips the same pressure, slide and pan arms. The painters store every rectangle the
    presses test and empty them in a frame in which they draw nothing, so a card that is not shown takes no press.
    Lengths are logical (the editor's transform applies the UI scale); "plain pixel" lengths are divided by the
    scale. Message thread only.
*/
class RollRecordArmPanel
{
public:
    /** One pressable place of the card: kind 0 the notes row, 1 an expression row (id 0 pitch bend, 1 pressure,
        2 slide, 3 pan), 2 a lane row (id = lane id), 4 an add-lane chip (id = its controller). */
    struct Hit
    {
        juce::Rectangle<float> bounds;
        int kind = 0, id = 0;
        bool enabled = true;
    };

    /** One line of the card as the painter lists it (kind 3: a lane that cannot be recorded). */
    struct Row
    {
        juce::String label, note;
        bool on = false, indented = false, clickable = false;
        int kind = 0, id = 0;
        bool header = false;
    };

    struct SuggestedLane
    {
        const char* name;
        int controller;
    };

    /** "Mod Wheel" 1, "Pitch Bend" -1, "Aftertouch" -2, "Expression" 11, "Breath" 2, "Sustain" 64. */
    static const std::array<SuggestedLane, 6>& suggestedRecordLanes() noexcept;

    // The arms, each mirrored into the processor on every change
    bool recArmNotes = true;
    bool recArmPitchBend = true;
    bool recArmPressure = true;
    bool recArmSlide = true;
    bool recArmPan = false;

    bool recArmPanelOpen = false;
    /** Lane id -> armed, the lane panel's map (its REC button shows the same); a lane missing here is not armed.
        Entries of deleted lanes stay (a later lane with the same id finds that old state). */
    std::map<int, bool>& recArmLanes;

    /** armedLanes: the lane panel's map of armed lanes (it must outlive this). */
    explicit RollRecordArmPanel (std::map<int, bool>& armedLanes) noexcept
        : recArmLanes (armedLanes)
    {
    }

    /** Sets expression arm id (0 pitch bend, 1 pressure, 2 slide, 3 pan) and the processor's curve arm. */
    void setExpressionArm (int id, bool on, processor::RollHost* host);
    bool getExpressionArm (int id) const noexcept;
    void setNotesArm (bool on, processor::RollHost* host);
    /** Takes the notes, expression and lane arms the processor's recorder holds, writing nothing back: a card made
        for an editor opened again, or opened over a pattern's lanes, shows what the next take records. */
    void followRecorder (const processor::RollHost& host, const std::vector<model::CCAutomationLane>& lanes);
    /** Arms or disarms a lane and its controller in the processor; lanes of synth parameters are never armed. */
    void setLaneArm (const model::CCAutomationLane& lane, bool on, processor::RollHost* host);
    bool isLaneArmed (int laneId) const noexcept;

    /** The card's lines for the pattern's lanes; mpe: the output sends per-note expression. */
    std::vector<Row> buildRecArmRows (const std::vector<model::CCAutomationLane>& lanes, bool mpe) const;
    /** The suggestions no lane of the pattern uses yet, in table order. */
    std::vector<SuggestedLane> unusedSuggestions (const std::vector<model::CCAutomationLane>& lanes) const;

    /** Draws the pill while armed (second text "close" while the card is open, else "settings") at the roll's top
        right below the header, and stores its rectangle; while not armed it only empties it. */
    void drawRecArmPill (juce::Graphics& g, bool armed, float rollWidth, float headerHeight, double nowMs);

    /** Draws the card below the pill while it is open and the pill is shown; otherwise empties its rectangles. */
    void drawRecArmPanel (juce::Graphics& g, const std::vector<model::CCAutomationLane>& lanes, bool mpe,
                          float keyboardWidth, float rollWidth, juce::Colour accent, juce::Point<float> pointer,
                          float uiScale);

    /** A press on the pill: a popup-menu press asks for the Recording card (true in openRecording), any other
        flips the card. False when the press is not on the pill. */
    bool pressRecArmPill (juce::Point<float> p, bool popupMenu, bool& openRecording);

    /** What a press on the open card asks of the roll. */
    struct PanelPress
    {
        bool consumed = false;
        bool addLane = false; ///< add and arm a lane of addController
        int addController = 0;
    };

    /** A press while the card is open: inside it, every press is taken (the close box closes it, the first row
        that holds the press acts). Lane rows need the pattern's lanes to write their controller. */
    PanelPress pressRecArmPanel (juce::Point<float> p, const std::vector<model::CCAutomationLane>& lanes,
                                 processor::RollHost* host);

    /** The lane name of an add-lane chip's controller: "Pitch Bend", "Aftertouch" or the controller's name. */
    static juce::String addedLaneName (int controller);

    juce::Rectangle<float> getPillBounds() const noexcept { return recordChipBounds; }
    juce::Rectangle<float> getPanelBounds() const noexcept { return recArmPanelBounds; }
    juce::Rectangle<float> getCloseBounds() const noexcept { return recArmCloseBounds; }
    const std::vector<Hit>& getHits() const noexcept { return recArmHits; }

    /** Empties the card's rectangles and hit list (a frame without the card). */
    void clearRecArmPanel() noexcept;

    /** The kept images of the pill (without its pulsing dot) and of the card, each painted again only when what
        it shows changes (switched off, every frame paints them directly). */
    RollLayerImage& getPillLayer() noexcept { return recArmPillLayer; }
    RollLayerImage& getCardLayer() noexcept { return recArmCardLayer; }

private:
    juce::Rectangle<float> recordChipBounds, recArmPanelBounds, recArmCloseBounds;
    std::vector<Hit> recArmHits;
    RollLayerImage recArmPillLayer, recArmCardLayer;
    std::array<float, 3> recArmPillTextWidths { -1.0f, -1.0f, -1.0f }; ///< "REC ARMED", "close", "settings"

    /** The width a pill text takes (0 "REC ARMED", 1 "close", 2 "settings"), measured once. */
    float pillTextWidth (int text);
    void paintRecArmCard (juce::Graphics& g, const std::vector<Row>& rows, const std::vector<SuggestedLane>& chips,
                          juce::Colour accent, bool closeHovered, float px) const;
};

} // namespace velmora::ui
