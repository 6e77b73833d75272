// The mixer panel's commands (the pickers' lists and popups, the mapping row) and its
// 33 ms tick (learn glow, rack rows, size, master meter, notice, generator strip, whole panel after a chain change).

#include "ui/hosting/FxPickerPopup.h"
#include "ui/hosting/MixerEditorWindows.h"

#include "engine/settings/AppSettings.h"
#include "model/plugins/PluginListEntry.h"
#include "processor/hosting/FxChain.h"
#include "processor/hosting/MidiGeneratorSlot.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** A name with blanks, dashes and underscores taken out, in lower case ("Serum-2" → "serum2"). */
juce::String compactName (const juce::String& name) { return name.toLowerCase().removeCharacters (" -_"); }

bool isInstrumentTier (int tier)
{
    return tier == PluginListEntry::mpeCompatible || tier == PluginListEntry::basicMidiOnly;
}

/** The name fragments of the MIDI generators the generator picker lists, matched in lower case. */
constexpr const char* generatorFragments[] = { "chordscrivet",  "scaler",        "cthulhu",      "ripchord",
                                               "instachord",    "instacomposer", "chordjam",     "riffer",
                                               "chordpotion",   "phrasebox",     "orb producer", "captain chords",
                                               "rapidcomposer", "harvest",       "chord prism" };

/** A picker popup with the entries whose pick and browse call the actions while the panel exists. */
std::unique_ptr<FxMixerPanel::FxPickerPopup>
    makeMixerPickerPopup (FxMixerPanel& panel, const FxMixerPanel::PickerActions& actions,
                          std::vector<FxMixerPanel::FxPickerPopup::Entry> entries, const juce::String& kindWord)
{
    auto popup = std::make_unique<FxMixerPanel::FxPickerPopup> (
        std::move (entries), panel.side->getSoundSources().getPluginCatalog().isScanRunning());
    popup->kindWord = kindWord;

    // The popup may outlive the panel (its box deletes it later): its callbacks go through a weak reference. A pick
    // loads only what the catalogue lists (a plug-in is never loaded from a picker by a reference of its own).
    juce::WeakReference<FxMixerPanel> weak (&panel);
    popup->onPick = [weak, pick = actions.pick] (const juce::String& path)
    {
        if (auto* owner = weak.get(); owner != nullptr && pick && path.isNotEmpty()
                                      && owner->side->getSoundSources().getPluginCatalog().listsPath (path))
            pick (path);
    };
    popup->onBrowse = [weak, browse = actions.browse]
    {
        if (weak.get() != nullptr && browse)
            browse();
    };
    return popup;
}
} // namespace

//==============================================================================
std::vector<FxMixerPanel::FxPickerPopup::Entry>
    FxMixerPanel::FxPickerPopup::makeEffectEntries (const juce::Array<PluginListEntry>& catalogue)
{
    std::vector<Entry> entries;

    for (const auto& entry : catalogue)
        if (entry.tier == PluginListEntry::notCompatible)
            entries.push_back ({ entry.name, loadTargetOf (entry), true });

    for (const auto& entry : catalogue)
        if (entry.tier == PluginListEntry::unknown)
            entries.push_back ({ entry.name, loadTargetOf (entry), false });

    // Serum 2 carries its effect version in the same file: loading it into a slot picks the effect.
    for (const auto& entry : catalogue)
        if (isInstrumentTier (entry.tier) && compactName (entry.name) == "serum2")
            entries.insert (entries.begin(), { "Serum 2 FX", loadTargetOf (entry), true });

    return entries;
}

std::vector<FxMixerPanel::FxPickerPopup::Entry>
    FxMixerPanel::FxPickerPopup::makeGeneratorEntries (const juce::Array<PluginListEntry>& catalogue)
{
    std::vector<Entry> entries;
    juce::StringArray taken;

    for (const auto& entry : catalogue)
    {
        const auto name = entry.name.toLowerCase();
        const auto path = loadTargetOf (entry);

        if (path.isEmpty() || taken.contains (path))
            continue;

        for (const auto* fragment : generatorFragments)
        {
            if (name.contains (fragment))
            {
                entries.push_back ({ entry.name, path, true });
                taken.add (path);
                break;
            }
        }
    }

    return entries;
}

juce::Array<PluginListEntry> FxMixerPanel::copyCatalogueForEffects()
{
    auto& catalogue = side->getSoundSources().getPluginCatalog();
    auto list = catalogue.getEntries();

    const auto listsEffects =
        std::any_of (list.begin(), list.end(),
                     [] (const PluginListEntry& e)
                     { return e.tier == PluginListEntry::notCompatible || e.tier == PluginListEntry::unknown; });

    if (! listsEffects && catalogue.loadScanResults())
        list = catalogue.getEntries();

    return list;
}

void FxMixerPanel::launchPicker (std::unique_ptr<FxPickerPopup> popup, juce::Rectangle<float> anchor)
{
    // One picker at a time: a second one replaces the first. It points at the anchor, the whole panel when empty.
    windows->dismissPicker();
    const auto area = anchor.isEmpty() ? getLocalBounds() : anchor.getSmallestIntegerContainer();
    windows->setPickerPopup (popup.get());
    FxPickerPopup::launch (std::move (popup), localAreaToGlobal (area));
}

void FxMixerPanel::showEffectPicker (int slot)
{
    windows->setPicker (makeEffectPickerActions (slot));
    launchPicker (makeMixerPickerPopup (*this, windows->getPicker(),
                                        FxPickerPopup::makeEffectEntries (copyCatalogueForEffects()), "effects"),
                  getSlotArea (juce::jlimit (0, numSlots - 1, slot)));
}

void FxMixerPanel::showGeneratorPicker()
{
    auto& catalogue = side->getSoundSources().getPluginCatalog();
    auto list = catalogue.getEntries();

    if (list.isEmpty() && catalogue.loadScanResults())
        list = catalogue.getEntries();

    windows->setPicker (makeGeneratorPickerActions());
    launchPicker (makeMixerPickerPopup (*this, windows->getPicker(), FxPickerPopup::makeGeneratorEntries (list),
                                        "MIDI generators"),
                  getGeneratorStripArea());
}

const FxMixerPanel::PickerActions& FxMixerPanel::getCurrentPicker() const noexcept { return windows->getPicker(); }

juce::Component* FxMixerPanel::getPickerPopup() const noexcept { return windows->getPickerPopup(); }

//==============================================================================
void FxMixerPanel::layoutMappingControls()
{
    auto* box = mappingSlots[0];
    auto* clear = mappingSlots[1];
    auto* learn = mappingSlots[2];
    auto* help = mappingSlots[3];

    if (box == nullptr)
        return;

    const auto s = getLayout().scale; // the panel's unit
    const auto row = getMappingRowArea().toNearestInt();
    auto x0 = row.getX();
    auto w = row.getWidth();
    const auto y = row.getY();
    const auto h = row.getHeight();
    const auto gap = (int) (4.0f * s);

    // Learn is as wide as its longest caption needs, at most half the row.
    auto learnWidth = (int) (86.0f * s);

    if (auto* button = dynamic_cast<juce::Button*> (learn))
    {
        auto font = juce::Font (juce::jmin (16.0f, (float) h * 0.6f));

        if (auto* text = dynamic_cast<juce::TextButton*> (button))
            font = button->getLookAndFeel().getTextButtonFont (*text, h);

        float widest = 0.0f;

        for (const auto* caption : { "Move a knob  12s", "Load a synth first", "No knob move seen" })
            widest = juce::jmax (widest, font.getStringWidthFloat (caption));

        learnWidth = juce::jmin (w / 2, juce::jmax ((int) (86.0f * s), (int) std::ceil (widest) + (int) (22.0f * s)));
    }

    if (help != nullptr)
    {
        const auto edge = juce::jmin (w, h);
        help->setBounds (x0, y, edge, h);
        x0 += edge;
        w -= edge;
    }

    const auto widthBefore = w;
    w -= gap;
    auto right = x0 + widthBefore; // the left edge of what lies right of the parameter box

    if (learn != nullptr)
    {
        const auto width = juce::jmax (0, juce::jmin (w, learnWidth));
        right = x0 + widthBefore - width;
        learn->setBounds (right, y, width, h);
        w -= width;
    }

    w -= gap;

    if (clear != nullptr)
    {
        const auto edge = juce::jmax (0, juce::jmin (w, h));
        right = right - gap - edge;
        clear->setBounds (right, y, edge, h);
    }

    box->setBounds (x0 + gap, y, juce::jmax (0, right - gap - (x0 + gap)), h);
}

//==============================================================================
namespace
{
/** True while the panel shows: visible, in a showing parent or a window not minimised. */
bool fxMixerMeterOnScreen (const juce::Component& panel)
{
    if (! panel.isVisible())
        return false;

    if (auto* parent = panel.getParentComponent())
        return parent->isShowing();

    if (auto* peer = panel.getPeer())
        return ! peer->isMinimised();

    return false;
}

/** The generator strip's look as bits: loaded 1, bypassed 2, playing 4. */
int fxMixerGeneratorStripState (const processor::MidiGeneratorSlot& gen)
{
    const auto last = gen.getLastProcessTime();
    const auto now = (int) juce::Time::getMillisecondCounter();
    const bool active = last != 0 && now - last < 400;
    return (gen.hasPlugin() ? 1 : 0) | (gen.bypass.load() ? 2 : 0) | (active ? 4 : 0);
}

} // namespace

FxMixerPanel::TickRepaints FxMixerPanel::tick()
{
    TickRepaints done;
    const auto s = getLayout().scale; // the panel's unit

    // 1. The learn glow around the mapping row.
    if (callbacks.getLearnFlash && callbacks.getLearnFlash() >= 0.0f)
    {
        const auto grow = (float) (int) (8.0f * s);
        repaint (getMappingRowArea().expanded (grow).getSmallestIntegerContainer());
        done.learnGlow = true;
    }

    // 2. The rack rows' gains and levels; a change in their number is refreshSources's
    if (callbacks.getSourceRows)
    {
        auto rows = callbacks.getSourceRows();

        if (! rows.empty() && rows.size() == sourceRows.size())
        {
            sourceRows = std::move (rows);

            if (! layout.rows.empty())
                repaint (layout.rows.front().getUnion (layout.rows.back()).toNearestInt().expanded (2));

            done.sourceRows = true;
        }
    }

    // 3. The size, after a chain change or when something else sized the panel; then back inside the parent.
    const auto revision = chain().version.load();
    const auto wantedWidth = getPreferredWidth();
    const auto wantedHeight = getPreferredHeight();

    if (revision != tickTimer.memory.revisionAtSizeCheck || getWidth() != wantedWidth || getHeight() != wantedHeight)
    {
        tickTimer.memory.revisionAtSizeCheck = revision;
        const auto sizeBefore = getBounds().getBottomRight() - getPosition();
        setSize (wantedWidth, wantedHeight);
        done.resized = true;

        // The page that holds the panel takes the new size too (the panel fills it)
        if (sizeBefore != juce::Point<int> (wantedWidth, wantedHeight) && callbacks.onLayoutChanged)
            callbacks.onLayoutChanged();

        if (auto* parent = getParentComponent())
        {
            const auto inside = [] (int at, int length, int room)
            { return at < 0 ? 0 : juce::jmin (at, juce::jmax (0, room - length)); };
            const auto x = inside (getX(), getWidth(), parent->getWidth());
            const auto y = inside (getY(), getHeight(), parent->getHeight());

            if (x != getX() || y != getY())
                setTopLeftPosition (x, y);
        }
    }

    // 4. The master meter: repainted while it moves and once more when it settles or the clip light changes.
    const auto& display = side->getDisplayValues();
    const auto active = meters.update (display.outPeakLeft.load(), display.outPeakRight.load());

    if (fxMixerMeterOnScreen (*this)
        && (active || active != meters.activeAtRepaint || meters.clipLatched != meters.clipAtRepaint))
    {
        repaint (getMeterRepaintArea());
        meters.activeAtRepaint = active;
        meters.clipAtRepaint = meters.clipLatched;
        done.meter = true;
    }

    // 5. The notice's line, once when it runs out.
    const auto noticeShowing = notice.isShowing (juce::Time::getMillisecondCounter());

    if (tickTimer.memory.noticeShownAtTick && ! noticeShowing)
    {
        repaint (getChainHeaderArea().getSmallestIntegerContainer());
        done.notice = true;
    }

    tickTimer.memory.noticeShownAtTick = noticeShowing;

    // 6. The MIDI GEN strip when the generator comes, goes, is bypassed or starts or stops playing.
    if (const auto state = fxMixerGeneratorStripState (generator()); state != tickTimer.memory.generatorStateAtTick)
    {
        tickTimer.memory.generatorStateAtTick = state;
        repaint (getGeneratorStripArea().getSmallestIntegerContainer());
        done.generator = true;
    }

    // 7. The whole panel after a chain change.
    if (revision != tickTimer.memory.revisionAtRepaint)
    {
        tickTimer.memory.revisionAtRepaint = revision;
        repaint();
        done.whole = true;
    }

    return done;
}

} // namespace velmora::ui
