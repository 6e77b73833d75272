#pragma once

#include "processor/hosting/PluginCatalogTrust.h"

#include <juce_core/juce_core.h>

#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** What restoring a state's plug-ins asks the file system: where the main slot's plug-in file went, for every
    slot's plug-in file, its real path and the real paths of the folders and catalogue files it is judged by
    (plugintrust::check), and the files the built-in instruments' states name.

    A plug-in file may lie on a mount that never answers, so a restore does not ask on the message thread: the
    message thread gathers the questions (folders and catalogue files as they are now), a loader thread asks them
    inside a pathquery::RecordScope, and the restore then runs inside a pathquery::ReplayScope over those answers.
*/
namespace pluginrestore
{
/** The reference a "HostedPlugin" element names: its description's file or identifier, or its "filePath";
    empty when it names none.
*/
juce::String referenceOf (const juce::XmlElement& hostedElement);

/** The plug-in files the descriptions ("PLUGIN" elements) at or under element name, once each. */
juce::StringArray pluginFilesIn (const juce::XmlElement& element);

/** The own states of the built-in instruments at or under element (a rack layer's "state", a hosted synth's
    "PluginState"): the files they name are looked for by their restore.
*/
std::vector<juce::MemoryBlock> builtInStatesIn (const juce::XmlElement& element);

/** A saved plug-in path that no longer exists, found again by its name in folders (the path itself when it
    exists, is no file path, or is found nowhere).
*/
juce::String relocate (const juce::String& path, const juce::Array<juce::File>& folders);

/** The folders a document's main plug-in is looked for in when its path is gone. */
juce::Array<juce::File> relocationFolders (const std::function<juce::Array<juce::File>()>& extraFolders);

/** The folders a plug-in file is trusted in: the default scan folders, then extraFolders (or, without them, the
    user's custom scan paths).
*/
juce::Array<juce::File> trustFolders (const std::function<juce::Array<juce::File>()>& extraFolders);

struct Questions
{
    juce::String mainReference; ///< the main slot's, relocated before it is judged
    juce::StringArray slotReferences; ///< the effect and MIDI generator slots', judged as they are
    juce::Array<juce::File> relocationFolders, trustFolders, catalogueFiles;
    std::vector<juce::MemoryBlock> builtInStates; ///< the built-in instruments' states, for the files they name

    bool isEmpty() const noexcept
    {
        return mainReference.isEmpty() && slotReferences.isEmpty() && builtInStates.empty();
    }

    /** What a loader's status names while it asks: the first plug-in reference, or the built-in sounds. */
    juce::String firstAsked() const;

    /** Any thread: asks what the restore will ask (through pathquery), and nothing else. */
    void ask() const;
};
} // namespace pluginrestore

} // namespace velmora::processor
