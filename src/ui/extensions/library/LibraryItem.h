#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    One card of the Extensions Library window: an extension the user has (Installed tab) or one the online
    catalogue offers (Online tab). A plain value, copied freely: the window keeps its own copy of the list, and the
    card menu, the installer and the window's actions address items by their index in it.
*/
struct LibraryItem
{
    juce::String id;
    juce::String name;
    juce::String author;
    /** Online: the latest release's version; Installed: the installed version. */
    juce::String version;
    juce::String description;
    /** Empty for none. */
    juce::String category;
    /** Installed only: empty when on, "review" (new, waits for review), "changed" (files changed since it was
        turned on, waits for review) or "error" (did not load).
    */
    juce::String status;
    /** With "error": the load error's first line, at most 200 characters. */
    juce::String message;
    /** The id is in library.json's "starred" list. */
    bool starred = false;
    /** The entries (commands and tools) the loaded extension registers; 0 when it is not loaded. */
    int toolCount = 0;
    juce::Image thumbnail;
    juce::Image icon;
    /** The extension's web page. */
    juce::String page;
    /** The version an update goes to (at most 20 characters); empty when no update is offered. */
    juce::String updateVersion;
    /** The "https://" address of the release zip; empty when none. */
    juce::String download;
    /** The expected SHA-256 of that zip: 64 lower-case hex digits, or empty. */
    juce::String sha256;
    /** The maker's reason for withdrawing it; empty when not withdrawn. */
    juce::String withdrawn;
    /** Installed: the installed files are a release the maker reviewed. */
    bool reviewedRelease = false;
    /** The item comes from the catalogue (Online tab). */
    bool online = false;
    /** Online only: empty when it can be installed, else "installed", "update", "review" or "newer" (needs a newer
        Velmora).
    */
    juce::String onlineState;
    juce::String thumbnailUrl;
    juce::String iconUrl;
};

} // namespace velmora::ui
