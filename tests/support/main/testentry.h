// Force-included (-include) into every tst_*.cpp: the tests of one folder
// share one executable (see testmain.cpp), so a test file's main() - its own,
// or the one QTEST_MAIN, QTEST_GUILESS_MAIN or QTEST_APPLESS_MAIN writes -
// becomes a function of that file's own, registered under the file's name.
// The test files of a folder are compiled in batches (one compiler run
// includes several of them), so every name the macro makes carries a number
// of its own (__COUNTER__). Only macros here.
//
//   int main(int argc, char *argv[]) { ... }
// becomes
//   const int tidoraTestEntryMarkerN = 0;   (takes the leading `int`)
//   static int tidoraTestEntryN(int argc, char *argv[]);
//   static const int tidoraTestEntryRegisteredN = tidoraRegisterTest(__FILE__, tidoraTestEntryN);
//   static int tidoraTestEntryN(int argc, char *argv[]) { ... }
#pragma once

#define TIDORA_TEST_JOIN2(a, b) a##b
#define TIDORA_TEST_JOIN(a, b) TIDORA_TEST_JOIN2(a, b)

#define TIDORA_TEST_ENTRY(n, ...)                                                                  \
    const TIDORA_TEST_JOIN(tidoraTestEntryMarker, n) [[maybe_unused]] = 0;                         \
    int tidoraRegisterTest(const char *file, int (*entry)(int, char **));                          \
    static int TIDORA_TEST_JOIN(tidoraTestEntry, n)(__VA_ARGS__);                                  \
    static const int TIDORA_TEST_JOIN(tidoraTestEntryRegistered, n) [[maybe_unused]] =             \
        tidoraRegisterTest(__FILE__, TIDORA_TEST_JOIN(tidoraTestEntry, n));                        \
    static int TIDORA_TEST_JOIN(tidoraTestEntry, n)(__VA_ARGS__)

#define main(...) TIDORA_TEST_ENTRY(__COUNTER__, __VA_ARGS__)
