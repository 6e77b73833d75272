/*
 * Turns the rack page's gestures on one effect of a chain into calls on the rack's effect chains,
 * and builds the search rows, menu and texts that go with them. Facts about a slot are copied out
 * under the rack lock, so no reference into a chain outlives the lock. An edit checks the slot
 * first, then opens a Step, calls the rack and asks for a repaint; bypass and notes in go through
 * LoomworkActions::setEffectValue instead. The menu builder and its handler share item ids, so a
 * number changed in one has to change in the other.
 */
#include "processor/plugin/loomwork/LoomworkEffectActions.h"

#include "model/plugins/PluginListEntry.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorRacks.h"

namespace velmora::processor
{

namespace
{
constexpr int firstBus = rack::RackEffectChains::firstBus;
constexpr int fxReturn = rack::RackEffectChains::fxReturnTarget;

bool isLayer (int target) noexcept { return juce::isPositiveAndBelow (target, LoomworkActions::numLayers); }

/** One undo step of the rack for as long as it lives. */
struct Step
{
    // Create it after the early returns: a gesture that turns out to change nothing then leaves
    // without opening a group.
    explicit Step (VelmoraAudioProcessor& p)
        : processor (p)
    {
        processor.getRacks().beginRackEditGroup();
    }
    // Closing the group here covers every way out of the scope that made the Step, so begin and
    // end stay paired.
    ~Step() { processor.getRacks().endRackEditGroup(); }
    VelmoraAudioProcessor& processor;
};

/** The name with spaces, "-" and "_" taken out, in lower case. */
juce::String squeezedName (const juce::String& name) { return name.toLowerCase().removeCharacters (" -_"); }
} // namespace

LoomworkEffectActions::LoomworkEffectActions (VelmoraAudioProcessor& processorToUse, LoomworkActions& owner)
    : processor (processorToUse)
    , actions (owner)
{
}

// The flag goes false before the shared pointer itself is released, so a load completion that
// still gets hold of it sees that this object is gone.
LoomworkEffectActions::~LoomworkEffectActions() { *alive = false; }

bool LoomworkEffectActions::isTarget (int target) noexcept
{
    return isLayer (target) || (target >= firstBus && target <= fxReturn);
}

bool LoomworkEffectActions::canTakeEffect (int target) const
{
    // isTarget comes first, so isLayerActive is asked about real layer numbers only; numbers
    // between the layers and the first bus are turned away before that.
    return isTarget (target) && (target >= firstBus || actions.isLayerActive (target));
}

int LoomworkEffectActions::countEffects (int target) const
{
    if (! isTarget (target))
        return 0;

    auto& racks = processor.getRacks();
    // The lock spans both the look-up and the size, because the chain may be changed by another
    // holder of the lock in between.
    const juce::ScopedLock sl (racks.getRackLock());
    const auto* chain = racks.getRackEffects().chainOf (target);
    return chain != nullptr ? (int) chain->size() : 0;
}

juce::String LoomworkEffectActions::describeSlot (int target, bool perNote)
{
    if (target == fxReturn)
        return "An effect on the FX return";

    if (target == firstBus)
        return "An effect on Loomwork's Main output";

    // A bus number becomes a pair of output numbers: 101 gives 2 * 101 - 199 = 3 and 2 * 101 - 198
    // = 4, so "Out 3-4"; 115 gives "Out 31-32". The formula relies on the first bus being 100.
    if (target > firstBus && target < fxReturn)
        return "An effect on Out " + juce::String (2 * target - 199) + "-" + juce::String (2 * target - 198);

    if (perNote)
        return "A per-note effect on layer " + juce::String (target + 1) + " (one per copy)";

    return "An effect on layer " + juce::String (target + 1) + "'s mix";
}

LoomworkEffectActions::SearchList
    LoomworkEffectActions::buildSearchList (const juce::Array<model::PluginListEntry>& entries)
{
    SearchList list;
    // Rows and paths grow together, so the row picked in the search and the path to load have the
    // same index.
    auto add = [&list] (const model::PluginListEntry& entry, const juce::String& row)
    {
        list.rows.add (row);
        list.paths.add (model::loadTargetOf (entry));
    };

    // Three passes over the same entries give the three groups their order while keeping the
    // catalogue's order inside each.
    for (const auto& entry : entries)
        if (entry.tier == model::PluginListEntry::notCompatible)
            add (entry, entry.name);

    // The name is squeezed before the comparison, so "Serum 2", "serum-2" and "Serum_2" all match.
    // The row gets its own text, while the path is still that of the entry found.
    for (const auto& entry : entries)
        if ((entry.tier == model::PluginListEntry::mpeCompatible || entry.tier == model::PluginListEntry::basicMidiOnly)
            && squeezedName (entry.name) == "serum2")
            add (entry, "Serum 2 FX");

    for (const auto& entry : entries)
        if (entry.tier == model::PluginListEntry::unknown)
            add (entry, entry.name + juce::String (juce::CharPointer_UTF8 ("   \xc2\xb7 maybe")));

    return list;
}

LoomworkEffectActions::SearchList LoomworkEffectActions::listEffects() const
{
    auto& catalog = processor.getSoundSources().getPluginCatalog();
    auto entries = catalog.getEntries();
    const auto offersEffects = [&entries]
    {
        for (const auto& entry : entries)
            if (entry.tier == model::PluginListEntry::notCompatible || entry.tier == model::PluginListEntry::unknown)
                return true;

        return false;
    };

    // The saved results are read only when the first look finds nothing to offer. The entries are
    // a local copy, so they have to be fetched again after a successful load.
    if (! offersEffects() && catalog.loadScanResults())
        entries = catalog.getEntries();

    return buildSearchList (entries);
}

void LoomworkEffectActions::insertEffect (int target, int index, const juce::String& path, bool perNote)
{
    if (! canTakeEffect (target) || path.isEmpty())
        return;

    // Only what a scan put in the catalogue is loaded from here.
    const auto listed = juce::File::isAbsolutePath (path) ? juce::File (path).getFullPathName() : path;

    // Leaving here comes before the Step, so a refused path adds nothing to the undo history.
    if (! processor.getSoundSources().getPluginCatalog().listsPath (listed))
        return status ("Loomwork: the effect couldn't load - " + path + " is not in the scanned plug-ins", 3600);

    // The completion may run after this object is destroyed. It holds a weak pointer to the flag
    // and touches `this` only after the flag is found alive and true; a successful load says
    // nothing.
    std::weak_ptr<bool> safe = alive;
    auto done = [this, safe] (bool ok, const juce::String& error)
    {
        if (const auto here = safe.lock(); here != nullptr && *here && ! ok)
            status ("Loomwork: the effect couldn't load - " + error, 3600);
    };

    const Step step (processor);
    // Per note is passed on for layers only; for a bus the request is quietly dropped and the
    // effect goes in as a normal one.
    processor.getRacks().getRackEffects().addEffectFromFile (target, index, path, std::move (done),
                                                             perNote && isLayer (target));
    repaint();
}

LoomworkEffectActions::SlotFacts LoomworkEffectActions::readSlot (int target, int index) const
{
    SlotFacts facts;

    if (! isTarget (target))
        return facts;

    auto& racks = processor.getRacks();
    const juce::ScopedLock sl (racks.getRackLock());
    const auto* chain = racks.getRackEffects().chainOf (target);

    if (chain == nullptr || ! juce::isPositiveAndBelow (index, (int) chain->size()))
        return facts;

    // This reference is good only while the lock is held, which is why the facts leave as copies.
    const auto& slot = (*chain)[(size_t) index];
    facts.exists = true;
    facts.hasInstance = slot.instance != nullptr;
    facts.perNote = slot.perNote;
    facts.name = slot.description.name;

    // A slot without settings reports bypass and notes in as off, the defaults of SlotFacts.
    if (slot.settings != nullptr)
    {
        facts.bypass = slot.settings->bypass.load();
        facts.notesIn = slot.settings->midi.load();
    }

    return facts;
}

std::shared_ptr<juce::AudioProcessor> LoomworkEffectActions::getInstance (int target, int index) const
{
    if (! isTarget (target))
        return {};

    auto& racks = processor.getRacks();
    const juce::ScopedLock sl (racks.getRackLock());
    const auto* chain = racks.getRackEffects().chainOf (target);

    if (chain == nullptr || ! juce::isPositiveAndBelow (index, (int) chain->size()))
        return {};

    // The shared pointer is copied under the lock, so the caller's instance stays alive even if
    // the effect is removed from the chain right afterwards.
    return (*chain)[(size_t) index].instance;
}

// Item ids here are the cases of handleMenuResult. Numbers shown to the user count from 1: target
// 1, index 2 reads "layer 2, effect 3".
LoomworkMenu LoomworkEffectActions::buildEffectMenu (int target, int index) const
{
    LoomworkMenu menu;
    const auto slot = readSlot (target, index);

    if (! slot.exists)
        return menu;

    const auto count = countEffects (target);
    const auto where = isLayer (target) ? "  -  layer " + juce::String (target + 1) + ", effect " : "  -  effect ";
    menu.addHeader (slot.name + where + juce::String (index + 1));
    menu.addItem (1, "Open its window", slot.hasInstance);
    menu.addItem (2, "Bypass", true, slot.bypass);

    if (slot.perNote)
        menu.addItem (3, "Notes in  (each copy its own note)", true, slot.notesIn);

    // The text names the state the pick leads to, not the present one. It is greyed without an
    // instance because setPerNote would refuse it.
    if (isLayer (target))
        menu.addItem (7,
                      slot.perNote ? "Move onto the layer's mix  (one instance)"
                                   : "Make it per note  (one per copy - each note its own)",
                      slot.hasInstance);

    menu.addSeparator();
    menu.addItem (4, "Move earlier", index > 0);
    // With three effects, index 2 gives 3 < 3, so the last one can't move later.
    menu.addItem (5, "Move later", index + 1 < count);
    menu.addItem (6, "Insert an effect after it...");
    menu.addSeparator();
    menu.addItem (9, "Remove");
    return menu;
}

void LoomworkEffectActions::handleMenuResult (int target, int index, int id)
{
    // The chain may have changed since the menu was built, so the slot is read again and the pick
    // applies to what is there now.
    const auto slot = readSlot (target, index);

    if (id <= 0 || ! slot.exists)
        return;

    switch (id)
    {
        case 1:
            if (openEffectWindow)
                openEffectWindow (target, index);
            break;
        case 2:
            toggleBypass (target, index);
            break;
        case 3:
            toggleNotesIn (target, index);
            break;
        case 4:
            moveEffect (target, index, index - 1);
            break;
        case 5:
            moveEffect (target, index, index + 1);
            break;
        // Nothing is inserted at this point: the hook is given the position behind this effect,
        // and the new one is asked for as not per note.
        case 6:
            if (actions.hooks.describeEffectSlot)
                actions.hooks.describeEffectSlot (target, index + 1, false);
            break;
        case 7:
            setPerNote (target, index, ! slot.perNote);
            break;
        case 9:
            removeEffect (target, index);
            break;
        default:
            break;
    }
}

void LoomworkEffectActions::toggleBypass (int target, int index)
{
    const auto slot = readSlot (target, index);

    // Value number 1 is bypass and 2 is notes in, each sent as 0 or 1. No Step is opened here,
    // unlike in the chain edits below.
    if (slot.exists)
        actions.setEffectValue (target, index, 1, slot.bypass ? 0.0f : 1.0f);
}

void LoomworkEffectActions::toggleNotesIn (int target, int index)
{
    const auto slot = readSlot (target, index);

    if (slot.exists && slot.perNote)
        actions.setEffectValue (target, index, 2, slot.notesIn ? 0.0f : 1.0f);
}

void LoomworkEffectActions::moveEffect (int target, int from, int to)
{
    const auto count = countEffects (target);

    // Both positions must exist already. "Move earlier" on the first effect would ask for -1 and
    // ends here, before any undo step.
    if (from == to || ! juce::isPositiveAndBelow (from, count) || ! juce::isPositiveAndBelow (to, count))
        return;

    const Step step (processor);
    processor.getRacks().getRackEffects().moveEffect (target, from, to);
    repaint();
}

void LoomworkEffectActions::setPerNote (int target, int index, bool perNote)
{
    const auto slot = readSlot (target, index);

    // Asking for the state the effect already has is refused too, so no undo step is recorded and
    // the effect isn't rebuilt for nothing.
    if (! isLayer (target) || ! slot.exists || ! slot.hasInstance || slot.perNote == perNote)
        return;

    const Step step (processor);
    processor.getRacks().getRackEffects().setEffectPerNote (target, index, perNote);
    repaint();
}

void LoomworkEffectActions::removeEffect (int target, int index)
{
    if (! readSlot (target, index).exists)
        return;

    const Step step (processor);
    processor.getRacks().getRackEffects().removeEffect (target, index);
    repaint();
}

LoomworkEffectActions::WindowText LoomworkEffectActions::describeWindow (int target, int index) const
{
    const auto slot = readSlot (target, index);

    if (! slot.exists)
        return {};

    WindowText text;
    text.title = slot.name + " - Velmora";
    // A per-note effect at target 2, index 0 reads "LAYER 3  -  EFFECT 1  -  MASTER"; a bus shows
    // no number, just "OUTPUT" or "FX RETURN".
    text.header = (isLayer (target) ? "LAYER " + juce::String (target + 1)
                                    : juce::String (target == fxReturn ? "FX RETURN" : "OUTPUT"))
                  + "  -  EFFECT " + juce::String (index + 1) + (slot.perNote ? "  -  MASTER" : "");
    text.subtitle = slot.perNote ? "Every copy's instance follows this window"
                                 : (isLayer (target) ? "On the layer's mix" : "After every layer on it");
    return text;
}

LoomworkEffectActions::WindowText LoomworkEffectActions::describeNodeWindow (const juce::String& pluginName)
{
    return { pluginName + " - Velmora", "EFFECT  -  ANY LAYER", "Everything wired into it" };
}

void LoomworkEffectActions::status (const juce::String& text, int ms) const
{
    // An unset hook is skipped, since calling an empty std::function throws.
    if (actions.hooks.showStatus)
        actions.hooks.showStatus (text, ms);
}

void LoomworkEffectActions::repaint() const
{
    if (actions.hooks.repaintPage)
        actions.hooks.repaintPage();
}

} // namespace velmora::processor
