#pragma once

#include "processor/rack/zones/ZoneLayout.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The records the rack page is built from. LoomworkPage derives from this, so its snapshot is
    LoomworkPage::Snapshot; the builder and the tests that only compare snapshots need no GUI.
*/
struct LoomworkPageTypes
{
    /** A plain copy of the rack as the rack page shows it. A value: owns everything, points into nothing. */
    struct Snapshot
    {
        struct EffectSlot
        {
            juce::String name;
            bool loaded = false, failed = false, bypassed = false, takesNotes = false, hasWindow = false;
            bool faulted = false; ///< its plug-in faulted: silent, never called again
            float mix = 1.0f;
            int latency = 0;
            bool perNote = false;
            int instances = 0;
            int notesSource = -1; ///< -2 all, -1 none, 0 auto, n channel n

            /** Equal with the mix compared within 0.005. */
            bool sameAs (const EffectSlot&) const;
        };

        struct RouteInfo
        {
            int slot = 3;
            int source = -1; ///< stored code: 0 PRESSURE, 1 SLIDE, 2 PAN, 3 VELOCITY, 4 KEY, 5 BEND; -1 none
            juce::String name;
            bool curveOn = false;
            int routeType = -1;
            int mathOp = -1;
            int bSource = -1;
            float bAmount = 0.0f;
            std::vector<float> curve;

            bool sameAs (const RouteInfo&) const;
        };

        struct CopyOutput
        {
            juce::String name;
            int bus = 0; ///< -2 hidden
            bool active = false;

            bool operator== (const CopyOutput& o) const { return name == o.name && bus == o.bus && active == o.active; }
        };

        struct Pad
        {
            juce::String name;
            int note = 36, colourIndex = 0, mark = 0;
            bool hasSample = false;

            bool operator== (const Pad& o) const
            {
                return name == o.name && note == o.note && colourIndex == o.colourIndex && mark == o.mark
                       && hasSample == o.hasSample;
            }
        };

        struct Layer
        {
            int index = 0;
            juce::String synthName;
            int copies = 0; ///< copies running now
            int copyCount = 0; ///< copies shown: the running ones, or the configured count when none runs
            double cpuMs = 0.0;
            std::vector<int> copyValues;
            std::vector<bool> copyLit, copyOff;
            juce::String outputText;
            bool outputUnavailable = false;
            juce::String pluginFormat;
            bool transposeOn = false, noteFilterOn = false, expressionSplit = false;
            int channelMask = 0xffff, channelMask2 = 0xffff;
            bool eachCopyOwnOutput = false, mixOverride = false;
            int copyMixMask = 0, ownSettingsCopyBits = 0, openWindowCopyBits = 0;
            bool mpeReady = true, glideNotes = false;
            std::vector<float> copyGainsDb, copyPans;
            std::vector<bool> copyMixFlags;
            std::vector<int> copyOutputs;
            std::vector<float> copyLevels; ///< never compared
            int outputBus = 0, midiOutChannel = 0, keyLow = 0, keyHigh = 127, linkedLayer = -1;
            float gainDb = 0.0f;
            bool muted = false;
            int bendRange = 0, mpeBendRange = 48, transpose = 0, velocityLow = 1, velocityHigh = 127;
            bool notesIn = true, audible = true;
            int expressionMask = 15;
            std::vector<RouteInfo> routes;
            int expressionPortBits = 15;
            std::vector<EffectSlot> effects;
            float sendLevel = 0.0f, pan = 0.0f, peakLevel = 0.0f;
            std::vector<CopyOutput> outputs;
            bool isKit = false, oneInstance = false, builtInInstrument = false;
            bool faulted = false; ///< an instance of its synth faulted: the layer is silent
            std::vector<Pad> pads;

            /** The first effect slot that is not per-note, else -1. */
            int firstLayerEffect() const;

            /** Equal in every field that decides the layer's cards, ports and wires. */
            bool sameStructure (const Layer&) const;
        };

        struct NodeControl
        {
            juce::String name, label;
            float value = 0.0f, definitionValue = 0.0f;
            bool mapped = false;
        };

        struct Node
        {
            juce::String id, type, name;
            bool bypass = false, takesSidechain = false;
            bool faulted = false; ///< an effect node whose plug-in faulted: silent, never called again
            int lo = 0, hi = 127, keys = 0, semis = 0, curve = 0, olo = 1, ohi = 127;
            juce::StringArray inputs, outputs;
            juce::String moduleDef;
            int number = 0;
            juce::String device;
            bool byChannel = false;
            int channelMask = 0;
            std::vector<NodeControl> controls;

            /** Equal in everything but the control values (controls count by name and label). */
            bool sameStructure (const Node&) const;
            bool sameControlValues (const Node&) const;

            /** One step of a velocity card's row (0 curve, 1 lowest, 2 highest): the new value to the setter. */
            void stepVelocityOption (int row, int step,
                                     const std::function<void (const juce::String&, int)>& setProperty) const;

            /** One step of any note module card's row, in the order the card shows them (a transpose's SEMITONES;
                a note filter's LOWEST, HIGHEST, KEYS; a velocity card's rows), kept within the row's range: the
                property and its new value to the setter. Rows a card does not have do nothing. */
            void stepNoteModuleOption (int row, int step,
                                       const std::function<void (const juce::String&, int)>& setProperty) const;
        };

        struct Edge
        {
            juce::String from, fromPort, to, toPort;
            float level = 1.0f;

            bool sameEnds (const Edge& o) const
            {
                return from == o.from && fromPort == o.fromPort && to == o.to && toPort == o.toPort;
            }
        };

        struct MacroMap
        {
            juce::String node, parameterName;
            int parameterIndex = 0;
            float low = 0.0f, high = 1.0f;

            bool operator== (const MacroMap& o) const
            {
                return node == o.node && parameterName == o.parameterName && parameterIndex == o.parameterIndex
                       && low == o.low && high == o.high;
            }
        };

        struct Macro
        {
            juce::String id, name;
            float value = 0.0f;
            std::vector<MacroMap> maps;

            bool operator== (const Macro& o) const
            {
                return id == o.id && name == o.name && value == o.value && maps == o.maps;
            }
        };

        struct ModuleDef
        {
            juce::String id, name;
            std::vector<Node> nodes;
            std::vector<Edge> edges;
            std::vector<Macro> macros;
        };

        struct Monitor
        {
            int id = 0;
            juce::String nodeId;
            int source = -1;
            int kind = 0; ///< 0 watch, 1 MIDI log

            bool operator== (const Monitor& o) const
            {
                return id == o.id && nodeId == o.nodeId && source == o.source && kind == o.kind;
            }
        };

        struct MidiEvent
        {
            std::int64_t time = 0;
            int source = 0, status = 0, data1 = 0, data2 = 0, channel = -1;
        };

        /** Per slot 0 and channels 1..16 (the lists are empty when nothing is measured). */
        struct ChannelActivity
        {
            std::vector<float> note, velocity;
            std::vector<int> noteChannel;
            std::vector<float> bend, pressure, slide, pan;
        };

        std::vector<Layer> layers;
        bool multicore = true;
        int workerThreads = 0;
        double renderMs = 0.0;
        int blockSize = 0;
        double sampleRate = 0.0;
        int learnMode = -1, learnLayer = -1;
        juce::StringArray outputNodeIds;
        int enabledOutputBuses = 0;
        bool midiOutputOn = true;
        int inputChannelMask = 1;
        bool notesSplitByChannel = false;
        int inputSourceMask = 1;
        std::vector<std::pair<juce::String, int>> ccLanes;
        std::array<std::vector<EffectSlot>, 17> busEffects;
        bool fxReturnOn = false;
        std::vector<MidiEvent> midiEvents;
        std::vector<Monitor> monitors;
        juce::String scaleText;
        std::vector<Node> nodes;
        std::vector<Edge> edges;
        std::vector<ModuleDef> moduleDefs;
        std::map<juce::String, std::vector<float>> moduleInstanceValues;
        std::vector<rack::ZoneLayout> zones;
        ChannelActivity channelActivity;
        std::vector<std::pair<int, juce::String>> missingPlugins;

        /** Equal in everything that decides which cards, ports and wires exist and what they say. */
        bool sameStructure (const Snapshot&) const;

        /** Of two structurally equal snapshots: a value drawn without changing the card set differs
            (graph control values, edge levels, module instance values).
        */
        bool liveDifference (const Snapshot&) const;

        /** What the page's timer calls values changed: the structure differs, or a layer's meter, level,
            gain, pan, copy cells or render figure moved by more than its tolerance, or a live difference.
        */
        bool valuesChanged (const Snapshot& newer) const;
    };

    /** What a WATCH card shows: 0 nothing yet, 1 a keyboard of notes, 2 expression bars, 3 one audio level. */
    struct MonitorReadout
    {
        int kind = 0;
        std::vector<float> values;
        std::vector<juce::uint32> colours;
        bool bipolar = false;
        std::vector<float> keys;
        juce::String text;
        juce::String title { "Drag a wire in" };
        float level = 0.0f;
    };

    /** One MIDI LOG monitor's lines (oldest first, at most 2000), pause, filter and time zero. */
    struct MidiLogState
    {
        struct Line
        {
            Snapshot::MidiEvent event;
            juce::String text;
            juce::uint32 colour = 0;
        };

        static constexpr int maxLines = 2000;
        std::vector<Line> lines;
        bool paused = false;
        int filterMask = 31; ///< bit 0 notes, 1 pitch bend, 2 pressure, 3 CC, 4 everything else
        std::int64_t startTime = -1;
    };

    /** The module levels the page is inside, outermost first: (module node id, module definition id). */
    using ModulePath = std::vector<std::pair<juce::String, juce::String>>;

    /** The source of a new layer input, picked in the editor and handed to the page: kind 0 a synth parameter,
        1 a MIDI controller, 2 aftertouch, 3 pitch bend; param the parameter index (-1 none); number the controller
        number (1 for the others); name the text shown for it. */
    struct PendingDest
    {
        int kind = 0, param = -1, number = 1;
        juce::String name;
    };
};

} // namespace velmora::ui
