/*
 * Shows a Design modal that a canvas component owns inside a floating child panel, translating
 * between panel and canvas coordinates. Everything goes through a ModalSource: showing the panel
 * registers it there as host and starts a timer, and painting reads the modal's rectangle and
 * keeps its corner in modalOrigin. Mouse events are shifted by that same corner before the canvas
 * handles them, so drawing and hit testing agree only as of the last paint. The timer polls the
 * source, follows the modal's size, and hides the panel once the modal is closed, so
 * prepareModal() has to open the modal before the first tick.
 */
#include "ui/editor/DesignHostPanel.h"

#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollThemeLook.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The roll's own Design modal: its open flag and theme caches; the panel's link state is kept here. */
class DesignHostPanel::RollModalSource final : public DesignHostPanel::ModalSource
{
public:
    explicit RollModalSource (PianoRollEditor& rollToHost)
        : roll (rollToHost)
    {
    }

    bool isDesignModalOpen() override { return roll.isDesignModalOpen(); }

    void openDesignModal() override
    {
        roll.getThemeLook().computeThemeSignature();
        roll.setDesignModalOpen (true);
    }

    // Waits for the roll to draw its Design modal itself: until then it has no rectangle, title control or painter
    juce::Rectangle<float> getDesignModalArea() override { return {}; }
    juce::Rectangle<float> getDesignTitleControlArea() override { return {}; }
    void drawDesignModal (juce::Graphics&) override {}

    void setDesignHost (juce::Component* newHost) override { host = newHost; }
    juce::Component* getDesignHost() override { return host; }
    void setDesignHostOrigin (juce::Point<int> newOrigin) override { origin = newOrigin; }
    void setEventFromDesignHost (bool fromHost) override { eventFromHost = fromHost; }
    juce::Component& getDesignCanvas() override { return roll; }

private:
    PianoRollEditor& roll;
    // Not owned: the panel registers itself here and takes itself out again when the modal closes
    // or the panel is destroyed.
    juce::Component* host = nullptr;
    juce::Point<int> origin;
    bool eventFromHost = false;
};

// source refers to what ownSource holds, so ownSource must be declared before source in the class;
// members initialise in declaration order.
DesignHostPanel::DesignHostPanel (PianoRollEditor& rollToHost)
    : roll (&rollToHost)
    , ownSource (std::make_unique<RollModalSource> (rollToHost))
    , source (*ownSource)
{
}

// The source is borrowed and has to outlive the panel, whose destructor still calls it.
DesignHostPanel::DesignHostPanel (ModalSource& modalSource)
    : source (modalSource)
{
}

DesignHostPanel::~DesignHostPanel()
{
    stopTimer();

    // Another panel may have registered since, and its registration must stay.
    if (source.getDesignHost() == this)
        source.setDesignHost (nullptr);
}

void DesignHostPanel::prepareModal() { source.openDesignModal(); }

void DesignHostPanel::show (juce::Rectangle<int> area)
{
    source.setDesignHost (this);

    // Only the first show centres the panel in the given area; later ones keep the place the user
    // dragged it to.
    if (! placedOnce)
    {
        placedOnce = true;
        setBounds (juce::Rectangle<int> (560, 560).withCentre (area.getCentre()));
    }

    // The parent may have shrunk since the panel was last placed.
    keepInsideParent();
    setVisible (true);
    toFront (false);
    startTimer (66);
    repaint();
}

void DesignHostPanel::keepInsideParent()
{
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    const int w = getWidth();
    const int pw = parent->getWidth(), ph = parent->getHeight();
    int x = getX(), y = getY();

    // At least 80 pixels stay visible sideways: a 560 wide panel goes no further left than -480,
    // and in a 1000 wide parent no further right than 920. The top edge stays between 0 and 60
    // pixels above the parent's bottom, which keeps the 44 pixel drag strip reachable.
    x = x < 80 - w ? 80 - w : std::min (x, pw - 80);
    y = y < 0 ? 0 : std::min (y, std::max (ph - 60, 0));

    if (x != getX() || y != getY())
        setTopLeftPosition (x, y);
}

void DesignHostPanel::paint (juce::Graphics& g)
{
    const auto area = source.getDesignModalArea();
    // The corner is cut to whole pixels, and an empty rectangle gives 0, 0. A modal at (300.6,
    // 120) gives (300, 120), so a press at (10, 60) in the panel reaches the canvas at (310, 180).
    modalOrigin = area.getWidth() > 0.0f && area.getHeight() > 0.0f
                      ? juce::Point<int> ((int) area.getX(), (int) area.getY())
                      : juce::Point<int>();
    source.setDesignHostOrigin (modalOrigin);

    g.addTransform (juce::AffineTransform::translation ((float) -modalOrigin.x, (float) -modalOrigin.y));
    source.drawDesignModal (g);
}

void DesignHostPanel::handOn (const juce::MouseEvent& e,
                              const std::function<void (juce::Component&, const juce::MouseEvent&)>& f)
{
    auto& canvas = source.getDesignCanvas();
    const auto shift = modalOrigin.toFloat();
    const juce::MouseEvent shifted (e.source, e.position + shift, e.mods, e.pressure, e.orientation, e.rotation,
                                    e.tiltX, e.tiltY, &canvas, &canvas, e.eventTime, e.mouseDownPosition + shift,
                                    e.mouseDownTime, e.getNumberOfClicks(), e.mouseWasDraggedSinceMouseDown());
    // The flag is up only during the call, so the source can tell a handed-on event from one of
    // the canvas's own.
    source.setEventFromDesignHost (true);
    f (canvas, shifted);
    source.setEventFromDesignHost (false);
    repaint();
}

void DesignHostPanel::mouseMove (const juce::MouseEvent& e)
{
    handOn (e, [] (juce::Component& c, const juce::MouseEvent& m) { c.mouseMove (m); });
    // Read after the canvas has handled the move, which may have changed its cursor.
    setMouseCursor (source.getDesignCanvas().getMouseCursor());
}

void DesignHostPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto inRoll = e.position + modalOrigin.toFloat();

    // The top 44 pixels drag the panel, except over the title control, whose rectangle is in
    // canvas coordinates. Once dragging is set, drag and release stay here, and the canvas gets no
    // release without its press.
    if (e.position.y < 44.0f && ! source.getDesignTitleControlArea().contains (inRoll))
    {
        dragging = true;
        dragger.startDraggingComponent (this, e);
        return;
    }

    handOn (e, [] (juce::Component& c, const juce::MouseEvent& m) { c.mouseDown (m); });
}

void DesignHostPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
    {
        constrainer.setMinimumOnscreenAmounts (40, 60, 40, 60);
        dragger.dragComponent (this, e, &constrainer);
        return;
    }

    handOn (e, [] (juce::Component& c, const juce::MouseEvent& m) { c.mouseDrag (m); });
}

void DesignHostPanel::mouseUp (const juce::MouseEvent& e)
{
    if (dragging)
    {
        dragging = false;
        return;
    }

    handOn (e, [] (juce::Component& c, const juce::MouseEvent& m) { c.mouseUp (m); });
}

void DesignHostPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    handOn (e, [] (juce::Component& c, const juce::MouseEvent& m) { c.mouseDoubleClick (m); });
}

void DesignHostPanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    handOn (e, [&wheel] (juce::Component& c, const juce::MouseEvent& m) { c.mouseWheelMove (m, wheel); });
}

void DesignHostPanel::timerCallback()
{
    if (! source.isDesignModalOpen())
    {
        stopTimer();
        setVisible (false);

        if (source.getDesignHost() == this)
            source.setDesignHost (nullptr);

        // Called last, when the panel is already hidden and unregistered.
        if (onClose)
            onClose();

        return;
    }

    if (const auto area = source.getDesignModalArea(); area.getWidth() > 0.0f && area.getHeight() > 0.0f)
    {
        // Rounded up so that a fraction of a pixel is not cut off: 420.3 gives 421.
        const int w = (int) std::ceil (area.getWidth()), h = (int) std::ceil (area.getHeight());

        if (w != getWidth() || h != getHeight())
            setSize (w, h);
    }

    bool held = false;

    for (auto& mouse : juce::Desktop::getInstance().getMouseSources())
    {
        auto* under = mouse.getComponentUnderMouse();

        // A touch or pen counts as held just by being over the panel; a mouse needs a button down.
        if (under != nullptr && (under == this || isParentOf (under)) && (mouse.isDragging() || ! mouse.isMouse()))
            held = true;
    }

    if (held)
    {
        repaint();
        // While held, the panel repaints on each tick; otherwise on every eighth, about twice a
        // second (8 x 66 ms).
        idleTicks = 0;
    }
    else if (++idleTicks >= 8)
    {
        repaint();
        idleTicks = 0;
    }
}

} // namespace velmora::ui
