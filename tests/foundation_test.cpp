#include "platform/foundation/Date.h"
#include "platform/foundation/DefaultsStorage.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/Function.h"
#include "platform/foundation/JsonText.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Uuid.h"
#include "support/TempDocuments.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sys/stat.h>

using foundation::UserDefaults;

namespace {

bool isDirectory(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

// Log

struct FormatCase {
    const char* format;
    std::vector<foundation::FormatArg> args;
    const char* expected;
};

std::string format(const FormatCase& c)
{
    switch (c.args.size()) {
    case 0: return foundation::stringWithFormat(c.format);
    case 1: return foundation::stringWithFormat(c.format, { c.args[0] });
    case 2: return foundation::stringWithFormat(c.format, { c.args[0], c.args[1] });
    case 3: return foundation::stringWithFormat(c.format, { c.args[0], c.args[1], c.args[2] });
    default: return foundation::stringWithFormat(c.format, { c.args[0], c.args[1], c.args[2], c.args[3] });
    }
}

TEST(Log, FormatsFillArgumentsWithoutRereadingThem)
{
    const FormatCase cases[] = {
        { "gened. %@", { "0A1B2C3D-0000-4000-8000-000000000000" }, "gened. 0A1B2C3D-0000-4000-8000-000000000000" },
        { "loaded. %@ %d %d %d", { "G", 1, -2, 3 }, "loaded. G 1 -2 3" },
        { "%@ %d %d %d", { "玩家甲", 0, 2, 3 }, "玩家甲 0 2 3" },
        { "dropped %@", { "score" }, "dropped score" },
        // Names are outside input: their own directives stay literal.
        { "%@ %d", { "name%d%@%%", 7 }, "name%d%@%% 7" },
        { "%@", { std::string("100%") }, "100%" },
        { "%d%%", { 50 }, "50%" },
        { "%ld", { 1234567890123LL }, "1234567890123" },
        { "%@", { 42 }, "42" },
        // Too few arguments: a placeholder, never a read past the end.
        { "%@ and %d", {}, "(null) and 0" },
        { "%@ %@", { "only" }, "only (null)" },
        { "50% off %", {}, "50% off %" },
        { "%q", {}, "%q" },
        { "Could not open db.", {}, "Could not open db." },
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(format(c), c.expected) << "format: " << c.format;
}

TEST(Log, SinkReceivesEachLineAndStderrReturnsAfterCapture)
{
    {
        LogCapture capture;
        foundation::log("Warning: I could not find the column named '%@'.", { "fan" });
        foundation::log("%@", { "%d" });
        EXPECT_EQ(capture.lines(), (std::vector<std::string> { "Warning: I could not find the column named 'fan'.", "%d" }));
        EXPECT_TRUE(capture.contains("%d"));
        EXPECT_FALSE(capture.contains("Warning"));
        capture.clear();
        EXPECT_TRUE(capture.lines().empty());
    }
    testing::internal::CaptureStderr();
    foundation::log("after %d", { 1 });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "after 1\n");
}

// Documents directory

TEST(DocumentsDirectory, OverrideThenEnvironmentThenHome)
{
    foundation::setDocumentsDirectory("/tmp/elsewhere");
    EXPECT_EQ(foundation::documentsDirectory(), "/tmp/elsewhere");
    foundation::setDocumentsDirectory("");
    {
        ScopedEnvironment documents("TILEWISE_DOCUMENTS", "/tmp/from-env");
        EXPECT_EQ(foundation::documentsDirectory(), "/tmp/from-env");
    }
    ScopedEnvironment documents("TILEWISE_DOCUMENTS", nullptr);
    ScopedEnvironment home("HOME", "/home/player");
    EXPECT_EQ(foundation::documentsDirectory(), "/home/player/.local/share/tilewise");
}

TEST(DocumentsDirectory, EnsureCreatesParentsAndRefusesImpossiblePaths)
{
    TempDocuments docs;
    std::string nested = docs.file("a/b/c");
    EXPECT_TRUE(foundation::ensureDirectory(nested));
    EXPECT_TRUE(isDirectory(nested));
    EXPECT_TRUE(foundation::ensureDirectory(nested)) << "an existing directory is fine";
    EXPECT_TRUE(foundation::ensureDirectory(docs.file("d//e/")));
    EXPECT_TRUE(isDirectory(docs.file("d/e")));

    writeFile(docs.file("plain"), "x");
    EXPECT_FALSE(foundation::ensureDirectory(docs.file("plain")));
    EXPECT_FALSE(foundation::ensureDirectory(docs.file("plain/sub/dir")));
    EXPECT_FALSE(foundation::ensureDirectory(""));
    EXPECT_EQ(readFile(docs.file("plain")), "x");
}

TEST(DocumentsDirectory, PathByAppendingComponent)
{
    EXPECT_EQ(foundation::pathByAppendingComponent("/docs", "mahjong.db"), "/docs/mahjong.db");
    EXPECT_EQ(foundation::pathByAppendingComponent("/docs/", "mahjong.db"), "/docs/mahjong.db");
    EXPECT_EQ(foundation::pathByAppendingComponent("", "mahjong.db"), "mahjong.db");
}

TEST(TempDocuments, GivesAFreshDirectoryAndCleansUp)
{
    std::string path;
    {
        TempDocuments docs;
        path = docs.path();
        EXPECT_TRUE(isDirectory(path));
        EXPECT_EQ(foundation::documentsDirectory(), path);
        EXPECT_STREQ(std::getenv("TILEWISE_DOCUMENTS"), path.c_str());
        writeFile(docs.file("mahjong.db"), "bytes");
        TempDocuments other;
        EXPECT_NE(other.path(), path);
    }
    EXPECT_FALSE(exists(path));
}

// User defaults

TEST(UserDefaults, AbsentKeysReadAsNothingAndWriteNothing)
{
    TempDocuments docs;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults.stringForKey("name0"), std::nullopt);
    EXPECT_FALSE(defaults.boolForKey("isDivideChiMoScoreBy2"));
    EXPECT_EQ(defaults.integerForKey("score0"), 0);
    EXPECT_FALSE(defaults.hasValue("name0"));
    EXPECT_FALSE(defaults.objectForKey("name0").has_value());
    EXPECT_FALSE(exists(docs.file("preferences.json")));
}

TEST(UserDefaults, SynchronizedValuesSurviveARelaunch)
{
    TempDocuments docs;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setString("name0", "阿%d明");
    defaults.setString("name1", "");
    defaults.setObject("name2", "玩家丙");
    defaults.setBool("isDivideChiMoScoreBy2", true);
    defaults.setInteger("score0", -1200);
    defaults.setObject("score1", 9000000000LL);
    defaults.setString("gone", "x");
    defaults.removeObjectForKey("gone");
    ASSERT_TRUE(defaults.synchronize());

    UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(&UserDefaults::standardUserDefaults(), &defaults) << "references stay valid across a relaunch";
    EXPECT_EQ(defaults.stringForKey("name0"), "阿%d明");
    EXPECT_EQ(defaults.stringForKey("name1"), "") << "an empty name is a value";
    EXPECT_EQ(defaults.stringForKey("name2"), "玩家丙");
    EXPECT_TRUE(defaults.boolForKey("isDivideChiMoScoreBy2"));
    EXPECT_EQ(defaults.integerForKey("score0"), -1200);
    EXPECT_EQ(defaults.integerForKey("score1"), 9000000000LL);
    EXPECT_FALSE(defaults.hasValue("gone"));
    EXPECT_TRUE(defaults.objectForKey("isDivideChiMoScoreBy2")->isBool());
}

TEST(UserDefaults, ChangesWithoutSynchronizeAreLostAtRelaunch)
{
    TempDocuments docs;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setString("name0", "kept");
    ASSERT_TRUE(defaults.synchronize());
    defaults.setString("name0", "unsaved");
    defaults.removeObjectForKey("name0");
    UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(defaults.stringForKey("name0"), "kept");

    defaults.removeObjectForKey("name0");
    ASSERT_TRUE(defaults.synchronize());
    UserDefaults::resetStandardUserDefaults();
    EXPECT_FALSE(defaults.hasValue("name0"));
}

TEST(UserDefaults, ReadsConvertBetweenKinds)
{
    TempDocuments docs;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    struct Case {
        UserDefaults::Value stored;
        bool asBool;
        long long asInteger;
        const char* asText;
    };
    const Case cases[] = {
        { true, true, 1, "1" },
        { false, false, 0, "0" },
        { 2, true, 2, "2" },
        { 0, false, 0, "0" },
        { -5, true, -5, "-5" },
        { "12", true, 12, "12" },
        { "YES", true, 0, "YES" },
        { "0", false, 0, "0" },
        { "", false, 0, "" },
    };
    for (const Case& c : cases) {
        defaults.setObject("key", c.stored);
        EXPECT_EQ(defaults.boolForKey("key"), c.asBool) << c.asText;
        EXPECT_EQ(defaults.integerForKey("key"), c.asInteger) << c.asText;
        EXPECT_EQ(defaults.stringForKey("key"), c.asText);
    }
}

TEST(UserDefaults, UnreadableFilesReadAsEmptyAndAreReplacedBySynchronize)
{
    const std::string contents[] = {
        "",
        "{not json",
        "[1, 2, 3]",
        "\"name0\"",
        std::string("\x00\xff\xfe{", 4),
        "{\"name0\": \"\xff\xfe\"}",
    };
    for (const std::string& content : contents) {
        TempDocuments docs;
        writeFile(docs.file("preferences.json"), content);
        UserDefaults& defaults = UserDefaults::standardUserDefaults();
        EXPECT_FALSE(defaults.hasValue("name0")) << content;
        defaults.setString("name0", "fresh");
        EXPECT_TRUE(defaults.synchronize());
        UserDefaults::resetStandardUserDefaults();
        EXPECT_EQ(defaults.stringForKey("name0"), "fresh");
    }
}

TEST(UserDefaults, MembersOfUnknownTypesAreLeftOut)
{
    TempDocuments docs;
    writeFile(docs.file("preferences.json"),
        R"({"name0": "A", "isDivideChiMoScoreBy2": true, "score0": 12, "score1": 3.0,
            "list": [1], "none": null, "object": {"a": 1}, "huge": 1e300, "unsigned": 18446744073709551615})");
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults.stringForKey("name0"), "A");
    EXPECT_TRUE(defaults.boolForKey("isDivideChiMoScoreBy2"));
    EXPECT_EQ(defaults.integerForKey("score0"), 12);
    EXPECT_EQ(defaults.integerForKey("score1"), 3);
    for (const char* key : { "list", "none", "object", "huge", "unsigned" })
        EXPECT_FALSE(defaults.hasValue(key)) << key;
}

TEST(UserDefaults, SynchronizeReportsFailureAndKeepsTheLastGoodFile)
{
    TempDocuments docs;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setString("name0", "saved");
    ASSERT_TRUE(defaults.synchronize());
    std::string good = readFile(docs.file("preferences.json"));

    // The temporary file cannot be made, so nothing may replace the good one.
    ASSERT_TRUE(foundation::ensureDirectory(docs.file("preferences.json.tmp")));
    defaults.setString("name0", "lost");
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(readFile(docs.file("preferences.json")), good);

    writeFile(docs.file("blocker"), "x");
    foundation::setDocumentsDirectory(docs.file("blocker/documents"));
    EXPECT_FALSE(defaults.synchronize()) << "a documents directory through a regular file";
}

// Notifications

// Each Function owns its own copy of the target: a copy counts apart from its
// source, a move empties the source, and the last owner releases what the
// target captured.
TEST(Function, OwnsItsTargetThroughCopiesMovesAndAssignments)
{
    auto captured = std::make_shared<int>(0);
    using Counter = foundation::Function<int(int)>;
    {
        Counter first = [captured, calls = 0](int step) mutable { return calls += step; };
        EXPECT_EQ(captured.use_count(), 2);
        EXPECT_EQ(first(1), 1);
        Counter copy = first;
        EXPECT_EQ(captured.use_count(), 3);
        EXPECT_EQ(copy(10), 11);
        EXPECT_EQ(first(1), 2);

        Counter moved = std::move(first);
        EXPECT_FALSE(first);
        EXPECT_TRUE(first == nullptr);
        EXPECT_EQ(moved(1), 3);
        EXPECT_EQ(captured.use_count(), 3);

        copy = moved;
        EXPECT_EQ(captured.use_count(), 3);
        EXPECT_EQ(copy(1), 4);
        copy = nullptr;
        EXPECT_FALSE(copy);
        EXPECT_EQ(captured.use_count(), 2);
        moved = [](int step) { return -step; };
        EXPECT_EQ(moved(5), -5);
        EXPECT_EQ(captured.use_count(), 1);
        moved = Counter([captured](int step) { return step; });
        EXPECT_EQ(captured.use_count(), 2);
    }
    EXPECT_EQ(captured.use_count(), 1);

    // Arguments pass as declared: a reference reaches the caller's object.
    foundation::Function<void(std::string&)> append = [](std::string& text) { text += "!"; };
    std::string text = "hi";
    append(text);
    EXPECT_EQ(text, "hi!");

    foundation::Function<void()> empty;
    EXPECT_DEATH(empty(), "");
}

int doubled(int value)
{
    return 2 * value;
}

// Made from something that holds no function (a null pointer, an empty
// std::function), a Function is empty, so a caller that checks it before
// calling skips it instead of ending the program.
TEST(Function, MadeFromANullPointerOrAnEmptyStdFunctionIsEmpty)
{
    using Doubler = foundation::Function<int(int)>;
    int (*const nullPointer)(int) = nullptr;
    struct Case {
        const char* name;
        Doubler function;
        bool holdsOne;
    };
    const Case cases[] = {
        {"a null function pointer", Doubler(nullPointer), false},
        {"an empty std::function", Doubler(std::function<int(int)>()), false},
        {"a function pointer", Doubler(&doubled), true},
        {"a std::function holding one", Doubler(std::function<int(int)>(&doubled)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<bool>(c.function), c.holdsOne);
        EXPECT_EQ(c.function == nullptr, !c.holdsOne);
        Doubler copy = c.function;
        EXPECT_EQ(static_cast<bool>(copy), c.holdsOne);
        if (c.holdsOne)
            EXPECT_EQ(c.function(21), 42);
    }
}

TEST(NotificationCenter, DeliversAtOnceInRegistrationOrderToMatchingNames)
{
    foundation::NotificationCenter center;
    std::vector<std::string> calls;
    int first = 0, second = 0;
    center.addObserver(&first, "SettingDone", [&] { calls.push_back("first"); });
    center.addObserver(&second, "Other", [&] { calls.push_back("other"); });
    center.addObserver(&second, "SettingDone", [&] { calls.push_back("second"); });
    center.postNotificationName("SettingDone");
    EXPECT_EQ(calls, (std::vector<std::string> { "first", "second" }));
    EXPECT_TRUE(center.isObserving(&first, "SettingDone"));
    EXPECT_FALSE(center.isObserving(&first, "Other"));
    center.postNotificationName("Nobody");
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(&foundation::NotificationCenter::defaultCenter(), &foundation::NotificationCenter::defaultCenter());
}

TEST(NotificationCenter, RemovalByNameOrWhole)
{
    foundation::NotificationCenter center;
    int observer = 0, calls = 0;
    center.addObserver(&observer, "A", [&] { ++calls; });
    center.addObserver(&observer, "B", [&] { ++calls; });
    center.removeObserver(&observer, "A");
    EXPECT_FALSE(center.isObserving(&observer, "A"));
    EXPECT_TRUE(center.isObserving(&observer, "B"));
    center.postNotificationName("A");
    EXPECT_EQ(calls, 0);
    center.removeObserver(&observer);
    center.postNotificationName("B");
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(center.isObserving(&observer, "B"));
}

TEST(NotificationCenter, HandlersMayRemoveAddAndPostDuringAPost)
{
    foundation::NotificationCenter center;
    int self = 0, later = 0, added = 0;
    std::vector<std::string> calls;
    center.addObserver(&self, "SettingDone", [&] {
        calls.push_back("self");
        center.removeObserver(&self);
        center.removeObserver(&later, "SettingDone");
        center.addObserver(&added, "SettingDone", [&] { calls.push_back("added"); });
        center.postNotificationName("Inner");
    });
    center.addObserver(&later, "SettingDone", [&] { calls.push_back("later"); });
    center.addObserver(&later, "Inner", [&] { calls.push_back("inner"); });
    center.postNotificationName("SettingDone");
    EXPECT_EQ(calls, (std::vector<std::string> { "self", "inner" }));
    calls.clear();
    center.postNotificationName("SettingDone");
    EXPECT_EQ(calls, (std::vector<std::string> { "added" }));
}

// Dates

class LocalTime : public testing::Test {
protected:
    void TearDown() override
    {
        if (m_tz)
            foundation::setTimeZoneForTesting(m_tz->c_str());
        else
            foundation::setTimeZoneForTesting(nullptr);
    }

private:
    std::optional<std::string> m_tz = std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

TEST_F(LocalTime, FormatsInTheGivenZone)
{
    // 2024-03-01 00:00:00 UTC and 2024-07-01 00:00:00 UTC.
    const double march = 1709251200;
    const double july = 1719792000;
    struct Case {
        const char* tz;
        double seconds;
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        { "Asia/Hong_Kong", march + 5 * 3600 + 5 * 60 + 9, "hh:mm:ss", "01:05:09" },
        { "Asia/Hong_Kong", march + 5 * 3600 + 5 * 60 + 9, "HH:mm:ss", "13:05:09" },
        { "Asia/Hong_Kong", march - 8 * 3600 + 30 * 60, "hh:mm:ss", "12:30:00" },
        { "Asia/Hong_Kong", march + 4 * 3600, "hh:mm:ss", "12:00:00" },
        { "Asia/Hong_Kong", march + 5 * 3600 + 5 * 60 + 9.999, "hh:mm:ss", "01:05:09" },
        { "Asia/Hong_Kong", march, "yyyy-MM-dd HH 'h' mm", "2024-03-01 08 h 00" },
        { "America/New_York", march + 5 * 3600 + 5 * 60 + 9, "hh:mm:ss", "12:05:09" },
        { "America/New_York", july + 12 * 3600, "HH:mm:ss", "08:00:00" },
        { "UTC", march + 5 * 3600 + 5 * 60 + 9, "hh:mm:ss", "05:05:09" },
        { "UTC", -0.5, "yyyy-MM-dd HH:mm:ss", "1969-12-31 23:59:59" },
        // POSIX zone texts need no zone database.
        { "HKT-8", march + 23 * 3600 + 59 * 60, "hh:mm:ss", "07:59:00" },
        { "EST5EDT,M3.2.0,M11.1.0", july, "hh:mm:ss", "08:00:00" },
    };
    for (const Case& c : cases) {
        std::string zoneFile = std::string("/usr/share/zoneinfo/") + c.tz;
        if (std::string(c.tz).find('/') != std::string::npos && !exists(zoneFile))
            continue;
        foundation::setTimeZoneForTesting(c.tz);
        EXPECT_EQ(foundation::formatLocalTime(c.seconds, c.pattern), c.expected) << c.tz << " " << c.pattern;
    }
}

TEST(Date, NowIsUnixSecondsWithFraction)
{
    double before = static_cast<double>(std::time(nullptr));
    double now = foundation::dateNow();
    EXPECT_GE(now, before);
    EXPECT_LT(now, before + 2);
}

// UUID and random numbers

TEST(Uuid, UpperCaseVersionFourAndDistinct)
{
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string uuid = foundation::makeUuidString();
        EXPECT_EQ(uuid.size(), 36u);
        EXPECT_TRUE(std::regex_match(uuid, form)) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Random, SameSeedSameSequenceForBothGenerators)
{
    auto draw = [](unsigned seed) {
        foundation::seedRandom(seed);
        std::vector<long> values;
        for (int i = 0; i < 5; ++i)
            values.push_back(foundation::randomValue());
        values.push_back(std::rand());
        return values;
    };
    std::vector<long> first = draw(1234);
    EXPECT_EQ(draw(1234), first);
    EXPECT_NE(draw(4321), first);
    for (long value : first)
        EXPECT_GE(value, 0);
}

// The page hands the stored preferences over as typed records; lengths count
// UTF-8 bytes, so keys may hold ':' and text may be Chinese.
TEST(DefaultsStorage, RecordsFromThePageReadAsTypedValues)
{
    using foundation::DefaultsStorage;
    using foundation::DefaultsValue;
    using foundation::DefaultsValues;
    struct Case {
        const char* what;
        std::string records;
        DefaultsValues expected;
    };
    const Case cases[] = {
        {"nothing stored", "", {}},
        {"text, flags and integers",
         "s5:name06:玩家b6:halved1:1b4:kept1:0i6:score05:-1200i3:big19:9223372036854775807",
         {{"name0", DefaultsValue("玩家")}, {"halved", DefaultsValue(true)}, {"kept", DefaultsValue(false)},
          {"score0", DefaultsValue(-1200)}, {"big", DefaultsValue(9223372036854775807LL)}}},
        {"a key with a colon, empty text", "s3:a:b1:xs1:k0:", {{"a:b", DefaultsValue("x")}, {"k", DefaultsValue("")}}},
        {"a key given twice keeps the last", "i1:k1:1i1:k1:2", {{"k", DefaultsValue(2)}}},
        {"reading stops at an unknown kind", "s1:a1:xj1:b1:1s1:c1:y", {{"a", DefaultsValue("x")}}},
        {"a flag that is neither 0 nor 1", "b1:k1:2", {}},
        {"an integer with trailing text", "s1:a1:xi1:k2:1x", {{"a", DefaultsValue("x")}}},
        {"an integer past 64 bits", "i1:k20:99999999999999999999", {}},
        {"a length past the end", "s1:k9:abc", {}},
        {"a length without its colon", "s1k1:x", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DefaultsStorage::decodeRecords(c.records), c.expected);
    }
}

// What the page's batches and the preferences are written with: members and
// items separated once, text escaped, bytes that are not UTF-8 shown as
// U+FFFD (one for each bad sequence, the byte that broke it read anew), and
// numbers in digits that read back as the same number.
TEST(JsonText, WritesValidJsonForAnyTextAndNumber)
{
    using foundation::JsonText;
    struct Case {
        const char* what;
        std::string text;
        const char* quoted;
    };
    const Case texts[] = {
        {"plain and Chinese", "a 玩家", "\"a 玩家\""},
        {"quotes, backslash, short escapes", "\"\\\b\f\n\r\t", R"("\"\\\b\f\n\r\t")"},
        {"runs of plain text between escapes", "ab\"cd\\e 玩f\nz", R"("ab\"cd\\e 玩f\nz")"},
        {"other control bytes", std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\""},
        {"a NUL byte", std::string("a\0b", 3), "\"a\\u0000b\""},
        {"a byte that starts nothing", "a\xff" "b", "\"a\xEF\xBF\xBD" "b\""},
        {"a lone continuation byte", "\x80", "\"\xEF\xBF\xBD\""},
        {"a sequence broken by ASCII", "\xE2\x28\xA1", "\"\xEF\xBF\xBD(\xEF\xBF\xBD\""},
        {"a sequence cut short at the end", "ok\xE2\x82", "\"ok\xEF\xBF\xBD\""},
        {"an overlong form", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"an overlong three-byte form", "\xE0\x80\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"a surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"the last code point", "\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},
    };
    for (const Case& c : texts) {
        SCOPED_TRACE(c.what);
        JsonText out;
        out.value(c.text);
        EXPECT_EQ(out.text(), c.quoted);
    }

    struct Number {
        double value;
        const char* text;
    };
    const Number numbers[] = {
        {0, "0"}, {-0.0, "-0"}, {1.5, "1.5"}, {-320, "-320"}, {0.1, "0.10000000000000001"},
        {12.25, "12.25"}, {-0.75, "-0.75"}, {-0.25, "-0.25"}, {844.5, "844.5"}, {0.125, "0.125"},
        {999999999999999.75, "999999999999999.75"}, {-999999999999999, "-999999999999999"},
        {1e15, "1000000000000000"}, {1e17, "1e+17"}, {-2.5e-7, "-2.4999999999999999e-07"},
        {1e21, "1e+21"}, {std::numeric_limits<double>::infinity(), "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    for (const Number& n : numbers) {
        SCOPED_TRACE(n.text);
        JsonText out;
        out.value(n.value);
        EXPECT_EQ(out.text(), n.text);
    }

    JsonText nested;
    nested.beginObject().key("id").value(std::uint64_t{18446744073709551615ULL}).key("k").value("view");
    nested.key("kids").beginArray().value(1).value(-2).beginArray().endArray().beginObject().endObject().endArray();
    nested.key("on").value(true).key("bg").null().key("raw").raw(R"({"a":1})").endObject();
    EXPECT_EQ(nested.text(), R"({"id":18446744073709551615,"k":"view","kids":[1,-2,[],{}],"on":true,"bg":null,"raw":{"a":1}})");
}

// The preferences file: one member a line in key order, as it always was.
TEST(DefaultsStorage, EncodesOneMemberALine)
{
    using foundation::DefaultsStorage;
    using foundation::DefaultsValue;
    EXPECT_EQ(DefaultsStorage::encode({}), "{}");
    EXPECT_EQ(DefaultsStorage::encode({{"score0", DefaultsValue(-1200)}, {"name0", DefaultsValue("玩\"家")},
                                       {"halved", DefaultsValue(true)}, {"bad", DefaultsValue("\xff")}}),
              "{\n  \"bad\": \"\xEF\xBF\xBD\",\n  \"halved\": true,\n  \"name0\": \"玩\\\"家\",\n  \"score0\": -1200\n}");
}
