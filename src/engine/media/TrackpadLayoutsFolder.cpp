#include "engine/media/TrackpadLayoutsFolder.h"

#include "engine/settings/AppFolders.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

juce::File getTrackpadLayoutsFolder() { return getUserDocumentsFolder().getChildFile ("Trackpad"); }

std::vector<model::trackpad::Layout> listUserTrackpadLayouts()
{
    return model::trackpad::listUserTrackpadLayouts (getTrackpadLayoutsFolder());
}

} // namespace velmora::engine
