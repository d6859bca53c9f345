# shellcheck shell=bash
# Sourced by scripts/build.sh and scripts/check-libcxx.sh, from the
# repository root: how both reach the compiler cache, which worktrees and
# clones share.

# compiler_cache_settings STATSLOG: sets ccache_env to ccache's settings and
# launcher to the compiler launcher that carries them (CMake's
# CMAKE_CXX_COMPILER_LAUNCHER), both empty when ccache is not installed. The
# settings travel with the compiler command, so that a later `ninja -C <dir>`
# uses them too. Paths are hashed relative to the repository root. The
# sloppiness lets ccache cache files compiled with the precompiled header;
# the depend mode takes the headers from the compiler's dependency file
# instead of running the preprocessor again on a miss. Each result is also
# noted in STATSLOG (`CCACHE_STATSLOG=<that file> ccache --show-log-stats`).
compiler_cache_settings() {
  ccache_env=()
  launcher=
  command -v ccache >/dev/null || return 0
  # shellcheck disable=SC2054 # ccache's sloppiness is a list with commas
  ccache_env=(CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_STATSLOG="$1"
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime)
  # shellcheck disable=SC2034 # read by the scripts that source this file
  launcher="env;$(IFS=';'; echo "${ccache_env[*]}");ccache"
}

# fixed_generator_output: the files Qt's generators write are kept the same
# from one build to the next, so that the compiler cache serves them in a
# fresh clone too: qmlcachegen's C++ follows the hash seed (and where the
# system places its memory: scripts/build.sh switches address randomisation
# off where the system allows it), and rcc records each resource's
# modification time (the last commit's instead).
fixed_generator_output() {
  export QT_HASH_SEED=0
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || echo 0)
  export SOURCE_DATE_EPOCH
}
