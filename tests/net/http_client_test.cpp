#include "net/http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "net/http_peer.h"
#include "support/temp_folder.h"

namespace pellmark::net {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using pellmark::testing::HttpPeer;
using pellmark::testing::TinyProxy;
using pellmark::testing::TempFolder;

constexpr char kReply[] = "\"IBM\",123.25,\"12/4/2026\"\r\n\"MSFT\",410.5,\"12/4/2026\"\r\n";

class HttpClientTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = folder.Path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  HttpPeer Server(const std::vector<std::string>& routes) { return HttpPeer::Server(folder.Path(), routes); }

  // Waits a short time only, so the peers that never answer end the test soon.
  static void ShortWaits(T_HTTP& http) {
    http.timeouts = {std::chrono::milliseconds(2000), std::chrono::milliseconds(1000)};
  }

  HttpError::Kind FailureOf(T_HTTP& http) {
    try {
      http.Get();
    } catch (const HttpError& error) {
      last_error = error.what();
      return error.WhatKind();
    }
    ADD_FAILURE() << "the fetch did not fail";
    return HttpError::Kind::kTransfer;
  }

  TempFolder folder;
  std::string last_error;
};

TEST_F(HttpClientTest, SendsHeadThenGetAsHttp10WithTheOptionalLinesInOrder) {
  HttpPeer server = Server({"/d/quotes.csv=body:" + File("reply.txt", kReply)});
  T_HTTP http;
  ShortWaits(http);
  http.URL = server.Url("/d/quotes.csv?s=IBM+msft&f=sl1d1&e=.csv");
  http.Sender = "treasurer@example.com";
  http.Reference = "http://club.example.com/";
  http.Agent = "Pellmark";
  http.NoCache = true;
  http.SetBasicAuthentication("Aladdin", "open sesame");
  http.Get();

  const std::string lines =
      "Host: " + server.HostPort() +
      "\r\nFrom: treasurer@example.com\r\nReferer: http://club.example.com/\r\nUser-Agent: Pellmark\r\n"
      "Pragma: no-cache\r\nAuthorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n";
  EXPECT_THAT(server.Requests(),
              ElementsAre("HEAD /d/quotes.csv?s=IBM+msft&f=sl1d1&e=.csv HTTP/1.0\r\n" + lines,
                          "GET /d/quotes.csv?s=IBM+msft&f=sl1d1&e=.csv HTTP/1.0\r\n" + lines));
  EXPECT_EQ(http.Body(), kReply);
  EXPECT_EQ(http.StatusCode(), 200);
  EXPECT_EQ(http.StatusText(), "OK");
  EXPECT_EQ(http.ContentType(), "text/plain");
  EXPECT_EQ(http.ContentLength(), static_cast<long long>(sizeof(kReply) - 1));
}

TEST_F(HttpClientTest, WithoutSettingsSendsOnlyTheRequestAndHostLines) {
  HttpPeer server = Server({"/q=body:" + File("reply.txt", kReply)});
  T_HTTP http;
  ShortWaits(http);
  http.URL = server.HostPort() + "/q";  // no protocol: http is taken
  http.Get();
  const std::string host = "Host: " + server.HostPort() + "\r\n\r\n";
  EXPECT_THAT(server.Requests(), ElementsAre("HEAD /q HTTP/1.0\r\n" + host, "GET /q HTTP/1.0\r\n" + host));
}

TEST_F(HttpClientTest, ThroughAProxyTheRequestPathIsTheWholeUrl) {
  HttpPeer server = Server({"/d/quotes.csv=body:" + File("reply.txt", kReply)});
  HttpPeer proxy = HttpPeer::Proxy(folder.Path());
  T_HTTP http;
  ShortWaits(http);
  http.URL = server.Url("/d/quotes.csv?s=IBM");
  http.Proxy = proxy.HostPort();
  http.NoCache = true;
  http.SetBasicAuthentication("club", "secret");
  http.Get();

  const std::string lines = "Host: " + server.HostPort() + "\r\nPragma: no-cache\r\nAuthorization: " +
                            BasicAuthorization("club", "secret") + "\r\n\r\n";
  EXPECT_THAT(proxy.Requests(), ElementsAre("HEAD " + server.Url("/d/quotes.csv?s=IBM") + " HTTP/1.0\r\n" + lines,
                                            "GET " + server.Url("/d/quotes.csv?s=IBM") + " HTTP/1.0\r\n" + lines));
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(http.Body(), kReply);
}

// Through a real proxy: tinyproxy takes the whole-URL request path, forwards
// both requests with the club's lines, and the reply comes back whole.
TEST_F(HttpClientTest, ARealProxyForwardsBothRequestsAndTheReply) {
  HttpPeer server = Server({"/d/quotes.csv=body:" + File("reply.txt", kReply)});
  TinyProxy proxy(folder.Path());
  T_HTTP http;
  ShortWaits(http);
  http.URL = server.Url("/d/quotes.csv?s=IBM");
  http.Proxy = proxy.HostPort();
  http.NoCache = true;
  http.SetBasicAuthentication("club", "secret");
  http.Get();

  const std::vector<std::string> received = server.Requests();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_THAT(received[0], StartsWith("HEAD /d/quotes.csv?s=IBM HTTP/1."));
  EXPECT_THAT(received[1], StartsWith("GET /d/quotes.csv?s=IBM HTTP/1."));
  for (const std::string& head : received) {
    EXPECT_THAT(head, HasSubstr("Authorization: " + BasicAuthorization("club", "secret") + "\r\n"));
    EXPECT_THAT(head, HasSubstr("Pragma: no-cache\r\n"));
    EXPECT_THAT(head, HasSubstr("tinyproxy"));  // its Via line: the request went through it
  }
  EXPECT_EQ(http.Body(), kReply);
}

TEST_F(HttpClientTest, AProxyWrittenAsAUrlIsUsedAsWell) {
  HttpPeer server = Server({"/q=body:" + File("reply.txt", kReply)});
  HttpPeer proxy = HttpPeer::Proxy(folder.Path());
  T_HTTP http;
  ShortWaits(http);
  http.URL = server.Url("/q");
  http.Proxy = "http://" + proxy.HostPort() + "/";
  http.Get();
  ASSERT_EQ(proxy.Requests().size(), 2u);
  EXPECT_THAT(proxy.Requests()[1], StartsWith("GET " + server.Url("/q") + " HTTP/1.0\r\n"));
}

TEST_F(HttpClientTest, A404OnTheHeadEndsTheFetchBeforeAnyGet) {
  HttpPeer server = Server({"/d/quotes.csv=status:404"});
  T_HTTP http;
  ShortWaits(http);
  http.URL = server.Url("/d/quotes.csv?s=IBM");
  EXPECT_EQ(FailureOf(http), HttpError::Kind::kProtocol);
  EXPECT_EQ(last_error, "HTTP 404 Not Found");
  EXPECT_EQ(http.StatusCode(), 404);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_THAT(server.Requests()[0], StartsWith("HEAD "));
}

TEST_F(HttpClientTest, AnHttp11ServerIsReadAsWell) {
  HttpPeer server = Server({"/q=http11:" + File("reply.txt", kReply)});
  T_HTTP http;
  ShortWaits(http);
  http.URL = server.Url("/q");
  http.Get();
  EXPECT_EQ(http.StatusCode(), 200);
  EXPECT_EQ(http.Body(), kReply);
}

TEST_F(HttpClientTest, TheGetGoesWhereTheHeadWasSent) {
  HttpPeer server = Server({"/old=redirect:/new", "/new=body:" + File("reply.txt", kReply)});
  T_HTTP http;
  ShortWaits(http);
  http.URL = server.Url("/old?s=IBM");
  http.Get();
  std::vector<std::string> lines;
  for (const std::string& head : server.Requests()) lines.push_back(head.substr(0, head.find("\r\n")));
  EXPECT_THAT(lines, ElementsAre("HEAD /old?s=IBM HTTP/1.0", "HEAD /new HTTP/1.0", "GET /new HTTP/1.0"));
  EXPECT_EQ(http.Body(), kReply);
}

TEST_F(HttpClientTest, AServerThatClosesMidBodyFailsTheFetch) {
  HttpPeer server = Server({"/q=cut:" + File("reply.txt", std::string(5000, 'q'))});
  T_HTTP http;
  ShortWaits(http);
  http.URL = server.Url("/q");
  EXPECT_EQ(FailureOf(http), HttpError::Kind::kTransfer);
}

TEST_F(HttpClientTest, WithoutALengthTheBodyEndsWhenTheServerCloses) {
  HttpPeer server = Server({"/q=nolength:" + File("reply.txt", kReply)});
  T_HTTP http;
  ShortWaits(http);
  http.URL = server.Url("/q");
  http.Get();
  EXPECT_EQ(http.Body(), kReply);
  EXPECT_EQ(http.ContentLength(), std::nullopt);
}

TEST_F(HttpClientTest, AServerThatNeverAnswersTimesOut) {
  HttpPeer server = Server({"/q=silent"});
  T_HTTP http;
  ShortWaits(http);
  http.URL = server.Url("/q");
  EXPECT_EQ(FailureOf(http), HttpError::Kind::kTimeout);
}

TEST_F(HttpClientTest, AbortEndsTheWaitForAServerThatNeverAnswers) {
  HttpPeer server = Server({"/q=silent"});
  T_HTTP http;
  ShortWaits(http);
  http.timeouts.stall = std::chrono::milliseconds(60'000);
  http.URL = server.Url("/q");
  int asked = 0;
  http.KeepGoing = [&asked] { return ++asked < 5; };
  EXPECT_EQ(FailureOf(http), HttpError::Kind::kAborted);
  EXPECT_EQ(last_error, "Aborted");
  EXPECT_EQ(asked, 5);
}

TEST_F(HttpClientTest, ATenMegabyteReplyArrivesInChunksWithProgressAroundEach) {
  constexpr std::size_t kSize = 10u << 20;
  HttpPeer server = Server({"/q=big:" + std::to_string(kSize)});
  T_HTTP http;
  ShortWaits(http);
  http.URL = server.Url("/q");
  int events = 0;
  std::size_t largest_step = 0;
  std::size_t last_size = 0;
  http.OnActionDone = [&] {
    ++events;
    largest_step = std::max(largest_step, http.Body().size() - last_size);
    last_size = http.Body().size();
  };
  http.Get();
  ASSERT_EQ(http.Body().size(), kSize);
  EXPECT_LE(largest_step, T_HTTP::kChunkSize);
  EXPECT_EQ(events % 2, 1) << "a pair around each chunk and one at the end";
  EXPECT_GE(events, static_cast<int>(2 * (kSize / T_HTTP::kChunkSize) + 1));
}

TEST_F(HttpClientTest, ABodyBeyondTheLimitIsRefused) {
  HttpPeer server = Server({"/q=big:100000"});
  T_HTTP http;
  ShortWaits(http);
  http.URL = server.Url("/q");
  http.body_limit = 50'000;
  EXPECT_EQ(FailureOf(http), HttpError::Kind::kTransfer);
  EXPECT_EQ(last_error, "Reply larger than 50000 bytes");
}

TEST_F(HttpClientTest, ARefusedConnectionIsTheSocketError) {
  int port = 0;
  {
    HttpPeer gone = Server({});
    port = gone.Port();
  }
  T_HTTP http;
  ShortWaits(http);
  http.URL = "http://127.0.0.1:" + std::to_string(port) + "/q";
  EXPECT_EQ(FailureOf(http), HttpError::Kind::kSocket);
  EXPECT_EQ(last_error, "Error creating socket");
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreFetched) {
  T_HTTP http;
  ShortWaits(http);
  http.URL = "file:///etc/passwd";
  EXPECT_EQ(FailureOf(http), HttpError::Kind::kTransfer);
  EXPECT_TRUE(http.Body().empty());
}

TEST_F(HttpClientTest, TheTraceNamesTheRequestsAndTheReplyLines) {
  HttpPeer server = Server({"/q=body:" + File("reply.txt", kReply)});
  T_HTTP http;
  ShortWaits(http);
  http.URL = server.Url("/q");
  std::vector<std::string> trace;
  http.OnTrace = [&trace](std::string_view line) { trace.emplace_back(line); };
  http.Get();
  EXPECT_THAT(trace, ::testing::Contains("HEAD " + server.Url("/q")));
  EXPECT_THAT(trace, ::testing::Contains("GET " + server.Url("/q")));
  EXPECT_THAT(trace, ::testing::Contains("HTTP/1.0 200 OK"));
}

TEST(HeaderLines, AStatusAbove399StopsAndCarriesCodeAndText) {
  T_HTTP http;
  EXPECT_TRUE(http.TakeHeaderLine("HTTP/1.0 399 Odd\r\n"));
  EXPECT_EQ(http.StatusCode(), 399);
  EXPECT_FALSE(http.TakeHeaderLine("HTTP/1.0 400 Bad Request\r\n"));
  EXPECT_EQ(http.StatusCode(), 400);
  EXPECT_EQ(http.StatusText(), "Bad Request");
  EXPECT_FALSE(http.TakeHeaderLine("HTTP/1.1 404 Not Found")) << "whatever the version";
  EXPECT_EQ(http.StatusCode(), 404);
}

TEST(HeaderLines, NamesAreReadWithoutRegardToCase) {
  T_HTTP http;
  ASSERT_TRUE(http.TakeHeaderLine("HTTP/1.0 200 OK"));
  for (const char* line : {"LOCATION: /next", "Content-Length: 42", "content-TYPE: text/csv",
                           "WWW-Authenticate: Basic realm=\"a\"", "www-authenticate: Digest"}) {
    EXPECT_TRUE(http.TakeHeaderLine(line));
  }
  EXPECT_EQ(http.Location(), "/next");
  EXPECT_EQ(http.ContentLength(), 42);
  EXPECT_EQ(http.ContentType(), "text/csv");
  EXPECT_THAT(http.WwwAuthenticate(), ElementsAre("Basic realm=\"a\"", "Digest"));
  ASSERT_TRUE(http.TakeHeaderLine("HTTP/1.0 200 OK"));
  EXPECT_TRUE(http.WwwAuthenticate().empty()) << "a new reply starts afresh";
}

TEST(Base64, EncodesTheRfc2045Vectors) {
  EXPECT_EQ(Base64(""), "");
  EXPECT_EQ(Base64("f"), "Zg==");
  EXPECT_EQ(Base64("fo"), "Zm8=");
  EXPECT_EQ(Base64("foo"), "Zm9v");
  EXPECT_EQ(Base64("foob"), "Zm9vYg==");
  EXPECT_EQ(Base64("fooba"), "Zm9vYmE=");
  EXPECT_EQ(Base64("foobar"), "Zm9vYmFy");
  EXPECT_EQ(Base64(std::string("\xff\xfe\x00", 3)), "//4A");
  EXPECT_EQ(BasicAuthorization("Aladdin", "open sesame"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}

}  // namespace
}  // namespace pellmark::net
