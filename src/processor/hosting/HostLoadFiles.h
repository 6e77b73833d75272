#pragma once

#include "model/plugins/PluginCacheText.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The files that let the next run find out that loading a plug-in took the process down, all directly in
    the app-data folder: the breadcrumb log, the description cache ("plugin_cache"), the scan sentinels and
    the dead-man file. Writes that fail are ignored: the load goes on without them.
*/

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** Appends one timestamped line to "plugin_load_breadcrumbs.log" (any thread; lines never interleave). The
    process's first line into a log file rotates that file when it is over 2 MiB.
*/
void writeHostBreadcrumb (const juce::String& text);

/** A line of the hosted plug-in view (docking and floating), "  [host] text" (indented as the load steps are), through writeHostBreadcrumb. */
void appendHostBreadcrumb (const juce::String& text);

/** Appends one catalogue scan line, "hh:mm:ss  [scan] text", to the same log; never rotates it. */
void writeScanBreadcrumb (const juce::String& text);

/** The roll's trace line in the same log: the local time "hh:mm:ss" directly followed by the text, CRLF line ends.
    Written only on the message thread (never the audio thread; other threads' lines are dropped) and only into an
    existing app-data folder; a log over 1 MiB first drops its older half. Reports no failure.
*/
void appendRollBreadcrumb (const juce::String& text);

juce::File getBreadcrumbLogFile();
juce::File getPluginCacheFolder();
juce::File getPluginCacheFile (const juce::String& path);
juce::File getScanSentinelFile (const juce::String& path);
juce::File getDeadmanFile();

/** The binary a plug-in path stands for: a VST3 bundle's Contents/<arch>-linux/<name>.so, else the file itself.
    A non-existent file for paths that name no file (plug-in identifiers such as LV2 URIs).
*/
juce::File getPluginBinary (const juce::String& path);

PluginBinaryStamp getPluginBinaryStamp (const juce::String& path);

/** Reads cache text: the description when the text is a well-formed cache element whose stamp equals the given
    one. stale is set when the element was read but its stamp differs (the caller then deletes the file).
*/
std::unique_ptr<juce::PluginDescription> readCachedDescriptionText (const juce::String& text,
                                                                    const PluginBinaryStamp& current, bool& stale);

/** The cached description of a plug-in path, or nothing; deletes a cache file whose binary has changed. */
std::unique_ptr<juce::PluginDescription> loadCachedDescription (const juce::String& path);
void saveCachedDescription (const juce::String& path, const juce::PluginDescription& description);

/** The process-wide set of load tokens whose load is in flight. */
void registerLoadToken (const juce::String& token);
bool isLiveLoadToken (const juce::String& token);

/** The process-wide set of plug-in paths some host of this process has loaded (a live instance's synth). */
void rememberHostedPluginPath (const juce::String& path);
bool wasHostedInThisProcess (const juce::String& path);

/** Forgets the token and deletes the dead-man file when it is still this token's. */
void clearDeadmanFile (const juce::String& token);
void writeDeadmanFile (const juce::PluginDescription& description, const juce::String& token);

/** Decides whether a saved plug-in may be restored: false (once) when the dead-man file names it as having
    taken the process down during its last load.
*/
bool passesRestoreCheck (const juce::String& name, const juce::String& path);

} // namespace velmora::processor
