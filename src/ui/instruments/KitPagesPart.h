#pragma once

#include "ui/instruments/BuiltInKitPanel.h"
#include "ui/instruments/KitFileActions.h"
#include "ui/instruments/KitNoteLearn.h"
#include "ui/instruments/KitRouteDrag.h"
#include "ui/instruments/KitSlicePage.h"

#include <functional>
#include <memory>

namespace juce
{
class AudioProcessor;
}

namespace velmora::ui
{
/** Ties a kit panel to the processor that plays its kit: a pad output's bus counts as active while the host has
    that output bus enabled, and every kit edit tells the host that the saved state changed. The processor
    outlives the panel.
*/
void connectKitPanelToHost (BuiltInKitPanel& panel, juce::AudioProcessor& host);

/** Plugs the kit's deeper pages into the panel: kit files (LOAD, SAVE ▾, FIND MISSING…, a pad's LOAD,
    REPLACE and LOCATE…), the pad context menu with note learn, the note, bend, root, colour and filter type
    menus, the outputs menus, the modulation chips and route menus, and dropped kit files. Menus are shown
    through one replaceable function, so tests answer them directly.
*/
class KitPagesPart : public KitPanelPart
{
public:
    using MenuFunction = std::function<void (juce::PopupMenu menu, std::function<void (int result)> done)>;

    /** The kit is the panel's (set with setKit before the part is added); it outlives the panel. */
    KitPagesPart (BuiltInKitPanel& owner, KitPlayer& kit, KitNoteLearn::Clock clock = {});

    /** Shows every menu of this part; the default shows it asynchronously, attached to the panel. */
    MenuFunction showMenu;

    KitFileActions& getFileActions() noexcept { return *fileActions; }
    KitNoteLearn& getNoteLearn() noexcept { return noteLearn; }
    KitRouteDrag& getRouteDrag() noexcept { return routeDrag; }
    KitSlicePage& getSlicePage() noexcept { return slicePage; }

    /** The pad's context menu (right-click on its cell). */
    void showPadMenu (int pad);
    /** Asks for a new name for the pad (double-click on its cell, or a click on the detail area's name). */
    void showRenamePad (int pad);
    /** The pad's note menu: note learn and the notes by octave. */
    void showPadNoteMenu (int pad);
    /** The pad's colour menu. */
    void showPadColourMenu (int pad);
    /** How the pad follows pitch bends. */
    void showBendMenu (int pad);
    /** The pad's root note, key range and pitch detection. */
    void showRootMenu (int pad);
    /** Which output bus the pad plays on (the pad is clamped to 0..15). */
    void showPadOutputMenu (int pad);
    /** The kit-wide OUTPUTS menu: every pad to its own output, every sounding pad, or all to Main. */
    void showOutputsMenu();
    /** The route menu of a knob for the current pad; nothing for a knob that cannot be modulated. */
    void showRouteMenu (int knob);

    bool pressBeforeRegions (const juce::MouseEvent& e, juce::Point<float> p) override;
    bool pressRegion (const KitHitRegion& region, const juce::MouseEvent& e) override;
    bool drag (const juce::MouseEvent& e, juce::Point<float> p) override;
    void release (const juce::MouseEvent& e, juce::Point<float> p) override;
    bool takeDroppedFiles (const juce::StringArray& files, KitPanelPage page) override;
    void tick() override;

private:
    void openMenu (juce::PopupMenu menu, std::function<void (int)> done);
    /** A pad's menu: built for a pad of the kit, its pick applied to the kit. */
    void openPadMenu (int pad, juce::PopupMenu (*build) (const KitPlayer&, int),
                      std::function<void (KitPlayer&, int)> apply);
    void afterChange();

    BuiltInKitPanel& panel;
    std::unique_ptr<KitFileActions> fileActions;
    KitNoteLearn noteLearn;
    KitRouteDrag routeDrag;
    KitSlicePage slicePage;
    uint32_t handleGeneration = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KitPagesPart)
};

} // namespace velmora::ui
