/*
 * Connects the installed extensions to the piano roll through one object with two interfaces. In
 * one direction the roll asks it to scan extensions, open or close a tool panel, run a command or
 * show the popup. In the other, running extensions reach the roll's parts and its host through it.
 * It holds nothing but a reference to the roll and looks each part up when asked. The file dialog
 * and the popup answer through callbacks, which check that the roll still exists before they act.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCanvasSides.h"
#include "ui/roll/canvas/PianoRollEditorHost.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/view/RollSongLength.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/settings/AppFolders.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The class is local to this function, so callers know it just by its base interface. The caller
// owns the result, and the canvas passed in must outlive it.
std::unique_ptr<RollInstalledExtensionsCanvas>
    PianoRollEditor::CanvasSides::makeInstalledExtensionsCanvas (PianoRollEditor& canvas)
{
    /** The canvas's side of the extensions: the tool panel and command runs on the roll, its host callbacks,
        the Expression tool's refusal and the popup over the canvas; and what the runs reach of the canvas.
    */
    class InstalledExtensionsCanvas final
        : public RollInstalledExtensionsCanvas
        , public RollExtensionCanvas
    {
    public:
        // Binds the reference and calls nothing on the roll; its parts are first reached when a
        // method is used.
        explicit InstalledExtensionsCanvas (PianoRollEditor& owner) noexcept
            : roll (owner)
        {
        }

        void scanExtensions (RollExtensionState& state) override
        {
            // Passing *this gives the host callbacks this object as their way to the canvas, so it
            // has to live as long as they can be called.
            state.library.scan (makeRollHostCallbacks (roll.getContext(), *this));
        }
        void openExtensionTool (int hostIndex, int entryIndex) override
        {
            openToolPanel (roll.getContext(), *this, hostIndex, entryIndex);
        }
        void closeExtensionTool() override { closeToolPanel (roll.getContext(), *this, false); }
        bool isExtensionScriptRunning() const override
        {
            return isScriptRunning (roll.getInstalledExtensions().getExtensionCanvas());
        }
        bool blockedByExpressionTool (const juce::String& toolName) override
        {
            return roll.getToolLaunchers().blockedByExpressionTool (toolName);
        }

        // Runs the command at once when its entry has no import pattern, otherwise after the user
        // has picked a file. In the second case the method returns while the dialog is still open.
        void startExtensionCommand (int hostIndex, int entryIndex) override
        {
            // Both indices are used unchecked and the extension state is dereferenced directly, so
            // the caller must pass positions that are valid in the library as it stands now. A
            // position kept from before a new scan may name another extension.
            const auto& extension =
                *roll.getInstalledExtensions().getExtensionState()->library.extensions[(size_t) hostIndex];
            ExtensionCommandRun run { { roll.getContext(), *this },
                                      hostIndex,
                                      extension.entries[(size_t) entryIndex],
                                      extension.name };

            if (run.entry.importPattern.isEmpty())
            {
                // The empty argument stands for "no file".
                run.run ({});
                return;
            }

            // The chooser must outlive this method, as destroying a juce::FileChooser closes its
            // dialog. The shared pointer captured by the callback keeps it alive until the answer
            // comes.
            auto chooser = std::make_shared<juce::FileChooser> (run.entry.title, getUserDocumentsFolder(),
                                                                run.entry.importPattern);
            chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                  [run, chooser] (const juce::FileChooser& done)
                                  {
                                      // The roll can be closed while the dialog is open, so the
                                      // callback asks the run's own handle for it and gives up on
                                      // null. It captures no this, because this object may have
                                      // gone along with the roll.
                                      auto* owner = run.roll.get();

                                      if (owner == nullptr)
                                          return;

                                      juce::String error;
                                      const auto file =
                                          extensions::readCommandFile (done.getResult(), run.entry.binary, error);

                                      // There are three outcomes: an error text is reported under
                                      // the extension's name, a value is handed to the command,
                                      // and a void value without an error ends the command
                                      // silently.
                                      if (error.isNotEmpty())
                                          reportScriptError (owner->ctx, *owner->canvas, run.name, error);
                                      else if (! file.isVoid())
                                          run.run (file);
                                  });
        }

        void showExtensionsPopup (const RollMenu& menu, juce::Rectangle<float> area,
                                  std::function<void (int)> onResult) override
        {
            // The area comes in the roll's own coordinates, while the popup's target area must be
            // in screen coordinates. Rounding to whole pixels comes first.
            const auto screen = roll.localAreaToGlobal (area.toNearestInt());
            juce::Component::SafePointer<PianoRollEditor> safe (&roll);
            menu.show (juce::PopupMenu::Options().withTargetComponent (&roll).withTargetScreenArea (screen),
                       [safe, onResult = std::move (onResult)] (int result)
                       {
                           // JUCE reports 0 when a menu is dismissed without a choice. onResult is
                           // not called then, nor when the roll has been deleted, so a caller
                           // can't rely on it for clean-up.
                           if (safe.getComponent() != nullptr && result != 0)
                               onResult (result);
                       });
        }

        // The same object serves both interfaces. The pointer carries no ownership and is valid as
        // long as this object lives.
        RollExtensionCanvas* getExtensionCanvas() override { return this; }

        // What the runs reach of the canvas
        juce::Component& getComponent() override { return roll; }
        // These getters ask the roll on each call and cache nothing, so a run sees the current
        // layout, pattern offset and song length.
        RollInstalledExtensions& getInstalledExtensions() override { return roll.getInstalledExtensions(); }
        RollToolWindows& getToolWindows() override { return roll.getToolWindows(); }
        RollToolLaunchers& getToolLaunchers() override { return roll.getToolLaunchers(); }
        RollHeaderChrome& getHeaderChrome() override { return roll.getPaintPass().getHeaderChrome(); }
        RollTuningCommands& getTuningCommands() override { return roll.getCommands().getTuningCommands(); }
        RollPlayback& getPlayback() override { return roll.getPlayback(); }
        RollKeyScale& getKeyScale() override { return roll.getKeyScale(); }
        juce::Rectangle<int> getPanelArea() const override { return roll.getLayout().getPanelArea(); }
        double getPatternOffset() const override { return roll.getPatternSwitch().getPatternOffset(); }
        double getSongLengthBeats() const override { return roll.getSongLength().getSongLengthBeats(); }
        bool hasSongEndHandle() const override { return roll.getSongLength().hasSongEndHandle(); }

        // Tells whether the roll has a host. The calls below go straight to getHost() without
        // testing this themselves.
        bool hasOwner() const override { return roll.hasHost(); }
        juce::var callRecipeApi (const juce::String& call, const juce::var& args) override
        {
            return roll.getHost().onRecipeApiCall (call, args);
        }
        void arrangementChanged() override { roll.getHost().onArrangementChanged(); }
        void selectPattern (int patternId) override { roll.getHost().onSelectPattern (patternId); }
        // The host's answer is passed on unchanged, so false has to be handled by the run that
        // asked for the audition.
        bool startToolAudition (const std::vector<NoteData>& notes, double startBeat, double lengthBeats) override
        {
            return roll.getHost().startToolAudition (notes, startBeat, lengthBeats);
        }
        void updateToolAudition (const std::vector<NoteData>& notes, double startBeat, double lengthBeats) override
        {
            roll.getHost().updateToolAudition (notes, startBeat, lengthBeats);
        }
        bool isToolAuditionRunning() override { return roll.getHost().isToolAuditionRunning(); }
        void stopToolAudition() override { roll.getHost().stopToolAudition(); }

    private:
        // Not owned. The two callbacks that can fire later go through a handle that turns null
        // with the roll instead of using this reference.
        PianoRollEditor& roll;
    };

    return std::make_unique<InstalledExtensionsCanvas> (canvas);
}

} // namespace velmora::ui
