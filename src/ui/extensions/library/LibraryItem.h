#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One card of the Extensions Library window: an extension from the online catalogue (Online tab) or one the user
    has (Installed tab). A plain value, copied freely: the window keeps its own copy of the list.
*/
struct LibraryItem
{
    juce::String id;
    juce::String name;
    juce::String author;
    /** Online: the latest release's version; Installed: the installed version. */
    juce::String version;
    juce::String description;
    juce::String category;
    /** Installed tab only: empty when on, "review", "changed" or "error". */
    juce::String status;
    /** For "error": the first line of the load error, at most 200 characters. */
    juce::String message;
    bool starred = false;
    /** Commands and tools the loaded extension registers; 0 when it is not loaded. */
    int toolCount = 0;
    juce::Image thumbnail;
    juce::Image icon;
    juce::String page;
    /** The version an update goes to (at most 20 characters); empty when none is offered. */
    juce::String updateVersion;
    /** The release zip's "https://" address, and its SHA-256 (64 lower-case hex digits); empty when none. */
    juce::String download;
    juce::String sha256;
    /** The maker's reason for withdrawing it; empty when not withdrawn. */
    juce::String withdrawn;
    /** Installed tab: the installed files are a release the maker reviewed. */
    bool reviewedRelease = false;
    /** The item comes from the catalogue (Online tab). */
    bool online = false;
    /** Online tab only: empty when it can be installed, else "installed", "update", "review" or "newer". */
    juce::String onlineState;
    juce::String thumbnailUrl;
    juce::String iconUrl;
};

} // namespace velmora::ui
