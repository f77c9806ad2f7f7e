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
    EXPECT_EQ(shown("user:pa:ss word"), "user|pa:ss word|");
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

class NotifierTest : public ::testing::Test
{
protected:
    static void onMessage(int id, unsigned message, void* user)
    {
        auto& test = *static_cast<NotifierTest*>(user);
        if (message == TP_MESSAGE_OPENED)
            test.gate_.get_future().wait();
        test.seen_.push_back(id * 100 + static_cast<int>(message));
        if (message == TP_MESSAGE_ENDED)
            test.done_.set_value();
    }

    void SetUp() override
    {
        notifier_.setHandler(&NotifierTest::onMessage, this);
        notifier_.open(1);
        notifier_.open(2);
    }

    std::vector<int> finish()
    {
        notifier_.message(2, TP_MESSAGE_ENDED);
        EXPECT_EQ(done_.get_future().wait_for(5s), std::future_status::ready);
        return seen_;
    }

    std::promise<void> gate_, done_;
    std::vector<int> seen_; // the notification thread's until done_
    Notifier notifier_;
};

TEST_F(NotifierTest, KeepsTheOrderAndDropsUnknownIds)
{
    gate_.set_value();
    notifier_.message(1, TP_MESSAGE_OPENED);
    notifier_.message(3, TP_MESSAGE_OPENED);
    notifier_.message(1, TP_MESSAGE_RESTORED);
    EXPECT_EQ(finish(), (std::vector<int>{101, 106, 204}));
}

TEST_F(NotifierTest, NothingIsBegunAfterClose)
{
    notifier_.message(1, TP_MESSAGE_OPENED); // runs, and waits at the gate
    notifier_.message(1, TP_MESSAGE_RESTORED);
    std::this_thread::sleep_for(50ms);
    notifier_.close(1); // does not wait for the one that runs
    notifier_.message(1, TP_MESSAGE_RESTORED);
    gate_.set_value();
    EXPECT_EQ(finish(), (std::vector<int>{101, 204}));
}

TEST_F(NotifierTest, DataIsDroppedWhenTheHostIsFarBehind)
{
    std::atomic<int> delivered{0};
    notifier_.message(1, TP_MESSAGE_OPENED);
    for (int i = 0; i < 10000; ++i)
        notifier_.data(1, [&] { ++delivered; });
    gate_.set_value();
    finish();
    EXPECT_GT(delivered, 100);
    EXPECT_LT(delivered, 1000);
}

} // namespace
} // namespace tide
