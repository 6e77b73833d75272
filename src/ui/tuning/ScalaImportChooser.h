#pragma once

#include "model/tuning/Tuning.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The Tuning Snap panel's IMPORT: a file chooser for one Scala scale (.scl) or keyboard map (.kbm), then
    importTuningFile, which saves the tuning into the tunings folder; the new tuning is selected with Tuning Snap
    on. The roll owns one; the chooser stays until the next import replaces it. Message thread only.
*/
class ScalaImportChooser
{
public:
    class Host
    {
    public:
        virtual ~Host() = default;
        /** The tuning a keyboard map applies to: the loaded tuning; else what loadActiveTuning loads; else 12-EDO. */
        virtual TuningPreset getImportBaseTuning() = 0;
        virtual void showStatusMessage (const juce::String& message, int durationMs) = 0;
        /** Makes the tuning at index (built-ins, then users) active with Tuning Snap on: loadActiveTuning,
            warnStaleTuning and rebuildRowLabels, and reads the panel's tuning list again. */
        virtual void selectImportedTuning (int index) = 0;
        virtual void repaintRoll() = 0;
    };

    /** folder: where user tunings live (the tunings folder). */
    ScalaImportChooser (Host& host, juce::Component& roll, juce::File folder);
    ~ScalaImportChooser();

    /** Opens the chooser for .scl and .kbm files. */
    void importScalaFiles();
    /** What the chooser's result does with the picked file (an empty file: cancelled). */
    void importChosenFile (const juce::File& file);

    juce::FileChooser* getChooser() const noexcept { return scalaImportChooser.get(); }

private:
    Host& host;
    juce::Component& roll;
    juce::File folder;
    std::unique_ptr<juce::FileChooser> scalaImportChooser;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};

} // namespace velmora::ui
