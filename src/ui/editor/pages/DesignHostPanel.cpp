#include "ui/editor/pages/DesignHostPanel.h"

#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollDesignModalLook.h"
#include "ui/roll/design/RollDesignModalPlayhead.h"
#include "ui/roll/design/RollDesignThemes.h"
#include "ui/roll/design/RollThemeLook.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** What the roll's modal painted, for a test to read: each theme cell's rectangle [x, y, w, h] in the panel's
    coordinates as "theme_" and its theme's name, the current theme's name as "theme", and the rectangles of the
    title strip ("header"), the close button, the tabs ("tab_" and the tab's index), the Custom Colors swatches ("swatch_" and the slot's label,
    with "colour_" and the label giving the colour it shows as RRGGBB), the H track and the eyedropper, and the slot
    the colour editor edits ("edit_slot", -1 for none); the tab shown ("tab", by index), the scrolled content's
    viewport ("viewport") and, in "in_view", the names of the content's controls that lie wholly inside it, one after
    the other with a space between (where a press reaches them). */
juce::var paintedThemes (PianoRollEditor& roll, juce::Point<int> origin)
{
    const auto& themes = getThemeManager();
    const auto& cells = roll.getPanels().getDesignModal().getState().areas.themeCells;
    auto* painted = new juce::DynamicObject();

    for (int i = 0; i < std::min (themes.getNumThemes(), DesignModalState::maxThemeCells); ++i)
        if (const auto cell = cells[(size_t) i] - origin.toFloat(); ! cell.isEmpty())
            painted->setProperty (
                "theme_" + themes.getTheme (i).name,
                juce::Array<juce::var> { cell.getX(), cell.getY(), cell.getWidth(), cell.getHeight() });

    painted->setProperty ("theme", themes.getTheme (themes.getCurrentThemeIndex()).name);

    // The title strip and the close button (where a test drags and closes the panel), the tabs, the Custom Colors swatches (each with the colour it shows), the colour editor's H
    // track and eyedropper, and the slot being edited
    const auto& modalState = roll.getPanels().getDesignModal().getState();
    const auto viewport = modalState.areas.viewport - origin.toFloat();
    juce::StringArray inView;
    const auto put = [painted, viewport, &inView] (const juce::String& name, juce::Rectangle<float> r)
    {
        if (r.isEmpty())
            return;

        painted->setProperty (name, juce::Array<juce::var> { r.getX(), r.getY(), r.getWidth(), r.getHeight() });

        if (viewport.contains (r))
            inView.add (name);
    };
    const auto keep = [&] (const juce::String& name, juce::Rectangle<float> area)
    { put (name, area - origin.toFloat()); };
    keep ("header", modalState.areas.header);
    keep ("close", modalState.areas.closeButton);
    painted->setProperty ("viewport", juce::Array<juce::var> { viewport.getX(), viewport.getY(), viewport.getWidth(),
                                                               viewport.getHeight() });
    painted->setProperty ("tab", modalState.tab);

    for (size_t i = 0; i < modalState.areas.tabs.size(); ++i)
        keep ("tab_" + juce::String ((int) i), modalState.areas.tabs[i]);

    const auto& theme = themes.getTheme (themes.getCurrentThemeIndex());

    for (int slot = 0; slot < RollDesignColours::numColourSlots; ++slot)
        if (! modalState.areas.swatches[(size_t) slot].isEmpty())
        {
            keep ("swatch_" + RollDesignColours::slotLabel (slot), modalState.areas.swatches[(size_t) slot]);
            painted->setProperty (
                "colour_" + RollDesignColours::slotLabel (slot),
                RollDesignColours::slotColour (theme, RollDesignColours::slotKind (slot)).toDisplayString (false));
        }

    keep ("hue_track", modalState.areas.hueTrack);
    keep ("eyedropper", modalState.areas.eyedropperButton);
    painted->setProperty ("edit_slot", modalState.designColourId >= 0 ? modalState.designSlot : -1);

    // The THEMES tab's saved-themes row: its box, "+ Save" and, while a name is asked for, the name row's field and OK
    auto& modal = roll.getPanels().getDesignModal();

    if (auto* saved = dynamic_cast<RollDesignThemes*> (modal.getSection (DesignModalSection::savedThemes)))
    {
        const auto body = modal.getSectionBody (DesignModalSection::savedThemes).getPosition() - origin.toFloat();
        const auto& areas = saved->getHitAreas();
        const std::pair<const char*, juce::Rectangle<float>> places[] = { { "saved_box", areas.savedBox },
                                                                          { "save", areas.saveButton },
                                                                          { "name_field", areas.nameField },
                                                                          { "name_ok", areas.confirmButton } };

        for (const auto& [name, area] : places)
            if (! area.isEmpty())
            {
                const auto r = area + body;
                painted->setProperty (name, juce::Array<juce::var> { r.getX(), r.getY(), r.getWidth(), r.getHeight() });
            }
    }

    // The NOTES tab's Curve Thickness slider, and the PLAYHEAD section's shape cells ("shape_0" ...), its picture box and the picture drawn in it
    if (auto* look = dynamic_cast<RollDesignModalLook*> (modal.getSection (DesignModalSection::notes)))
    {
        const auto body = modal.getSectionBody (DesignModalSection::notes).getPosition() - origin.toFloat();

        for (const auto& hit : look->getHits())
            if (hit.control == RollDesignModalLook::Control::curveThickness)
                put ("curve_thickness", hit.area + body);
    }

    if (auto* playhead = dynamic_cast<RollDesignModalPlayhead*> (modal.getSection (DesignModalSection::playhead)))
    {
        const auto body = modal.getSectionBody (DesignModalSection::playhead).getPosition() - origin.toFloat();

        for (const auto& hit : playhead->getHits())
            if (hit.control == RollDesignModalPlayhead::Control::shape)
                put ("shape_" + juce::String (hit.arg), hit.area + body);
            else if (hit.control == RollDesignModalPlayhead::Control::pictureBox)
                put ("picture_box", hit.area + body);

        put ("picture", playhead->getPictureArea() + body);
    }

    painted->setProperty ("naming", modal.getState().naming);
    painted->setProperty ("in_view", inView.joinIntoString (" "));
    return painted;
}
} // namespace

/** The roll's own Design modal: its open flag, theme caches, rectangles and painter; the modal keeps the link. */
class DesignHostPanel::RollModalSource final : public DesignHostPanel::ModalSource
{
public:
    explicit RollModalSource (PianoRollEditor& rollToHost)
        : roll (rollToHost)
    {
    }

    bool isDesignModalOpen() override { return roll.getPanels().getDesignModalSwitch().isDesignModalOpen(); }

    void openDesignModal() override
    {
        roll.getPainters().getThemeLook().computeThemeSignature();
        roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    }

    // The modal's rectangle of its last paint; before the first one a layout pass into a scratch image gives it
    juce::Rectangle<float> getDesignModalArea() override
    {
        if (! roll.getPanels().getDesignModalSwitch().isDesignModalOpen())
            return {};

        if (auto area = modal().getState().areas.panel; ! area.isEmpty())
            return area;

        juce::Image scratch (juce::Image::ARGB, 1, 1, true);
        juce::Graphics g (scratch);
        paintModal (g, { -1.0e6f, -1.0e6f });
        return modal().getState().areas.panel;
    }

    // The close button is the one control of the modal's title strip
    juce::Rectangle<float> getDesignTitleControlArea() override { return modal().getState().areas.closeButton; }

    void drawDesignModal (juce::Graphics& g) override
    {
        if (! roll.getPanels().getDesignModalSwitch().isDesignModalOpen())
            return;

        // The hover looks follow the pointer over the panel, taken into the roll's frame
        auto* host = modal().getDesignHost();
        const auto pointer = host != nullptr && host->isMouseOver (true)
                                 ? host->getMouseXYRelative().toFloat() + modal().getDesignHostOrigin().toFloat()
                                 : juce::Point<float> (-1.0e6f, -1.0e6f);
        paintModal (g, pointer);
    }

    void setDesignHost (juce::Component* newHost) override { modal().setDesignHost (newHost); }
    juce::Component* getDesignHost() override { return modal().getDesignHost(); }
    void setDesignHostOrigin (juce::Point<int> newOrigin) override { modal().setDesignHostOrigin (newOrigin); }
    void setEventFromDesignHost (bool fromHost) override { modal().setEventFromDesignHost (fromHost); }
    float getDesignScale() override { return 1.0f; } // the panel is inside the editor's transform
    juce::Component& getDesignCanvas() override { return roll; }

private:
    PianoRollEditor& roll;

    RollDesignModal& modal() { return roll.getPanels().getDesignModal(); }

    void paintModal (juce::Graphics& g, juce::Point<float> pointer)
    {
        modal().drawDesignModal (g, roll.getLocalBounds().toFloat(), 1.0f, pointer);
    }
};

DesignHostPanel::DesignHostPanel (PianoRollEditor& rollToHost)
    : roll (&rollToHost)
    , ownSource (std::make_unique<RollModalSource> (rollToHost))
    , source (*ownSource)
{
    setComponentID ("design.panel");
}

DesignHostPanel::DesignHostPanel (ModalSource& modalSource)
    : source (modalSource)
{
}

DesignHostPanel::~DesignHostPanel()
{
    stopTimer();

    if (source.getDesignHost() == this)
        source.setDesignHost (nullptr);
}

void DesignHostPanel::prepareModal() { source.openDesignModal(); }

void DesignHostPanel::show (juce::Rectangle<int> area)
{
    source.setDesignHost (this);

    if (! placedOnce)
    {
        placedOnce = true;
        const int side = juce::roundToInt (560.0f * source.getDesignScale());
        setBounds (juce::Rectangle<int> (side, side).withCentre (area.getCentre()));
    }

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

    x = x < 80 - w ? 80 - w : std::min (x, pw - 80);
    y = y < 0 ? 0 : std::min (y, std::max (ph - 60, 0));

    if (x != getX() || y != getY())
        setTopLeftPosition (x, y);
}

void DesignHostPanel::paint (juce::Graphics& g)
{
    const auto area = source.getDesignModalArea();
    modalOrigin = area.getWidth() > 0.0f && area.getHeight() > 0.0f
                      ? juce::Point<int> ((int) area.getX(), (int) area.getY())
                      : juce::Point<int>();
    source.setDesignHostOrigin (modalOrigin);

    g.addTransform (juce::AffineTransform::translation ((float) -modalOrigin.x, (float) -modalOrigin.y));
    source.drawDesignModal (g);

    // The modal lays itself out as it paints: a size that changed with this paint is taken at once, not on the
    // timer's next tick (a press meanwhile would find the panel at its old size)
    const auto drawn = source.getDesignModalArea();
    const bool sizeChanged =
        drawn.getWidth() > 0.0f && drawn.getHeight() > 0.0f
        && ((int) std::ceil (drawn.getWidth()) != getWidth() || (int) std::ceil (drawn.getHeight()) != getHeight());

    if (sizeChanged)
        juce::MessageManager::callAsync (
            [safe = juce::Component::SafePointer<DesignHostPanel> (this)]
            {
                if (safe != nullptr)
                    safe->fitToModal();
            });

    // It places its sections from the heights of the paint before: what a paint finds is told only once the next
    // one, at the panel's own size, finds the same (its controls then lie where a press reaches them); one that
    // differs paints again
    if (roll != nullptr)
    {
        const auto painted = paintedThemes (*roll, modalOrigin);
        auto text = juce::JSON::toString (painted, true);

        if (! sizeChanged && text == lastPaintedState)
            getProperties().set ("state", painted);
        else
            juce::MessageManager::callAsync (
                [safe = juce::Component::SafePointer<DesignHostPanel> (this)]
                {
                    if (safe != nullptr)
                        safe->repaint();
                });

        lastPaintedState = std::move (text);
    }
}

void DesignHostPanel::fitToModal()
{
    if (const auto area = source.getDesignModalArea(); area.getWidth() > 0.0f && area.getHeight() > 0.0f)
    {
        const int w = (int) std::ceil (area.getWidth()), h = (int) std::ceil (area.getHeight());

        if (w != getWidth() || h != getHeight())
            setSize (w, h);
    }
}

void DesignHostPanel::handOn (const juce::MouseEvent& e,
                              const std::function<void (juce::Component&, const juce::MouseEvent&)>& f)
{
    auto& canvas = source.getDesignCanvas();
    const auto shift = modalOrigin.toFloat();
    const juce::MouseEvent shifted (e.source, e.position + shift, e.mods, e.pressure, e.orientation, e.rotation,
                                    e.tiltX, e.tiltY, &canvas, &canvas, e.eventTime, e.mouseDownPosition + shift,
                                    e.mouseDownTime, e.getNumberOfClicks(), e.mouseWasDraggedSinceMouseDown());
    source.setEventFromDesignHost (true);
    f (canvas, shifted);
    source.setEventFromDesignHost (false);
    // A press that changes the modal's size (a tab, the colour editor) resizes the panel with it, not a tick later
    fitToModal();
    repaint();
}

void DesignHostPanel::mouseMove (const juce::MouseEvent& e)
{
    handOn (e, [] (juce::Component& c, const juce::MouseEvent& m) { c.mouseMove (m); });
    setMouseCursor (source.getDesignCanvas().getMouseCursor());
}

void DesignHostPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto inRoll = e.position + modalOrigin.toFloat();

    if (e.position.y < 44.0f * source.getDesignScale() && ! source.getDesignTitleControlArea().contains (inRoll))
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

        if (onClose)
            onClose();

        return;
    }

    fitToModal();

    bool held = false;

    for (auto& mouse : juce::Desktop::getInstance().getMouseSources())
    {
        auto* under = mouse.getComponentUnderMouse();

        if (under != nullptr && (under == this || isParentOf (under)) && (mouse.isDragging() || ! mouse.isMouse()))
            held = true;
    }

    if (held)
    {
        repaint();
        idleTicks = 0;
    }
    else if (++idleTicks >= 8)
    {
        repaint();
        idleTicks = 0;
    }
}

} // namespace velmora::ui
