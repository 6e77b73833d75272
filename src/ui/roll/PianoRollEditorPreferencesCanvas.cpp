/*
 * Connects the preferences window to the roll it is drawn over. The window asks the adapter for
 * bounds, pointer and host, and reports changed settings through it; the adapter turns each report
 * into calls on the roll or its host. getPreferences builds both objects on first use and returns
 * the same window afterwards.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/PianoRollEditorHost.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollDeletePopAnimation.h"
#include "ui/roll/RollKeyboard.h"
#include "ui/roll/RollKeys.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/RollPreferences.h"
#include "ui/roll/RollShortcutCard.h"
#include "ui/roll/RollSongLength.h"
#include "ui/roll/RollViewport.h"

#include "engine/settings/AppSettings.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The class stays local, so callers know it only through the base interface. It keeps a plain
// reference to the roll, which therefore has to outlive the returned object.
std::unique_ptr<RollPreferencesCanvas> PianoRollEditor::CanvasSides::makePreferencesCanvas (PianoRollEditor& canvas)
{
    /** The canvas's side of the User Preferences window: the roll it opens over, its repaints and
        cursor, its processor, and what the rows change in the roll and the editor around it. */
    class PreferencesCanvas final : public RollPreferencesCanvas
    {
    public:
        explicit PreferencesCanvas (PianoRollEditor& c) noexcept
            : roll (c)
        {
        }

        juce::Component& getPreferencesOwner() override { return roll; }

        juce::Rectangle<float> getPreferencesRollBounds() const override { return roll.getLocalBounds().toFloat(); }

        juce::Point<float> getPreferencesMousePosition() const override
        {
            // When the pointer is elsewhere the answer is a point a million pixels outside, which
            // no row inside the roll can contain, so nothing shows as hovered.
            return isPointerOverRollOrKeys (roll) ? roll.getMouseXYRelative().toFloat()
                                                  : juce::Point<float> (-1.0e6f, -1.0e6f);
        }

        void repaintPreferences() override { roll.repaint(); }

        void repaintPreferencesAfter (int delayMs) override
        {
            // The roll may be deleted before the delay ends; the safe pointer is then null and the
            // callback does nothing.
            juce::Timer::callAfterDelay (delayMs,
                                         [safe = juce::Component::SafePointer<PianoRollEditor> (&roll)]
                                         {
                                             if (safe != nullptr)
                                                 safe->repaint();
                                         });
        }

        void repaintPreferencesWindowTop() override
        {
            roll.repaint();

            // Repainting the top-level component also refreshes what lies outside the roll. If the
            // roll is itself the top level, the repaint above has covered it.
            if (auto* top = roll.getTopLevelComponent(); top != nullptr && top != &roll)
                top->repaint();
        }

        void setPreferencesCursor (bool pointingHand) override
        {
            // Once the panel is closed the tool's cursor comes back, whatever pointingHand says,
            // so a late call cannot leave the hand over the roll.
            if (! roll.commandParts->openPanels->isOpen<RollPreferences>())
                roll.restoreToolCursor();
            else
                roll.setMouseCursor (pointingHand ? juce::MouseCursor::PointingHandCursor
                                                  : juce::MouseCursor::NormalCursor);
        }

        void showPreferencesToast (const juce::String& title, const juce::String& text, float level) override
        {
            roll.getServices().showToast (title, text, level);
        }

        RollHost* getPreferencesRollHost() const override { return roll.getContext().rollHost; }

        void setUiScalePercent (int percent) override { roll.setUiScalePercent (percent); }

        bool hasFullscreenToggle() const override
        {
            // isFullscreen and toggleFullscreen use the host without a check, so they rely on this
            // having returned true first.
            return roll.hasHost() && juce::JUCEApplicationBase::isStandaloneApp();
        }

        bool isFullscreen() const override { return roll.getHost().isFullscreen(); }
        void toggleFullscreen() override { roll.getHost().toggleFullscreen(); }

        void navigationBarChanged (bool visible) override
        {
            // The order matters: the header height is computed from the new visibility, and
            // resized() then lays out with the new height.
            roll.stateParts->headerBands.setNavBarVisible (visible);
            roll.computeHeaderHeight();
            roll.resized();
        }

        void timelineAutoExpandTurnedOff() override { roll.getSongLength().resetTimelineHighWater(); }

        void viewBeforeBarOneTurnedOff() override
        {
            auto& view = roll.getViewport();
            // Brings a view that starts before bar one back to beat 0: a scroll of -2 becomes 0,
            // while 5 stays 5.
            view.setScrollBeat (std::max (0.0f, view.getScrollBeat()));
        }

        void deleteAnimationTurnedOff() override { roll.getPainters().getDeletePopAnimation().clear(); }

        // The editor lays out its header again, which shows or hides the output scope by "headerScopeShown"
        void headerScopeChanged() override { roll.getHost().requestEditorLayout(); }

        void openShortcutCard (bool editPage) override
        {
            roll.getCommands().getKeys().getShortcutCard().open (editPage);
            roll.repaint();
        }

    private:
        PianoRollEditor& roll;
    };

    return std::make_unique<PreferencesCanvas> (canvas);
}

RollPreferences& PianoRollEditor::Panels::getPreferences()
{
    if (canvas.commandParts->preferences == nullptr)
    {
        // The adapter comes first because the window is constructed on a reference to it.
        canvas.commandParts->preferencesCanvas = CanvasSides::makePreferencesCanvas (canvas);
        canvas.commandParts->preferences = std::make_unique<RollPreferences> (*canvas.commandParts->preferencesCanvas);
    }

    return *canvas.commandParts->preferences;
}

} // namespace velmora::ui
