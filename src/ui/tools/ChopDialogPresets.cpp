/*
 * Turns the Chop window's settings into presets and back, and runs the menu and prompts around
 * them. openPresetsMenu() lists the preset files and hands the choice to presetsMenuResult(),
 * which loads a file, opens the folder or starts a save. Loading ends in applyPreset(), which
 * brings values into range before the window takes them. Saving goes through the replaceable
 * functions in presetPrompts to writePresetForWindow(). Menu and prompts are asynchronous, so
 * their callbacks hold a SafePointer and check it, as the window may close before the answer
 * comes.
 */
#include "engine/io/ChopRhythmLibrary.h"
#include "model/platform/DesktopOpen.h"
#include "ui/tools/ChopDialog.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Returns at once and reports to nobody when the box is closed. It needs no window, so it also
// serves when the dialog has gone.
void showChopPresetWriteFailure (const juce::String& message)
{
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle ("Couldn't save preset")
                                      .withMessage (message)
                                      .withButton ("OK"),
                                  nullptr);
}
} // namespace

//==============================================================================
ChopPreset ChopDialog::presetFromWindow() const
{
    // Takes in all three curves, whichever tab is showing. A setting that is to be saved has to be
    // added both here and in applyPreset().
    ChopPreset preset;
    preset.mode = mode;
    preset.slices = getSlices();
    preset.gap = getGapFraction();
    preset.followCurve = followCurve;
    preset.rate = rate;

    // The rhythm is stored by name, since its index can change when the list is loaded again. With
    // nothing selected the preset keeps its default.
    if (const auto* rhythm = getSelectedRhythm())
        preset.rhythm = rhythm->name;

    preset.speedEnv = controls.speedCanvas.points;
    preset.gapEnv = controls.gapCanvas.points;
    preset.velocityEnv = controls.velocityCanvas.points;
    return preset;
}

// The match is exact, including case. If two rhythms share a name, the earlier one wins.
int ChopDialog::findRhythmByName (const juce::String& name) const
{
    for (std::size_t i = 0; i < rhythms.size(); ++i)
        if (rhythms[i].name == name)
            return (int) i;

    return -1;
}

void ChopDialog::applyPreset (const ChopPreset& preset, const juce::String& presetName)
{
    // Values from a file may be out of range, so each number is clamped on its way in: mode 5
    // becomes 1, and 300 slices become 256.
    const int presetMode = std::clamp (preset.mode, 0, 1);

    if (presetMode == 1)
    {
        int found = findRhythmByName (preset.rhythm);

        if (found < 0 && preset.rhythm.isNotEmpty())
        {
            // The name may belong to a rhythm added since the list was last filled, so the user
            // rhythms are loaded and searched once more. The list is laid out again because its
            // height depends on the number of rows. If the name is still missing, the selection
            // stays as it was.
            loadUserRhythms();
            layoutRhythmList();
            found = findRhythmByName (preset.rhythm);
        }

        if (found >= 0)
            selectedRhythm = found;
    }

    setSlices (std::clamp (preset.slices, 2, 256));
    setGap (std::clamp (preset.gap, 0.0, 0.99));
    followCurve = preset.followCurve;
    setRate (std::clamp (preset.rate, 0.1, 8.0));
    mode = presetMode;
    updateModeVisibility();
    controls.speedCanvas.setPoints (preset.speedEnv);
    controls.gapCanvas.setPoints (preset.gapEnv);
    controls.velocityCanvas.setPoints (preset.velocityEnv);
    currentPresetName = presetName;
    // Comes last so that it works from the complete set of new values.
    regenerate();
}

bool ChopDialog::loadPresetFile (const juce::File& file)
{
    ChopPreset preset;

    // A file that can't be read leaves the window untouched. The name shown later comes from the
    // file name, not from the file's contents.
    if (! readChopPresetFile (file, preset))
        return false;

    applyPreset (preset, file.getFileNameWithoutExtension());
    return true;
}

//==============================================================================
juce::PopupMenu ChopDialog::buildPresetsMenu (const juce::Array<juce::File>& files, const juce::String& currentName)
{
    juce::PopupMenu menu;

    if (files.isEmpty())
        menu.addItem (-1, "No presets yet - set up a chop and hit Save", false);

    for (int i = 0; i < files.size(); ++i)
    {
        const auto name = files[i].getFileNameWithoutExtension();
        // Ids start at 1 because a popup menu reports 0 when it is dismissed. The ids of the two
        // fixed items below must not fall among the file numbers.
        menu.addItem (i + 1, name, true, name == currentName);
    }

    menu.addSeparator();
    menu.addItem (savePresetMenuId, "Save current as preset...");
    menu.addItem (openPresetsFolderMenuId, "Open presets folder");
    return menu;
}

void ChopDialog::openPresetsMenu()
{
    const auto files = listChopPresetFiles (getChopPresetsFolder());
    auto menu = buildPresetsMenu (files, currentPresetName);

    // Makes paint() outline the button while the menu is up; presetsMenuResult() clears it, also
    // when nothing was chosen.
    pointer.presetsMenuOpen = true;
    repaint();

    const auto area = localAreaToGlobal (layout.presets.toNearestInt());
    // The callback keeps its own copy of the file list, so an id still means the same file if the
    // folder changes while the menu is open.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (area).withMinimumWidth (area.getWidth()),
                        [safe = juce::Component::SafePointer<ChopDialog> (this), files] (int result)
                        {
                            if (auto* window = safe.getComponent())
                                window->presetsMenuResult (result, files);
                        });
}

void ChopDialog::presetsMenuResult (int result, const juce::Array<juce::File>& files)
{
    pointer.presetsMenuOpen = false;
    repaint();

    // Id 3 loads files[2]. A dismissed menu gives 0, which matches no branch.
    if (result == savePresetMenuId)
        savePresetAs();
    else if (result == openPresetsFolderMenuId)
        platform::openWithDesktop (getChopPresetsFolder());
    else if (result >= 1 && result <= files.size())
        loadPresetFile (files[result - 1]);
}

ChopDialog::PresetPrompts ChopDialog::makeDefaultPresetPrompts (juce::Component::SafePointer<ChopDialog> window)
{
    PresetPrompts prompts;

    prompts.chooseFile = [window] (std::function<void (const juce::File&)> chosen)
    {
        auto* w = window.getComponent();

        if (w == nullptr)
            return;

        // The chooser is a member because it has to outlive this call: launchAsync() returns while
        // the dialog is still open.
        w->presetChooser = std::make_unique<juce::FileChooser> ("Save Chop Preset", getChopPresetsFolder(),
                                                                juce::String ("*.") + chopPresetExtension);
        const int chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                 | juce::FileBrowserComponent::warnAboutOverwriting;
        w->presetChooser->launchAsync (chooserFlags, [chosen = std::move (chosen)] (const juce::FileChooser& chooser)
                                       { chosen (chooser.getResult()); });
    };

    prompts.askReplace = [] (const juce::String& message, std::function<void (bool)> answer)
    {
        const auto options = juce::MessageBoxOptions()
                                 .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                 .withTitle ("Replace preset?")
                                 .withMessage (message)
                                 .withButton ("OK")
                                 .withButton ("Cancel");
        // Only result 1, the OK button, counts as yes; any other way of closing the box keeps the
        // existing file.
        juce::AlertWindow::showAsync (options, [answer = std::move (answer)] (int button) { answer (button == 1); });
    };

    prompts.showWriteFailure = showChopPresetWriteFailure;
    return prompts;
}

void ChopDialog::savePresetAs()
{
    if (! presetPrompts.chooseFile)
        return;

    // Captured before the chooser opens, so the file holds the settings from the moment Save was
    // picked, even if they change while it is open.
    const auto text = chopPresetToJsonText (presetFromWindow());

    presetPrompts.chooseFile (
        [safe = juce::Component::SafePointer<ChopDialog> (this), text] (const juce::File& chosen)
        {
            // A cancelled chooser returns an empty File.
            if (chosen == juce::File())
                return;

            // The target's name can differ from the chosen one. The comparison below ignores case,
            // so a difference in case alone doesn't bring up a second question.
            const auto target = chopPresetTargetFor (chosen);

            // The chooser warned about the file it returned; another file the extension
            // names is asked about here
            const bool askFirst =
                ! target.getFullPathName().equalsIgnoreCase (chosen.getFullPathName()) && target.exists();
            auto* window = safe.getComponent();

            if (! askFirst || window == nullptr || ! window->presetPrompts.askReplace)
            {
                writePresetForWindow (safe, target, text);
                return;
            }

            // The answer arrives after this callback has returned, so the target and the text are
            // captured by value.
            window->presetPrompts.askReplace ("A Chop preset named \"" + target.getFileNameWithoutExtension()
                                                  + "\" already exists. Replace it?",
                                              [safe, target, text] (bool replace)
                                              {
                                                  if (replace)
                                                      writePresetForWindow (safe, target, text);
                                              });
        });
}

void ChopDialog::writePresetForWindow (juce::Component::SafePointer<ChopDialog> window, const juce::File& target,
                                       const juce::String& text)
{
    // The file is written even when the window has gone; only the window's own state waits for it.
    if (writeChopPresetFile (target, text).wasOk())
    {
        if (auto* w = window.getComponent())
        {
            // The name changes only once the file has been written, so a failed save leaves the
            // button showing the old one.
            w->currentPresetName = target.getFileNameWithoutExtension();
            w->repaint();
        }

        return;
    }

    const auto message = "Velmora couldn't write " + target.getFullPathName() + ". Check the folder isn't read-only.";

    // The window's own prompt is preferred, and the plain box stands in when the window or its
    // prompt is missing, so a failure is reported either way.
    if (auto* w = window.getComponent(); w != nullptr && w->presetPrompts.showWriteFailure)
        w->presetPrompts.showWriteFailure (message);
    else
        showChopPresetWriteFailure (message);
}

} // namespace velmora::ui
