// Every test file is linked into one executable per build tree: one link of
// the core instead of one per file. ctest still runs each file's tests in a
// process of their own (`--file=counter_load_test.cpp`), as when each file was
// its own executable, so no file's tests see state another file's tests left.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kFileFlag = "--file=";

// gtest's wildcards: '*' any run of characters, '?' one character.
bool matchesPattern(const char* pattern, const char* end, const char* name)
{
    if (pattern == end)
        return *name == '\0';
    if (*pattern == '*')
        return matchesPattern(pattern + 1, end, name) || (*name != '\0' && matchesPattern(pattern, end, name + 1));
    if (*name == '\0')
        return false;
    return (*pattern == '?' || *pattern == *name) && matchesPattern(pattern + 1, end, name + 1);
}

bool matchesAny(std::string_view patterns, const std::string& name)
{
    while (true) {
        const std::size_t colon = patterns.find(':');
        const std::string_view one = patterns.substr(0, colon);
        if (matchesPattern(one.data(), one.data() + one.size(), name.c_str()))
            return true;
        if (colon == std::string_view::npos)
            return false;
        patterns.remove_prefix(colon + 1);
    }
}

// gtest's filter: positive patterns, then after '-' the negative ones.
bool matchesFilter(const std::string& filter, const std::string& name)
{
    const std::size_t dash = filter.find('-');
    std::string_view positive = std::string_view(filter).substr(0, dash);
    if (positive.empty())
        positive = "*";
    if (!matchesAny(positive, name))
        return false;
    return dash == std::string::npos || !matchesAny(std::string_view(filter).substr(dash + 1), name);
}

bool fromFile(const char* path, std::string_view file)
{
    const std::string_view p(path);
    return p.size() >= file.size() && p.substr(p.size() - file.size()) == file
        && (p.size() == file.size() || p[p.size() - file.size() - 1] == '/');
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    std::string file;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).substr(0, kFileFlag.size()) == kFileFlag)
            file = argv[i] + kFileFlag.size();
    if (file.empty())
        return RUN_ALL_TESTS();

    // The file's tests that the filter given (if any) also selects.
    const std::string given = GTEST_FLAG_GET(filter);
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    std::string selected;
    int ofFile = 0;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestInfo& info = *suite.GetTestInfo(t);
            if (!fromFile(info.file(), file))
                continue;
            ++ofFile;
            const std::string name = std::string(info.test_suite_name()) + "." + info.name();
            if (matchesFilter(given, name))
                selected += (selected.empty() ? "" : ":") + name;
        }
    }
    // A file that lost its tests (renamed, or left out of the executable)
    // must not pass as a file whose tests all passed.
    if (ofFile == 0) {
        std::fprintf(stderr, "no tests from %s in this executable\n", file.c_str());
        return 1;
    }
    // An empty filter selects every test: a filter that names none instead.
    GTEST_FLAG_SET(filter, selected.empty() ? std::string("-*") : selected);
    return RUN_ALL_TESTS();
}
