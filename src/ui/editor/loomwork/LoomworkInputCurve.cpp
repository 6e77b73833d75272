/*
 * Shows a curve editor over a parent component and links its callbacks to the layer inputs. The
 * edit record taken at opening supplies the starting points and range, tells later changes which
 * input they belong to, and is what Cancel hands back.
 */
#include "ui/editor/loomwork/LoomworkInputCurve.h"

#include "ui/tools/shapes/ModCurveEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

LoomworkInputCurve::LoomworkInputCurve (LoomworkInputs& inputsToUse)
    : inputs (inputsToUse)
{
}

LoomworkInputCurve::~LoomworkInputCurve() { close(); }

bool LoomworkInputCurve::open (juce::Component& parent, juce::Rectangle<int> area, int layer, int slot)
{
    // Asked for before close(), so a request for a missing input leaves an editor that is already
    // open in place.
    auto edit = inputs.beginCurveEdit (layer, slot);

    if (edit.layer < 0)
        return false;

    close();
    started = std::move (edit);
    editor = std::make_unique<ModCurveEditor>();
    editor->inputName = started.title;
    editor->outputName = inputs.describeInputSlot (layer, started.routes[(size_t) slot]);
    editor->setCurve (LoomworkInputs::toCurvePoints (started.points), started.lo, started.hi);

    juce::WeakReference<LoomworkInputCurve> safe (this);
    // Reads the edit and the editor through the weak reference at call time, so the callbacks need
    // no pointers of their own to either.
    editor->onCurveChanged = [safe]
    {
        if (auto* self = safe.get())
            if (auto* e = self->editor.get())
                self->inputs.applyCurve (self->started.layer, self->started.slot,
                                         LoomworkInputs::toRoutePoints (e->getPoints()), e->getOutputMin(),
                                         e->getOutputMax());
    };
    editor->onApply = [safe]
    {
        if (auto* self = safe.get())
            self->closeLater();
    };
    editor->onCancel = [safe]
    {
        if (auto* self = safe.get())
        {
            // Restores the inputs right away; only the editor's removal waits for the message.
            self->inputs.cancelCurveEdit (self->started);
            self->closeLater();
        }
    };

    editor->setBounds (juce::Rectangle<int> (width, height).withCentre (area.getCentre()));
    parent.addAndMakeVisible (*editor);
    editor->toFront (true);
    return true;
}

void LoomworkInputCurve::close()
{
    if (editor == nullptr)
        return;

    // Detached first, so the parent no longer lists the component when it is deleted.
    if (auto* parent = editor->getParentComponent())
        parent->removeChildComponent (editor.get());

    editor.reset();
}

void LoomworkInputCurve::closeLater()
{
    juce::WeakReference<LoomworkInputCurve> safe (this);
    // Kept as an identity to compare with the current editor; it is not dereferenced.
    const auto* shown = editor.get();
    juce::MessageManager::callAsync (
        [safe, shown]
        {
            // A curve opened meanwhile stays open
            if (auto* self = safe.get())
                if (self->editor.get() == shown)
                    self->close();
        });
}

} // namespace velmora::ui
