#include "engine/stream/Address.h"
#include "engine/stream/TimeText.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace tide {
namespace {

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
