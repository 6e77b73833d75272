/*
 * Turns calls from the rack page into calls on the processor, reached through the editor
 * reference, and sends refusals back as status text. Reads return values built on request, so no
 * rack state is cached here. Edits go to the processor's rack commands, and the text or result
 * they leave decides whether onStatus runs.
 */
#include "LoomworkPageBridge.h"

#include "VelmoraAudioProcessorEditor.h"
#include "editor/loomwork/LoomworkSnapshotBuilder.h"
#include "processor/VelmoraAudioProcessor.h"

LoomworkPageBridge::LoomworkPageBridge (VelmoraAudioProcessorEditor& e)
    : editor (e)
{
}

LoomworkPageTypes::Snapshot LoomworkPageBridge::getSnapshot() { return buildLoomworkSnapshot (editor.getProcessor()); }

std::map<juce::String, juce::Point<float>> LoomworkPageBridge::getCardPositions()
{
    auto& processor = editor.getProcessor();
    // The returned map is copied while the lock is still held, so the caller can use it without
    // holding the rack lock.
    const juce::ScopedLock lock (processor.getRackLock());
    return processor.getRackDocument().cardPositions;
}

void LoomworkPageBridge::onStatus (const juce::String& text)
{
    // Calling an empty std::function throws, so without a status handler the text is dropped.
    if (editor.showStatus != nullptr)
        editor.showStatus ("Loomwork: " + text, 3000);
}

void LoomworkPageBridge::onShowPianoRoll() { editor.setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll); }

void LoomworkPageBridge::onConnectNodes (const juce::String& from, const juce::String& fromPort, const juce::String& to,
                                         const juce::String& toPort)
{
    juce::String message;
    editor.getProcessor().getRackCommands().wireRackCards (from, fromPort, to, toPort, message);

    // The text left in message, not a return value, decides whether the user sees anything.
    if (message.isNotEmpty())
        onStatus (message);
}

void LoomworkPageBridge::onDisconnectNodes (const juce::String& from, const juce::String& to,
                                            const juce::String& toPort)
{
    editor.getProcessor().getRackCommands().unwireRackCards (from, to, toPort);
}

void LoomworkPageBridge::onModuleEdit (const juce::String& definition, const juce::var& command)
{
    juce::String message;
    editor.getProcessor().getRackCommands().applyModuleEditCommand (definition, command, message);

    if (message.isNotEmpty())
        onStatus (message);
}

void LoomworkPageBridge::onSetNodeProperty (const juce::String& node, const juce::String& property,
                                            const juce::var& value)
{
    if (! editor.getProcessor().getRackCommands().setRackNodeProperty (node, property, value))
        onStatus ("that card cannot take this setting");
}
