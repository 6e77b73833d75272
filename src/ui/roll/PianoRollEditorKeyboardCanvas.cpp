/*
 * Splits one paint of the roll over several components, each drawing its own range of the paint
 * pass's layers. The shared openFrame holds the boundaries: header, canvas layers, keys, then the
 * upper layers up to the end of the list. While a frame is open the ranges draw as its traced
 * steps, and paintUpperLayers closes it, so that call has to come last. The keyboard's adapter
 * also forwards presses on the key strip.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/PianoRollEditorNoteSettings.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollCanvasPressParts.h"
#include "ui/roll/RollCanvasPresses.h"
#include "ui/roll/RollDesignModal.h"
#include "ui/roll/RollHeader.h"
#include "ui/roll/RollKeyboard.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollPaintTrace.h"
#include "ui/roll/RollUpperLayers.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** A layer painted outside an open frame of the roll's (a child painted alone): no trace. */
struct KeyboardCanvasUntracedSteps
{
    void tracePaintStep (const char*) noexcept {}
};

/** The paint pass's layers [begin, end), as steps of the open frame (without a trace when none is open). */
void paintOpenFrameRange (PianoRollEditor& roll, const RollOpenFrame& open, juce::Graphics& g, size_t begin, size_t end)
{
    const auto& layers = roll.getPaintPass().getLayers();

    // Both are checked, since a frame can be open without a trace to write to.
    if (open.open && open.trace != nullptr)
        return RollOpenFrame::paintRange (layers, roll, g, *open.trace, begin, end);

    KeyboardCanvasUntracedSteps untraced;
    RollOpenFrame::paintRange (layers, roll, g, untraced, begin, end);
}

/** The header's and the canvas layers' side: their ranges of the open frame. */
class HeaderCanvas final : public RollHeaderCanvas
{
public:
    HeaderCanvas (PianoRollEditor& owner, RollCanvasPaintParts& paintPartsToUse)
        : roll (owner)
        , paintParts (paintPartsToUse)
    {
    }

    juce::Component& headerRoll() override { return roll; }

    void paintHeaderLayers (juce::Graphics& g) override
    {
        const auto& open = paintParts.openFrame;
        paintOpenFrameRange (roll, open, g, open.headerBegin, open.headerEnd);
    }

    void paintCanvasLayers (juce::Graphics& g) override
    {
        // These layers lie between the header and the keys. Using headerEnd and keysBegin as the
        // limits means no layer is skipped or drawn twice where the ranges meet.
        const auto& open = paintParts.openFrame;
        paintOpenFrameRange (roll, open, g, open.headerEnd, open.keysBegin);
    }

private:
    PianoRollEditor& roll;
    RollCanvasPaintParts& paintParts;
};

class KeyboardCanvas final : public RollKeyboardCanvas
{
public:
    KeyboardCanvas (PianoRollEditor& owner, RollCanvasPaintParts& paintPartsToUse, RollCanvasPresses& presses)
        : roll (owner)
        , paintParts (paintPartsToUse)
        , canvasPresses (presses)
    {
    }

    juce::Component& keyboardRoll() override { return roll; }

    void paintKeyboardLayers (juce::Graphics& g) override
    {
        const auto& open = paintParts.openFrame;
        paintRange (g, open.keysBegin, open.keysEnd);
    }

    void paintUpperLayers (juce::Graphics& g) override
    {
        auto& pass = roll.getPaintPass();
        auto& open = paintParts.openFrame;

        // With no frame open there is nothing to measure or close, so the layers are drawn and the
        // frame's state is left alone.
        if (! open.open)
            return paintRange (g, open.keysEnd, pass.getLayers().getLayers().size());

        // Read before the layers receive g, so the measured area is the clip this paint started
        // with.
        const auto clip = g.getClipBounds();
        paintRange (g, open.keysEnd, pass.getLayers().getLayers().size());

        // The old theme's frame fading out over this one after a theme switch
        if (roll.getPanels().getDesignModalSwitch().isDesignModalOpen())
            roll.getPanels().getDesignModal().getThemeCrossFade().paintOver (g);

        if (open.recordPerf)
        {
            const auto nowMs = juce::Time::getMillisecondCounterHiRes();
            const auto area = (double) roll.getWidth() * (double) roll.getHeight();
            const auto painted = clip.getIntersection (roll.getLocalBounds());
            // The share of the roll that was repainted: a clip of 500 x 300 in a roll of 1000 x
            // 600 gives 0.25. An empty roll gives 0 instead of dividing by zero.
            const auto fraction = area > 0.0 ? (double) painted.getWidth() * (double) painted.getHeight() / area : 0.0;
            // The time runs from the frame's start, so it includes the ranges painted earlier in
            // the frame as well as the upper layers.
            pass.getFrames().perf.addPaint (
                { open.frameStartMs, (float) (nowMs - open.frameStartMs), (float) juce::jlimit (0.0, 1.0, fraction) });
        }

        // Closes the frame after its measurements are taken. The layer boundaries stay as they
        // are, because a child painted alone later still reads them, then without a trace.
        open.averageProbe.reset();
        open.open = false;
        open.trace = nullptr;
    }

    bool pressNoteSettingsKey (float x, float y) override { return pressCustomNoteSettingsKey (roll, x, y); }

    void pressKeyStrip (const juce::MouseEvent& rollEvent, float x, float y) override
    {
        canvasPresses.pressKeyStrip (rollEvent, x, y);
    }

private:
    /** The paint pass's layers [begin, end), as steps of the open frame (without a trace when none is open). */
    void paintRange (juce::Graphics& g, size_t begin, size_t end)
    {
        paintOpenFrameRange (roll, paintParts.openFrame, g, begin, end);
    }

    PianoRollEditor& roll;
    RollCanvasPaintParts& paintParts;
    RollCanvasPresses& canvasPresses;
};
} // namespace

std::unique_ptr<RollKeyboardCanvas> PianoRollEditor::CanvasSides::makeKeyboardCanvas (PianoRollEditor& canvas)
{
    // The paint parts and canvasPresses are dereferenced here, so both must exist before this is
    // called, and must outlive the adapter that keeps references to them.
    return std::make_unique<KeyboardCanvas> (canvas, *canvas.paintParts, *canvas.pressParts->canvasPresses);
}

std::unique_ptr<RollHeaderCanvas> PianoRollEditor::CanvasSides::makeHeaderCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<HeaderCanvas> (canvas, *canvas.paintParts);
}

} // namespace velmora::ui
