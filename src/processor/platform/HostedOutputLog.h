#pragma once

#include <juce_core/juce_core.h>

#include "processor/ProcessorNamespace.h"

/** Where a hosted plug-in's own printing goes. Outside plug-ins write freely to the process's standard output and
    error (ZynAddSubFX prints a line for every message its editor misses). In the Standalone the process is
    Velmora's own, so once the first outside plug-in is made, both are moved onto a pipe whose reader appends what
    comes to a log file in the app-data folder ("hosted_plugin_output.log", moved to "hosted_plugin_output.old.log"
    past 4 MiB) instead of the user's terminal. Inside a host the output belongs to the host and is left alone.
    Velmora's own lines for the terminal go through writeToTerminal, diverted or not. */
namespace velmora::processor::hostedoutput
{

/** Called by the Standalone before any plug-in loads: the diversion may happen in this process, into this file. */
void allowDiversion (const juce::File& logFile);

/** Called before an outside plug-in is made: moves the output onto the log the first time, when it is allowed.
    True when the output goes to the log. Any thread. */
bool divertBeforePluginLoads();

bool isDiverted() noexcept;

/** Writes text to the standard output the process started with. */
void writeToTerminal (const juce::String& text);

} // namespace velmora::processor::hostedoutput
