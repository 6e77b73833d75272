/*
 * Compares two snapshots of the rack at two levels and works out the values that note cards step
 * to. The structural comparison runs down from the snapshot through layers, nodes, edges and
 * module definitions, and stops at the first difference. The value comparison starts with the
 * structural one, because its later loops pair up items by index. Fields that move while the rack
 * plays or a knob turns are left out of the structure and compared separately, some exactly and
 * some within a tolerance.
 */
#include "ui/rack/page/LoomworkSnapshot.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using Snapshot = LoomworkPageTypes::Snapshot;

namespace
{
// The limit itself counts as different, and so does a NaN on either side, since a comparison with
// NaN is false.
bool within (double a, double b, double tolerance) { return std::abs (a - b) < tolerance; }

// Compares position by position, so the same items in another order count as a difference.
template <typename T, typename Same>
bool sameLists (const std::vector<T>& a, const std::vector<T>& b, Same same)
{
    // Must come before the loop, which indexes b with a's positions.
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
        if (! same (a[i], b[i]))
            return false;

    return true;
}

bool sameZones (const std::vector<rack::ZoneLayout>& a, const std::vector<rack::ZoneLayout>& b) { return a == b; }
} // namespace

bool Snapshot::EffectSlot::sameAs (const EffectSlot& o) const
{
    return name == o.name && loaded == o.loaded && failed == o.failed && faulted == o.faulted && bypassed == o.bypassed
           && takesNotes == o.takesNotes && hasWindow == o.hasWindow && within (mix, o.mix, 0.005)
           && latency == o.latency && perNote == o.perNote && instances == o.instances && notesSource == o.notesSource;
}

// Only bAmount has a tolerance; the curve's points must match exactly, so the smallest edit to a
// curve is a structural change.
bool Snapshot::RouteInfo::sameAs (const RouteInfo& o) const
{
    return slot == o.slot && source == o.source && name == o.name && curveOn == o.curveOn && routeType == o.routeType
           && mathOp == o.mathOp && bSource == o.bSource && within (bAmount, o.bAmount, 0.005) && curve == o.curve;
}

// Returns a position in effects, not a count: with two per-note slots in front of a normal one the
// result is 2.
int Snapshot::Layer::firstLayerEffect() const
{
    for (size_t i = 0; i < effects.size(); ++i)
        if (! effects[i].perNote)
            return (int) i;

    return -1;
}

// Leaves out gainDb, pan, cpuMs, peakLevel, the copy pans and the copy cells, which valuesChanged
// compares. Copy gains count only by how many there are. The send counts only as on or off around
// 0.0001: going from 0.2 to 0.7 is no structural change, going from 0 to 0.2 is one.
bool Snapshot::Layer::sameStructure (const Layer& o) const
{
    const auto sameSlot = [] (const EffectSlot& a, const EffectSlot& b) { return a.sameAs (b); };
    const auto sameRoute = [] (const RouteInfo& a, const RouteInfo& b) { return a.sameAs (b); };

    return index == o.index && synthName == o.synthName && copies == o.copies && copyCount == o.copyCount
           && outputText == o.outputText && outputUnavailable == o.outputUnavailable && pluginFormat == o.pluginFormat
           && transposeOn == o.transposeOn && noteFilterOn == o.noteFilterOn && expressionSplit == o.expressionSplit
           && channelMask == o.channelMask && channelMask2 == o.channelMask2 && eachCopyOwnOutput == o.eachCopyOwnOutput
           && mixOverride == o.mixOverride && copyMixMask == o.copyMixMask
           && ownSettingsCopyBits == o.ownSettingsCopyBits && openWindowCopyBits == o.openWindowCopyBits
           && mpeReady == o.mpeReady && glideNotes == o.glideNotes && copyGainsDb.size() == o.copyGainsDb.size()
           && copyMixFlags == o.copyMixFlags && copyOutputs == o.copyOutputs && outputBus == o.outputBus
           && midiOutChannel == o.midiOutChannel && keyLow == o.keyLow && keyHigh == o.keyHigh
           && linkedLayer == o.linkedLayer && muted == o.muted && bendRange == o.bendRange
           && mpeBendRange == o.mpeBendRange && transpose == o.transpose && velocityLow == o.velocityLow
           && velocityHigh == o.velocityHigh && notesIn == o.notesIn && audible == o.audible
           && expressionMask == o.expressionMask && sameLists (routes, o.routes, sameRoute)
           && expressionPortBits == o.expressionPortBits && sameLists (effects, o.effects, sameSlot)
           && (sendLevel > 0.0001f) == (o.sendLevel > 0.0001f) && outputs == o.outputs && isKit == o.isKit
           && oneInstance == o.oneInstance && builtInInstrument == o.builtInInstrument && faulted == o.faulted
           && pads == o.pads;
}

bool Snapshot::Node::sameStructure (const Node& o) const
{
    // The control counts are compared here so that the loop below can index both lists.
    if (! (id == o.id && type == o.type && name == o.name && bypass == o.bypass && takesSidechain == o.takesSidechain
           && faulted == o.faulted && lo == o.lo && hi == o.hi && keys == o.keys && semis == o.semis && curve == o.curve
           && olo == o.olo && ohi == o.ohi && inputs == o.inputs && outputs == o.outputs && moduleDef == o.moduleDef
           && number == o.number && device == o.device && byChannel == o.byChannel && channelMask == o.channelMask
           && controls.size() == o.controls.size()))
        return false;

    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].name != o.controls[i].name || controls[i].label != o.controls[i].label)
            return false;

    return true;
}

// Matches controls by position and compares exactly, without looking at their names; sameStructure
// covers those.
bool Snapshot::Node::sameControlValues (const Node& o) const
{
    if (controls.size() != o.controls.size())
        return false;

    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].value != o.controls[i].value)
            return false;

    return true;
}

// The node itself stays as it is; only the setter receives the new value. The lowest and highest
// output limit each other, so they can meet but not cross: with olo 60 and ohi 64, a step of 10 on
// row 1 gives 64. Other rows call nothing.
void Snapshot::Node::stepVelocityOption (int row, int step,
                                         const std::function<void (const juce::String&, int)>& setProperty) const
{
    if (setProperty == nullptr)
        return;

    if (row == 0)
        setProperty ("curve", juce::jlimit (-10, 10, curve + step));
    else if (row == 1)
        setProperty ("olo", olo + step < 1 ? 1 : juce::jmin (ohi, olo + step));
    else if (row == 2)
        setProperty ("ohi", juce::jmin (127, juce::jmax (olo, ohi + step)));
}

void Snapshot::Node::stepNoteModuleOption (int row, int step,
                                           const std::function<void (const juce::String&, int)>& setProperty) const
{
    if (setProperty == nullptr)
        return;

    // The filter's lo stays within 0..hi and its hi within lo..127. KEYS wraps round its three
    // choices instead of stopping; the added 3 is needed because % keeps the sign in C++: from 0 a
    // step of -1 gives -1, then 2.
    if (type == "nvelocity")
        stepVelocityOption (row, step, setProperty);
    else if (type == "ntranspose" && row == 0)
        setProperty ("semis", juce::jlimit (-48, 48, semis + step));
    else if (type == "nfilter" && row == 0)
        setProperty ("lo", lo + step < 0 ? 0 : juce::jmin (hi, lo + step));
    else if (type == "nfilter" && row == 1)
        setProperty ("hi", juce::jmin (127, juce::jmax (lo, hi + step)));
    else if (type == "nfilter" && row == 2)
        setProperty ("keys", ((keys + step) % 3 + 3) % 3);
}

bool Snapshot::sameStructure (const Snapshot& o) const
{
    const auto sameLayer = [] (const Layer& a, const Layer& b) { return a.sameStructure (b); };
    const auto sameNode = [] (const Node& a, const Node& b) { return a.sameStructure (b); };
    // Edges match by their ends alone; a changed level is left to liveDifference.
    const auto sameEdge = [] (const Edge& a, const Edge& b) { return a.sameEnds (b); };
    const auto sameSlot = [] (const EffectSlot& a, const EffectSlot& b) { return a.sameAs (b); };
    // Macros are compared with their values and map ranges, so moving a macro in a definition is a
    // structural change, while a control value or edge level inside it is not.
    const auto sameDef = [&] (const ModuleDef& a, const ModuleDef& b)
    {
        return a.id == b.id && a.name == b.name && sameLists (a.nodes, b.nodes, sameNode)
               && sameLists (a.edges, b.edges, sameEdge) && a.macros == b.macros;
    };

    if (! (sameLists (layers, o.layers, sameLayer) && missingPlugins == o.missingPlugins && sameZones (zones, o.zones)
           && learnMode == o.learnMode && learnLayer == o.learnLayer && multicore == o.multicore
           && fxReturnOn == o.fxReturnOn && outputNodeIds == o.outputNodeIds
           && enabledOutputBuses == o.enabledOutputBuses && midiOutputOn == o.midiOutputOn
           && inputChannelMask == o.inputChannelMask && notesSplitByChannel == o.notesSplitByChannel
           && inputSourceMask == o.inputSourceMask && ccLanes == o.ccLanes && monitors == o.monitors
           && sameLists (nodes, o.nodes, sameNode) && sameLists (edges, o.edges, sameEdge)
           && sameLists (moduleDefs, o.moduleDefs, sameDef) && workerThreads == o.workerThreads))
        return false;

    // busEffects is a fixed array, so both sides have the same number of lists; only the lists'
    // own lengths can differ.
    for (size_t b = 0; b < busEffects.size(); ++b)
        if (! sameLists (busEffects[b], o.busEffects[b], sameSlot))
            return false;

    return true;
}

bool Snapshot::liveDifference (const Snapshot& o) const
{
    // Stops at the shorter list; a differing node count is for sameStructure to report.
    for (size_t i = 0; i < nodes.size() && i < o.nodes.size(); ++i)
        if (! nodes[i].sameControlValues (o.nodes[i]))
            return true;

    // The loops below index both sides, so a differing count is answered here as a difference.
    if (edges.size() != o.edges.size() || moduleDefs.size() != o.moduleDefs.size())
        return true;

    for (size_t i = 0; i < edges.size(); ++i)
        if (edges[i].level != o.edges[i].level)
            return true;

    for (size_t d = 0; d < moduleDefs.size(); ++d)
    {
        const auto& a = moduleDefs[d].nodes;
        const auto& b = o.moduleDefs[d].nodes;

        if (a.size() != b.size())
            return true;

        for (size_t i = 0; i < a.size(); ++i)
            if (! a[i].sameControlValues (b[i]))
                return true;
    }

    return moduleInstanceValues != o.moduleInstanceValues;
}

bool Snapshot::valuesChanged (const Snapshot& newer) const
{
    // Equal structure guarantees equal layer counts, which the indexing of newer.layers below
    // relies on.
    if (! sameStructure (newer))
        return true;

    for (size_t i = 0; i < layers.size(); ++i)
    {
        const auto& a = layers[i];
        const auto& b = newer.layers[i];

        // The levels set on the cards count at any size (a fine knob drag moves them less than a shown step between
        // two snapshots); the measured ones only beyond their jitter
        if (a.sendLevel != b.sendLevel || a.gainDb != b.gainDb || a.pan != b.pan || ! within (a.cpuMs, b.cpuMs, 0.05)
            || ! within (a.peakLevel, b.peakLevel, 0.004))
            return true;

        // The copy cells have no tolerance: one changed entry, or a list of another length, is
        // enough.
        if (a.copyGainsDb != b.copyGainsDb || a.copyPans != b.copyPans || a.copyValues != b.copyValues
            || a.copyLit != b.copyLit || a.copyOff != b.copyOff)
            return true;
    }

    // A render time going from 1.00 to 1.04 ms does not count, one going to 1.06 ms does.
    return ! within (renderMs, newer.renderMs, 0.05) || liveDifference (newer);
}

} // namespace velmora::ui
