#include "ui/editor/shell/EditorWindowFrame.h"

#include "engine/settings/AppSettings.h"
#include "ui/editor/shell/EditorWindowFit.h"
#include "ui/editor/shell/WindowChrome.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Applies a throttled resize once its time has come. */
class EditorWindowFrame::WindowDragFlush : public juce::Timer
{
public:
    explicit WindowDragFlush (EditorWindowFrame& ownerFrame)
        : owner (ownerFrame)
    {
    }

    void timerCallback() override
    {
        stopTimer();
        owner.flushWindowDrag();
    }

private:
    EditorWindowFrame& owner;
};

EditorWindowFrame::EditorWindowFrame (juce::AudioProcessorEditor& editorToFrame, bool isStandalone)
    : editor (editorToFrame)
    , standalone (isStandalone)
    , dragFlushTimer (std::make_unique<WindowDragFlush> (*this))
    , fit (std::make_unique<EditorWindowFit> (editorToFrame, *this, isStandalone))
{
}

EditorWindowFrame::~EditorWindowFrame() { dragFlushTimer->stopTimer(); }

//==============================================================================
// Sizes and scale

EditorWindowFrame::WindowSizing EditorWindowFrame::computeWindowSizing (int savedWidth, int savedHeight, float scale,
                                                                        juce::Rectangle<int> allDisplays,
                                                                        juce::Rectangle<int> referenceArea)
{
    const auto limits = EditorWindowFit::computeResizeLimits (scale, referenceArea, allDisplays, 0, 0);
    WindowSizing sizing;
    sizing.minWidth = limits.minWidth;
    sizing.minHeight = limits.minHeight;
    sizing.maxWidth = limits.maxWidth;
    sizing.maxHeight = limits.maxHeight;

    // A saved size from a damaged or foreign state never exceeds the limits either
    sizing.width = juce::jlimit (sizing.minWidth, sizing.maxWidth, savedWidth);
    sizing.height = juce::jlimit (sizing.minHeight, sizing.maxHeight, savedHeight);

    if (referenceArea.getWidth() > 200 && referenceArea.getHeight() > 200)
    {
        sizing.width = std::min (sizing.width, referenceArea.getWidth());
        sizing.height = std::min (sizing.height, referenceArea.getHeight() - 40);
    }

    return sizing;
}

void EditorWindowFrame::applyUserScale()
{
    userScalePercent = getAppSettings().scale().getUiScalePercent();
    contentScale = (float) userScalePercent / 100.0f;
    editor.juce::AudioProcessorEditor::setScaleFactor (contentScale);
}

void EditorWindowFrame::applySizeLimits (int& width, int& height)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display* reference = nullptr;

    if (! standalone)
        reference = displays.getDisplayForPoint (juce::Desktop::getMousePosition());

    if (reference == nullptr)
        reference = displays.getPrimaryDisplay();

    const auto sizing = computeWindowSizing (width, height, contentScale, EditorWindowFit::unionOfDisplayAreas(),
                                             reference != nullptr ? reference->userArea : juce::Rectangle<int>());
    width = sizing.width;
    height = sizing.height;
    setLogicalSizeLimits (sizing, width, height);
}

void EditorWindowFrame::setLogicalSizeLimits (const WindowSizing& sizing, int physicalWidth, int physicalHeight)
{
    // The limits never exclude the physical size the window keeps
    const auto toLogical = [this] (int physical) { return juce::roundToInt ((float) physical / contentScale); };

    editor.setResizable (true, false);
    editor.setResizeLimits (
        toLogical (std::min (sizing.minWidth, physicalWidth)), toLogical (std::min (sizing.minHeight, physicalHeight)),
        toLogical (std::max (sizing.maxWidth, physicalWidth)), toLogical (std::max (sizing.maxHeight, physicalHeight)));
}

juce::Point<int> EditorWindowFrame::getPhysicalSize() const noexcept
{
    return { juce::roundToInt ((float) editor.getWidth() * contentScale),
             juce::roundToInt ((float) editor.getHeight() * contentScale) };
}

void EditorWindowFrame::setHostScale (float newHostScale)
{
    hostScaleLog << juce::String (newHostScale, 3) << " ";
    applyContentScale (newHostScale, userScalePercent);
}

void EditorWindowFrame::refreshUiScale()
{
    const int percent = getAppSettings().scale().getUiScalePercent();

    if (percent != userScalePercent)
        applyContentScale (hostScale, percent);
}

void EditorWindowFrame::applyUiScaleChange (int oldPercent, int newPercent, bool keepSize)
{
    const auto physical = getPhysicalSize();
    newPercent = juce::jlimit (75, 200, newPercent);
    oldPercent = oldPercent > 0 ? oldPercent : userScalePercent;
    const float s = (float) newPercent / 100.0f;

    userScalePercent = newPercent;
    contentScale = hostScale * s;
    editor.juce::AudioProcessorEditor::setScaleFactor (contentScale);

    WindowSizing sizing;
    sizing.minWidth = (int) (600.0f * s);
    sizing.minHeight = (int) (400.0f * s);
    sizing.maxWidth = std::max (2000, 2 * sizing.minWidth);
    sizing.maxHeight = std::max (1200, 2 * sizing.minHeight);

    int width = physical.x, height = physical.y;

    if (! keepSize)
    {
        const float grow = (float) newPercent / (float) oldPercent;
        width = juce::jlimit (sizing.minWidth, 2000, juce::roundToInt ((float) physical.x * grow));
        height = juce::jlimit (sizing.minHeight, 1200, juce::roundToInt ((float) physical.y * grow));
    }

    setLogicalSizeLimits (sizing, width, height);

    const auto toLogical = [this] (int pixels) { return juce::roundToInt ((float) pixels / contentScale); };
    const auto* top = editor.getTopLevelComponent();

    if (keepSize || top == nullptr || top->getPeer() == nullptr)
        setBoundsGuarded (toLogical (width), toLogical (height));
    else
        resizeToFitDisplay (editor, toLogical (width), toLogical (height), toLogical (sizing.minWidth),
                            toLogical (sizing.minHeight), 8);

    if (onContentScaleChanged != nullptr)
        onContentScaleChanged (contentScale);

    editor.resized();
    editor.repaint();
}

void EditorWindowFrame::applyContentScale (float newHostScale, int newUserPercent)
{
    const auto physical = getPhysicalSize();

    hostScale = std::isfinite (newHostScale) ? juce::jlimit (0.25f, 8.0f, newHostScale) : 1.0f;
    userScalePercent = newUserPercent;
    contentScale = hostScale * (float) juce::jlimit (25, 800, newUserPercent) / 100.0f;
    editor.juce::AudioProcessorEditor::setScaleFactor (contentScale);

    // The same physical size in the new logical units; the floating design panel and the other children
    // are laid out again by resized()
    const auto sizing =
        computeWindowSizing (physical.x, physical.y, contentScale, EditorWindowFit::unionOfDisplayAreas(), {});
    setBoundsGuarded (juce::roundToInt ((float) physical.x / contentScale),
                      juce::roundToInt ((float) physical.y / contentScale));
    setLogicalSizeLimits (sizing, physical.x, physical.y);

    if (onContentScaleChanged != nullptr)
        onContentScaleChanged (contentScale);

    editor.repaint();
}

void EditorWindowFrame::setBoundsGuarded (int width, int height)
{
    const bool wasGuarded = resizingFromCode;
    resizingFromCode = true;
    editor.setBounds (editor.getX(), editor.getY(), width, height);
    resizingFromCode = wasGuarded;
}

//==============================================================================
// Grips

std::unique_ptr<EditorWindowFrame::WindowGrip> EditorWindowFrame::createGrip (EditorWindowFrame& frame, int kind)
{
    kind = juce::jlimit (0, 2, kind);
    auto grip = std::make_unique<WindowGrip> (frame, kind);
    grip->setMouseCursor (kind == 0   ? juce::MouseCursor::BottomRightCornerResizeCursor
                          : kind == 1 ? juce::MouseCursor::LeftRightResizeCursor
                                      : juce::MouseCursor::UpDownResizeCursor);
    grip->setRepaintsOnMouseActivity (kind == 0);
    grip->setAlwaysOnTop (true);
    return grip;
}

void EditorWindowFrame::addGrips (bool edgeGrips)
{
    cornerGrip = createGrip (*this, 0);
    editor.addAndMakeVisible (*cornerGrip);

    if (edgeGrips)
    {
        rightGrip = createGrip (*this, 1);
        bottomGrip = createGrip (*this, 2);
        editor.addAndMakeVisible (*rightGrip);
        editor.addAndMakeVisible (*bottomGrip);
    }
}

void EditorWindowFrame::layoutGrips (int w, int h)
{
    if (cornerGrip != nullptr)
        cornerGrip->setBounds (w - 18, h - 18, 18, 18);

    if (rightGrip != nullptr && bottomGrip != nullptr)
    {
        const int t = 6;
        rightGrip->setBounds (w - t, 0, t, std::max (h - 18, 0));
        bottomGrip->setBounds (0, h - t, std::max (w - 18, 0), t);
    }
}

void EditorWindowFrame::setGripsVisible (bool shouldBeVisible)
{
    for (auto* grip : { cornerGrip.get(), rightGrip.get(), bottomGrip.get() })
        if (grip != nullptr)
            grip->setVisible (shouldBeVisible);
}

bool EditorWindowFrame::WindowGrip::hitTest (int x, int y)
{
    if (kind != 0)
        return true;

    const int w = getWidth(), h = getHeight();

    if (w <= 0)
        return true;

    return y >= h - h / 4 - x * h / w;
}

void EditorWindowFrame::WindowGrip::paint (juce::Graphics& g)
{
    if (kind == 0)
        getLookAndFeel().drawCornerResizer (g, getWidth(), getHeight(), isMouseOverOrDragging(), isMouseButtonDown());
}

void EditorWindowFrame::WindowGrip::mouseDown (const juce::MouseEvent&) { owner->beginWindowDrag(); }

void EditorWindowFrame::WindowGrip::mouseDrag (const juce::MouseEvent& e)
{
    auto d = e.getScreenPosition() - owner->getWindowDrag().dragMouseStart;

    if (kind == 1)
        d.y = 0;
    else if (kind == 2)
        d.x = 0;

    owner->dragWindowBy (d.x, d.y);
}

void EditorWindowFrame::WindowGrip::mouseUp (const juce::MouseEvent&) { owner->endWindowDrag(); }

//==============================================================================
// Resizing by dragging

void EditorWindowFrame::beginWindowDrag()
{
    dragFlushTimer->stopTimer();
    drag.dragPending = false;
    drag.dragPendingWidth = drag.dragPendingHeight = 0;
    drag.dragLastApplyMs = 0.0;
    drag.dragStartBounds = editor.getBounds();
    drag.dragMouseStart = juce::Desktop::getMousePosition();
    drag.dragActive = true;
}

void EditorWindowFrame::dragWindowBy (int dx, int dy)
{
    if (! drag.dragActive || fit->isFullscreen())
        return;

    // The delta is in screen pixels; the editor's size is in its own units
    const float scale = contentScale > 0.0f ? contentScale : 1.0f;
    int width = drag.dragStartBounds.getWidth() + juce::roundToInt ((float) dx / scale);
    int height = drag.dragStartBounds.getHeight() + juce::roundToInt ((float) dy / scale);

    if (auto* limits = editor.getConstrainer())
    {
        width = juce::jlimit (limits->getMinimumWidth(),
                              std::max (limits->getMinimumWidth(), limits->getMaximumWidth()), width);
        height = juce::jlimit (limits->getMinimumHeight(),
                               std::max (limits->getMinimumHeight(), limits->getMaximumHeight()), height);
    }

    // Back at the current size: nothing is left to apply
    if (width == editor.getWidth() && height == editor.getHeight())
    {
        drag.dragPending = false;
        dragFlushTimer->stopTimer();
        return;
    }

    drag.dragPendingWidth = width;
    drag.dragPendingHeight = height;
    drag.dragPending = true;

    // A docked plug-in editor is resized with the window; such resizes come at most every 25 ms
    const bool dockedPlugin = hasDockedPluginEditor != nullptr && hasDockedPluginEditor();

    if (! dockedPlugin)
    {
        flushWindowDrag();
        return;
    }

    const double since = juce::Time::getMillisecondCounterHiRes() - drag.dragLastApplyMs;

    if (since >= 25.0)
        flushWindowDrag();
    else if (! dragFlushTimer->isTimerRunning())
        dragFlushTimer->startTimer (std::max (1, (int) std::ceil (25.0 - since)));
}

void EditorWindowFrame::flushWindowDrag()
{
    if (! drag.dragPending)
        return;

    drag.dragPending = false;
    editor.setBounds (editor.getX(), editor.getY(), drag.dragPendingWidth, drag.dragPendingHeight);
    drag.dragLastApplyMs = juce::Time::getMillisecondCounterHiRes();
}

void EditorWindowFrame::endWindowDrag()
{
    dragFlushTimer->stopTimer();
    flushWindowDrag();
    drag.dragActive = false;
}

} // namespace velmora::ui
