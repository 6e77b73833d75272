#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class VelmoraAudioProcessor;

/** The Velmora plug-in window.

    The document commands (VelmoraAudioProcessorEditorFiles.cpp) and the autosaves
    (VelmoraAudioProcessorEditorAutosave.cpp) work without a window: their dialogs, alerts and notices go
    through replaceable function objects, so that a test can answer a chooser with a file of its own.
*/
class VelmoraAudioProcessorEditor
    : public juce::AudioProcessorEditor
    , private juce::Timer
{
public:
    explicit VelmoraAudioProcessorEditor (VelmoraAudioProcessor&);
    ~VelmoraAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int defaultWidth = 1400;
    static constexpr int defaultHeight = 850;

    //==============================================================================
    /** @name Scrivet files */
    ///@{
    /** The Open command: asks for a ".vl" file, then opens it. */
    void showOpenScrivetChooser();

    /** Opens a Scrivet file by its path; nothing happens for an empty path, a folder or a missing file. */
    void openScrivetFile (const juce::String& path);

    /** The Save command; a Scrivet without a usable path goes to Save As. */
    void saveScrivet();

    /** The Save As command. */
    void showSaveScrivetAsChooser();

    /** Writes the state to a file through a hidden temporary sibling. `kind` is the revision kind ("save",
        "saveas" or "autosave"); `silent` suppresses the failure alert. An empty state is a failure and never
        touches the file.
    */
    bool writeScrivetFile (const juce::File& file, bool silent, const juce::String& kind);

    /** The note store's edit version at the last save, autosave or confirmed open; 0 at first. */
    std::uint64_t getLastStoredVersion() const noexcept { return lastStoredVersion; }
    ///@}

    //==============================================================================
    /** @name Autosaves */
    ///@{
    /** Called on every timer tick; does its own timing. */
    void autosaveTick();

    /** The short hexadecimal token that keeps unsaved Scrivets of different windows apart. */
    const juce::String& getAutosaveToken() const noexcept { return autosaveToken; }

    /** The folder the next autosave goes to (not created). */
    juce::File getAutosaveTargetFolder() const;

    /** The base name of the next autosave: the document's name or "Untitled-<token>", without an
        earlier autosave stamp, made legal as a file name.
    */
    juce::String getAutosaveBaseName() const;

    /** Cuts a trailing "-autosave-YYYYMMDD-HHMMSS..." stamp off a base name (never at its start). */
    static juce::String stripAutosaveStamp (const juce::String& base);
    ///@}

    //==============================================================================
    /** @name Output during renders
        A render switches the output off and restores it afterwards; while it runs, a save still stores
        the output setting the document had before the render.
    */
    ///@{
    void switchOutputOffForRender();
    void restoreOutputAfterRender();
    ///@}

    //==============================================================================
    /** @name Replaceable dialogs and notices (tests and the window's panels set these) */
    ///@{
    /** What a chooser answers: the chosen file, or an empty File when dismissed. */
    using ChooserResult = std::function<void (const juce::File&)>;

    /** Shows a chooser and answers later on the message thread. */
    struct ChooserRequest
    {
        juce::String title;
        juce::File startFolder;
        juce::String pattern;
        bool saveMode = false;
    };

    std::function<void (const ChooserRequest&, ChooserResult)> launchChooser;

    /** What the open dialog answers: 0 cancel, 1 "Everything", 2 "MIDI only", 3 "Synth only", and its
        two toggles.
    */
    using OpenChoiceResult = std::function<void (int result, bool add, bool keepLook)>;

    /** Asks how to open the Scrivet of the given name. */
    std::function<void (const juce::String& name, OpenChoiceResult)> askOpenChoice;

    /** Shows a warning alert. */
    std::function<void (const juce::String& title, const juce::String& text)> showAlert;

    /** Shows the one-line status message. */
    std::function<void (const juce::String& text, int milliseconds)> showStatus;

    /** Shows a two-line toast. */
    std::function<void (const juce::String& title, const juce::String& text)> showToast;

    /** The current time in milliseconds since 1970. */
    std::function<juce::int64()> currentTimeMillis;

    /** Fills a block with the state to write (the processor's state block). */
    std::function<void (juce::MemoryBlock&)> fetchState;

    /** True while a mouse button is held down. */
    std::function<bool()> isMouseButtonDown;
    ///@}

    //==============================================================================
    // ---- Editor timer: public (VelmoraAudioProcessorEditorTimer.cpp) ----
    // ---- end of editor timer: public ----

private:
    //==============================================================================
    // ---- Editor timer: private (VelmoraAudioProcessorEditorTimer.cpp) ----
    void timerCallback() override;
    // ---- end of editor timer: private ----

    void installDefaultHandlers();
    void applyOpenChoice (const juce::MemoryBlock& data, const juce::File& file, int result, bool add);
    bool writeStateBlockTo (const juce::File& file, const juce::String& kind);
    void pruneAutosaves (const juce::File& folder, const juce::String& base) const;
    void autosaveStatus();
    std::uint64_t editVersion() const;

    VelmoraAudioProcessor& processor;

    std::unique_ptr<juce::FileChooser> openChooser, saveChooser;
    std::uint64_t lastStoredVersion = 0;

    juce::int64 lastAutosaveCheck = 0;
    juce::String autosaveToken;

    std::optional<bool> outputBeforeRender;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraAudioProcessorEditor)
};
