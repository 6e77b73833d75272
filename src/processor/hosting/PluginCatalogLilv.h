#pragma once

#include "model/plugins/PluginListEntry.h"

#include <juce_core/juce_core.h>

/** The LV2 part of the catalogue: the plug-ins on lilv's search path, read from their bundles' data. */

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The folders lilv searches: those LV2_PATH names (':'-separated, "~" for the home folder) when it is set, else
    ~/.lv2, /usr/lib/lv2 and /usr/local/lib/lv2. Folders that do not exist are left out.
*/
juce::Array<juce::File> getLv2SearchFolders();

/** The URI of Velmora's own LV2 instrument, which the catalogue never lists (it cannot host itself). */
inline constexpr const char* ownLv2InstrumentUri = "https://velmora.app/plugins/velmora";

/** Every LV2 plug-in in those folders, from a world of its own that reads the bundles' Turtle data and loads no
    plug-in binary: one entry each, format lv2, its path the bundle folder, its identifier the plug-in's URI, its
    name the plug-in's, its kind from its class (an instrument or generator class) or, for a plug-in of no
    such class, from its ports (no audio input, an event input and an audio output: an instrument), else an
    effect. Runs on any thread; the world is its own.
*/
juce::Array<PluginListEntry> listLv2Plugins();

/** The shared library file that holds the LV2 plug-in of this URI, as its bundle's data names it (read, not
    loaded); empty when no bundle in those folders has it. The folders' data is read once and again on a miss.
    Any thread. */
juce::File findLv2Library (const juce::String& uri);

} // namespace velmora::processor
