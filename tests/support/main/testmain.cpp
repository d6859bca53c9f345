// The main() of a folder's test executable (<folder>_tests): every tst_*.cpp
// of the folder is linked in and registers its own main under its file name
// (testentry.h). One run starts one test file's test object, in a process of
// its own:
//   <folder>_tests tst_name [QTest options and test functions...]
// or, through the symbolic link the build lays next to the executable,
//   <folder>_tst_name [QTest options and test functions...]
// The test sees the program name it would have as a program of its own
// (<folder>_tst_name: the application name, hence the QStandardPaths folders,
// follows it). The executable started with other arguments by a test (in
// TIDORA_TEST_FILE) runs that test's file again.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Entry = int (*)(int, char **);

// The test file a test process runs, for the processes it starts.
constexpr const char *testFileVariable = "TIDORA_TEST_FILE";

std::map<std::string, Entry> &registry()
{
    static std::map<std::string, Entry> tests;
    return tests;
}

std::string baseName(const char *path, const char *suffix)
{
    const char *slash = std::strrchr(path, '/');
    const std::string name = slash ? slash + 1 : path;
    const std::size_t length = std::strlen(suffix);
    if (name.size() >= length && name.compare(name.size() - length, length, suffix) == 0)
        return name.substr(0, name.size() - length);
    return name;
}

} // namespace

int tidoraRegisterTest(const char *file, Entry entry)
{
    const std::string name = baseName(file, ".cpp");
    if (!registry().emplace(name, entry).second) {
        std::fprintf(stderr, "two test files named %s in one test executable\n", name.c_str());
        std::abort();
    }
    return 0;
}

int main(int argc, char *argv[])
{
    const std::string program = argv[0] ? argv[0] : "";
    const std::size_t slash = program.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
    const std::string executable = program.substr(folder.size());
    const std::string prefix = baseName(executable.c_str(), "tests");

    // Runs a test file with these arguments, under the program name it
    // would have as a program of its own. A test that starts its own program
    // again (QCoreApplication::applicationFilePath(), the executable behind
    // the link) reaches the same file through the variable.
    const auto run = [&](const std::string &name, Entry entry, std::vector<char *> arguments) {
        ::setenv(testFileVariable, name.c_str(), 1);
        std::string programName = folder + prefix + name;
        arguments.insert(arguments.begin(), programName.data());
        const int count = int(arguments.size());
        arguments.push_back(nullptr);
        return entry(count, arguments.data());
    };

    // <prefix>_tst_name (the link) runs tst_name with the arguments as they are.
    for (const auto &[name, entry] : registry()) {
        if (executable.size() > name.size() && executable.compare(executable.size() - name.size(), name.size(), name) == 0
            && executable[executable.size() - name.size() - 1] == '_') {
            ::setenv(testFileVariable, name.c_str(), 1);
            return entry(argc, argv);
        }
    }

    // <prefix>_tests tst_name ...: tst_name takes the place of the program name.
    if (argc >= 2) {
        const auto found = registry().find(argv[1]);
        if (found != registry().end())
            return run(found->first, found->second, std::vector<char *>(argv + 2, argv + argc));
    }

    // <prefix>_tests ... started again by a test file: that file.
    if (const char *inherited = std::getenv(testFileVariable)) {
        const auto found = registry().find(inherited);
        if (found != registry().end())
            return run(found->first, found->second, std::vector<char *>(argv + 1, argv + argc));
    }

    std::fprintf(stderr, "usage: %s TEST [QTest options and test functions...]\ntests:\n", program.c_str());
    for (const auto &test : registry())
        std::fprintf(stderr, "  %s\n", test.first.c_str());
    return 2;
}
