#pragma once

#include "model/media/TrackpadLayout.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** "Trackpad" inside the product's folder of the user's documents (getUserDocumentsFolder). Not created: whoever
    saves into it creates it.
*/
juce::File getTrackpadLayoutsFolder();

/** The user's layouts of getTrackpadLayoutsFolder (model::trackpad::listUserTrackpadLayouts). */
std::vector<model::trackpad::Layout> listUserTrackpadLayouts();

} // namespace velmora::engine
