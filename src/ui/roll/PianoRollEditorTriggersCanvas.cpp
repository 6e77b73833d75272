/*
 * Builds the object through which the trigger cues reach the roll: a class local to the factory
 * that holds a reference to the editor. Its answers are read from the editor's parts at the moment
 * of the call, so nothing is cached here and no refresh is needed when the song length, play start
 * or scale changes. The factory passes ownership to its caller, and the editor must outlive the
 * object.
 */
#include "engine/settings/AppSettings.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollHeaderChrome.h"
#include "ui/roll/RollPlayback.h"
#include "ui/roll/RollSongLength.h"
#include "ui/roll/RollTriggers.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

std::unique_ptr<RollTriggersCanvas> PianoRollEditor::CanvasSides::makeTriggersCanvas (PianoRollEditor& canvas)
{
    /** The canvas's side of its trigger cues: the dialog's parent, the ruler's time selection and the timeline. */
    class TriggersCanvas final : public RollTriggersCanvas
    {
    public:
        explicit TriggersCanvas (PianoRollEditor& c) noexcept
            : roll (c)
        {
        }

        juce::Component& getDialogParent() override { return roll; }

        // Both beats are written even when the result is false, so a caller must test the result
        // before using them.
        bool getTimeSelection (double& start, double& end) const override
        {
            const auto& selection = roll.paintParts->headerChrome->getTimeSelection();
            start = selection.startBeat;
            end = selection.endBeat;
            return selection.on;
        }

        double getSongLengthBeats() const override { return roll.getSongLength().getSongLengthBeats(); }
        double getPlayStartBar() const override { return roll.getPlayback().getStartBar(); }
        // The setting is a percentage, so 125 becomes a factor of 1.25.
        float getUiScale() const override { return (float) getAppSettings().scale().getUiScalePercent() / 100.0f; }

        void repaintTopLevel() override
        {
            // getTopLevelComponent returns the roll itself while it has no parent, and in that
            // case no repaint is requested here.
            if (auto* top = roll.getTopLevelComponent(); top != nullptr && top != &roll)
                top->repaint();
        }

    private:
        PianoRollEditor& roll;
    };

    return std::make_unique<TriggersCanvas> (canvas);
}

} // namespace velmora::ui
