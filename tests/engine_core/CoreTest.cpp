#include "engine/core/Credential.h"
#include "engine/core/Failure.h"
#include "engine/core/Log.h"
#include "engine/core/Notifier.h"

#include <atomic>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace tide {
namespace {

using namespace std::chrono_literals;

std::string shown(const std::string& auth)
{
    const auto credential = parseCredential(auth);
    return credential ? credential->user + "|" + credential->password + "|" + credential->header : "refused";
}

TEST(CredentialTest, Forms)
{
    EXPECT_EQ(shown(""), "||");
    EXPECT_EQ(shown(" \n"), "||");
    EXPECT_EQ(shown("user"), "user||");
    EXPECT_EQ(shown(R"({"user" : "a", "password":"b\"\u00e4:", "realm":"x"})"), "a|b\"\u00e4:|");
    EXPECT_EQ(shown(R"({"username":"a"})"), "a||");
    EXPECT_EQ(shown("Authorization: Basic dXNlcjpwYXNz"), "user|pass|");
    EXPECT_EQ(shown("authorization:Bearer abc"), "||Authorization: Bearer abc");
}

TEST(CredentialTest, RefusesWhatCouldBecomeAnotherHeader)
{
    for (const char* auth : {"user:pass\r\nX: y", "Authorization: Bearer a\r\nX: y", R"({"user":"a\r\nX: y"})", "{",
                             "{}x", R"({"user":1})", R"({"user":"a",})", R"({"user":"\u00"})", R"({"user":"a\)",
                             "Authorization: Basic ****", "Authorization: Basic dXNlcg0KWDogeQ=="})
        EXPECT_EQ(shown(auth), "refused") << auth;
    EXPECT_EQ(shown(std::string(100000, 'a')), "refused");
}

TEST(LogTest, SilentUnlessAskedForAndWithoutCredentials)
{
    const auto logged = [](const char* level) {
        level ? setenv("TIDE_PIPE_LOG", level, 1) : unsetenv("TIDE_PIPE_LOG");
        quietFfmpeg();
        ::testing::internal::CaptureStderr();
        av_log(nullptr, AV_LOG_ERROR, "cannot open rtsp://user:secret@host/ and Authorization: Basic secret\r\n");
        return ::testing::internal::GetCapturedStderr();
    };
    EXPECT_EQ(logged("error"), "cannot open rtsp://***@host/ and Authorization: ***\r\n");
    EXPECT_EQ(logged(nullptr), "");
}

TEST(FailureTest, IsKeptForEachThread)
{
    EXPECT_EQ(fail(Failure::NoWindow), -1);
    EXPECT_EQ(std::async(std::launch::async, lastFailure).get(), Failure::None);
    EXPECT_EQ(lastFailure(), Failure::NoWindow);
}

// What hears the messages; it waits at the gate while it hears the first.
struct Host
{
    static void hear(int id, unsigned message, void* user)
    {
        auto& host = *static_cast<Host*>(user);
        if (message == TP_MESSAGE_OPENED)
            host.gate.get_future().wait();
        host.heard.push_back(id * 100 + static_cast<int>(message));
        if (message == TP_MESSAGE_ENDED)
            host.done.set_value();
    }

    std::promise<void> gate, done;
    std::vector<int> heard; // the notification thread's until done
    std::atomic<int> records{0};
};

TEST(NotifierTest, KeepsTheOrderBeginsNothingAfterCloseAndDropsDataOfAHostThatIsFarBehind)
{
    Host host;
    Notifier notifier;
    notifier.setHandler(&Host::hear, &host);
    notifier.open(1);
    notifier.open(2);
    notifier.message(1, TP_MESSAGE_OPENED); // runs, and waits at the gate
    notifier.message(1, TP_MESSAGE_RESTORED);
    notifier.message(3, TP_MESSAGE_OPENED); // of nobody
    notifier.message(2, TP_MESSAGE_RESTORED);
    for (int i = 0; i < 10000; ++i)
        notifier.data(2, [&] { ++host.records; });
    std::this_thread::sleep_for(50ms);
    notifier.close(1); // does not wait for the one that runs
    notifier.message(1, TP_MESSAGE_RESTORED);
    notifier.message(2, TP_MESSAGE_ENDED);
    host.gate.set_value();
    EXPECT_EQ(host.done.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_EQ(host.heard, (std::vector<int>{101, 206, 204}));
    EXPECT_GT(host.records, 100);
    EXPECT_LT(host.records, 1000);
}

} // namespace
} // namespace tide
