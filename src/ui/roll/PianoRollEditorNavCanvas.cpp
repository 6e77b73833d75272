/*
 * Adapts the piano roll to the interface its navigation controls work through, so the controls can
 * read and move the view without knowing the editor class. Queries and view changes are forwarded
 * to the roll's own helpers at the time of the call, and nothing is cached here. Menus are the one
 * case with logic of its own, because their answer can arrive after the roll has gone.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCanvasLayout.h"
#include "ui/roll/RollHeaderBands.h"
#include "ui/roll/RollMenuModel.h"
#include "ui/roll/RollNavControls.h"
#include "ui/roll/RollScrollLimits.h"
#include "ui/roll/RollSongLength.h"
#include "ui/roll/RollTuningPanels.h"
#include "ui/roll/RollViewMoves.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the navigation controls: its bar, song extent, scroll limits, follow mode, view set,
    Tuning Snap panel and menus. */
class NavCanvas final : public RollNavCanvas
{
public:
    explicit NavCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    bool navBarVisible() const override { return roll.getHeaderBands().isNavBarVisible(); }
    juce::Rectangle<float> navBarBounds() const override { return roll.getLayout().getNavBarBounds().toFloat(); }
    void navDockToggled() override { roll.computeHeaderHeight(); }
    double navSongEndBeat() const override { return roll.getSongLength().computeContentEndBeat(); }

    float navClampScrollBeat (float beat) const override
    {
        // The upper bound is worked out afresh on each call, so a zoom or song length changed
        // since the last call is respected.
        return clampHorizontalScroll (roll.getViewport(), beat, roll.getViewMoves().getMaxHorizontalScroll());
    }

    bool navFollowsPlayhead() const override { return roll.getViewMoves().isViewFollowingPlayhead(); }

    void navSetView (float scrollBeat, float scrollRow, float zoomX, float zoomY) override
    {
        roll.getViewMoves().setView (scrollBeat, scrollRow, zoomX, zoomY);
    }

    void navOpenTuningPanel() override { roll.getPanels().getTuningPanels().setPanelOpen (true); }

    void navShowMenuUnder (juce::PopupMenu menu, juce::Rectangle<int> button,
                           std::function<void (int)> onResult) override
    {
        // The menu targets a strip one pixel high at the button's lower edge: a button at y 20
        // with height 16 gives a strip at y 36, so the menu opens against that edge and not over
        // the button.
        const auto target = roll.localAreaToGlobal (button.withY (button.getBottom()).withHeight (1));
        // The callback holds this pointer, not a plain reference, because the roll may be deleted
        // while the menu is open. The answer is then dropped.
        juce::Component::SafePointer<PianoRollEditor> safe (&roll);

        RollMenu::show (
            menu,
            juce::PopupMenu::Options().withTargetComponent (&roll).withTargetScreenArea (target).withMinimumWidth (180),
            [safe, onResult = std::move (onResult)] (int result)
            {
                if (safe != nullptr)
                    onResult (result);
            });
    }

private:
    // Only a reference, so the roll must outlive this object.
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollNavCanvas> PianoRollEditor::CanvasSides::makeNavCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<NavCanvas> (canvas);
}

} // namespace velmora::ui
