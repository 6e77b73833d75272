#pragma once

#include "processor/rack/runtime/RackRoute.h"
#include "ui/rack/page/LoomworkSnapshot.h"

#include <juce_core/juce_core.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

/** The rack page's snapshot of the processor's rack: its layers, bus effects, monitors, zone cards, outputs and
    the nodes, edges and module definitions of its stored graph part. It only reads: building a snapshot never
    changes the rack or its records. Message thread (the rack's records are read under the processor's rack lock).
    nameParameterInput names the parameter an input of a layer drives (the synth's or a per-note effect's); without
    it such an input is called "Input" and its number.
*/
LoomworkPageTypes::Snapshot buildLoomworkSnapshot (
    EditorSide&, const std::function<juce::String (int layer, const processor::rack::Route&)>& nameParameterInput = {});

/** The nodes, edges and module definitions of a stored "Graph" element (null: none), with the defaults of
    missing attributes. Pure; safe on elements read from saved racks.
*/
void readLoomworkGraphPart (const juce::XmlElement* graph, LoomworkPageTypes::Snapshot&);

} // namespace velmora::ui
