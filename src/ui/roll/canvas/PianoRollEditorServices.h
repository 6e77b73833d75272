#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasServices.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The canvas's services as its parts reach them (RollCanvasServices.h): repaints, the cursor, the status line,
    the toast, the text dialog, the delete pops, the lanes, labels, LFO window, Adjust Timing panel, MPE defaults
    and the lesson overlay's questions, each done on the canvas that owns it.

    Owned by the canvas for its whole life and handed out by PianoRollEditor::getServices(). Message thread only.
*/
class PianoRollEditor::Services final : public RollCanvasServices
{
public:
    explicit Services (PianoRollEditor& owner) noexcept
        : canvas (owner)
    {
    }

    void showToast (const juce::String& title, const juce::String& text, float level = 0.0f) override;
    void showStatusMessage (const juce::String& text, int durationMs) override;
    void repaintCanvas() override;
    void repaintCanvasArea (juce::Rectangle<int> area) override;
    void setCanvasCursor (const juce::MouseCursor& newCursor) override;
    void setHintLine (const juce::String& text) override;
    void showCCLane (int laneId) override;
    void showNoteLane (int kind) override;
    int noteIdAt (float x, float y, bool bodyOnly, bool includeGhosted) const override;
    void toastSwitchToPitchMode() override;
    void showConfirmDialog (const juce::String& title, const juce::String& message, const juce::String& confirmLabel,
                            const juce::String& initialText, const juce::String& placeholder,
                            std::function<void (const juce::String&)> onConfirm) override;
    void showLfoDialogForExpression (int noteId, int curve, int startIndex, int endIndex, int editIndex) override;
    void showLfoDialogForCcLane (int laneId, int startIndex, int endIndex, int editIndex) override;
    juce::String getRowLabel (int noteNumber) const override;
    juce::String formatPitchName (double pitch) const override;
    void spawnDeletePops (const std::vector<int>& ids) override;
    juce::String soloMenuLabel (int noteId) const override;
    void applyActiveDesignToNote (int noteId) override;
    void showAdjustTiming (int kind) override;
    void showAdjustTimingOnLanePoints (int noteId, int lane, const std::vector<int>& indices) override;
    void applyMpeDefaultsToNote (int noteId) override;
    void sendLiveExpressionState (int channel) override;
    bool isTutorialActive() const noexcept override;
    juce::String getCurrentTutorialStepId() const override;
    void notifyTutorialAction (const juce::String& action) override;

private:
    PianoRollEditor& canvas;

    JUCE_DECLARE_NON_COPYABLE (Services)
};

} // namespace velmora::ui
