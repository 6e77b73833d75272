/*
 * Links the Patterns menu to the roll through an adapter, which passes the menu's requests on to
 * the host, the pattern switch, the triggers and the named states, and opens its popup over the
 * canvas. The adapter and the menu are built together on first use and kept in the command parts.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/PianoRollEditorHost.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasPressParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollHeaderStripPresses.h"
#include "ui/roll/RollMenuModel.h"
#include "ui/roll/RollPatternSwitch.h"
#include "ui/roll/RollPatternsMenu.h"
#include "ui/roll/RollStates.h"
#include "ui/roll/RollTriggers.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The adapter is a local class, so it has the same access to the editor as this function. The
// caller owns the result, but the editor is only referenced and must outlive it.
std::unique_ptr<RollPatternsMenuCanvas> PianoRollEditor::CanvasSides::makePatternsMenuCanvas (PianoRollEditor& canvas)
{
    /** The canvas's side of the Patterns menu: the owner's arrangement calls, the roll's trigger cues and named
        states, and the menu shown on the canvas.
    */
    class PatternsMenuCanvas final : public RollPatternsMenuCanvas
    {
    public:
        explicit PatternsMenuCanvas (PianoRollEditor& c) noexcept
            : roll (c)
        {
        }

        void arrangementChanged() override { roll.getHost().arrangementChanged(); }
        void selectPattern (int patternId) override { roll.getHost().selectPattern (patternId); }
        void patternChannelChanged (int channel) override { roll.getPatternSwitch().setPatternChannel (channel); }

        int findFreeTriggerKey() const override { return roll.getTriggers().findFreeTriggerKey(); }
        void addPatternTrigger (int patternId) override { roll.getTriggers().addPatternTrigger (patternId); }

        // A state chosen in the menu switches as a click on its row does: at the next loop while playing
        void switchToState (int stateId) override { roll.getPanels().getStates().switchToState (stateId, true); }
        void logCurrentAsState (const juce::String& name) override
        {
            roll.getPanels().getStates().logCurrentAsState (name);
        }

        // The area comes in canvas coordinates with fractions. It is grown outwards to whole
        // pixels before it becomes a screen area: a span from 10.4 to 30.6 becomes 10 to 31.
        void showPatternsPopup (juce::PopupMenu menu, juce::Rectangle<float> under,
                                std::function<void (int)> onClosed) override
        {
            juce::Component::SafePointer<PianoRollEditor> safe (&roll);
            RollMenu::show (menu,
                            juce::PopupMenu::Options().withTargetComponent (&roll).withTargetScreenArea (
                                roll.localAreaToGlobal (under.getSmallestIntegerContainer())),
                            [safe, onClosed = std::move (onClosed)] (int result)
                            {
                                // If the canvas is deleted before the menu reports, the safe
                                // pointer is null and onClosed is skipped. An empty onClosed is
                                // skipped too, since calling it would throw.
                                if (safe != nullptr && onClosed != nullptr)
                                    onClosed (result);
                            });
        }

    private:
        PianoRollEditor& roll;
    };

    return std::make_unique<PatternsMenuCanvas> (canvas);
}

RollPatternsMenu& PianoRollEditor::Commands::getPatternsMenu() noexcept
{
    if (canvas.commandParts->patternsMenu == nullptr)
    {
        // The adapter comes first, as the menu's constructor is given it by dereferencing this
        // slot. The state and press parts used there must exist before the first call.
        canvas.commandParts->patternsMenuCanvas = CanvasSides::makePatternsMenuCanvas (canvas);
        canvas.commandParts->patternsMenu =
            std::make_unique<RollPatternsMenu> (canvas.stateParts->partContext, *canvas.pressParts->headerStripPresses,
                                                *canvas.commandParts->patternsMenuCanvas);
    }

    return *canvas.commandParts->patternsMenu;
}

} // namespace velmora::ui
