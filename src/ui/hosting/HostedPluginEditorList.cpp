/*
 * Fills the synth browser's four columns from the plug-in catalogue and acts on what the user does
 * with a row. Catalogue entries are sorted into tiers, ordered and searched by
 * arrangeSynthColumns, and refreshSynthList hands the result to the columns. Callbacks set in
 * wireSynthList lead from a row to loading, to the choice of a format, or to a menu that moves the
 * synth to another column. Such a choice is stored in the settings and the catalogue rereads it,
 * so the columns have to be refreshed afterwards. Loading itself is left to the owner's callbacks.
 */
#include "ui/hosting/HostedPluginEditor.h"
#include "ui/hosting/HostedPluginEditorTitleBar.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/PathQuery.h"
#include "model/platform/NotAvailableHere.h"
#include "model/plugins/PluginCatalogText.h"
#include "processor/hosting/PluginCatalog.h"
#include "ui/hosting/SynthBrowserRefresh.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// A row whose path ends in this name stands for the sampler, not for a plug-in: picking it calls
// onPickSampler, and it gets no right-click menu.
const juce::String samplerSentinel ("__velmora_sampler_sentinel__");

/** The file name of a listed path; none for what is no path (an LV2 plug-in's URI). */
juce::String listedFileName (const juce::String& path)
{
    // juce::File expects an absolute path, so anything else is kept away from it.
    return juce::File::isAbsolutePath (path) ? juce::File (path).getFileName() : juce::String();
}

/** The formats this build hosts; the others a plug-in may come in are listed but cannot load here. */
bool isHostedFormat (int format) { return format == PluginListEntry::vst3 || format == PluginListEntry::lv2; }

/** By format code (PluginListEntry::Format). */
juce::String formatName (int format)
{
    // The order must match the format codes, as the code is used as the index. A code outside the
    // table gets the neutral text.
    static const char* const names[] = { "VST3", "AU", "VST2", "CLAP", "LV2" };
    return juce::isPositiveAndBelow (format, (int) std::size (names)) ? juce::String (names[format])
                                                                      : juce::String ("This format");
}

// The key must already be in lower case, since only the name is converted here. The order of the
// list is kept.
juce::Array<PluginListEntry> filtered (const juce::Array<PluginListEntry>& list, const juce::String& key)
{
    if (key.isEmpty())
        return list;

    juce::Array<PluginListEntry> kept;

    for (const auto& entry : list)
        if (entry.name.toLowerCase().contains (key))
            kept.add (entry);

    return kept;
}

/** The user's column choices, by lower-cased, trimmed name. */
juce::DynamicObject::Ptr storedOverrides()
{
    // The stored object is shared by reference, so a copy is handed out: editing it changes
    // nothing until applyRerate writes it back. A missing or malformed setting gives an empty
    // object.
    const auto stored = getAppSettings().getValue ("synthTierOverrides");
    juce::DynamicObject::Ptr copy = new juce::DynamicObject();

    if (auto* object = stored.getDynamicObject())
        for (const auto& property : object->getProperties())
            copy->setProperty (property.name, property.value);

    return copy;
}
} // namespace

// Returns the columns in the order MPE, basic, not compatible, unknown. Only the first is
// rearranged; the others keep the catalogue's order.
std::array<juce::Array<PluginListEntry>, 4>
    HostedSynthBrowser::arrangeSynthColumns (const juce::Array<PluginListEntry>& entries,
                                             const juce::String& searchText)
{
    std::array<juce::Array<PluginListEntry>, 4> tiers;

    // The synth browser lists instruments (and plug-ins of unknown kind), never an effect.
    for (const auto& entry : entries)
        if (entry.kind != PluginListEntry::effect)
            tiers[(size_t) juce::jlimit (0, 3, entry.tier)].add (entry);

    // The first column starts with the entry whose name matches below, then the synths whose notes
    // say they work without setup, then the rest. The last two groups are each sorted by name.
    std::optional<PluginListEntry> own;
    juce::Array<PluginListEntry> ready, others;

    for (const auto& entry : tiers[0])
    {
        if (entry.name.contains ("Velmora"))
        {
            own = entry;
            continue;
        }

        const auto notes = entry.notes.toLowerCase();
        (notes.contains ("ready") || notes.contains ("out of the box") || notes.contains ("mpe presets") ? ready
                                                                                                         : others)
            .add (entry);
    }

    const auto byName = [] (const PluginListEntry& a, const PluginListEntry& b)
    { return a.name.compareIgnoreCase (b.name) < 0; };
    // A stable sort without regard to case, so entries of the same name keep the catalogue's order
    // and do not swap places between refreshes.
    std::stable_sort (ready.begin(), ready.end(), byName);
    std::stable_sort (others.begin(), others.end(), byName);

    tiers[0].clear();

    if (own.has_value() && own->name.isNotEmpty())
        tiers[0].add (*own);

    tiers[0].addArray (ready);
    tiers[0].addArray (others);

    // The search comes last and only removes rows, so the remaining ones keep their order while
    // the user types. " Pad " finds the same rows as "pad".
    const auto key = searchText.trim().toLowerCase();

    for (auto& list : tiers)
        list = filtered (list, key);

    return tiers;
}

void HostedPluginEditor::refreshSynthList()
{
    if (catalog == nullptr)
        return;

    const auto columns = HostedSynthBrowser::arrangeSynthColumns (catalog->getEntries(), browser.searchBox.getText());
    browser.mpeColumn.setEntries (columns[0]);
    browser.basicColumn.setEntries (columns[1]);
    browser.notCompatibleColumn.setEntries (columns[2]);
    browser.unknownColumn.setEntries (columns[3]);
    resized();
    repaint();
}

// A row's path decides what a click means: empty for no synth, the sentinel for the sampler,
// anything else for a plug-in. The sentinel is tested before the probe, so the sampler's row is
// never checked on disk or loaded as a plug-in.
void HostedPluginEditor::BrowserSteps::pickListedPlugin (HostedPluginEditor& view, const juce::String& path)
{
    if (path.isEmpty())
    {
        if (view.callbacks.onPickNothing)
            view.callbacks.onPickNothing();

        return;
    }

    if (listedFileName (path) == samplerSentinel)
    {
        if (view.callbacks.onPickSampler)
            view.callbacks.onPickSampler();

        return;
    }

    // A plug-in is a file, or a folder (a bundle), or an LV2 URI; a path gone since the scan does nothing, and one on
    // a mount that does not answer within a probe's deadline is not waited for
    const auto reach = juce::File::isAbsolutePath (path)
                           ? pathquery::probeReach (juce::File (path), pathquery::Kind::exists)
                           : pathquery::Reach::there;

    if (reach == pathquery::Reach::unknown)
    {
        if (view.callbacks.onStatusMessage)
            view.callbacks.onStatusMessage (listedFileName (path) + ": " + pathquery::notAnsweringText()
                                            + ", so it cannot be checked");

        return;
    }

    if (reach == pathquery::Reach::there && view.callbacks.onLoadPlugin)
        view.callbacks.onLoadPlugin (path);
}

// The item numbers are what applyRerate receives. Without a stored choice current is -1, so both
// moves are open and the last item is disabled; with a stored 1, item 2 is ticked and disabled
// while items 1 and 3 can be chosen.
juce::PopupMenu HostedPluginEditor::buildRerateMenu (const juce::String& name) const
{
    const auto key = pluginNameKey (name);
    const auto overrides = storedOverrides();
    const int current = overrides->hasProperty (key) ? (int) overrides->getProperty (key) : -1;

    juce::PopupMenu menu;
    menu.addSectionHeader (name);
    menu.addItem (1, "Move to MPE COMPATIBLE", current != 0, current == 0);
    menu.addItem (2, "Move to BASIC MIDI ONLY", current != 1, current == 1);
    menu.addSeparator();
    menu.addItem (3, "Use the database's rating", current >= 0);
    return menu;
}

void HostedPluginEditor::applyRerate (const juce::String& name, int result)
{
    const auto key = pluginNameKey (name);

    // A menu closed without a choice reports 0 and ends here.
    if (result < 1 || result > 3 || catalog == nullptr)
        return;

    if (key.isNotEmpty())
    {
        auto overrides = storedOverrides();

        // Item 3 forgets the choice; items 1 and 2 store tier 0 and tier 1.
        if (result == 3)
            overrides->removeProperty (key);
        else
            overrides->setProperty (key, result - 1);

        // Stored first, then reloaded: the catalogue has to find the new value when it rereads the
        // overrides.
        getAppSettings().setValue ("synthTierOverrides", juce::var (overrides.get()));
        catalog->reloadTierOverrides();
    }

    refreshSynthList();
}

void HostedPluginEditor::wireSynthList (TierPanel& column)
{
    column.list.onPick = [this] (const juce::String& path) { BrowserSteps::pickListedPlugin (*this, path); };

    column.list.onInfo = [this] (const PluginListEntry& entry, const juce::String& text)
    {
        if (callbacks.onShowEntryGuide != nullptr)
            callbacks.onShowEntryGuide (entry.name, text);
    };

    column.list.onRightClick = [this] (const PluginListEntry& entry)
    {
        const auto path = entry.path.getFullPathName();

        if (catalog == nullptr || path.isEmpty() || listedFileName (path) == samplerSentinel)
            return;

        // The menu answers later, when the view may be gone. The weak reference notices that, and
        // the name is copied because the row's entry may have been replaced by then.
        juce::WeakReference<HostedPluginEditor> self (this);
        const auto name = entry.name;
        buildRerateMenu (name).showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                                              [self, name] (int result)
                                              {
                                                  if (self != nullptr)
                                                      self->applyRerate (name, result);
                                              });
    };

    column.list.onFormatPicked = [this] (const PluginListEntry& entry, int index)
    { BrowserSteps::pickFormat (*this, entry, index); };
}

void HostedPluginEditor::BrowserSteps::pickFormat (HostedPluginEditor& view, const PluginListEntry& entry, int index)
{
    if (index < 0 || index >= entry.alternatives.size())
        return;

    // A copy, because refreshSynthList below replaces the rows' entries and the reference passed
    // in may belong to one of them.
    const auto chosen = entry.alternatives[index];

    // A format that cannot be hosted only gives a status line; it is neither remembered nor
    // loaded.
    if (! isHostedFormat (chosen.format))
    {
        if (view.callbacks.onStatusMessage)
            view.callbacks.onStatusMessage (formatName (chosen.format) + ": "
                                            + velmora::model::platform::notAvailableHere);

        return;
    }

    if (view.catalog != nullptr)
        view.catalog->rememberPluginFormat (entry, chosen.format);

    view.refreshSynthList();

    if (view.callbacks.onLoadPlugin)
        view.callbacks.onLoadPlugin (loadTargetOf (chosen));
}

void HostedPluginEditor::visibilityChanged()
{
    syncNativeEditorVisibility();

    // The browser fills itself the first time it shows: from the catalogue, its saved results, or a scan
    if (! isVisible() || pluginEditor != nullptr || catalog == nullptr || ! browser.mpeColumn.list.entries.isEmpty())
        return;

    // Saved results are read only when the catalogue is empty, and a scan starts only when they
    // give nothing either.
    if (catalog->hasEntries() || catalog->loadScanResults())
    {
        refreshSynthList();
    }
    else
    {
        refreshSynthList();
        startPluginScan (false);
    }
}

// The same filling as in visibilityChanged, for a browser that reappears because the editor went
// away: the view's own visibility does not change then. Columns that already have entries are left
// as they are.
void refreshBrowserAfterRelease (HostedPluginEditor& view)
{
    auto* catalog = view.getCatalog();

    if (catalog == nullptr || ! view.getBrowser().mpeColumn.list.entries.isEmpty())
        return;

    // Must run before the refresh, so that results loaded here reach the columns at once.
    const bool listed = catalog->hasEntries() || catalog->loadScanResults();
    view.refreshSynthList();

    if (! listed)
        view.startPluginScan (false);
}

} // namespace velmora::ui
