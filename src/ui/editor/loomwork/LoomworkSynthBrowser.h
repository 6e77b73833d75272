#pragma once

#include "model/plugins/PluginListEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class LoomworkActions;
class PluginCatalog;
} // namespace velmora::processor

namespace velmora::ui
{

class LoomworkMpeCache;
class LoomworkPage;
class LoomworkParamPicker;
class VelmoraAudioProcessorEditor;

/**
    The rack page's synth browser: the page's parameter picker filled with the catalogue's instruments (MPE ready
    first, then basic MIDI, then the rest, each group by name) and, when asked, the built-in Kit and SoundFont,
    with one pill per file of a plug-in installed in two or more formats and the scan row. A pick adds a layer
    (through the actions, which then ask how to connect it) or swaps a layer's synth, its mappings following by
    name. Scans go to the catalogue's own scan thread (the message thread never waits for an earlier scan); the
    open browser fills itself again when a scan ends. Only plug-ins the catalogue lists are offered, and they
    load through the rack's plug-in guard. Message thread.
*/
class LoomworkSynthBrowser final
{
public:
    LoomworkSynthBrowser (VelmoraAudioProcessorEditor&, LoomworkPage&, processor::LoomworkActions&, LoomworkMpeCache&);
    ~LoomworkSynthBrowser();

    /** One row of the browser: its label, what a pick of the row passes on (a plug-in's load target or a
        built-in id), and the row's formats (labels and load targets; pills show for two or more) with the one the
        row loads by default (-1 none). */
    struct Choice
    {
        juce::String label, pick;
        juce::StringArray optionLabels, optionPicks;
        juce::Array<int> optionFormats;
        int selectedOption = -1;
        PluginListEntry entry; ///< the catalogue's entry (empty for a built-in)
    };

    /** The rows for a catalogue's entries: the built-ins first when asked, then every entry that is no effect. */
    static std::vector<Choice> listChoices (const juce::Array<PluginListEntry>& catalogue, bool includeBuiltIns);

    /** What the status line says after a swap carried a layer's mappings over (empty when both lists are empty),
        and for how long. */
    struct Report
    {
        juce::String text;
        int milliseconds = 0;
    };
    static Report describeCarriedMappings (int layer, const juce::StringArray& kept,
                                           const juce::StringArray& unmatched);

    /** Opens the browser; a pick of a row hands its load target or built-in id to onChosen. */
    void show (const juce::String& title, std::function<void (const juce::String&)> onChosen, bool includeBuiltIns);

    /** "Choose a synth for Loomwork" (plug-ins only): the pick loads as the main hosted synth, the rack's first
        layer, through the actions' guarded main-synth load. */
    void showChooseSynth();
    /** "Add a layer: which synth?": the pick becomes a new layer. */
    void showAddLayer();
    /** "Swap <synth> for... (mappings follow by name)": the pick replaces the layer's synth. */
    void showSwap (int layer);
    /** Replaces a layer's synth with a catalogued file (layer 0: the hosted synth); a built-in goes only on
        layers 1 to 7 as a layer of its own. The status line tells a refusal. One undo step. */
    void swapLayerSynth (int layer, const juce::String& pick);

    /** The scan row's buttons; each scan runs on the catalogue's scan thread. */
    void startQuickScan();
    void askDeepScan();

    /** Fills the browser again from the catalogue (after a scan). */
    void refresh();

    const std::vector<Choice>& getChoices() const noexcept { return *choices; }

private:
    void fillPicker (bool reopen, const juce::String& title);
    void startDeepScan();
    void scanFailed (const juce::String& what, const char* reason);
    LoomworkParamPicker& picker();
    processor::PluginCatalog& catalogue();
    void status (const juce::String& text, int milliseconds);

    VelmoraAudioProcessorEditor& editor;
    LoomworkPage& page;
    processor::LoomworkActions& actions;
    LoomworkMpeCache& mpeCache;
    std::shared_ptr<std::vector<Choice>> choices = std::make_shared<std::vector<Choice>>();
    std::function<void (const juce::String&)> chosen;
    juce::String shownTitle; ///< the title the picker had when this browser opened it
    bool builtInsShown = true;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LoomworkSynthBrowser)
    JUCE_DECLARE_NON_COPYABLE (LoomworkSynthBrowser)
};

} // namespace velmora::ui
