#pragma once

#include "processor/rack/zones/ZoneLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The plain records the rack page hands to the canvas: cards with their ports, rows, zones, pads and
    monitors, wires, the pick wheel's sections, and the canvas's own per-wire flow and output-group layout.
    The canvas derives from this, so they are named LoomworkCanvas::Card and so on.
*/
struct LoomworkCanvasRecords
{
    /** Port kinds of ports, links and dragged wires. */
    enum PortKind
    {
        notesKind = 0,
        expressionKind = 1,
        audioKind = 2,
        anyKind = 3
    };

    struct Zone
    {
        int loKey = 0, hiKey = 127, loVel = 1, hiVel = 127;
        juce::Colour colour;
        juce::String name;
    };

    struct NoteModule
    {
        int kind = -1; ///< -1 none, 0 "FILTER", 1 "SPLIT KEYS", 2 "SPLIT VEL", 3 "MAP"
        std::vector<Zone> zones;
        std::vector<int> soundingNotes;
        rack::ZoneLayout layout;
        std::vector<juce::Colour> groupColours;
    };

    struct Pad
    {
        juce::String name, sample;
        juce::Colour colour;
        bool loaded = false, coloured = false, dot = false;
    };

    struct Port
    {
        juce::String name;
        int kind = notesKind;
        juce::String choice {};
        bool hasMenu = false;
        juce::String badge {};
        juce::Colour colour {}; ///< transparent: the kind's colour
        bool flowFlag = false, socketHidden = false;
        juce::String info {};
    };

    struct Row
    {
        juce::String label, value;
        bool chip = false, engaged = false, knob = false, bipolar = false;
        float level = 0.0f;
        bool toggle = false, toggleAtLeft = false, mix = false;

        bool operator== (const Row&) const;
        bool operator!= (const Row& other) const { return ! operator== (other); }
    };

    struct Stepper
    {
        juce::String label, value;
        bool typeable = false, arrows = false;
        juce::String tip;
    };

    struct CcLane
    {
        juce::String name, value;
        bool flag = false;
    };

    struct Monitor
    {
        int kind = 0; ///< 0 none, 1 held notes, 2 traces, 3 traces with a meter, 4 MIDI log, 5 transfer curve
        std::vector<std::vector<float>> traces;
        std::vector<juce::Colour> traceColours;
        bool bipolar = false;
        std::vector<int> notes;
        juce::String label;
        float level = 0.0f;
        juce::StringArray lines;
        std::vector<juce::Colour> lineColours;

        bool operator== (const Monitor&) const;
        bool operator!= (const Monitor& other) const { return ! operator== (other); }
    };

    struct Card
    {
        juce::String id, title, name, subtitle, subtitleInfo;
        NoteModule noteModule;
        bool hasPads = false, padsExpanded = false;
        std::vector<Pad> pads;
        juce::Colour colour;
        bool bypassed = false, throughPath = false;
        float x = 0.0f, y = 0.0f, width = 220.0f;
        std::vector<Port> inputs, outputs;
        std::vector<int> cells;
        std::vector<bool> cellOn, cellDim;
        juce::uint32 cellMarkBits = 0, cellRingBits = 0;
        juce::String actionText, swapText;
        bool placeClear = false, placeNear = false;
        int copies = 0;
        std::vector<Stepper> steppers;
        bool footerButtons = false, wireModes = false;
        std::vector<CcLane> ccLanes;
        juce::String ccLanesInfo;
        Monitor monitor;
        std::vector<Row> rows;

        juce::Rectangle<float> getBounds() const;
        float knobRowHeight() const; ///< 100 with at most one non-toggle row, 86 with two, 70 with more
        bool hasToggleAtLeft() const; ///< some row is a power toggle left of the name
    };

    struct Link
    {
        juce::String fromCard;
        int fromPort = 0;
        juce::String toCard;
        int toPort = 0;
        int kind = notesKind;
        bool sharedVoices = false;
        juce::Colour colour;
        std::vector<juce::Colour> strandColours;
        std::vector<int> strandFlow;
        bool special = false;
    };

    struct WheelSection
    {
        juce::String label;
        juce::Colour colour;
        std::vector<std::pair<juce::String, int>> entries;
    };

    struct FlowState
    {
        float glow = 0.0f;
        double lastNoteMs = 0.0;
        int step = 0;
        bool playing = false;
        double lastLevelMs = 0.0;
        std::array<float, 4> speeds {};
        float phase = 0.0f;
        std::array<float, 4> strandPhases {};
        bool wasActive = false;
    };

    struct OutputGroup
    {
        int first = 0, end = 0;
        bool multiStrand = false, ccLanes = false;
        int mode = 0, segments = 2;
        juce::String header;
        float top = 0.0f, height = 0.0f;
    };

    struct GroupLayout
    {
        std::vector<float> portY;
        std::vector<OutputGroup> groups;
        float height = 0.0f;
    };

    /** The five level values of a level feed; the canvas uses the last four. */
    using Levels = std::array<float, 5>;
};

} // namespace velmora::ui
