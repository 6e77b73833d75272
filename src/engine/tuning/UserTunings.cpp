/*
 * Binds the tuning library's load and save functions to one folder under the app-data folder.
 */
#include "engine/tuning/UserTunings.h"

#include "engine/settings/AppFolders.h"

#include "engine/EngineNamespace.h"
#include "model/tuning/TuningLibrary.h"

namespace velmora::engine
{
using velmora::model::loadUserTunings;
using velmora::model::saveUserTuning;

juce::File getTuningsFolder()
{
    const auto appData = getAppDataFolder();

    // With no app-data folder the result is an empty File and nothing is created; load and save
    // pass it on.
    if (appData == juce::File())
        return {};

    auto folder = appData.getChildFile ("tunings");
    folder.createDirectory();
    return folder;
}

std::vector<TuningPreset> loadUserTunings() { return loadUserTunings (getTuningsFolder()); }

juce::Result saveUserTuning (const TuningPreset& preset) { return saveUserTuning (preset, getTuningsFolder()); }

} // namespace velmora::engine
