#pragma once

#include "engine/extensions/ExtensionHost.h"

#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** A package that failed to list or to load: its folder's own name and the message. */
struct LoadError
{
    juce::String folderName;
    juce::String message;
};

/** A package waiting for review: new, or changed since it was approved. */
struct PendingExtension
{
    juce::File folder;
    juce::String id, name, version, description;
    juce::String fingerprint;
    bool changed = false;
    juce::StringArray permissions;
    juce::StringArray files;
    juce::int64 totalSize = 0;
};

/** The installed extensions: loaded (approved with exactly their present files), failed, and waiting for review.
    The approvals live in "trust.json" (extension id -> fingerprint). Message thread only.
*/
class ExtensionLibrary
{
public:
    /** Rebuilds the lists from the Extensions folder; every loaded extension gets its own copy of callbacks. */
    void scan (const HostCallbacks& callbacks);

    void loadTrust();
    void saveTrust();

    /** Approves a pending package when its files are still the ones reviewed. The caller rescans. */
    bool approve (const PendingExtension& item);

    /** Removes the approval of an id; the next scan holds the package for review. */
    void forget (const juce::String& id);

    /** Developer mode's quiet re-approval: true when the loaded extension's files changed but its id, name,
        version and file list did not (the new files are approved), or when nothing changed.
    */
    bool retrustIfIdentityUnchanged (const juce::String& id);

    std::vector<std::unique_ptr<ExtensionHost>> extensions;
    std::vector<LoadError> errors;
    std::vector<PendingExtension> pending;
    juce::var trust;
};

} // namespace velmora::engine
