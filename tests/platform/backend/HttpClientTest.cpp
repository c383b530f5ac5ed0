/*
 * Runs HttpClient against a loopback server in the same process and checks what each completion
 * receives. Requests go out off the main thread, and their completions wait in the main-thread
 * queue, so an answer appears only while a test pumps that queue. The fixture's handlers run on
 * the server's side and report back through atomics and a few mutex-guarded strings; the hit
 * counter shows whether a request reached the server at all. The closing tests use a TLS server
 * with its own certificate, or call the parsing, formatting and redirect helpers directly with no
 * server.
 */
#include "platform/backend/HttpClient.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "BackendTestSupport.h"
#include "platform/core/Log.h"

namespace bw {
namespace {

using namespace std::chrono_literals;

// The response stays empty until the completion runs, and waitFor uses that as its signal that the
// answer has come.
struct Answer {
    std::optional<HttpResponse> response;
    std::thread::id thread;
};

// Sends and keeps the answer in shared storage, so a late answer never touches a dead test.
std::shared_ptr<Answer> sendAndRecord(HttpClient& client, HttpRequest request) {
    auto answer = std::make_shared<Answer>();
    client.send(std::move(request), [answer](const HttpResponse& r) {
        answer->response = r;
        answer->thread = std::this_thread::get_id();
    });
    return answer;
}

HttpRequest get(const std::string& url) {
    HttpRequest request;
    request.url = url;
    return request;
}

// Pumps for up to ten seconds. A timeout records a failure but still returns a default response,
// so the caller's checks go on instead of dereferencing an empty optional. EXPECT is needed here
// because gtest's ASSERT macros only work in functions returning void.
HttpResponse waitFor(const std::shared_ptr<Answer>& answer) {
    EXPECT_TRUE(test::pumpUntil([&] { return answer->response.has_value(); }));
    return answer->response.value_or(HttpResponse{});
}

class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.server().Get("/hello", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_header("X-Busway", "yes");
            res.set_content("hello", "text/plain");
        });
        server.server().Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            ++hits;
            // The handler does not run on the test's thread, so these strings are written under
            // the mutex that the test also takes to read them.
            std::lock_guard lock(mutex);
            lastBody = req.body;
            lastContentType = req.get_header_value("Content-Type");
            lastCustom = req.get_header_value("X-Trace");
            res.set_content("ok", "text/plain");
        });
        server.server().Get("/busy", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.status = 429;
            res.set_header("Retry-After", "30");
        });
        server.server().Get("/broken", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.status = 503;
            res.set_content("down for maintenance", "text/plain");
        });
        server.server().Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_redirect("/hello");
        });
        // This body and the next sit on either side of the limit: 1048576 bytes must pass and
        // 1048577 must not.
        server.server().Get("/exactly-cap", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1024 * 1024, 'x'), "application/octet-stream");
        });
        server.server().Get("/over-cap", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1024 * 1024 + 1, 'x'), "application/octet-stream");
        });
        // Holds its answer for up to 500 x 10 ms = 5 s unless releaseSlow is set. That is shorter
        // than the ten seconds waitFor allows, so a request that should have been aborted but was
        // not comes back as "late" and fails the error check rather than hanging. The hit is
        // counted before the wait, so an abandoned request still shows.
        server.server().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            slowStarted = true;
            for (int i = 0; i < 500 && !releaseSlow; ++i)
                std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        server.start();
    }

    void TearDown() override {
        // Set before stop() so that a handler still sleeping in /slow ends at its next 10 ms check
        // rather than after the full 5 s.
        releaseSlow = true;
        server.stop();
        // Completions that no test waited for run here instead of during the next test's pumping.
        mainThreadQueue().drain();
    }

    test::LoopbackServer server;
    std::atomic<int> hits{0};
    std::atomic<bool> slowStarted{false};
    std::atomic<bool> releaseSlow{false};
    std::mutex mutex;
    std::string lastBody, lastContentType, lastCustom;
};

TEST_F(HttpClientTest, GetAnswersOnTheMainThreadAfterTheCall) {
    HttpClient client;
    auto answer = sendAndRecord(client, get(server.url("/hello")));
    // Nothing has pumped the queue since send(), so this holds however fast the server answers.
    EXPECT_FALSE(answer->response.has_value()) << "completion ran inside send()";
    const HttpResponse r = waitFor(answer);
    EXPECT_EQ(answer->thread, std::this_thread::get_id());
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello");
    // The server sent "X-Busway"; asking in lower case checks that header lookup ignores case.
    EXPECT_EQ(r.header("x-busway"), "yes");
    EXPECT_EQ(r.header("Content-Type"), "text/plain");
}

TEST_F(HttpClientTest, PostCarriesBodyAndHeaders) {
    HttpClient client;
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = server.url("/echo");
    request.body = R"([{"name":"MainMenu"}])";
    request.headers = {{"Content-Type", "application/json"}, {"X-Trace", "42"}};
    // The request is passed by copy, so its body is still intact for the comparison below.
    const HttpResponse r = waitFor(sendAndRecord(client, request));
    ASSERT_TRUE(r.ok()) << r.describeFailure();
    std::lock_guard lock(mutex);
    EXPECT_EQ(lastBody, request.body);
    EXPECT_EQ(lastContentType, "application/json");
    EXPECT_EQ(lastCustom, "42");
}

TEST_F(HttpClientTest, NonSuccessStatusesArriveAsAnswersNotTransportErrors) {
    HttpClient client;
    const HttpResponse busy = waitFor(sendAndRecord(client, get(server.url("/busy"))));
    EXPECT_TRUE(busy.transportOk());
    EXPECT_FALSE(busy.ok());
    EXPECT_EQ(busy.status, 429);
    ASSERT_TRUE(busy.retryAfterSeconds.has_value());
    EXPECT_DOUBLE_EQ(*busy.retryAfterSeconds, 30.0);

    const HttpResponse broken = waitFor(sendAndRecord(client, get(server.url("/broken"))));
    EXPECT_EQ(broken.status, 503);
    EXPECT_EQ(broken.body, "down for maintenance");
    EXPECT_EQ(broken.describeFailure(), "HTTP 503");
    EXPECT_FALSE(broken.retryAfterSeconds.has_value());
}

TEST_F(HttpClientTest, FollowsRedirectsToTheFinalAnswer) {
    HttpClient client;
    const HttpResponse r = waitFor(sendAndRecord(client, get(server.url("/moved"))));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello");
    // Only /hello sets this header, so it shows that the headers, like the body, come from the end
    // of the redirect.
    EXPECT_EQ(r.header("X-Busway"), "yes");
}

TEST_F(HttpClientTest, BodyCapIsOneMebibyte) {
    HttpClient client;
    const HttpResponse atCap = waitFor(sendAndRecord(client, get(server.url("/exactly-cap"))));
    EXPECT_TRUE(atCap.ok()) << atCap.error;
    EXPECT_EQ(atCap.body.size(), 1024u * 1024u);

    const HttpResponse over = waitFor(sendAndRecord(client, get(server.url("/over-cap"))));
    EXPECT_EQ(over.error, "response larger than 1 MiB");
    // An oversized answer is not truncated: though the server replied with success, the caller
    // sees status 0 and no body, as with a transport error.
    EXPECT_EQ(over.status, 0);
    EXPECT_TRUE(over.body.empty());
}

TEST_F(HttpClientTest, NothingListeningIsATransportError) {
    HttpClient client;
    test::ReservedPort closed;
    const HttpResponse r = waitFor(sendAndRecord(client, get(closed.url("/config"))));
    EXPECT_FALSE(r.transportOk());
    EXPECT_EQ(r.status, 0);
    // Leaving out the first letter lets both "Connect" and "connect" match.
    EXPECT_NE(r.error.find("onnect"), std::string::npos) << r.error;
}

TEST_F(HttpClientTest, SlowServerTimesOut) {
    HttpClientOptions options;
    // Far below the 5 s that /slow may take, so the timeout comes first.
    options.timeoutSeconds = 0.2;
    HttpClient client(options);
    const HttpResponse r = waitFor(sendAndRecord(client, get(server.url("/slow"))));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
}

TEST_F(HttpClientTest, NetworkSwitchedOffFailsAtOnceWithoutAsking) {
    HttpClient client;
    client.setNetworkAvailable(false);
    EXPECT_FALSE(client.networkAvailable());
    auto answer = sendAndRecord(client, get(server.url("/hello")));
    EXPECT_FALSE(answer->response.has_value()) << "completion ran inside send()";
    EXPECT_EQ(waitFor(answer).error, "network unreachable");
    // A network that is off is not a cancellation; that flag is expected only after shutdown(),
    // and the two cases must stay distinguishable.
    EXPECT_FALSE(answer->response->cancelled);
    EXPECT_EQ(hits, 0);

    client.setNetworkAvailable(true);
    EXPECT_TRUE(waitFor(sendAndRecord(client, get(server.url("/hello")))).ok());
    EXPECT_EQ(hits, 1);
}

TEST_F(HttpClientTest, NetworkSwitchedOffAbortsTheRequestInFlight) {
    HttpClient client;
    auto answer = sendAndRecord(client, get(server.url("/slow")));
    // Without this wait the request might still be queued, and the test would only repeat the case
    // of a network switched off before sending.
    ASSERT_TRUE(test::pumpUntil([&] { return slowStarted.load(); }));
    client.setNetworkAvailable(false);
    EXPECT_EQ(waitFor(answer).error, "network unreachable");
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAddresses) {
    HttpClient client;
    for (const char* url : {"ftp://127.0.0.1/config", "file:///etc/passwd", "127.0.0.1/x", ""}) {
        const HttpResponse r = waitFor(sendAndRecord(client, get(url)));
        EXPECT_NE(r.error.find("unsupported address"), std::string::npos) << url << ": " << r.error;
    }
}

TEST_F(HttpClientTest, CompletionOfAGoneOwnerIsDropped) {
    HttpClient client;
    auto owner = std::make_shared<int>(0);
    auto guardedCalled = std::make_shared<bool>(false);
    // The lambda captures the flag and not the owner, since a captured owner would be kept alive
    // by the completion itself.
    client.send(get(server.url("/hello")), owner,
                [guardedCalled](const HttpResponse&) { *guardedCalled = true; });
    owner.reset();
    // Requests run in order, so once the second answers the first has been delivered too.
    waitFor(sendAndRecord(client, get(server.url("/hello"))));
    // Both requests reached the server: losing the owner suppresses the delivery, not the request.
    EXPECT_EQ(hits, 2);
    EXPECT_FALSE(*guardedCalled);
}

TEST_F(HttpClientTest, ShutdownCancelsQueuedAndInFlightRequests) {
    auto client = std::make_unique<HttpClient>();
    auto slow = sendAndRecord(*client, get(server.url("/slow")));
    // Stays queued behind /slow, because requests run in order.
    auto queued = sendAndRecord(*client, get(server.url("/hello")));
    ASSERT_TRUE(test::pumpUntil([&] { return slowStarted.load(); }));
    client->shutdown();
    EXPECT_EQ(waitFor(slow).error, "request cancelled: backend shutting down");
    EXPECT_EQ(waitFor(queued).error, "request cancelled: backend shutting down");
    EXPECT_TRUE(slow->response->cancelled);
    EXPECT_TRUE(queued->response->cancelled);
    // Sending after shutdown still gets an answer through the completion, so a caller is never
    // left waiting.
    auto late = sendAndRecord(*client, get(server.url("/hello")));
    EXPECT_EQ(waitFor(late).error, "request cancelled: backend shutting down");
    // The client is destroyed before the count is read, so it can send nothing more afterwards.
    client.reset();
    EXPECT_EQ(hits, 1);  // only the slow one reached the server
}

TEST_F(HttpClientTest, WorkerTasksRunOffTheMainThreadInOrder) {
    HttpClient client;
    auto order = std::make_shared<std::vector<int>>();
    auto mutexFor = std::make_shared<std::mutex>();
    auto threadSeen = std::make_shared<std::thread::id>();
    // Queued first but delayed by 0.05 s, so the undelayed task queued after it must run first,
    // giving {1, 2}.
    client.runOnWorker(
        [=] {
            std::lock_guard lock(*mutexFor);
            order->push_back(2);
        },
        0.05);
    client.runOnWorker([=] {
        std::lock_guard lock(*mutexFor);
        order->push_back(1);
        *threadSeen = std::this_thread::get_id();
    });
    ASSERT_TRUE(test::pumpUntil([&] {
        std::lock_guard lock(*mutexFor);
        return order->size() == 2;
    }));
    EXPECT_EQ(*order, (std::vector<int>{1, 2}));
    EXPECT_NE(*threadSeen, std::this_thread::get_id());
}

// A self-signed certificate for 127.0.0.1: the client must refuse it.
struct SelfSignedCertificate {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    SelfSignedCertificate() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from a minute ago until an hour ahead, so the dates give no reason for refusal.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        // This pointer belongs to the certificate and must not be freed separately.
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name and the certificate is signed with its own key, so
        // no trusted root stands behind it.
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSignedCertificate() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

TEST(HttpClientTls, RefusesAnUntrustedCertificate) {
    // Declared before the server so that the key and certificate outlive it.
    SelfSignedCertificate identity;
    ASSERT_NE(identity.key, nullptr);
    auto tls = std::make_unique<httplib::SSLServer>(identity.cert, identity.key);
    ASSERT_TRUE(tls->is_valid());
    std::atomic<int> served{0};
    tls->Get("/config", [&](const httplib::Request&, httplib::Response& res) {
        ++served;
        res.set_content("{}", "application/json");
    });
    test::LoopbackServer server(std::move(tls));
    server.scheme = "https";
    server.start();

    HttpClient client;
    const HttpResponse r = waitFor(sendAndRecord(client, get(server.url("/config"))));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
    // The handshake fails before any request is sent, so the handler never runs.
    EXPECT_EQ(served, 0);
}

TEST(RetryAfter, SecondsOrHttpDate) {
    const double now = 1445412480.0;  // Wed, 21 Oct 2015 07:28:00 GMT
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // With the fixed clock, 07:28:30 is 30 s ahead and 07:00:00 gives 0 rather than a negative
    // wait. Large values are clamped to 86400 s, but a negative or fractional number is rejected,
    // not clamped or rounded.
    const Case cases[] = {
        {"30", 30.0},
        {" 5 ", 5.0},
        {"0", 0.0},
        {"Wed, 21 Oct 2015 07:28:30 GMT", 30.0},
        {"Wed, 21 Oct 2015 07:00:00 GMT", 0.0},  // already past
        // Beyond any use, held to a day: more seconds than an integer holds, a year 9999 date.
        {"90000", 86400.0},
        {"9223372036854775807", 86400.0},
        {"99999999999999999999999", 86400.0},
        {"Fri, 31 Dec 9999 23:59:59 GMT", 86400.0},
        {"-1", std::nullopt},
        {"1.5", std::nullopt},
        {"soon", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseRetryAfter(c.text, now), c.expected) << '"' << c.text << '"';
    }
}

TEST(ByteSizeText, ReadsAsADeveloperWouldWriteIt) {
    EXPECT_EQ(describeByteSize(1024 * 1024), "1 MiB");
    EXPECT_EQ(describeByteSize(4 * 1024 * 1024), "4 MiB");
    EXPECT_EQ(describeByteSize(512 * 1024), "512 KiB");
    EXPECT_EQ(describeByteSize(1000), "1000 bytes");
}

// Where curl may follow a redirect: an https request is not taken to plain http.
TEST(RedirectRule, AnHttpsRequestIsNeverRedirectedToPlainHttp) {
    // The scheme is matched without regard to case. "https:/" lacks the second slash, so it gets
    // the wider list.
    const std::pair<const char*, const char*> cases[] = {
        {"https://ads.example/ad", "https"},
        {"HTTPS://ads.example/ad", "https"},
        {"Https://ads.example/ad", "https"},
        {"http://ads.example/ad", "http,https"},
        {"HTTP://ads.example/ad", "http,https"},
        {"https:/", "http,https"},  // not an https address at all; refused before sending
    };
    for (const auto& [url, protocols] : cases)
        EXPECT_STREQ(redirectProtocolsFor(url), protocols) << url;
}

}  // namespace
}  // namespace bw
