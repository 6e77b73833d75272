/*
 * Changes the reference pitch either from a menu of presets or from a number typed into a small
 * field laid over the roll. The menu's result arrives later in handleMenuResult, which sets a
 * preset at once or opens the field through startEntry; finishEntry then reads the field and
 * removes it. Both paths end in the host's setReferencePitch. Callbacks that can run late share
 * the alive flag and check it before they touch this object.
 */
#include "ui/tuning/ReferencePitchMenu.h"

#include "engine/settings/ThemeManager.h"
#include "model/notes/text/NumberText.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
struct PresetRow
{
    double hz;
    const char* text;
};

// Row i answers to menu id i + 1, so id 5 is 440 Hz. The array takes its size from numPresets, so
// adding a row means raising that constant too.
const PresetRow presetRows[ReferencePitchMenu::numPresets] = {
    { 415.0, "A = 415 Hz  (Baroque)" },
    { 430.0, "A = 430 Hz  (Classical)" },
    { 432.0, "A = 432 Hz" },
    { 435.0, "A = 435 Hz  (French, 1859)" },
    { 440.0, "A = 440 Hz  (standard)" },
    { 442.0, "A = 442 Hz  (orchestras)" },
    { 443.0, "A = 443 Hz" },
    { 444.0, "A = 444 Hz" },
};
} // namespace

double clampReferencePitch (double hz) noexcept { return juce::jlimit (380.0, 480.0, hz); }

double ReferencePitchMenu::presetFrequency (int id) noexcept
{
    return id >= 1 && id <= numPresets ? presetRows[id - 1].hz : 0.0;
}

juce::String ReferencePitchMenu::presetText (int id)
{
    return id >= 1 && id <= numPresets ? juce::String (presetRows[id - 1].text) : juce::String();
}

juce::PopupMenu ReferencePitchMenu::buildMenu (double currentHz)
{
    juce::PopupMenu menu;

    // The tolerance absorbs rounding in the stored value; a reference such as 441 ticks no row.
    for (int id = 1; id <= numPresets; ++id)
        menu.addItem (id, presetText (id), true, std::abs (presetFrequency (id) - currentHz) <= 1e-6);

    menu.addSeparator();
    menu.addItem (typeValueId, "Type a value...");
    return menu;
}

ReferencePitchMenu::ReferencePitchMenu (Host& h, juce::Component& r)
    : host (h)
    , roll (r)
{
}

// The callbacks hold their own share of the flag, so it outlives this object and they can still
// read false from it.
ReferencePitchMenu::~ReferencePitchMenu() { *alive = false; }

void ReferencePitchMenu::showReferencePitchMenu()
{
    // The field's bounds are in roll coordinates, while the menu wants its target in screen
    // coordinates.
    const auto anchor = roll.localAreaToGlobal (host.getReferenceFieldBounds().toNearestInt());
    buildMenu (host.getReferencePitchHz())
        .showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (anchor),
                        [this, safeRoll = juce::Component::SafePointer<juce::Component> (&roll), alive = alive] (int id)
                        {
                            if (safeRoll != nullptr && *alive)
                                handleMenuResult (id);
                        });
}

void ReferencePitchMenu::handleMenuResult (int id)
{
    // A menu dismissed without a choice reports 0.
    if (id <= 0)
        return;

    if (id < typeValueId)
    {
        // Ids 9 to 99 have no preset and give 0, so they leave the reference as it is.
        if (presetFrequency (id) > 0.0)
            host.setReferencePitch (presetFrequency (id));

        return;
    }

    startEntry();
}

void ReferencePitchMenu::startEntry()
{
    auto field = std::make_unique<juce::TextEditor> (juce::String());
    field->setBounds (host.getReferenceFieldBounds().toNearestInt());
    field->setJustification (juce::Justification::centred);
    field->setInputRestrictions (6, "0123456789.");
    field->setText (juce::String (host.getReferencePitchHz(), 1), juce::dontSendNotification);
    field->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0b1220u));
    field->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    field->setColour (juce::TextEditor::outlineColourId, juce::Colour (getThemeManager().getAccentColour()));

    // One flag per entry, shared by its three handlers. Escape hides the field, which can take its
    // focus and fire onFocusLost with commit true; the flag is already set by then, so the cancel
    // stands.
    const auto finished = std::make_shared<bool> (false);
    const auto callback = [this, finished, alive = alive] (bool commit)
    {
        if (*alive)
            finishEntry (commit, finished);
    };
    field->onReturnKey = [callback] { callback (true); };
    field->onFocusLost = [callback] { callback (true); };
    field->onEscapeKey = [callback] { callback (false); };

    referencePitchEditor = std::move (field);
    roll.addAndMakeVisible (*referencePitchEditor);
    referencePitchEditor->grabKeyboardFocus();
    referencePitchEditor->selectAll();
}

void ReferencePitchMenu::finishEntry (bool commit, const std::shared_ptr<bool>& finishedFlag)
{
    if (*finishedFlag || referencePitchEditor == nullptr)
        return;

    *finishedFlag = true;
    auto* field = referencePitchEditor.get();
    // Text that does not read as a number becomes 0, which the test below treats as no change.
    const double value = readNumber (field->getText()).value_or (0.0);

    // The field is inside its own key or focus handling: hide it now, delete it on a later turn of the loop.
    juce::MessageManager::callAsync (
        [this, field, alive = alive]
        {
            // If another entry has replaced this field in the meantime, the pointers differ and
            // the newer field is left alone.
            if (*alive && referencePitchEditor.get() == field)
                referencePitchEditor.reset();
        });
    field->setVisible (false);

    if (commit && value > 0.0)
        host.setReferencePitch (value);

    host.repaintRoll();
}

} // namespace velmora::ui
