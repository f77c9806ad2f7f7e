#include "engine/stream/Address.h"
#include "engine/stream/EffortControl.h"
#include "engine/stream/PictureQueue.h"
#include "engine/stream/TimeText.h"

#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace tide {
namespace {

using namespace std::chrono_literals;

class PictureQueueTest : public ::testing::Test
{
protected:
    PictureQueue::Pushed push(Microseconds position)
    {
        auto picture = std::make_shared<Picture>();
        picture->position = position;
        return queue_.push(std::move(picture));
    }

    double dueInMs() const
    {
        return std::chrono::duration<double, std::milli>(queue_.nextDue() - Clock::now()).count();
    }

    int wakes_ = 0;
    PictureQueue queue_{4, Direction::Forward, [this] { ++wakes_; }};
};

TEST_F(PictureQueueTest, PacesByPositionAndDropsWhatIsLate)
{
    const TimePoint start = Clock::now();
    for (int i = 0; i < 5; ++i)
        push(40ms * i);
    EXPECT_EQ(wakes_, 1); // only the first changes what is due next
    EXPECT_EQ(queue_.take(Clock::now())->position, 0ms);
    EXPECT_NEAR(dueInMs(), 40, 15);
    EXPECT_EQ(queue_.take(start + 10ms), nullptr);
    EXPECT_EQ(queue_.take(start + 130ms)->position, 120ms); // 40 and 80 are passed over
    EXPECT_EQ(queue_.current()->position, 120ms);
    queue_.setSpeed(2.0);
    const double half = dueInMs();
    queue_.setSpeed(0.5);
    EXPECT_NEAR(dueInMs(), half * 4, 15);
}

TEST_F(PictureQueueTest, ProducerWaitsForHalfTheQueueAndClosingEndsTheWait)
{
    const TimePoint start = Clock::now();
    for (int i = 0; i < 4; ++i)
        push(40ms * i);
    EXPECT_FALSE(queue_.hasRoom());
    auto room = std::async(std::launch::async, [&] { return queue_.waitForRoom(); });
    EXPECT_EQ(room.wait_for(50ms), std::future_status::timeout);
    queue_.take(start + 1ms);
    EXPECT_EQ(room.wait_for(20ms), std::future_status::timeout);
    queue_.take(start + 41ms);
    EXPECT_TRUE(room.get());
    auto taken = std::async(std::launch::async, [&] { return queue_.waitUntilTaken(); });
    auto due = std::async(std::launch::async, [&] { return queue_.waitUntilDue(1h); });
    // Far ahead of the clock: it would wait for an hour.
    EXPECT_EQ(due.wait_for(20ms), std::future_status::timeout);
    queue_.close();
    EXPECT_FALSE(taken.get());
    EXPECT_FALSE(due.get());
    EXPECT_FALSE(queue_.waitForRoom());
}

TEST_F(PictureQueueTest, FileThatIsFarBehindGoesOnFromThere)
{
    push(0ms);
    queue_.take(Clock::now());
    std::this_thread::sleep_for(400ms); // the source stood still
    EXPECT_EQ(push(40ms), PictureQueue::Pushed::Late);
    EXPECT_EQ(push(80ms), PictureQueue::Pushed::OnTime);
    EXPECT_NE(queue_.take(Clock::now()), nullptr);
    EXPECT_NEAR(dueInMs(), 40, 15);
}

TEST(EffortControlTest, DoesLessWhenLateForLongAndMoreWhenInTime)
{
    using Effort = Decoder::Effort;
    constexpr auto kLate = PictureQueue::Pushed::Late;
    constexpr auto kOnTime = PictureQueue::Pushed::OnTime;
    EffortControl control;
    TimePoint now = Clock::now();
    EXPECT_EQ(control.after(kLate, 1.0, now), Effort::All);
    EXPECT_EQ(control.after(kLate, 1.0, now += 600ms), Effort::NoSpare);
    EXPECT_EQ(control.after(kLate, 1.0, now += 600ms), Effort::NoSpare); // key pictures alone are for fast play
    EXPECT_EQ(control.after(kLate, 8.0, now += 600ms), Effort::KeysOnly);
    EXPECT_EQ(control.after(kOnTime, 8.0, now += 1s), Effort::KeysOnly);
    EXPECT_EQ(control.after(kOnTime, 1.0, now += 1s), Effort::NoSpare);
    EXPECT_EQ(control.after(kOnTime, 1.0, now += 3s), Effort::All);
}

std::int64_t value(const std::string& text)
{
    const auto time = parseStreamTime(text);
    return time ? time->value.count() : -1;
}

TEST(StreamTimeText, Forms)
{
    EXPECT_EQ(parseStreamTime("")->kind, StreamTime::Kind::None);
    EXPECT_EQ(value("90.5"), 90500000);
    EXPECT_EQ(value("01:02:03.25"), 3723250000);
    constexpr std::int64_t kTen = 1777629600000000; // 2026-05-01 10:00:00 UTC
    for (const char* text :
         {"20260501T100000Z", "2026-05-01T10:00:00Z", "2026-05-01 12:00:00+02:00", "20260501053000-0430"})
        EXPECT_EQ(value(text), kTen) << text;
    EXPECT_EQ(value("2026-05-01T10:00:00.250Z"), kTen + 250000);
    EXPECT_EQ(compactUtc(Microseconds(kTen)), "20260501T100000Z");

    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    EXPECT_EQ(value("20260501190000"), kTen);
    unsetenv("TZ");
    tzset();
}

TEST(StreamTimeText, RefusesWhatIsNoTime)
{
    for (const char* text : {"soon", "-1", "1e9", "99999999999999999999", "2026-02-30T00:00:00Z", "2026-13-01 00:00:00",
                             "10:61:00", "20260501T100000Zx", "nan", " 5", "2026-05-01T25:00:00Z"})
        EXPECT_FALSE(parseStreamTime(text)) << text;
    EXPECT_FALSE(parseStreamTime(std::string(100000, '1')));
}

TEST(AddressText, OnlyKnownSchemes)
{
    EXPECT_EQ(parseAddress("/a/b.mp4")->location, "/a/b.mp4");
    EXPECT_EQ(parseAddress("./a:b.mp4")->location, "./a:b.mp4");
    EXPECT_EQ(parseAddress("file:///a%20b.mp4")->location, "/a b.mp4");
    EXPECT_EQ(parseAddress("file:/a%20b.mp4")->location, "/a%20b.mp4");
    EXPECT_EQ(parseAddress("RTSP://Host/x")->location, "rtsp://Host/x");
    for (const char* url :
         {"", "concat:a|b", "subfile:,start,0,end,9,,:/etc/passwd", "data:video/mp4;base64,AA", "ftp://h/x", "pipe:0",
          "tcp://h:1", "crypto:file:x", "rtsp:", "rtsp://", "http:///x", "rtsp://user@/x", "file:", "file://host",
          "test:other", "rtsp://h/\r\nX: y", "c:\\film.mp4"})
        EXPECT_FALSE(parseAddress(url)) << url;
}

TEST(AddressText, CredentialGoesInAndOut)
{
    const auto address = parseAddress("rtsp://us%40er:p%3Aw@host:554/a@b?c=d");
    EXPECT_EQ(address->location, "rtsp://host:554/a@b?c=d");
    EXPECT_EQ(address->credential.user + " " + address->credential.password, "us@er p:w");
    EXPECT_EQ(urlWithCredential(address->location, address->credential), "rtsp://us%40er:p%3Aw@host:554/a@b?c=d");
    EXPECT_EQ(urlWithCredential("rtsp://host/", {}), "rtsp://host/");
}

} // namespace
} // namespace tide
