# ccache with settings that let a fresh clone reuse the cache of another one, precompiled headers included (a
# fresh header is newer than the compile that uses it, and its macros are hashed with it).
find_program(VELMORA_CCACHE ccache)

if(VELMORA_CCACHE)
    set(launcher env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
                     CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${VELMORA_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
