#pragma once

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The thread rule of the note sequences (NoteSequence and its CCLaneStore): they are edited on the message thread,
    or, while a NoteSequenceRestoreScope lives on it, on the thread of a host that restores the plug-in's state. The
    audio thread only reads their published snapshots.
*/
namespace notestore
{
/** True when the calling thread may edit a NoteSequence: the message thread (or a thread holding the message
    manager's lock), any thread while no message manager exists (a test, a command-line tool), or a thread
    inside a NoteSequenceRestoreScope.
*/
bool isEditThread() noexcept;

/** Asserts isEditThread() (or calls the wrong-thread handler a test installed); edit entry points call it. */
void assertEditThread() noexcept;

/** Lets the thread that makes it edit note sequences off the message thread for its lifetime (a host's state
    restore); scopes nest.
*/
class NoteSequenceRestoreScope
{
public:
    NoteSequenceRestoreScope() noexcept;
    ~NoteSequenceRestoreScope();

    NoteSequenceRestoreScope (const NoteSequenceRestoreScope&) = delete;
    NoteSequenceRestoreScope& operator= (const NoteSequenceRestoreScope&) = delete;
};
} // namespace notestore

} // namespace velmora::model
