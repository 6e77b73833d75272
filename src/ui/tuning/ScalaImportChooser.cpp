/*
 * Lets the user pick a tuning file, imports it and selects the result. importScalaFiles opens the
 * chooser and returns at once; importChosenFile does the work when the answer comes, showing the
 * import's message whether or not anything was saved. After a save the user tunings are read again
 * from the folder to find the position that the host needs.
 */
#include "ui/tuning/ScalaImportChooser.h"

#include "engine/tuning/NoteNames.h"
#include "model/tuning/TuningImport.h"
#include "model/tuning/TuningLibrary.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

ScalaImportChooser::ScalaImportChooser (Host& h, juce::Component& r, juce::File f)
    : host (h)
    , roll (r)
    , folder (std::move (f))
{
}

ScalaImportChooser::~ScalaImportChooser() { *alive = false; }

void ScalaImportChooser::importScalaFiles()
{
    // The chooser works asynchronously and must outlive this call, so it is kept in a member.
    scalaImportChooser = std::make_unique<juce::FileChooser> ("Import a Scala scale (.scl) or keyboard map (.kbm)",
                                                              juce::File(), "*.scl;*.kbm");
    scalaImportChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                     [this, safeRoll = juce::Component::SafePointer<juce::Component> (&roll),
                                      alive = alive] (const juce::FileChooser& chooser)
                                     {
                                         // Either the roll or this object may be gone by the time
                                         // the user answers.
                                         if (safeRoll != nullptr && *alive)
                                             importChosenFile (chooser.getResult());
                                     });
}

void ScalaImportChooser::importChosenFile (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
        return;

    const bool keyboardMap = file.getFileExtension().equalsIgnoreCase (".kbm");
    // A keyboard map needs a tuning to apply to, so it takes the host's; any other file starts
    // from plain 12-EDO.
    const auto base = keyboardMap ? host.getImportBaseTuning() : makeEdoTuning (12);
    const auto result = importTuningFile (file, base, folder, [] (int note) { return midiNoteName (note, true); });

    if (result.message.isNotEmpty())
        host.showStatusMessage (result.message, result.messageMs);

    if (! result.saved)
        return;

    // The first user tuning of that name: a built-in of the same name is not the imported one
    const auto users = loadUserTunings (folder);
    // The empty first list stands in for the built-ins, so the result counts from the first user
    // tuning.
    const int user = findTuningIndexByName ({}, users, result.tuning.name);

    if (user < 0)
        return;

    // The host counts built-ins first: with 10 built-ins, user tuning 2 is index 12.
    host.selectImportedTuning ((int) builtInTunings().size() + user);
    host.repaintRoll();
}

} // namespace velmora::ui
