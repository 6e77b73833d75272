#pragma once

#include "processor/rack/page/LoomworkMenu.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::model
{
struct PluginListEntry;
}

namespace velmora::processor
{

class LoomworkActions;
class VelmoraAudioProcessor;

/** The rack page's actions on single insert effects of a layer (0..7) or an output bus (100 the main output, 101 to
    115 the further pairs, 116 the FX return): the effect search's rows and titles, inserting a picked effect, the
    effect menu and its items (bypass, notes in, per note or on the mix, earlier, later, remove) and the texts of an
    effect's window. Each gesture is one undo step of the rack; one that changes nothing records none. What needs a
    window goes out through the hook below or the actions' own hooks. Message thread. */
class LoomworkEffectActions
{
public:
    LoomworkEffectActions (VelmoraAudioProcessor& processorToUse, LoomworkActions& owner);
    ~LoomworkEffectActions();

    /** Opens (or raises) the window of an effect of a chain; unset: the menu's item does nothing. */
    std::function<void (int target, int index)> openEffectWindow;

    /** A layer 0..7 or a bus 100..116. */
    static bool isTarget (int target) noexcept;
    /** The target takes a new effect: a bus, or a layer in use. */
    bool canTakeEffect (int target) const;
    int countEffects (int target) const;

    /** The effect search's title for a slot ("An effect on layer 2's mix", "An effect on Out 3-4", ...). */
    static juce::String describeSlot (int target, bool perNote);

    /** The effect search's rows and the plug-in each stands for. */
    struct SearchList
    {
        juce::StringArray rows, paths;
    };
    /** Effects first, then the instrument whose file also holds its effect ("Serum 2 FX"), then the plug-ins of
        unknown kind, each "   · maybe"; each group in catalogue order. */
    static SearchList buildSearchList (const juce::Array<model::PluginListEntry>& entries);
    /** The list from the processor's catalogue; when the catalogue holds no effect or unknown plug-in the saved
        scan results are read first. */
    SearchList listEffects() const;

    /** Inserts the effect of a catalogued plug-in file at index (-1 or past the end: the end) of the target, as one
        undo step; a failure says "Loomwork: the effect couldn't load - " and why, for 3.6 seconds. */
    void insertEffect (int target, int index, const juce::String& path, bool perNote);

    /** The menu of one effect (empty for a target or index out of range); its pick goes to handleMenuResult. */
    LoomworkMenu buildEffectMenu (int target, int index) const;
    /** Carries out a pick of the effect menu on whatever effect sits at index now (nothing when none does). */
    void handleMenuResult (int target, int index, int id);

    void toggleBypass (int target, int index);
    void toggleNotesIn (int target, int index);
    void moveEffect (int target, int from, int to);
    /** Rebuilds a layer's effect per note (one per copy) or on the layer's mix, keeping its state and settings. */
    void setPerNote (int target, int index, bool perNote);
    void removeEffect (int target, int index);

    /** The window of an effect: its title, its header band and the subtitle that says what it acts on. */
    struct WindowText
    {
        juce::String title, header, subtitle;
    };
    /** Empty texts when there is no such effect. */
    WindowText describeWindow (int target, int index) const;
    static WindowText describeNodeWindow (const juce::String& pluginName);

    /** The effect's instance (null when none or no such effect), taken under the rack lock. */
    std::shared_ptr<juce::AudioProcessor> getInstance (int target, int index) const;

private:
    struct SlotFacts
    {
        bool exists = false, hasInstance = false, perNote = false, bypass = false, notesIn = false;
        juce::String name;
    };
    SlotFacts readSlot (int target, int index) const;
    void status (const juce::String& text, int ms) const;
    void repaint() const;

    VelmoraAudioProcessor& processor;
    LoomworkActions& actions;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true); ///< what a late load completion checks
};

} // namespace velmora::processor
