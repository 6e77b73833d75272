#pragma once

/** Which sanitizer the test code was compiled with, 1 or 0. GCC says so with __SANITIZE_ADDRESS__ and
    __SANITIZE_THREAD__; clang (up to version 14) only as a feature.
*/
#if defined(__SANITIZE_ADDRESS__)
    #define VELMORA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer)
        #define VELMORA_ADDRESS_SANITIZER 1
    #endif
#endif

#if defined(__SANITIZE_THREAD__)
    #define VELMORA_THREAD_SANITIZER 1
#elif defined(__has_feature)
    #if __has_feature(thread_sanitizer)
        #define VELMORA_THREAD_SANITIZER 1
    #endif
#endif

#ifndef VELMORA_ADDRESS_SANITIZER
    #define VELMORA_ADDRESS_SANITIZER 0
#endif

#ifndef VELMORA_THREAD_SANITIZER
    #define VELMORA_THREAD_SANITIZER 0
#endif
