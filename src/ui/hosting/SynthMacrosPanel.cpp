/*
 * Shows the pinned synth macros as a grid of knobs that can be turned, renamed and removed. The
 * mapping owns names and values; the panel keeps only macroSlots, the slot number behind each
 * cell, and reads the rest afresh when it paints. A 50 ms timer compares that list with the
 * mapping, repaints, and closes the call-out once the panel is orphaned. Menu results and the end
 * of a rename arrive later, so they carry a slot number and a weak reference instead of a cell and
 * a plain pointer. The handlers that reach the mapping ask isOrphaned() first.
 */
#include "ui/hosting/SynthMacrosPanel.h"

#include "engine/settings/ThemeManager.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/ProcessorParameterMapping.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int cellWidth = 92, cellHeight = 104, cellsPerRow = 4;
// Angles run clockwise from 12 o'clock, as in juce::Path: the knob starts at 225 degrees, lower
// left, and turns 270 degrees to the lower right, so the value 0.5 points straight up.
constexpr float fullTurn = 1.5f * juce::MathConstants<float>::pi, startAngle = 1.25f * juce::MathConstants<float>::pi;
} // namespace

SynthMacrosPanel::SynthMacrosPanel (processor::EditorSide& editorSide)
    : side (editorSide)
{
    setComponentID ("synth_macros");
    // The first callback comes from the message loop, so it finds the list that the next line
    // fills.
    startTimer (50);
    rebuildMacroList();

    // The size follows the macros pinned now and stays
    const int n = juce::jmax (1, (int) macroSlots.size());
    // The division rounds up to whole rows. Five macros make 4 * 92 + 24 = 392 by 2 * 104 + 46 =
    // 254; with none, the size is that of a single cell, 116 by 150, which holds the hint text.
    setSize (juce::jmin (n, cellsPerRow) * cellWidth + 24, ((n + cellsPerRow - 1) / cellsPerRow) * cellHeight + 46);
}

SynthMacrosPanel::~SynthMacrosPanel()
{
    stopTimer();
    // Takes the child editor away while the panel's other members still exist.
    renameEditor.reset();
}

void SynthMacrosPanel::closeWith (juce::Component& owner) noexcept
{
    window = &owner;
    tiedToWindow = true;
}

processor::ProcessorParameterMapping& SynthMacrosPanel::mapping() const noexcept
{
    return side.getHostParameters().getParameterMapping();
}

// Null until the host reports the plug-in ready. countMissingMacroTargets() takes null as nothing
// missing, so a synth that is still loading shows percentages and no warnings.
juce::AudioProcessor* SynthMacrosPanel::hostedPlugin() const noexcept
{
    auto& host = side.getSoundSources().getSynthHost();
    return host.isPluginReady() ? host.getPluginInstance() : nullptr;
}

// In ascending slot order, without gaps: if slots 0, 3 and 7 are mapped, they fill cells 0, 1 and
// 2. A cell index therefore has to go through macroSlots before it is used with the mapping.
std::vector<int> SynthMacrosPanel::pinnedSlots() const
{
    std::vector<int> slots;

    for (int m = 0; m < processor::ProcessorParameterMapping::numMacros; ++m)
        if (mapping().isMacroSlotMapped (m))
            slots.push_back (m);

    return slots;
}

void SynthMacrosPanel::rebuildMacroList() { macroSlots = pinnedSlots(); }

//==============================================================================
juce::Rectangle<int> SynthMacrosPanel::cellBounds (int cell) noexcept
{
    // Cell 5 is column 1 of row 1 and starts at x = 12 + 92 = 104, y = 34 + 104 = 138. The 34
    // pixels on top hold the title row.
    return { 12 + cellWidth * (cell % cellsPerRow), 34 + cellHeight * (cell / cellsPerRow), cellWidth, cellHeight };
}

juce::Rectangle<int> SynthMacrosPanel::knobBounds (juce::Rectangle<int> cell) noexcept
{
    // Inside its cell the knob spans 15 to 77 across and 5 to 67 down, which leaves the rest of
    // the 104 pixels for the name and the value text.
    return juce::Rectangle<int> (62, 62).withCentre ({ cell.getX() + 46, cell.getY() + 36 });
}

juce::Rectangle<int> SynthMacrosPanel::labelBounds (juce::Rectangle<int> cell) noexcept
{
    return { cell.getX() + 4, cell.getY() + 70, cell.getWidth() - 8, 14 };
}

int SynthMacrosPanel::knobAt (juce::Point<float> p) const noexcept
{
    for (int i = 0; i < (int) macroSlots.size(); ++i)
        if (knobBounds (cellBounds (i)).toFloat().contains (p))
            return i;

    return -1;
}

int SynthMacrosPanel::labelAt (juce::Point<float> p) const noexcept
{
    for (int i = 0; i < (int) macroSlots.size(); ++i)
    {
        const auto cell = cellBounds (i);

        // Four pixels taller than labelBounds() above and below, so the 14-pixel name is easier to
        // hit.
        if (juce::Rectangle<int> (cell.getX() + 4, cell.getY() + 66, 84, 22).toFloat().contains (p))
            return i;
    }

    return -1;
}

//==============================================================================
int SynthMacrosPanel::countMissingMacroTargets (int slot, juce::AudioProcessor* plugin) const
{
    // Out-of-range and unmapped slots count as nothing missing, like a null plug-in, so callers
    // need no checks of their own.
    if (plugin == nullptr || ! juce::isPositiveAndBelow (slot, processor::ProcessorParameterMapping::numMacros)
        || ! mapping().isMacroSlotMapped (slot))
        return 0;

    const auto macro = mapping().getMacro (slot);
    const auto generation = side.getSoundSources().getSynthHost().loadCount.load();

    // The targets resolved against this load of the plug-in answer without asking it again
    if (macro.resolved.generation == generation && macro.resolved.count == (int) macro.targets.size())
    {
        int missing = 0;

        for (int t = 0; t < macro.resolved.count; ++t)
            missing += macro.resolved.index[(size_t) t] < 0 ? 1 : 0;

        return missing;
    }

    int missing = 0;

    // Otherwise each target is looked up in the plug-in itself. valueText() asks for this on every
    // paint and timer tick, so the stored indices above spare repeated searches.
    for (const auto& target : macro.targets)
        missing += processor::ProcessorParameterMapping::findPluginParameterIndex (*plugin, target) < 0 ? 1 : 0;

    return missing;
}

juce::String SynthMacrosPanel::valueText (int slot) const
{
    // The warning takes the place of the percentage, since there is one line for both. Without it,
    // a value of 0.426 reads "43%".
    if (const int missing = countMissingMacroTargets (slot, hostedPlugin()); missing > 0)
        return juce::String (missing) + " not in this synth";

    return juce::String (juce::roundToInt (mapping().getSynthMacroValue (slot) * 100.0f)) + "%";
}

juce::PopupMenu SynthMacrosPanel::buildMacroMenu (int slot) const
{
    const auto macro = mapping().getMacro (slot);
    const auto count = (int) macro.targets.size();

    juce::PopupMenu moves;

    // These rows only inform: they are disabled and carry no result. A target from 0.2 to 0.8
    // shows as 20% and 80%.
    for (const auto& target : macro.targets)
        moves.addItem (juce::PopupMenu::Item (target.parameterName + "   "
                                              + juce::String (juce::roundToInt (target.from * 100.0f))
                                              + juce::String (juce::CharPointer_UTF8 ("% \xe2\x86\x92 "))
                                              + juce::String (juce::roundToInt (target.to * 100.0f)) + "%")
                           .setEnabled (false));

    juce::PopupMenu menu;
    menu.addSubMenu ("Moves " + juce::String (count) + (count == 1 ? " setting" : " settings"), moves);
    // The ids 1 and 2 are what handleMenuResult() tests for; a menu closed without a choice
    // returns 0, which does nothing there.
    menu.addItem (1, "Rename...");
    menu.addSeparator();
    menu.addItem (2, "Remove this macro");
    return menu;
}

void SynthMacrosPanel::handleMenuResult (int slot, int result)
{
    // The menu is asynchronous, so the panel may have been orphaned while it was open.
    if (isOrphaned())
        return;

    if (result == 1)
    {
        // The cell is looked up again from the slot, because the grid may have shifted or lost
        // this macro since the menu opened. If it is gone, no rename starts.
        const auto found = std::find (macroSlots.begin(), macroSlots.end(), slot);

        if (found != macroSlots.end())
            beginRename (slot, (int) std::distance (macroSlots.begin(), found));
    }
    else if (result == 2)
    {
        mapping().clearSynthMacro (slot);
        // Rebuilt at once, so the repaint does not draw the removed macro until the next timer
        // tick.
        rebuildMacroList();
        repaint();
    }
}

//==============================================================================
void SynthMacrosPanel::beginRename (int slot, int cell)
{
    // The old editor goes while renameSlot still names its slot and before renameFinished is
    // cleared, so the new rename starts with fresh state.
    renameEditor.reset();
    renameEditor = std::make_unique<juce::TextEditor>();
    renameSlot = slot;
    renameFinished = false;

    auto& editor = *renameEditor;
    editor.setFont (makeUiFontSemiBold (10.5f));
    editor.setJustification (juce::Justification::centred);
    // The false sends no change message for the text filled in here.
    editor.setText (mapping().getMacro (slot).name, false);
    editor.applyFontToAllText (makeUiFontSemiBold (10.5f));
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0a0d12));
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (getThemeManager().getAccentColour()));

    const auto c = cellBounds (cell);
    addAndMakeVisible (editor);
    editor.setBounds (c.getX() + 4, c.getY() + 67, 84, 20);
    editor.selectAll();

    // The callbacks name the slot they were made for: a later rename of another slot does not take their text
    juce::WeakReference<SynthMacrosPanel> self (this);
    const auto finish = [self, slot] (bool commit)
    {
        if (self != nullptr && self->renameSlot == slot)
            self->finishRename (commit);
    };
    editor.onReturnKey = [finish] { finish (true); };
    editor.onFocusLost = [finish] { finish (true); };
    editor.onEscapeKey = [finish] { finish (false); };

    // JUCE expects a component to be on screen when it takes the keyboard focus.
    if (isShowing())
        editor.grabKeyboardFocus();
}

void SynthMacrosPanel::finishRename (bool commit)
{
    // Return or Escape is often followed by a loss of focus, which calls this again. Only the
    // first call counts; otherwise the lost focus after Escape would commit the text that was just
    // discarded.
    if (renameEditor == nullptr || renameFinished)
        return;

    renameFinished = true;
    const auto text = renameEditor->getText().trim();

    // The processor's rename: the name cut to 40 characters, "Macro: " and it for the host, which is told
    if (commit && ! isOrphaned() && text.isNotEmpty() && mapping().isMacroSlotMapped (renameSlot))
        mapping().renameSynthMacro (renameSlot, text);

    juce::WeakReference<SynthMacrosPanel> self (this);
    const auto* closing = renameEditor.get();
    // The call usually comes from one of the editor's own callbacks, and deleting the editor there
    // would destroy the function that is still running. So it is deleted from the message loop
    // afterwards.
    juce::MessageManager::callAsync (
        [self, closing]
        {
            if (self == nullptr)
                return;

            // closing is only compared, never dereferenced. If another rename has begun in the
            // meantime, its editor and slot stay untouched.
            if (self->renameEditor.get() == closing)
            {
                self->renameEditor.reset();
                self->renameSlot = -1;
            }

            self->repaint();
        });
}

//==============================================================================
void SynthMacrosPanel::mouseDown (const juce::MouseEvent& e)
{
    if (isOrphaned())
        return;

    dragIndex = knobAt (e.position);
    const int nameCell = labelAt (e.position);

    if (e.mods.isPopupMenu())
    {
        const int cell = dragIndex >= 0 ? dragIndex : nameCell;
        // Cleared so that moving the mouse with the right button held does not turn the knob.
        dragIndex = -1;

        if (cell < 0)
            return;

        const int slot = macroSlots[(size_t) cell];
        // The menu can outlive the panel, so its callback holds a weak reference, and the slot
        // rather than the cell, which may shift.
        juce::WeakReference<SynthMacrosPanel> self (this);
        buildMacroMenu (slot).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                             [self, slot] (int result)
                                             {
                                                 if (self != nullptr)
                                                     self->handleMenuResult (slot, result);
                                             });
        return;
    }

    if (dragIndex >= 0)
    {
        // mouseDrag() works from this start point and does not add up small steps, so a drag past
        // either end keeps no rounding error and returns to the same value at the same height.
        dragStartY = e.position.y;
        dragStartValue = mapping().getSynthMacroValue (macroSlots[(size_t) dragIndex]);
    }
}

void SynthMacrosPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (isOrphaned() || dragIndex < 0 || dragIndex >= (int) macroSlots.size())
        return;

    // The pixels for the full range. From 0.5, a drag of 30 pixels upwards gives 0.7, or 0.55 with
    // Shift held. Upwards raises the value because y grows downwards.
    const float range = e.mods.isShiftDown() ? 600.0f : 150.0f;
    const float value = juce::jlimit (0.0f, 1.0f, dragStartValue + (dragStartY - e.position.y) / range);
    mapping().setSynthMacroValue (macroSlots[(size_t) dragIndex], value);
    repaint();
}

void SynthMacrosPanel::mouseUp (const juce::MouseEvent&) { dragIndex = -1; }

void SynthMacrosPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isOrphaned())
        return;

    if (const int cell = labelAt (e.position); cell >= 0)
        beginRename (macroSlots[(size_t) cell], cell);
}

void SynthMacrosPanel::timerCallback()
{
    if (isOrphaned())
    {
        stopTimer();

        if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();

        // Returns before pinnedSlots(), which would reach the mapping through side.
        return;
    }

    if (auto now = pinnedSlots(); now != macroSlots)
    {
        // A knob held while its macro went (or another took its cell) lets go rather than turn the wrong macro
        if (dragIndex >= 0
            && (dragIndex >= (int) now.size() || dragIndex >= (int) macroSlots.size()
                || now[(size_t) dragIndex] != macroSlots[(size_t) dragIndex]))
            dragIndex = -1;

        macroSlots = std::move (now);
    }

    // Values can change outside this panel, so it repaints on each tick. During a drag mouseDrag()
    // does that already, and a rename repaints when it closes.
    if (dragIndex < 0 && renameEditor == nullptr)
        repaint();

    keepShownState();
}

void SynthMacrosPanel::keepShownState()
{
    // What the panel shows, for a test to read: each macro's name, value and the text under its knob, whether a knob
    // is held and whether a rename runs (kept as they change)
    juce::Array<juce::var> macros;

    for (const int slot : macroSlots)
    {
        auto* macro = new juce::DynamicObject();
        macro->setProperty ("slot", slot);
        macro->setProperty ("name", mapping().getMacro (slot).name);
        // Rounded to three decimals, so smaller changes do not count as a new state.
        macro->setProperty ("value", juce::String (mapping().getSynthMacroValue (slot), 3));
        macro->setProperty ("text", valueText (slot));
        macros.add (juce::var (macro));
    }

    auto* now = new juce::DynamicObject();
    now->setProperty ("count", (int) macroSlots.size());
    now->setProperty ("macros", macros);
    now->setProperty ("dragging", dragIndex >= 0);
    now->setProperty ("renaming", renameEditor != nullptr);
    const juce::var state (now);

    // Compared as JSON text, because juce::var compares objects by pointer and this one is new on
    // each call.
    if (juce::JSON::toString (state, true) != juce::JSON::toString (getProperties()["state"], true))
        getProperties().set ("state", state);
}

//==============================================================================
void SynthMacrosPanel::paintKnob (juce::Graphics& g, juce::Rectangle<int> knob, float value, juce::Colour accent) const
{
    const auto centre = knob.toFloat().getCentre();
    const float cx = centre.x, cy = centre.y, half = 31.0f;

    juce::Path track;
    track.addCentredArc (cx, cy, 28.0f, 28.0f, 0.0f, startAngle, startAngle + fullTurn, true);
    g.setColour (juce::Colour (0xff252c3a));
    g.strokePath (track, juce::PathStrokeType (4.0f));

    // At zero there is no arc to draw, only the track.
    if (value > 0.0f)
    {
        juce::Path arc;
        arc.addCentredArc (cx, cy, 28.0f, 28.0f, 0.0f, startAngle, startAngle + fullTurn * value, true);
        g.setColour (accent);
        g.strokePath (arc, juce::PathStrokeType (4.0f));
    }

    const auto body = knob.toFloat().reduced (9.0f);
    g.setColour (juce::Colour (0xff171b23));
    g.fillEllipse (body);
    g.setColour (juce::Colour (0xff2c3346));
    g.drawEllipse (body, 1.0f);

    // The quarter turn taken off converts from the path's 12 o'clock origin to that of cos and sin
    // at 3 o'clock. At 0.5 the angle is 1.5 pi, which gives (0, -1), up on the screen.
    const float a = startAngle + fullTurn * value - juce::MathConstants<float>::halfPi;
    // The pointer runs from about 5.6 to 20 pixels from the centre and so ends 2 pixels inside the
    // body, whose radius is 22.
    const float inner = half * 0.18f, outer = half - 11.0f;
    g.setColour (juce::Colours::white);
    g.drawLine (cx + inner * std::cos (a), cy + inner * std::sin (a), cx + outer * std::cos (a),
                cy + outer * std::sin (a), 2.0f);
}

void SynthMacrosPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0e1218));

    const juce::Rectangle<int> titleRow (12, 6, getWidth() - 24, 18);
    g.setFont (makeUiFontSemiBold (12.0f));
    g.setColour (juce::Colour (0xffe6e9ef));
    g.drawText ("Macros", titleRow, juce::Justification::centredLeft, true);

    g.setFont (makeUiFont (10.0f));
    g.setColour (juce::Colour (0xff7d8a9c));
    g.drawText ("DAW: Macro: <name>", titleRow, juce::Justification::centredRight, true);

    // An orphaned panel still paints its background and title, but nothing that needs the mapping.
    if (isOrphaned())
        return;

    if (macroSlots.empty())
    {
        g.drawFittedText ("No macros yet - an extension pins them here.",
                          getLocalBounds().reduced (12).withTrimmedTop (22), juce::Justification::centred, 2);
        return;
    }

    const auto accent = juce::Colour (getThemeManager().getAccentColour());

    for (int i = 0; i < (int) macroSlots.size(); ++i)
    {
        const int slot = macroSlots[(size_t) i];
        const auto cell = cellBounds (i);
        // Clamped so that a value outside 0 to 1 cannot draw the arc past the track.
        paintKnob (g, knobBounds (cell), juce::jlimit (0.0f, 1.0f, mapping().getSynthMacroValue (slot)), accent);

        const auto label = labelBounds (cell);
        g.setFont (makeUiFontSemiBold (10.5f));
        g.setColour (juce::Colour (0xffc9d1dc));
        // A long name stays on one line and is squeezed to no less than 70 percent of its width
        // before it is cut short.
        g.drawFittedText (mapping().getMacro (slot).name, label, juce::Justification::centred, 1, 0.7f);

        g.setFont (makeUiFont (9.5f));
        g.setColour (juce::Colour (0xff7d8a9c));
        g.drawText (valueText (slot), label.translated (0, 14), juce::Justification::centred, true);
    }
}

} // namespace velmora::ui
