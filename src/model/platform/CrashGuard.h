#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Keeps the process alive when code we call into (an outside plug-in) faults.

    One process-wide handler for SIGSEGV, SIGBUS, SIGILL and SIGFPE, installed once and chained to whatever
    handler was there before. A fault on a thread that is inside callGuarded jumps back out of that call,
    which then reports false; a fault anywhere else is handed to the previous handler (or the default
    action), so crashes outside a guarded call still end the process as they would without us.

    A guarded call costs no system call: the jump buffer is per thread and the signal mask is left alone
    (the handler runs with SA_NODEFER, so leaving it by a jump leaves the mask as it was). What the code
    was doing when it faulted is abandoned half-way: locks it held stay held and memory it owned leaks, so
    whatever faulted must never be called again.
*/
namespace crashguard
{
/** Installs the handler; safe to call from any thread, any number of times. */
void install();

/** Calls fn (context) on this thread behind the handler. False when it faulted; the fault is then recorded
    (lastFaultAddress, lastFaultSignal). Language exceptions pass through. Guarded calls may nest.
*/
bool callGuarded (void (*fn) (void*), void* context);

template <typename Callable>
bool runGuarded (Callable&& callable)
{
    return callGuarded ([] (void* c) { (*static_cast<std::remove_reference_t<Callable>*> (c))(); }, (void*) &callable);
}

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
