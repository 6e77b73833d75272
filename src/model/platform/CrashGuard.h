#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Keeps the process alive when code we call into (an outside plug-in) faults.

    One process-wide handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT, installed once and chained to
    whatever handler was there before. A fault on a thread that is inside callGuarded jumps back out of that call,
    which then reports false; a fault anywhere else is handed to the previous handler (or the default action), so
    crashes outside a guarded call still end the process as they would without us, and so does an abort() of ours.

    SIGABRT is where a plug-in's failed assert, its std::terminate and its own abort() end: inside a guarded call
    they jump out like a fault. The C library's own fatal errors (a damaged heap found by malloc or free, a smashed
    stack, a fortified call's overflow) are left to end the process even there: the heap or stack they found broken
    is the whole process's, and malloc reports with its arena's lock still held, so a jump would leave the next
    allocation of every thread on that arena waiting for good.

    The handler runs on an alternate signal stack, so that a stack overflow (a fault at the thread's guard page)
    is caught too: every thread gets one before its first guarded call (prepareThread, or taken then from the
    stacks reserveThreadStacks keeps ready, without allocating). A thread that had one of its own keeps it.

    A guarded call costs no system call: the jump buffer is per thread and the signal mask is left alone
    (the handler runs with SA_NODEFER, so leaving it by a jump leaves the mask as it was). What the code
    was doing when it faulted is abandoned half-way: locks it held stay held and memory it owned leaks, so
    whatever faulted must never be called again, and a lock the caller needs released after a fault must be
    taken outside the guarded call, in the caller's own frame.
*/
namespace crashguard
{
/** Installs the handler; safe to call from any thread, any number of times. */
void install();

/** Gives the calling thread an alternate signal stack for the handler, unless it has one (ours or another's).
    It maps memory: call it where the thread may allocate (a thread of ours as it starts, a host's thread in a
    preparing call), which leaves the reserved stacks to the threads that may not; the stack is given back when the
    thread ends. Installs the handler too. */
void prepareThread();

/** Keeps at least count stacks mapped in advance (at most 16), for threads whose first guarded call comes on a
    real-time path (a host's audio thread): that call takes one without allocating (one system call, once). */
void reserveThreadStacks (int count);

/** True when the calling thread has an alternate signal stack. */
bool threadHasSignalStack() noexcept;

/** Calls fn (context) on this thread behind the handler. False when it faulted; the fault is then recorded
    (lastFaultAddress, lastFaultSignal). Language exceptions pass through. Guarded calls may nest.
*/
bool callGuarded (void (*fn) (void*), void* context);

template <typename Callable>
bool runGuarded (Callable&& callable)
{
    return callGuarded ([] (void* c) { (*static_cast<std::remove_reference_t<Callable>*> (c))(); }, (void*) &callable);
}

/** callGuarded, ended as a fault when fn runs longer than limitMs and goes on computing (or longer than limitMs and
    9 s more in all, when it waits or is given no processor time): a watchdog thread interrupts the calling thread
    with hangSignal, and the call jumps out as from a fault (what the interrupted code held stays held). The
    watchdog starts with the first prepareThread or reserveThreadStacks, which may make threads; before it runs, or
    when the process has more watched threads at once than it keeps track of, the call is only guarded. */
bool callGuardedWithin (int limitMs, void (*fn) (void*), void* context);

/** The signal the watchdog interrupts an overrunning call with, as lastFaultSignal gives it. */
int hangSignal() noexcept;

/** The instruction address of the last fault caught by any guarded call of the process; 0 before any. */
std::uintptr_t lastFaultAddress() noexcept;

/** The signal of the last caught fault; 0 before any. */
int lastFaultSignal() noexcept;

/** "module.so+0x1a2b" for an address inside a loaded module (offset from the module's base), else
    "0x1a2b (no module)"; "?" for 0.
*/
juce::String describeAddress (std::uintptr_t address);
} // namespace crashguard

} // namespace velmora::model
