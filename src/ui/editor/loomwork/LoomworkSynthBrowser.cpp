/*
 * Fills the rack page's parameter picker with synth rows built from the plug-in catalogue and
 * hands a pick to the callback stored by the latest show(). The public show functions differ in
 * title, callback and whether built-ins are listed; show() builds the rows and hooks up the
 * picker, and fillPicker() writes the rows into it. A scan sets the picker's scan state, runs
 * through the catalogue and comes back in refresh(), which rewrites the row vector that the
 * picker's callbacks share. Callbacks that may outlive the browser hold it by weak reference and
 * do nothing once it is gone.
 */
#include "ui/editor/loomwork/LoomworkSynthBrowser.h"

#include "model/platform/NotAvailableHere.h"
#include "model/plugins/PluginCatalogText.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/loomwork/LoomworkMpeCache.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/WindowChrome.h"
#include "ui/hosting/DeepScanPrompt.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/widgets/ConfirmDialog.h"

#include <algorithm>
#include <system_error>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Both ids start with "velmora:", the prefix swapLayerSynth() uses to tell a built-in from a
// plug-in's load target. A new built-in id has to keep that prefix.
constexpr const char* kitPick = "velmora:kit";
constexpr const char* soundFontPick = "velmora:soundfont";
constexpr const char* noMatchText = "No synth matches - try QUICK SCAN (new installs) or DEEP SCAN (everything)";
constexpr const char* emptyCatalogueText = "No synths scanned yet - QUICK SCAN below";

/** The group a tier lists in: MPE ready, basic MIDI, then everything else as one group. */
int tierGroup (int tier) noexcept { return tier == 0 ? 0 : (tier == 1 ? 1 : 2); }

// Groups tiers the same way as tierGroup(), so a row's suffix agrees with the group it is sorted
// into. The literals hold UTF-8 bytes beyond ASCII and so have to go through fromUTF8.
juce::String tierSuffix (int tier)
{
    return juce::String::fromUTF8 (tier == 0   ? "   \xc2\xb7 MPE ready"
                                   : tier == 1 ? "   \xc2\xb7 basic MIDI"
                                               : "   \xc2\xb7 unknown");
}

/** The formats this build hosts; a pill of another format says so instead of loading. */
bool isHostedFormat (int format) noexcept { return format == PluginListEntry::vst3 || format == PluginListEntry::lv2; }
} // namespace

LoomworkSynthBrowser::LoomworkSynthBrowser (VelmoraAudioProcessorEditor& e, LoomworkPage& p,
                                            processor::LoomworkActions& a, LoomworkMpeCache& cache)
    : editor (e)
    , page (p)
    , actions (a)
    , mpeCache (cache)
{
    // A swap's report: which mappings found their parameter on the new synth by name, and which did not (the
    // rack's other editor callbacks belong to the layer windows, so only this one is set)
    editor.getSide().getRacks().rackIO.onRoutesRebound =
        [safe = juce::WeakReference<LoomworkSynthBrowser> (this)] (int layer, const juce::StringArray& kept,
                                                                   const juce::StringArray& unmatched)
    {
        // The report is made before the weak reference is tested; that works because
        // describeCarriedMappings() is static and reads no member. An empty text means there was
        // nothing to carry, and the status line is left alone.
        if (const auto report = describeCarriedMappings (layer, kept, unmatched);
            safe != nullptr && report.text.isNotEmpty())
            safe->status (report.text, report.milliseconds);
    };
}

LoomworkSynthBrowser::~LoomworkSynthBrowser() = default;

LoomworkParamPicker& LoomworkSynthBrowser::picker() { return page.getParamPicker(); }

processor::PluginCatalog& LoomworkSynthBrowser::catalogue()
{
    return editor.getSide().getSoundSources().getPluginCatalog();
}

void LoomworkSynthBrowser::status (const juce::String& text, int milliseconds)
{
    // The hook is optional: without one the message is dropped.
    if (actions.hooks.showStatus)
        actions.hooks.showStatus (text, milliseconds);
}

std::vector<LoomworkSynthBrowser::Choice>
    LoomworkSynthBrowser::listChoices (const juce::Array<PluginListEntry>& catalogueEntries, bool includeBuiltIns)
{
    std::vector<Choice> rows;

    if (includeBuiltIns)
    {
        // Built-in rows get no options, so selectedOption stays -1 and only a pick of the row
        // itself can choose them. They are added before the sort below and so keep this fixed
        // order at the top.
        for (const auto& [name, pick] : { std::pair { "Kit", kitPick }, std::pair { "SoundFont", soundFontPick } })
        {
            Choice row;
            row.label = juce::String (name) + juce::String::fromUTF8 ("   \xc2\xb7 Velmora built-in");
            row.pick = pick;
            row.entry.name = name;
            row.entry.tier = PluginListEntry::mpeCompatible;
            rows.push_back (std::move (row));
        }
    }

    std::vector<PluginListEntry> synths;

    // Two kinds of entry are left out: effects, and plug-ins whose tier is notCompatible. An entry
    // of unknown tier stays in.
    for (const auto& entry : catalogueEntries)
        if (entry.tier != PluginListEntry::notCompatible && entry.kind != PluginListEntry::effect)
            synths.push_back (entry);

    // Group first, then name without regard to case: a tier 0 "Zed" comes before a tier 1 "ace".
    // Comparing groups instead of raw tiers mixes all the remaining tiers by name, and the stable
    // sort leaves entries with equal names in catalogue order.
    std::stable_sort (synths.begin(), synths.end(),
                      [] (const PluginListEntry& a, const PluginListEntry& b)
                      {
                          if (tierGroup (a.tier) != tierGroup (b.tier))
                              return tierGroup (a.tier) < tierGroup (b.tier);

                          return a.name.compareIgnoreCase (b.name) < 0;
                      });

    for (auto& entry : synths)
    {
        Choice row;
        row.label = entry.name + tierSuffix (entry.tier);
        row.pick = loadTargetOf (entry);

        for (const auto& alternative : entry.alternatives)
        {
            // The size is read before this alternative is added, so it is the alternative's own
            // index: a match on the third gives 2. The test for a negative value keeps the first
            // match if several share the row's load target.
            if (loadTargetOf (alternative) == row.pick && row.selectedOption < 0)
                row.selectedOption = row.optionLabels.size();

            // The three lists grow together, so one option index is valid in all of them.
            row.optionLabels.add (pluginFormatLabel (alternative.format));
            row.optionPicks.add (loadTargetOf (alternative));
            row.optionFormats.add (alternative.format);
        }

        // The entry is moved last because the label, the pick and the loop over its alternatives
        // still read it.
        row.entry = std::move (entry);
        rows.push_back (std::move (row));
    }

    return rows;
}

LoomworkSynthBrowser::Report LoomworkSynthBrowser::describeCarriedMappings (int layer, const juce::StringArray& kept,
                                                                            const juce::StringArray& unmatched)
{
    if (kept.isEmpty() && unmatched.isEmpty())
        return {};

    // Layers count from 0 in code and from 1 on screen: layer 2 with one mapping kept and none
    // unmatched reads "Loomwork: layer 3 - 1 mapping kept".
    auto text = "Loomwork: layer " + juce::String (layer + 1) + " - " + juce::String (kept.size())
                + (kept.size() == 1 ? " mapping kept" : " mappings kept");

    if (unmatched.isEmpty())
        return { text, 3000 };

    return { text + "; no match on the new synth for " + unmatched.joinIntoString (", ") + " - wire those again",
             6000 };
}

void LoomworkSynthBrowser::show (const juce::String& title, std::function<void (const juce::String&)> onChosen,
                                 bool includeBuiltIns)
{
    // The picker's callbacks read this member at pick time, so it is set before the list opens.
    chosen = std::move (onChosen);
    builtInsShown = includeBuiltIns;

    // A new list each time: the picker's callbacks and a scan's refresh hold this one while they need it.
    choices = std::make_shared<std::vector<Choice>> (listChoices (catalogue().getEntries(), includeBuiltIns));

    auto& list = picker();
    juce::WeakReference<LoomworkSynthBrowser> safe (this);

    // The lambda shares ownership of the rows, so they stay alive as long as the picker keeps the
    // callback. After a refresh the same vector may be shorter, hence the range check on every
    // pick.
    list.onPick = [safe, rows = choices] (int item)
    {
        if (safe != nullptr && safe->chosen && juce::isPositiveAndBelow (item, (int) rows->size()))
            safe->chosen ((*rows)[(size_t) item].pick);
    };

    list.onPickOption = [safe, rows = choices] (int item, int option)
    {
        if (safe == nullptr || ! safe->chosen || ! juce::isPositiveAndBelow (item, (int) rows->size()))
            return;

        const auto& row = (*rows)[(size_t) item];

        if (! juce::isPositiveAndBelow (option, row.optionPicks.size()))
            return;

        const auto format = row.optionFormats[option];

        // A format that is not hosted ends here with a message: nothing is remembered and nothing
        // is loaded.
        if (! isHostedFormat (format))
            return safe->status (pluginFormatLabel (format) + ": " + velmora::model::platform::notAvailableHere, 3000);

        // The chosen format is stored with the catalogue and the sound page's list is refreshed
        // before the pick is passed on, so both are up to date when the load begins.
        safe->catalogue().rememberPluginFormat (row.entry, format);
        safe->editor.getSoundPage().hostedPluginEditor.refreshSynthList();
        safe->chosen (row.optionPicks[option]);
    };

    list.onQuickScan = [safe]
    {
        if (safe != nullptr)
            safe->startQuickScan();
    };

    list.onDeepScan = [safe]
    {
        if (safe != nullptr)
            safe->askDeepScan();
    };

    // The picker is shared with other lists; clearing this keeps a close handler set by an earlier
    // use from running when the synth list closes.
    list.onClose = nullptr;
    // refresh() compares this with the picker's current title to tell whether the synth list is
    // still the one on show.
    shownTitle = title;
    fillPicker (true, title);
}

// With reopen the picker is opened under the title; without it the items of the open picker are
// replaced and the title is ignored.
void LoomworkSynthBrowser::fillPicker (bool reopen, const juce::String& title)
{
    juce::StringArray labels;

    for (const auto& row : *choices)
        labels.add (row.label);

    auto& list = picker();
    // Rows include the built-ins when those are asked for, so the text about an empty catalogue
    // can only appear in a list without them.
    const auto emptyText = choices->empty() ? emptyCatalogueText : noMatchText;

    if (reopen)
    {
        list.open (title, labels, "Search your synths (Vital, Serum, Pigments...)", emptyText);
        list.setScanButtonsShown (true);
    }
    else
    {
        list.replaceItems (labels, emptyText);
    }

    // Both lists run parallel to the labels, one element per row. Built-ins add an empty option
    // list and -1, because skipping them would shift the pills of every row after them.
    list.itemOptions.clear();
    list.selectedOption.clear();

    for (const auto& row : *choices)
    {
        list.itemOptions.push_back (row.optionLabels);
        list.selectedOption.push_back (row.selectedOption);
    }

    list.repaint();
}

void LoomworkSynthBrowser::showChooseSynth()
{
    juce::WeakReference<LoomworkSynthBrowser> safe (this);
    show (
        "Choose a synth for Loomwork",
        [safe] (const juce::String& pick)
        {
            if (safe != nullptr && safe->actions.hooks.loadMainSynth)
                safe->actions.hooks.loadMainSynth (pick);
        },
        false);
}

void LoomworkSynthBrowser::showAddLayer()
{
    juce::WeakReference<LoomworkSynthBrowser> safe (this);
    show (
        "Add a layer: which synth?",
        [safe] (const juce::String& pick)
        {
            if (safe != nullptr)
                safe->actions.addPickedLayer (pick);
        },
        true);
}

void LoomworkSynthBrowser::showSwap (int layer)
{
    if (layer < 0 || layer >= processor::LoomworkActions::numLayers)
        return;

    // Layer 0 is named by the synth host, the others by the actions; a layer not in use gives an
    // empty name.
    const auto name = layer == 0 ? editor.getSide().getSoundSources().getSynthHost().getPluginName()
                                 : (actions.isLayerActive (layer) ? actions.getLayerSynthName (layer) : juce::String());
    juce::WeakReference<LoomworkSynthBrowser> safe (this);
    // The main synth (layer 1) is a plug-in: its list offers no built-in
    show (
        "Swap " + name + " for... (mappings follow by name)",
        [safe, layer] (const juce::String& pick)
        {
            if (safe != nullptr)
                safe->swapLayerSynth (layer, pick);
        },
        layer != 0);
}

void LoomworkSynthBrowser::swapLayerSynth (int layer, const juce::String& pick)
{
    // Checked here as well as in the list shown, since this method is public and can be given any
    // pick.
    const bool builtIn = pick.startsWith ("velmora:");

    if (layer == 0)
    {
        if (builtIn)
            return status ("Loomwork: layer 1 is the main synth - add the built-in as a layer of its own", 3000);

        // The hosted synth loads only a plug-in the catalogue lists.
        if (actions.hooks.loadMainSynth)
            actions.hooks.loadMainSynth (pick);

        return;
    }

    // Done while the old synth is still loaded, before the load below replaces it.
    if (actions.hooks.closeLayerWindows)
        actions.hooks.closeLayerWindows (layer);

    auto& racks = editor.getSide().getRacks();
    juce::String message;
    bool swapped = false;

    // The group makes the whole load one undo step. It is closed before the result is looked at,
    // so a refused load does not leave it open.
    racks.beginRackEditGroup();
    swapped = racks.loadLayerPlugin (layer, pick, message);
    racks.endRackEditGroup();

    if (! swapped)
        status ("Loomwork: " + (message.isNotEmpty() ? message : juce::String ("the synth could not be swapped")),
                3000);

    // Runs after a refusal too.
    if (actions.hooks.repaintPage)
        actions.hooks.repaintPage();
}

void LoomworkSynthBrowser::startQuickScan()
{
    auto& list = picker();

    // A non-empty scan state means a scan is under way, quick or deep, and a second one is
    // refused.
    if (list.getScanState().isNotEmpty())
        return;

    list.setScanState ("quick");
    juce::WeakReference<LoomworkSynthBrowser> safe (this);

    // Starting a thread can throw std::system_error. Catching it lets scanFailed() clear the scan
    // state set above; otherwise later scans would be refused.
    try
    {
        // The catalogue's scan thread waits for any earlier scan itself; the refresh comes back on this thread.
        catalogue().startQuickScan (true,
                                    [safe]
                                    {
                                        if (safe != nullptr)
                                            safe->refresh();
                                    });
    }
    catch (const std::system_error& e)
    {
        scanFailed ("Quick Scan", e.what());
    }
}

void LoomworkSynthBrowser::askDeepScan()
{
    if (picker().getScanState().isNotEmpty())
        return;

    juce::WeakReference<LoomworkSynthBrowser> safe (this);
    editor.showInWindowConfirmation (confirmDeepScan (false),
                                     [safe] (bool confirmed)
                                     {
                                         if (safe == nullptr)
                                             return;

                                         // The alert is still running this callback, so its
                                         // deletion is put off. It is removed for either answer,
                                         // before the scan starts.
                                         removeOwnedChildAndDeleteLater (safe->editor,
                                                                         safe->editor.getDialogs().inWindowAlert);

                                         if (confirmed)
                                             safe->startDeepScan();
                                     });
}

void LoomworkSynthBrowser::startDeepScan()
{
    picker().setScanState ("deep");
    juce::WeakReference<LoomworkSynthBrowser> safe (this);

    try
    {
        catalogue().startDeepScan (
            [safe]
            {
                if (safe != nullptr)
                    safe->refresh();
            });
    }
    catch (const std::system_error& e)
    {
        scanFailed ("Deep Scan", e.what());
    }
}

void LoomworkSynthBrowser::scanFailed (const juce::String& what, const char* reason)
{
    picker().setScanState ({});
    status (what + " could not start: " + juce::String (reason), 5000);
}

// Assigns into the existing vector instead of making a new one, so the callbacks show() installed
// look up their indices in the new rows.
void LoomworkSynthBrowser::refresh()
{
    *choices = listChoices (catalogue().getEntries(), builtInsShown);
    mpeCache.clear();

    auto& list = picker();
    // Cleared even if the picker is hidden or shows another list, because a leftover state would
    // block the next scan.
    list.setScanState ({});

    // Only while the picker still shows this list (it may list parameters by now).
    if (list.isVisible() && list.getTitle() == shownTitle)
        fillPicker (false, {});

    editor.getSoundPage().hostedPluginEditor.refreshSynthList();
}

} // namespace velmora::ui
