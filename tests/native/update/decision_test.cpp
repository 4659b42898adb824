// The update decision and the offer record: when an update is due, which answers fail the
// check, and how each key of the service's answer is read.
#include <gtest/gtest.h>

#include <functional>

#include "../support/test_support.hpp"
#include "update/decision.hpp"

namespace decision_test {

using quillmark_lib::update::needs_update;
using quillmark_lib::update::UpdateInfo;

namespace {

// Text that does not parse marks the test as failed and yields a default value, so the caller can
// carry on without reading an empty result.
common::json::Value answer(const std::string& text) {
    auto v = common::json::parse(text);
    EXPECT_TRUE(v) << text;
    return v ? *v : common::json::Value();
}

}  // namespace

TEST(Decision, DueWhenNewerOrBelowTheMinimum) {
    // All cases run against 1.0.62. An update is due when the offered version is higher, or when
    // the minimum is higher than the running one: version 1.0.61 with minimum 1.0.63 is due,
    // although it is older. A minimum equal to 1.0.62 is not enough, and a blank or non-text one
    // counts as absent. Pre-releases sort before their release, so 1.0.63-rc.1 is due and
    // 1.0.62-rc.1 is not.
    struct Case {
        const char* answer;
        const char* due_version;  // nullptr: not due
    } cases[] = {
        {R"({"version":"1.0.62"})", nullptr},
        {R"({"version":"1.0.63"})", "1.0.63"},
        {R"({"version":"  1.0.63 "})", "  1.0.63 "},
        {R"({"version":"1.0.61"})", nullptr},
        {R"({"version":"1.0.62","minRequiredVersion":"1.0.70"})", "1.0.62"},
        {R"({"version":"1.0.61","minRequiredVersion":"1.0.63"})", "1.0.61"},
        {R"({"version":"1.0.61","minRequiredVersion":"1.0.62"})", nullptr},
        {R"({"version":"1.0.62","minRequiredVersion":"  "})", nullptr},
        {R"({"version":"1.0.62","minRequiredVersion":5})", nullptr},
        {R"({"version":"1.0.62","forceUpdate":true})", nullptr},
        {R"({"version":"1.0.61","forceUpdate":true})", nullptr},
        {R"({"version":"1.0.63-rc.1"})", "1.0.63-rc.1"},
        {R"({"version":"1.0.62-rc.1"})", nullptr},
        // a build of the running version is the running version
        {R"({"version":"1.0.62+build.7"})", nullptr},
        {R"({"version":"1.0.61","minRequiredVersion":"1.0.62+b"})", nullptr},
    };
    for (const auto& c : cases) {
        // Success here means only that the answer could be judged; whether an update is due is the
        // optional inside.
        auto got = needs_update("1.0.62", answer(c.answer));
        ASSERT_TRUE(got) << c.answer << ": " << got.error();
        if (c.due_version) {
            ASSERT_TRUE(got->has_value()) << c.answer;
            // Spaces around the version are ignored for the comparison but kept in the offer, as
            // in "  1.0.63 ".
            EXPECT_EQ((*got)->version, c.due_version);
        } else {
            EXPECT_FALSE(got->has_value()) << c.answer;
        }
    }
}

TEST(Decision, AnswersThatFailTheCheck) {
    // A version that is missing or not text, or a root that is not an object, gives one common
    // error. Text that is no full version gives the parser's reason. A malformed minimum fails the
    // check even though 1.0.63 alone would be due. Its message quotes the text with the leading
    // space, while parsing starts at the "n".
    struct Case {
        const char* answer;
        const char* error;
    } cases[] = {
        {R"({"version":"v1.0.63"})",
         "Versión inválida 'v1.0.63': unexpected character 'v' while parsing major version number"},
        {R"({"version":"1.0"})",
         "Versión inválida '1.0': unexpected end of input while parsing patch version number"},
        {R"({"version":"1.0.63","minRequiredVersion":" nueva"})",
         "Versión inválida ' nueva': unexpected character 'n' while parsing major version number"},
        {R"({"version":1.063})", "Respuesta sin campo version"},
        {R"({"version":null})", "Respuesta sin campo version"},
        {R"({"fileName":"x.exe"})", "Respuesta sin campo version"},
        {R"(["1.0.63"])", "Respuesta sin campo version"},
        {R"("1.0.63")", "Respuesta sin campo version"},
    };
    for (const auto& c : cases) {
        auto got = needs_update("1.0.62", answer(c.answer));
        // error() may be read only when the result holds no value, so the test stops here
        // otherwise.
        ASSERT_FALSE(got) << c.answer;
        EXPECT_EQ(got.error(), c.error);
    }
}

TEST(Decision, TheOfferIsWrittenWithEveryKeyInOrder) {
    // The first answer fills every key and the second just the version. Unknown keys such as
    // "extra" are dropped, two keys are renamed, and the minimum keeps its leading space. Absent
    // keys are still written, as null, an empty string, 0 or false.
    struct Case {
        const char* answer;
        const char* json;
    } cases[] = {
        {R"({"extra":[1],"id":"v-63","version":"1.0.63","fileName":"Velmora-1.0.63.exe","fileSizeBytes":1048576,)"
         R"("sha256Checksum":"ab12","releaseNotes":"Notas \"nuevas\"","minRequiredVersion":" 1.0.60",)"
         R"("forceUpdate":true,"localDataVersion":3})",
         R"({"id":"v-63","version":"1.0.63","fileName":"Velmora-1.0.63.exe","fileSize":1048576,"sha256":"ab12",)"
         R"("releaseNotes":"Notas \"nuevas\"","minRequiredVersion":" 1.0.60","forceUpdate":true,)"
         R"("localDataVersion":3})"},
        {R"({"version":"1.0.63"})",
         R"({"id":"","version":"1.0.63","fileName":"","fileSize":0,"sha256":null,"releaseNotes":null,)"
         R"("minRequiredVersion":null,"forceUpdate":false,"localDataVersion":null})"},
    };
    for (const auto& c : cases) {
        auto got = needs_update("1.0.62", answer(c.answer));
        // Checks both levels, success and a present offer, before the double dereference below.
        ASSERT_TRUE(got && *got) << c.answer;
        EXPECT_EQ((*got)->to_json(), c.json);
    }
}

TEST(Decision, EachKeyIsReadLeniently) {
    using Expect = std::function<void(UpdateInfo&)>;
    // An empty expect function means the member is ignored and its default stays. Sizes must be
    // JSON integers within 64 bits: 1048576.0, 1e6 and 9223372036854775808 are ignored, but -5 is
    // kept. localDataVersion is read as 64 bits and cut to the low 32: 4294967297 is 2^32 + 1 and
    // becomes 1, and 2147483648 wraps to INT32_MIN.
    struct Case {
        const char* members;  // added to {"version":"1.0.63"}
        Expect expect;        // applied to the offer of the bare version
    } cases[] = {
        {R"("id":7)", [](UpdateInfo&) {}},
        {R"("fileName":["a"])", [](UpdateInfo&) {}},
        {R"("fileSizeBytes":1048576)", [](UpdateInfo& e) { e.file_size = 1048576; }},
        {R"("fileSizeBytes":-5)", [](UpdateInfo& e) { e.file_size = -5; }},
        {R"("fileSizeBytes":1048576.0)", [](UpdateInfo&) {}},
        {R"("fileSizeBytes":1e6)", [](UpdateInfo&) {}},
        {R"("fileSizeBytes":"1048576")", [](UpdateInfo&) {}},
        {R"("fileSizeBytes":9223372036854775808)", [](UpdateInfo&) {}},
        {R"("fileSizeBytes":9223372036854775807)", [](UpdateInfo& e) { e.file_size = INT64_MAX; }},
        {R"("sha256Checksum":5,"releaseNotes":null)", [](UpdateInfo&) {}},
        {R"("minRequiredVersion":"")", [](UpdateInfo&) {}},
        {R"("forceUpdate":"true")", [](UpdateInfo&) {}},
        {R"("forceUpdate":1)", [](UpdateInfo&) {}},
        {R"("forceUpdate":false)", [](UpdateInfo&) {}},
        {R"("localDataVersion":-1)", [](UpdateInfo& e) { e.local_data_version = -1; }},
        {R"("localDataVersion":4294967297)", [](UpdateInfo& e) { e.local_data_version = 1; }},
        {R"("localDataVersion":2147483648)", [](UpdateInfo& e) { e.local_data_version = INT32_MIN; }},
        {R"("localDataVersion":1.5)", [](UpdateInfo&) {}},
        {R"("localDataVersion":"3")", [](UpdateInfo&) {}},
        {R"("localDataVersion":9223372036854775808)", [](UpdateInfo&) {}},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(R"({"version":"1.0.63",)") + c.members + "}";
        auto got = needs_update("1.0.62", answer(text));
        ASSERT_TRUE(got && *got) << text;
        // Starts from a default offer with just the version set. Comparing whole records then also
        // catches a member that changes some other field.
        UpdateInfo expected;
        expected.version = "1.0.63";
        c.expect(expected);
        EXPECT_EQ(**got, expected) << text << " -> " << (*got)->to_json();
    }
}

TEST(Decision, LogsEachOutcome) {
    // The three outcomes are due, force flag ignored and up to date. forceUpdate does not make an
    // equal version due; it only changes which line is logged.
    struct Case {
        const char* answer;
        const char* line;
    } cases[] = {
        {R"({"version":"1.0.63"})",
         "info quillmark_lib::update: needs_update: requiere actualización current=1.0.62 remote=1.0.63 "
         "below_remote=true below_min=false force_update=false"},
        {R"({"version":"1.0.62","forceUpdate":true})",
         "info quillmark_lib::update: needs_update: forceUpdate ignorado (current=1.0.62 >= remote=1.0.62)"},
        {R"({"version":"1.0.61"})",
         "info quillmark_lib::update: needs_update: al día (current=1.0.62, remote=1.0.61)"},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the earlier cases' lines out of the comparison.
        test_support::LogCapture capture;
        // Holds for the cases that are not due as well, since it tests only that the decision did
        // not fail.
        ASSERT_TRUE(needs_update("1.0.62", answer(c.answer)));
        // The whole list is compared, so a second line from the same decision would fail the test
        // too.
        EXPECT_EQ(capture.lines(), std::vector<std::string>{c.line});
    }
}

}  // namespace decision_test
