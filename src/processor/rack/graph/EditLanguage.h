#pragma once

#include "processor/rack/graph/RackGraph.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack::graph
{

/** The longest edit text accepted (characters). */
constexpr int maxEditTextLength = 1 << 20;

/** The most nodes one definition may expand to, its nested modules counted through. */
constexpr int maxExpandedModuleNodes = 4096;

/** Runs one edit command (a JSON object with "op") on a module definition: "add", "remove", "set", "connect",
    "disconnect", "macro_add", "macro_remove", "macro_rename", "macro_map", "macro_unmap", "macro_range". The
    result is "ok", or the new node's or macro's id for "add" and "macro_add"; empty when refused, with the
    reason in error (when given). A refused command changes nothing. */
juce::String applyEdit (Graph& graph, const juce::String& defId, const juce::var& command,
                        juce::String* error = nullptr);

/** Reads one command from JSON text with the capped reader; false with the reason ("that edit is too long",
    "that edit is not valid JSON") in error when given. */
bool readEditText (const juce::String& json, juce::var& command, juce::String* error = nullptr);

/** applyEdit on a command given as JSON text, read with the capped reader. */
juce::String applyEditText (Graph& graph, const juce::String& defId, const juce::String& json,
                            juce::String* error = nullptr);

/** How many nodes a definition expands to, nested modules counted through; -1 when it holds itself (directly or
    deeper) and cap + 1 once it passes cap. A node of the definition may be given a replacement (to judge an edit
    before making it). */
int countExpandedNodes (const juce::ValueTree& defs, const juce::String& defId, int cap,
                        const juce::ValueTree& replacedNode = {}, const juce::ValueTree& replacement = {});

} // namespace rack::graph

} // namespace velmora::processor
