#pragma once

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/page/LoomworkSnapshot.h"

/*  What the rack page asks of the graph nodes in its snapshot: node types, port names and indexes behind card
    ports, and the note modules' option rows. Pure functions of the snapshot. Message thread.
*/

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool isNoteModuleType (const juce::String& type);

const LoomworkPageTypes::Snapshot::Node* findTopNode (const LoomworkPageTypes::Snapshot&, const juce::String& id);
const LoomworkPageTypes::Snapshot::Node* findNodeIn (const std::vector<LoomworkPageTypes::Snapshot::Node>&,
                                                     const juce::String& id);
bool isTopNodeOfType (const LoomworkPageTypes::Snapshot&, const juce::String& id, const juce::String& type);
bool isLaneNode (const LoomworkPageTypes::Snapshot&, const juce::String& id);
bool isNoteModuleNode (const LoomworkPageTypes::Snapshot&, const juce::String& id);

/** The name part of a port spec ("notes:notes" gives "notes"). */
juce::String portSpecName (const juce::String& spec);

juce::String topNodePortName (const LoomworkPageTypes::Snapshot&, const juce::String& id, int port, bool isInput);
int topNodePortIndex (const LoomworkPageTypes::Snapshot&, const juce::String& id, const juce::String& portName,
                      bool isInput);

/** The graph port behind a card port of a node (found in the given view's nodes). */
juce::String graphPortName (const LoomworkPageTypes::Snapshot::Node* node, int port, bool isInput);

bool layerNotesFromGraph (const LoomworkPageTypes::Snapshot&, int layer);
int noteModuleChainLength (const LoomworkPageTypes::Snapshot&);

/** Longest chain (+1) of edges among the nodes the filter accepts; 0 when it accepts none. */
int graphDepthColumns (const std::vector<LoomworkPageTypes::Snapshot::Node>&,
                       const std::vector<LoomworkPageTypes::Snapshot::Edge>&,
                       const std::function<bool (const LoomworkPageTypes::Snapshot::Node&)>& accepts,
                       std::map<juce::String, int>* depths);

std::vector<LoomworkCanvas::Port> makeModulePorts (const juce::StringArray& specs);
std::vector<LoomworkCanvas::Stepper> velocityCurveOptions (const LoomworkPageTypes::Snapshot::Node&);
std::vector<LoomworkCanvas::Stepper> noteModuleOptions (const LoomworkPageTypes::Snapshot::Node&);
void fillNoteModuleCard (LoomworkCanvas::Card&, const LoomworkPageTypes::Snapshot::Node&);

} // namespace velmora::ui
