// Force-included (-include) into every tst_*.cpp: the tests of one folder
// share one executable (see testmain.cpp), so a test file's main() - its own,
// or the one QTEST_MAIN, QTEST_GUILESS_MAIN or QTEST_APPLESS_MAIN writes -
// becomes a function of that file's own, registered under the file's name.
// Only macros here: the precompiled header included after this file stays
// usable.
//
//   int main(int argc, char *argv[]) { ... }
// becomes
//   const int tidoraTestEntryMarker = 0;   (takes the leading `int`)
//   static int tidoraTestEntry(int argc, char *argv[]);
//   static const int tidoraTestEntryRegistered = tidoraRegisterTest(__FILE__, tidoraTestEntry);
//   static int tidoraTestEntry(int argc, char *argv[]) { ... }
#pragma once

#define main(...)                                                                                  \
    const tidoraTestEntryMarker [[maybe_unused]] = 0;                                              \
    int tidoraRegisterTest(const char *file, int (*entry)(int, char **));                          \
    static int tidoraTestEntry(__VA_ARGS__);                                                       \
    static const int tidoraTestEntryRegistered [[maybe_unused]] =                                  \
        tidoraRegisterTest(__FILE__, tidoraTestEntry);                                             \
    static int tidoraTestEntry(__VA_ARGS__)
