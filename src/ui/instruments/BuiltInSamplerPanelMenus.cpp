/*
 * Opens the panel's load dialog and its two popup menus, then carries the user's choice into the
 * sampler. Dialog and menus are asynchronous: each show method returns at once and the choice
 * arrives later in a callback. Those callbacks hold a SafePointer, since the panel may have been
 * deleted by then. Building a menu and handling its result are separate methods linked only by
 * item IDs, so a change to one needs the same change in the other.
 */
#include "ui/instruments/BuiltInSamplerPanel.h"

#include "engine/instruments/sampler/BuiltInSampler.h"
#include "engine/tuning/NoteNames.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void BuiltInSamplerPanel::showLoadChooser()
{
    if (sampler == nullptr)
        return;

    // Kept in a member because the dialog is still open after this method returns, and the chooser
    // object must outlive it.
    fileChooser =
        std::make_unique<juce::FileChooser> ("Load Sample", juce::File(), "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3");
    const juce::Component::SafePointer<BuiltInSamplerPanel> self (this);
    launchChooser (*fileChooser, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                   [self] (const juce::FileChooser& chooser)
                   {
                       const auto file = chooser.getResult();

                       // The panel is tested first because the next test dereferences it. A
                       // cancelled dialog gives an empty path.
                       if (self == nullptr || self->sampler == nullptr || file.getFullPathName().isEmpty()
                           || file.isDirectory())
                           return;

                       self->loadFile (file);
                   });
}

juce::PopupMenu BuiltInSamplerPanel::buildNoteMenu() const
{
    const auto* info = sampler != nullptr ? sampler->getSample() : nullptr;
    const int current = info != nullptr ? info->rootNote : 60;
    juce::PopupMenu menu;

    for (int octave = 0; octave <= 10; ++octave)
    {
        juce::PopupMenu notes;

        // IDs are the note number plus one, as JUCE reports 0 for a dismissed menu and note 0 must
        // stay selectable. The last submenu starts at 120 and stops at 127, so it has 8 entries
        // instead of 12.
        for (int n = octave * 12; n < octave * 12 + 12 && n <= 127; ++n)
            notes.addItem (n + 1, midiNoteName (n, true), true, n == current);

        menu.addSubMenu ("Octave " + juce::String (octave), notes);
    }

    return menu;
}

void BuiltInSamplerPanel::handleNoteMenuResult (int result)
{
    if (result <= 0 || sampler == nullptr)
        return;

    // Undoes the offset from buildNoteMenu: result 61 sets note 60.
    sampler->setRootNote (result - 1);
    repaint();
}

void BuiltInSamplerPanel::showNoteMenu()
{
    // The menu drops down from the ROOT box's lower edge wherever the canvas sits in the component
    const auto boxBottom = juce::Rectangle<float> (rootBoxBounds.getX() * viewScale + viewOffsetX,
                                                   rootBoxBounds.getBottom() * viewScale + viewOffsetY,
                                                   rootBoxBounds.getWidth() * viewScale, 1.0f)
                               .toNearestInt();
    // The box was scaled first and offset second to reach component coordinates, and
    // localAreaToGlobal then takes it to the screen. With a scale of 1.5 and an offset of 20, a
    // left edge at 100 lands at 170.
    const juce::Component::SafePointer<BuiltInSamplerPanel> self (this);
    buildNoteMenu().showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (localAreaToGlobal (boxBottom)),
        [self] (int result)
        {
            if (self != nullptr)
                self->handleNoteMenuResult (result);
        });
}

juce::PopupMenu BuiltInSamplerPanel::buildGearMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "Initialize sampler  (keeps the sample)");
    return menu;
}

void BuiltInSamplerPanel::handleGearMenuResult (int result)
{
    if (result != 1 || sampler == nullptr)
        return;

    // Every setting back to its default; the sample, its root, loop, crossfade and play range stay
    auto& s = *sampler;
    s.setLevelDb (0.0f);
    s.setOctave (0);
    s.setSemitones (0);
    s.setAttack (0.005);
    s.setHold (0.0);
    s.setDecay (0.1);
    s.setSustain (1.0);
    s.setRelease (0.05);
    s.setFilterOn (true);
    s.setFilterType (1);
    s.setFilterCutoff (20000.0);
    s.setFilterResonance (0.0);
    s.setFilterDrive (0.0);
    s.setFilterMix (1.0);
    s.setInterpolation (1);
    s.setVoiceMode (0);
    s.setGlideMs (80.0f);
    s.setDrop (0.0f, 60.0f);
    s.setBendStyle (0);
    s.applyBendStyle();
    repaint();
}

void BuiltInSamplerPanel::showGearMenu()
{
    // Read before the menu opens, so the menu stays anchored to where the pointer was at that
    // moment.
    const auto mouse = juce::Desktop::getMousePosition();
    const juce::Component::SafePointer<BuiltInSamplerPanel> self (this);
    buildGearMenu().showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea ({ mouse.x, mouse.y, 1, 1 }),
        [self] (int result)
        {
            if (self != nullptr)
                self->handleGearMenuResult (result);
        });
}

} // namespace velmora::ui
