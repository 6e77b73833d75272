// The docked effect editor's frame: its size around the editor, its place on the host, its painted header and its
// mouse (buttons, header drag, coming to the front).

#include "ui/hosting/FxEditorWindows.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/platform/NativeChildWindows.h"
#include "ui/widgets/Fonts.h"

#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Extra pixels repainted on the parent around the frame, because the drop shadow is laid out past
// the frame's edges and would otherwise leave traces.
constexpr int repaintMargin = 24;

// Shared area of two rectangles, 0 when they only touch. The sides are widened to 64 bits before
// multiplying so that large areas can't overflow an int.
juce::int64 overlapArea (juce::Rectangle<int> a, juce::Rectangle<int> b) noexcept
{
    const auto both = a.getIntersection (b);
    return both.isEmpty() ? 0 : (juce::int64) both.getWidth() * (juce::int64) both.getHeight();
}
} // namespace

// Takes ownership of the editor, which may be null, and listens to it so that the frame follows
// its size. The frame sizes itself here, but its position is left to the owner; the timer watches
// the editor's focus.
FxMixerPanel::FxEditorFrame::FxEditorFrame (const juce::String& frameTitle, EditorPtr editorToOwn,
                                            std::function<void()> closeCallback, std::function<void()> floatCallback)
    : onClose (std::move (closeCallback))
    , onFloat (std::move (floatCallback))
    , scale (
          getAppSettings().scale().getUiScale()) // (docked inside the editor this doubles the scale; a test holds it)
    , title (frameTitle)
    , editor (std::move (editorToOwn))
{
    if (editor != nullptr)
    {
        editor->setVisible (true);
        addAndMakeVisible (*editor);
        editor->addComponentListener (this);
    }

    fitToEditor();
    startTimer (100);
}

// The order matters: the listener and the child link are undone while the editor still exists, the
// parent is repainted while the frame still has one, and the editor is destroyed last. With no
// editor, only the repaint is left to do.
FxMixerPanel::FxEditorFrame::~FxEditorFrame()
{
    stopTimer();

    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        removeChildComponent (editor.get());
    }

    if (auto* parent = getParentComponent())
        parent->repaint (getBounds().expanded (repaintMargin));

    editor.reset();
}

// Adds a border of 5 scaled units at the left, right and bottom and the header on top. At scale 1
// a 400 x 300 editor gives a width of 410 and a height of 305 plus the header. An editor reporting
// a tiny or zero size counts as at least 80 x 60, and a missing one as 200 x 120.
juce::Point<int> FxMixerPanel::FxEditorFrame::sizeFor (juce::Point<int> editorSize, bool hasEditor, float s) noexcept
{
    const auto w = hasEditor ? juce::jmax (80, editorSize.x) : 200;
    const auto h = hasEditor ? juce::jmax (60, editorSize.y) : 120;
    const auto edge = (int) (5.0f * s);
    return { w + 2 * edge, h + edge + headerHeightFor (s) };
}

// Tries a fixed list of places and returns the first that covers no obstacle, or else the one that
// covers least. Ties go to the earlier candidate, so the order of the list is the order of
// preference.
juce::Point<int> FxMixerPanel::FxEditorFrame::placeFor (juce::Point<int> frameSize, juce::Point<int> hostSize,
                                                        const std::vector<juce::Rectangle<int>>& obstacles, int slot,
                                                        float s) noexcept
{
    const auto g = (int) (16.0f * s);
    const auto w = frameSize.x, h = frameSize.y, hw = hostSize.x, hh = hostSize.y;
    // Largest position that keeps a margin of g at the right and bottom; it becomes 0 for a frame
    // too big for the host.
    const auto maxX = juce::jmax (0, hw - g - w), maxY = juce::jmax (0, hh - g - h);
    // Each slot shifts the first candidate by 30 scaled units, so frames opened in turn form a
    // cascade. At scale 1, slot 2 starts at 60 + 60 = 120 across and 60 + 70 = 130 down, if the
    // host has room.
    const auto c = (int) (30.0f * s) * slot;
    const auto midY = juce::jmax (g, hh / 2 - h / 2);

    const juce::Point<int> candidates[] = {
        { juce::jmin (c + (int) (60.0f * s), maxX), juce::jmin (c + (int) (70.0f * s), maxY) },
        { g, g },
        { maxX, g },
        { g, maxY },
        { maxX, maxY },
        { juce::jmax (g, hw / 2 - w / 2), g },
        { g, midY },
        { maxX, midY },
    };

    auto best = candidates[0];
    // Starting at the largest value lets the first candidate be taken whatever it covers.
    auto bestOverlap = std::numeric_limits<juce::int64>::max();

    for (const auto& at : candidates)
    {
        const juce::Rectangle<int> placed (at.x, at.y, w, h);
        juce::int64 overlap = 0;

        // Overlaps are summed per obstacle, so an area under two obstacles counts twice and is
        // avoided more strongly.
        for (const auto& obstacle : obstacles)
            overlap += overlapArea (placed, obstacle);

        if (overlap < bestOverlap)
        {
            best = at;
            bestOverlap = overlap;
        }

        if (overlap == 0)
            break;
    }

    return best;
}

// Hands the editor to the caller without destroying it. The listener and child link are undone
// first, so later resizes of the editor no longer reach this frame. The frame keeps its current
// size.
FxMixerPanel::EditorPtr FxMixerPanel::FxEditorFrame::takeEditor()
{
    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        removeChildComponent (editor.get());
    }

    return std::move (editor);
}

juce::Rectangle<float> FxMixerPanel::FxEditorFrame::getButtonBounds (Button which) const noexcept
{
    // These are the rectangles of the last layoutButtons() call; noButton gives an empty one.
    switch (which)
    {
        case floatButton:
            return floatRect;
        case closeButton:
            return closeRect;
        case midiButton:
            return midiRect;
        case noButton:
            break;
    }

    return {};
}

// Derives the frame's size from the editor's, never the other way round, then puts the editor
// inside the left border and under the header.
void FxMixerPanel::FxEditorFrame::fitToEditor()
{
    const auto size =
        sizeFor (editor != nullptr ? juce::Point<int> (editor->getWidth(), editor->getHeight()) : juce::Point<int>(),
                 editor != nullptr, scale);
    setSize (size.x, size.y);

    if (editor != nullptr)
        editor->setTopLeftPosition ((int) (5.0f * scale), headerHeightFor (scale));
}

void FxMixerPanel::FxEditorFrame::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // Pure moves are ignored: fitToEditor() moves the editor itself, and reacting to that would
    // call it again for nothing.
    if (wasResized)
        fitToEditor();
}

// Places the buttons from the right edge. At scale 1 in a 400 wide frame, close spans 365 to 393,
// float 334 to 362 and MIDI 297 to 331, each 5.5 from the top, which centres 19 units in a 30 unit
// header. It must run again whenever the width changes.
void FxMixerPanel::FxEditorFrame::layoutButtons() noexcept
{
    const auto s = scale;
    const auto w = (float) getWidth();
    const auto top = (30.0f * s - 19.0f * s) / 2.0f;
    closeRect = { w - 35.0f * s, top, 28.0f * s, 19.0f * s };
    floatRect = { w - 66.0f * s, top, 28.0f * s, 19.0f * s };
    midiRect = { w - 103.0f * s, top, 34.0f * s, 19.0f * s };
}

void FxMixerPanel::FxEditorFrame::repaintParentAround (juce::Rectangle<int> area)
{
    if (auto* parent = getParentComponent(); parent != nullptr && ! area.isEmpty())
        parent->repaint (area.expanded (repaintMargin));
}

void FxMixerPanel::FxEditorFrame::boundsChanged()
{
    layoutButtons();
    const auto now = getBounds();
    // Repaints where the frame was and where it is now, so the shadow at the old place is wiped.
    // If one of the two is empty only the other is used, and lastBounds is updated after it has
    // served as the old place.
    repaintParentAround (lastBounds.isEmpty() ? now : now.isEmpty() ? lastBounds : lastBounds.getUnion (now));
    lastBounds = now;
}

//==============================================================================
void FxMixerPanel::FxEditorFrame::paint (juce::Graphics& g)
{
    const auto s = scale;
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto bounds = getLocalBounds().toFloat();

    // With the software renderer setting on, one offset translucent shape replaces the blurred
    // shadow.
    if (getAppSettings().getBool ("useSoftwareRenderer"))
    {
        g.setColour (juce::Colour (0x60000000));
        g.fillRoundedRectangle (0.0f, 4.0f * s, w, h, 6.0f * s);
    }
    else
        juce::DropShadow (juce::Colour (0x90000000), (int) (16.0f * s), { 0, (int) (6.0f * s) })
            .drawForRectangle (g, { 1, 1, getWidth() - 2, getHeight() - 2 });

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff161d2b), 0.0f, juce::Colour (0xff0a0e18), h));
    g.fillRoundedRectangle (bounds, 8.0f * s);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 8.0f * s, 1.0f);
    g.setColour (juce::Colour (0x14ffffff));
    g.fillRect (8.0f * s, 0.0f, w - 16.0f * s, 1.0f);
    g.setColour (juce::Colour (0x50000000));
    g.fillRect (1.0f, 30.0f * s - 1.0f, w - 2.0f, 1.0f);

    g.setFont (makeUiFontSemiBold (12.0f * s));
    g.setColour (juce::Colour (0xffe2e8f0));
    // The title runs from 12 to w - 115 scaled units, which leaves 12 units before the MIDI button
    // at w - 103; longer text gets an ellipsis.
    g.drawText (title, (int) (12.0f * s), 1, (int) (w - 127.0f * s), headerHeightFor (s) - 2,
                juce::Justification::centredLeft, true);

    paintButtons (g);
}

void FxMixerPanel::FxEditorFrame::paintButtons (juce::Graphics& g)
{
    // Laid out again here so that the drawn buttons and the rectangles buttonAt() tests are the
    // same.
    layoutButtons();
    const auto s = scale;
    const juce::Colour idle (0xff94a3b8), hoverFill (0xff1d2838);

    // MIDI: lit in the accent colour while the slot takes MIDI
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    // Asked at each paint and not cached, so a change made elsewhere shows at the next repaint. A
    // missing callback counts as off.
    const bool midiOn = isMidiEnabled != nullptr && isMidiEnabled();
    const bool midiHover = hovered == midiButton;

    if (midiOn || midiHover)
    {
        g.setColour (midiOn ? accent.withAlpha ((juce::uint8) 0x38) : hoverFill);
        g.fillRoundedRectangle (midiRect, 4.0f * s);
    }

    g.setColour (midiOn ? accent : midiHover ? juce::Colours::white : juce::Colour (0xff64748b));
    g.setFont (makeUiFontSemiBold (8.5f * s));
    g.drawText ("MIDI", midiRect, juce::Justification::centred, false);

    // Float: a square with an arrow leaving it at the top right
    const bool floatHover = hovered == floatButton;

    if (floatHover)
    {
        g.setColour (hoverFill);
        g.fillRoundedRectangle (floatRect, 4.0f * s);
    }

    g.setColour (floatHover ? juce::Colours::white : idle);
    const auto cx = floatRect.getCentreX(), cy = floatRect.getCentreY();
    g.drawRect (juce::Rectangle<float> (cx - 5.0f * s, cy - 2.0f * s, 7.0f * s, 7.0f * s), 1.2f);
    g.drawLine (cx + 0.5f * s, cy - s, cx + 5.0f * s, cy - 5.5f * s, 1.3f);
    g.drawLine (cx + 1.5f * s, cy - 5.5f * s, cx + 5.0f * s, cy - 5.5f * s, 1.3f);
    g.drawLine (cx + 5.0f * s, cy - 5.5f * s, cx + 5.0f * s, cy - 2.0f * s, 1.3f);

    // Close: a cross, on red while hovered
    const bool closeHover = hovered == closeButton;

    if (closeHover)
    {
        g.setColour (juce::Colour (0xd9d92626));
        g.fillRoundedRectangle (closeRect, 4.0f * s);
    }

    g.setColour (closeHover ? juce::Colours::white : idle);
    const auto centre = closeRect.getCentre();
    const auto r = 3.8f * s;
    g.drawLine (centre.x - r, centre.y - r, centre.x + r, centre.y + r, 1.4f);
    g.drawLine (centre.x - r, centre.y + r, centre.x + r, centre.y - r, 1.4f);
}

//==============================================================================
int FxMixerPanel::FxEditorFrame::buttonAt (juce::Point<float> p) const noexcept
{
    return fxheader::buttonAt (p, { { floatRect, floatButton }, { closeRect, closeButton }, { midiRect, midiButton } });
}

// Any press that reaches the frame brings it to the front, and its buttons act on the press, not
// on the release. The editor's native window is raised separately, as reordering components alone
// need not restack it.
void FxMixerPanel::FxEditorFrame::mouseDown (const juce::MouseEvent& e)
{
    toFront (true);

    if (editor != nullptr)
        platform::raiseNativeChildWindow (*editor);

    switch (buttonAt (e.position))
    {
        case midiButton:
            if (setMidiEnabled)
            {
                // Requests the opposite of the current state; without isMidiEnabled the state
                // counts as off, so a press asks for on.
                setMidiEnabled (! (isMidiEnabled != nullptr && isMidiEnabled()));
                repaint();
            }
            break;

        case floatButton:
            // Nothing of the frame is used after onFloat or onClose returns; keep it so, in case
            // the callback removes the frame.
            if (onFloat)
                onFloat();
            break;

        case closeButton:
            if (onClose)
                onClose();
            break;

        default:
            // Only a press in the header starts a drag. The press point is kept in frame
            // coordinates, as the spot that must stay under the mouse.
            if (e.position.y < 30.0f * scale)
            {
                dragging = true;
                pressX = e.x;
                pressY = e.y;
            }
            break;
    }
}

void FxMixerPanel::FxEditorFrame::mouseDrag (const juce::MouseEvent& e)
{
    auto* parent = getParentComponent();

    if (! dragging || parent == nullptr)
        return;

    const auto before = getBounds();
    // Event positions are relative to the frame, which moves along, so the distance from the press
    // point is added to the current position: at x 100, pressed at 40 and now at 55, the frame
    // goes to 115. The whole width is kept inside the parent, or x at 0 if the frame is wider.
    const auto x = juce::jlimit (0, juce::jmax (0, parent->getWidth() - getWidth()), getX() + e.x - pressX);
    const auto wantedY = getY() + e.y - pressY;
    // The top can't leave the parent, but the body may hang below it as long as the header still
    // fits, so the frame can be dragged back.
    const auto y =
        wantedY < 0 ? 0 : juce::jmin (wantedY, juce::jmax (0, parent->getHeight() - headerHeightFor (scale)));
    setTopLeftPosition (x, y);
    repaintParentAround (before.getUnion (getBounds()));
}

void FxMixerPanel::FxEditorFrame::mouseUp (const juce::MouseEvent&) { dragging = false; }

void FxMixerPanel::FxEditorFrame::mouseMove (const juce::MouseEvent& e)
{
    fxheader::hoverButton (*this, hovered, buttonAt (e.position));
}

void FxMixerPanel::FxEditorFrame::mouseExit (const juce::MouseEvent&)
{
    fxheader::hoverButton (*this, hovered, noButton);
}

// Polls because a click inside the editor's native window need not arrive as a mouse event on this
// frame. Gaining focus is treated like a press on the frame.
void FxMixerPanel::FxEditorFrame::timerCallback()
{
    if (editor == nullptr)
        return;

    const bool focused = platform::hasNativeChildFocus (*editor);

    // Acts only on the change to focused; raising at every tick would keep pushing this frame over
    // others while its editor holds the focus. toFront (false) avoids taking the keyboard focus
    // away from the editor.
    if (focused && ! editorHadFocus)
    {
        toFront (false);
        platform::raiseNativeChildWindow (*editor);
    }

    editorHadFocus = focused;
}

} // namespace velmora::ui
