#pragma once

#include "processor/plugin/loomwork/LoomworkInputs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class ModCurveEditor;

/** The one open curve editor of a layer input: opened over the rack page with the input's points and output
    range, every change applied live to the input, Cancel bringing back the layer's inputs and the points of the
    moment it opened. Done and Cancel close it from a posted message, never inside its own callback; opening
    another input's curve replaces it. Message thread. */
class LoomworkInputCurve
{
public:
    explicit LoomworkInputCurve (LoomworkInputs& inputsToUse);
    ~LoomworkInputCurve();

    /** Opens the editor of slot 0..10 of layer 0..7 on parent, centred in area (parent's coordinates). False when
        there is no such input. */
    bool open (juce::Component& parent, juce::Rectangle<int> area, int layer, int slot);
    void close();

    ModCurveEditor* getEditor() const noexcept { return editor.get(); }
    static constexpr int width = 370, height = 410;

private:
    void closeLater();

    LoomworkInputs& inputs;
    LoomworkInputs::CurveEdit started;
    std::unique_ptr<ModCurveEditor> editor;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LoomworkInputCurve)
};

} // namespace velmora::ui
