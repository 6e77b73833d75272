/*
 * Supplies the names, output suffixes and colours of the expression lanes, and builds and serves
 * the menu section that changes them. currentUnitsState gathers what the settings and the host
 * hold, appendLaneUnitsItems turns it into items, and handleLaneUnitsResult acts on the chosen id.
 * Custom names are kept through the host, colours in the app settings by theme and slot, where 0
 * stands for no override. Renaming and colour picking finish later in callbacks, which check that
 * the menu's component still exists before they use the context.
 */
#include "ui/roll/lanes/LaneNames.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollMenuModel.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <algorithm>
#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace LaneNames
{
namespace
{
int clampTab (int tab) noexcept { return std::clamp (tab, 0, 3); }

/** The colour picker of a lane: reports every change of its selector and, as it goes, that it closed. */
class ExprColourPick final
    : public juce::ColourSelector
    , public juce::ChangeListener
{
public:
    using ColourCallback = std::function<void (juce::uint32)>;

    ExprColourPick (ColourCallback onColourToUse, std::function<void()> onCloseToUse)
        : juce::ColourSelector (juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders
                                | juce::ColourSelector::showColourspace)
        , onColour (std::move (onColourToUse))
        , onClose (std::move (onCloseToUse))
    {
        // The picker listens to itself: the selector base class is the broadcaster whose changes
        // arrive in changeListenerCallback.
        addChangeListener (this);
    }

    ~ExprColourPick() override
    {
        removeChangeListener (this);

        // Runs however the picker goes away, since it hangs on destruction and not on a button;
        // openColourPick uses it to save the settings.
        if (onClose)
            onClose();

        onColour = nullptr;
        onClose = nullptr;
    }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        if (! onColour)
            return;

        // The picker shows no alpha control: what it reports is opaque
        const auto picked = getCurrentColour().withAlpha (1.0f);

        onColour (picked.getARGB());
    }

private:
    ColourCallback onColour;
    std::function<void()> onClose;
};

void openColourPick (const RollContext& ctx, juce::Component& menuTarget, int slot, juce::Point<int> pointer)
{
    const auto theme = getCurrentThemeName();
    const auto stored = getAppSettings().look().getThemeExprColour (theme, slot);
    auto& owner = menuTarget;
    // The picker outlives this call. The context is captured by reference and read only while this
    // component exists, so it must live at least as long as the component.
    juce::Component::SafePointer<juce::Component> safeRoll (&owner);

    auto pick = std::make_unique<ExprColourPick> (
        [safeRoll, &ctx, slot] (juce::uint32 argb)
        {
            // Passing false leaves out the save on each change while the user drags; the close
            // callback saves once at the end.
            setThemeLaneColour (slot, argb, false);

            if (safeRoll != nullptr)
                ctx.services.repaintCanvas();
        },
        [] { getAppSettings().save(); });

    // Without dontSendNotification, showing the starting colour would count as a pick and store
    // the default as an override.
    pick->setCurrentColour (juce::Colour (stored != 0 ? stored : defaultColour (slot)), juce::dontSendNotification);
    pick->setSize (260, 320);
    // The call-out takes ownership of the picker. As a parent is given, the pointer position is
    // relative to menuTarget, not to the screen.
    juce::CallOutBox::launchAsynchronously (std::move (pick), juce::Rectangle<int> (pointer.x, pointer.y, 1, 1),
                                            &owner);
}
} // namespace

//==============================================================================
juce::String defaultName (int lane)
{
    static const char* const names[] = { "Velocity", "Pressure", "Slide", "Pan" };
    return lane >= 0 && lane <= 3 ? juce::String (names[lane]) : juce::String();
}

juce::String displayName (int lane, const RollHost* host)
{
    // An empty stored name means no custom name, so the default is used, as it is without a host.
    if (host != nullptr)
        if (auto custom = host->lanes().getExpressionLaneName (lane); custom.isNotEmpty())
            return custom;

    return defaultName (lane);
}

juce::String outputSuffix (int lane, const RollHost* host)
{
    // Velocity gets no suffix on any output.
    if (lane < 1 || lane > 3)
        return {};

    // With single-channel output, lane 2 reads "Slide (CC74)"; otherwise, or without a host, it
    // reads "Slide (Y)".
    if (host != nullptr && host->output().isSingleChannelOutput())
    {
        if (lane == 1)
            return host->output().isPressureAsPolyAftertouch() ? " (Poly AT)" : " (AT)";

        return lane == 2 ? " (CC74)" : " (CC10)";
    }

    static const char* const mpeAxes[] = { "", " (Z)", " (Y)", " (X)" };
    return mpeAxes[lane];
}

juce::String tabLabel (int lane, const RollHost* host) { return displayName (lane, host) + outputSuffix (lane, host); }

int colourSlotOfTab (int tab) noexcept
{
    static constexpr std::array<int, 4> slots { velocitySlot, pressureSlot, slideSlot, panSlot };
    // A tab out of range is clamped: -1 gives the velocity slot and 7 the pan slot.
    return slots[(size_t) clampTab (tab)];
}

juce::uint32 defaultColour (int slot) noexcept
{
    switch (slot)
    {
        case pitchBendSlot:
            return 0xff5f7dff;
        case pressureSlot:
            return 0xffffc93c;
        case slideSlot:
            return 0xff3ff0a0;
        case panSlot:
            return 0xff5fe0ff;
        case velocitySlot:
            return 0xffff4d3a;
        default:
            return 0;
    }
}

juce::Colour laneColour (int slot) { return juce::Colour (resolveUiColour (slot, defaultColour (slot))); }

void setThemeLaneColour (int slot, juce::uint32 argb, bool saveNow)
{
    // A colour of 0 passes through unchanged to mean no override; any other is made opaque, so
    // 0x00123456 is stored as 0xff123456.
    getAppSettings().look().setThemeExprColour (getCurrentThemeName(), slot, argb != 0 ? (argb | 0xff000000u) : 0u,
                                                saveNow);
}

//==============================================================================
UnitsState currentUnitsState (int tab, const RollHost* host)
{
    const auto& settings = getAppSettings();
    const auto theme = getCurrentThemeName();
    const int lane = clampTab (tab);

    UnitsState state;
    state.showValues = settings.getBool ("exprShowValues");
    state.hasCustomName = host != nullptr && host->lanes().getExpressionLaneName (lane).isNotEmpty();
    state.hasColourOverride = settings.look().getThemeExprColour (theme, colourSlotOfTab (lane)) != 0;
    state.hasBendColourOverride = settings.look().getThemeExprColour (theme, pitchBendSlot) != 0;
    // Tests the raw tab, not the clamped lane. For tab 5 the fields above describe lane 3, but the
    // lane items are greyed out.
    state.noteLane = tab >= 0 && tab <= 3;
    return state;
}

void appendLaneUnitsItems (RollMenu& menu, const UnitsState& state)
{
    menu.addSeparator();

    RollMenu showAs;
    showAs.addItem (showPercentItem, "Percent", true, ! state.showValues);
    showAs.addItem (showValuesItem, "Values (0-127, L / C / R, Off / On, the synth's own)", true, state.showValues);
    menu.addSubMenu ("Show values as", showAs);

    // A disabled line that only informs; handleLaneUnitsResult turns its id away too.
    menu.addItem (typeHintItem, "Double-click a point to type its value", false);

    menu.addSeparator();
    menu.addItem (renameItem, "Rename...", state.noteLane);
    menu.addItem (resetNameItem, "Reset name", state.noteLane && state.hasCustomName);

    menu.addItem (colourItem, "Colour...", state.noteLane);
    menu.addItem (resetColourItem, "Reset colour", state.noteLane && state.hasColourOverride);
    menu.addItem (bendColourItem, "Pitch bend colour...", state.noteLane);

    // Left out altogether without an override, unlike the other resets, which stay visible but
    // greyed.
    if (state.hasBendColourOverride)
        menu.addItem (resetBendColourItem, "Reset pitch bend colour", state.noteLane);
}

void appendLaneUnitsItems (juce::PopupMenu& menu, const UnitsState& state)
{
    // Builds the section once as a RollMenu and copies its items, so both kinds of menu offer the
    // same entries and ids.
    RollMenu section;
    appendLaneUnitsItems (section, state);
    const auto popup = section.toPopupMenu();

    for (juce::PopupMenu::MenuItemIterator it (popup); it.next();)
        menu.addItem (it.getItem());
}

juce::String renameMessage (int lane)
{
    return "A name for this lane in this scrivet - what it drives (\"Bow\", \"Cutoff\"). It stays "
           + defaultName (lane).toLowerCase() + " in exports.";
}

juce::String nameToStore (int lane, const juce::String& typed)
{
    const auto name = typed.trim();
    // Typing the default name clears the custom one. For lane 0, " Velocity " stores an empty name
    // and " Bow " stores "Bow"; the comparison is case-sensitive, so "velocity" is kept as a
    // custom name.
    return name.isEmpty() || name == defaultName (lane) ? juce::String() : name;
}

bool handleLaneUnitsResult (const RollContext& ctx, juce::Component& menuTarget, int id, int exprTab,
                            juce::Point<int> pointer)
{
    // The result says whether the id belongs to this section, not whether anything changed. The
    // range test needs showPercentItem and resetBendColourItem to stay the lowest and highest ids.
    if (id < showPercentItem || id > resetBendColourItem || id == typeHintItem)
        return false;

    if (id == showPercentItem || id == showValuesItem)
    {
        getAppSettings().setBool ("exprShowValues", id == showValuesItem, true);
        ctx.services.repaintCanvas();
        return true;
    }

    // The display choice above applies to every lane, so it is handled before the tab is checked.
    if (exprTab < 0 || exprTab > 3)
        return true;

    if (id == renameItem || id == resetNameItem)
    {
        auto* host = ctx.rollHost;

        if (host == nullptr)
            return true;

        if (id == resetNameItem)
        {
            host->lanes().setExpressionLaneName (exprTab, {});
            ctx.services.repaintCanvas();
            return true;
        }

        const auto current = host->lanes().getExpressionLaneName (exprTab);
        juce::Component::SafePointer<juce::Component> safeRoll (&menuTarget);

        ctx.services.showConfirmDialog ("Rename " + defaultName (exprTab), renameMessage (exprTab), "Rename",
                                        current.isNotEmpty() ? current : defaultName (exprTab), "Name",
                                        [safeRoll, &ctx, exprTab] (const juce::String& typed)
                                        {
                                            // The answer comes after this function has returned.
                                            // The component is tested first, so the context is not
                                            // read once it is gone, and the host is fetched again
                                            // because it may have changed.
                                            if (safeRoll == nullptr || ctx.rollHost == nullptr)
                                                return;

                                            ctx.rollHost->lanes().setExpressionLaneName (exprTab,
                                                                                         nameToStore (exprTab, typed));
                                            ctx.services.repaintCanvas();
                                        });
        return true;
    }

    // The pitch bend colour has no tab of its own, so its two items name the slot directly.
    const int slot =
        (id == bendColourItem || id == resetBendColourItem) ? (int) pitchBendSlot : colourSlotOfTab (exprTab);

    if (id == colourItem || id == bendColourItem)
    {
        openColourPick (ctx, menuTarget, slot, pointer);
        return true;
    }

    // Only the two colour resets get this far. Storing 0 brings back the default, and it is saved
    // at once because no picker will close later to do so.
    setThemeLaneColour (slot, 0, true);
    ctx.services.repaintCanvas();
    return true;
}
} // namespace LaneNames

} // namespace velmora::ui
