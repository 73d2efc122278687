// The server-time object: which addresses it asks, how it reads the server's
// Date, and what it answers against a web server on loopback.

#include "common/net/server_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "support/eastern_time_zone.h"
#include "support/http_date_server.h"

namespace quon {
namespace {
using testing::HttpDateAnswer;
using testing::HttpDateServer;
using namespace std::chrono_literals;
using quon::testing::EasternTimeZone;

// 6 November 1994, 08:49:37 UTC.
constexpr std::int64_t kMoment = 784111777;
constexpr const char* kImfDate = "Sun, 06 Nov 1994 08:49:37 GMT";

TEST(ServerTime, OnlyHttpAndHttpsAddressesAreAsked) {
    struct Case {
        const char* address;
        const char* url;  // nullptr: refused
    } cases[] = {
        {"tax.example.gr", "https://tax.example.gr/"},  // no scheme: https
        {"  tax.example.gr/time ", "https://tax.example.gr/time"},
        {"http://127.0.0.1:8080/x", "http://127.0.0.1:8080/x"},
        {"HTTPS://tax.example.gr", "https://tax.example.gr/"},
        {"ftp://tax.example.gr/", nullptr},
        {"file:///etc/passwd", nullptr},
        {"gopher://tax.example.gr/", nullptr},
        {"dict://tax.example.gr:11211/", nullptr},
        {"https://", nullptr},
        {"", nullptr},
        {"   ", nullptr},
    };
    for (const Case& c : cases) {
        auto url = serverTimeUrl(c.address);
        if (c.url) {
            ASSERT_TRUE(url) << c.address << ": " << url.error();
            EXPECT_EQ(*url, c.url) << c.address;
        } else {
            ASSERT_FALSE(url) << c.address << " became " << *url;
            EXPECT_FALSE(url.error().empty()) << c.address;
        }
    }
}

// The same moment is written in all three HTTP date forms (IMF-fixdate, the RFC 850 form with a
// two-digit year, and asctime with a space-padded day), and each must give kMoment. Blank,
// free-text and slash-dated input give no moment.
TEST(ServerTime, ReadsTheThreeFormsOfHttpDates) {
    for (const char* date : {kImfDate, "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"})
        EXPECT_EQ(parseHttpDate(date), kMoment) << date;
    for (const char* date : {"", "   ", "tomorrow", "06/11/1994"}) EXPECT_EQ(parseHttpDate(date), std::nullopt) << date;
}

TEST(ServerTime, AnswersDateBarTimeInThePcsTimeZone) {
    EasternTimeZone eastern;
    // With eastern in scope, 08:49:37 UTC reads 10:49:37, two hours ahead. Adding 13 h gives
    // 21:49:37 UTC, which is 23:49:37 locally on the same day, while 14 h crosses local midnight
    // into 07/11/1994, so the date is taken after the zone shift.
    EXPECT_EQ(serverDateTimeText(kMoment), "06/11/1994|10:49:37");
    EXPECT_EQ(serverDateTimeText(kMoment + 13 * 3600), "06/11/1994|23:49:37");
    EXPECT_EQ(serverDateTimeText(kMoment + 14 * 3600), "07/11/1994|00:49:37");
}

// Error and redirect statuses still yield the time, because only the Date header is read. Exactly
// one HEAD request is recorded for each, so a 302 is not followed.
TEST(ServerTime, AsksTheServerOnceWithAHeadRequestAndReadsItsDate) {
    EasternTimeZone eastern;
    struct Case {
        const char* statusLine;
    } cases[] = {{"HTTP/1.1 200 OK"}, {"HTTP/1.1 404 Not Found"}, {"HTTP/1.1 405 Method Not Allowed"},
                 {"HTTP/1.1 302 Found"}};
    for (const Case& c : cases) {
        HttpDateServer server({c.statusLine, kImfDate});
        ASSERT_GT(server.port(), 0);
        auto answer = getServerDateTimeraw(server.url("/tax/time"));
        ASSERT_TRUE(answer) << c.statusLine << ": " << answer.error();
        EXPECT_EQ(*answer, "06/11/1994|10:49:37") << c.statusLine;
        ASSERT_EQ(server.requests().size(), 1u) << c.statusLine;
        EXPECT_EQ(server.requests()[0], "HEAD /tax/time HTTP/1.1");
    }
}

TEST(ServerTime, ToldWhyThereIsNoTime) {
    // Short limits keep the silent and closed-port cases below from waiting long.
    const ServerTimeOptions quick{500ms, 800ms};

    HttpDateServer noDate({"HTTP/1.1 200 OK", ""});
    auto answer = getServerDateTimeraw(noDate.url(), quick);
    ASSERT_FALSE(answer);
    // A reply without a Date is refused, and the reason names the missing header.
    EXPECT_NE(answer.error().find("Date"), std::string::npos) << answer.error();

    HttpDateServer badDate({"HTTP/1.1 200 OK", "some day"});
    answer = getServerDateTimeraw(badDate.url(), quick);
    ASSERT_FALSE(answer);
    // An unreadable Date is echoed in the reason, so the server's text can be seen.
    EXPECT_NE(answer.error().find("some day"), std::string::npos) << answer.error();

    // A server that takes the request and never answers ends at the total timeout.
    HttpDateServer silent({"HTTP/1.1 200 OK", kImfDate, true});
    answer = getServerDateTimeraw(silent.url(), quick);
    ASSERT_FALSE(answer);
    // The timeout's reason names the address that was asked.
    EXPECT_NE(answer.error().find(silent.url()), std::string::npos) << answer.error();

    // Nobody listening: the port of a server already gone.
    std::string closedUrl;
    {
        // The server is destroyed at the end of this block, leaving its port with no listener.
        HttpDateServer gone({"HTTP/1.1 200 OK", kImfDate});
        closedUrl = gone.url();
    }
    EXPECT_FALSE(getServerDateTimeraw(closedUrl, quick));

    // A refused address never reaches the network.
    answer = getServerDateTimeraw("file:///etc/hostname", quick);
    // The address check runs before any request, so the reason is the scheme rule's, which
    // mentions http.
    ASSERT_FALSE(answer);
    EXPECT_NE(answer.error().find("http"), std::string::npos) << answer.error();
}

}  // namespace
}  // namespace quon
