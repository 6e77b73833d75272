# ccache with settings that let a fresh clone reuse the cache of another one, precompiled headers included (a
# fresh header is newer than the compile that uses it, and its macros are hashed with it). The cache lives in the
# clone (.cache/ccache, which git ignores and a removed build folder keeps) unless CCACHE_DIR names another: a build
# writes nothing into the user's home.
find_program(VELMORA_CCACHE ccache)

if(VELMORA_CCACHE)
    if(DEFINED ENV{CCACHE_DIR})
        set(velmora_ccache_dir "$ENV{CCACHE_DIR}")
    else()
        set(velmora_ccache_dir "${CMAKE_SOURCE_DIR}/.cache/ccache")
    endif()

    set(launcher env CCACHE_DIR=${velmora_ccache_dir} CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
                     CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${VELMORA_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
