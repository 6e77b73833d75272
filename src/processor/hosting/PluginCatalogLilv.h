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

/** One control input of an LV2 plug-in as its bundle's data describes it: its symbol, name, range, default and the
    symbol of its unit ("ms", "dB"; empty when it names none). */
struct Lv2ControlPort
{
    juce::String symbol, name, unit;
    float minimum = 0.0f, maximum = 1.0f, defaultValue = 0.0f;
    bool integer = false, toggled = false;
};

/** The control inputs of the LV2 plug-in of this URI, in port order (read, not loaded); empty when no bundle in the
    search folders has it. Any thread. */
juce::Array<Lv2ControlPort> readLv2ControlInputs (const juce::String& uri);

/** One user interface an LV2 plug-in's data names: its URI, the URI of its class (an X11 window, an external UI, or
    the bare ui:UI of one that shows itself), its library file and bundle folder. */
struct Lv2UiDescription
{
    juce::String uri, classUri;
    juce::File binary, bundle;
};

/** The user interfaces of the LV2 plug-in of this URI (read, not loaded). Any thread. */
juce::Array<Lv2UiDescription> findLv2Uis (const juce::String& uri);

} // namespace velmora::processor
