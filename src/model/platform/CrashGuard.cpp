#include "model/platform/CrashGuard.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <dlfcn.h>
#include <mutex>
#include <ucontext.h>

#if defined(__x86_64__) || defined(__i386__)
    #include <xmmintrin.h>
#endif

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
constexpr int guardedSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE };
constexpr int numGuardedSignals = (int) (sizeof (guardedSignals) / sizeof (guardedSignals[0]));

struct sigaction previousActions[numGuardedSignals];

thread_local sigjmp_buf* currentJump = nullptr;

std::atomic<std::uintptr_t> faultAddress { 0 };
std::atomic<int> faultSignal { 0 };

std::uintptr_t instructionAddress (siginfo_t* info, void* context) noexcept
{
    juce::ignoreUnused (info, context);

#if defined(__x86_64__)
    if (context != nullptr)
        return (std::uintptr_t) static_cast<ucontext_t*> (context)->uc_mcontext.gregs[REG_RIP];
#elif defined(__aarch64__)
    if (context != nullptr)
        return (std::uintptr_t) static_cast<ucontext_t*> (context)->uc_mcontext.pc;
#endif

    return info != nullptr ? (std::uintptr_t) info->si_addr : 0;
}

int indexOfSignal (int sig) noexcept
{
    for (int i = 0; i < numGuardedSignals; ++i)
        if (guardedSignals[i] == sig)
            return i;

    return -1;
}

void handleFault (int sig, siginfo_t* info, void* context)
{
    if (auto* jump = currentJump)
    {
        faultAddress.store (instructionAddress (info, context), std::memory_order_relaxed);
        faultSignal.store (sig, std::memory_order_relaxed);
        siglongjmp (*jump, 1);
    }

    // Not ours: behave as if we had never been installed.
    const auto index = indexOfSignal (sig);
    const auto& previous = previousActions[index < 0 ? 0 : index];

    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr)
    {
        previous.sa_sigaction (sig, info, context);
        return;
    }

    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler != nullptr)
    {
        previous.sa_handler (sig);
        return;
    }

    // The default action: returning re-runs the faulting instruction, which now ends the process.
    signal (sig, SIG_DFL);

    if (info == nullptr || info->si_code <= 0)
        raise (sig);
}
} // namespace

void crashguard::install()
{
    static std::once_flag once;

    std::call_once (once,
                    []
                    {
                        struct sigaction action
                        {
                        };
                        action.sa_sigaction = handleFault;
                        action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
                        sigemptyset (&action.sa_mask);

                        for (int i = 0; i < numGuardedSignals; ++i)
                            sigaction (guardedSignals[i], &action, &previousActions[i]);
                    });
}

bool crashguard::callGuarded (void (*fn) (void*), void* context)
{
    sigjmp_buf jump;
    sigjmp_buf* const outer = currentJump;

#if defined(__x86_64__) || defined(__i386__)
    const unsigned int floatControl = _mm_getcsr();
#endif

    // savemask 0: no system call; the handler leaves the mask untouched (SA_NODEFER).
    if (sigsetjmp (jump, 0) != 0)
    {
        currentJump = outer;
#if defined(__x86_64__) || defined(__i386__)
        _mm_setcsr (floatControl);
#endif
        return false;
    }

    currentJump = &jump;

    try
    {
        fn (context);
    }
    catch (...)
    {
        currentJump = outer;
        throw;
    }

    currentJump = outer;
    return true;
}

std::uintptr_t crashguard::lastFaultAddress() noexcept { return faultAddress.load (std::memory_order_relaxed); }

int crashguard::lastFaultSignal() noexcept { return faultSignal.load (std::memory_order_relaxed); }

juce::String crashguard::describeAddress (std::uintptr_t address)
{
    if (address == 0)
        return "?";

    Dl_info info {};

    if (dladdr (reinterpret_cast<void*> (address), &info) != 0 && info.dli_fname != nullptr
        && info.dli_fbase != nullptr)
    {
        const auto offset = (juce::uint64) (address - (std::uintptr_t) info.dli_fbase);
        return juce::File (juce::String (info.dli_fname)).getFileName() + "+0x"
               + juce::String::toHexString ((juce::int64) offset);
    }

    return "0x" + juce::String::toHexString ((juce::int64) address) + " (no module)";
}

} // namespace velmora::model
