// The PLC's web server on 127.0.0.1, in this process, on a small project and
// web tree made by the test: static files, data pages with live values,
// posts and uploads, logins, and requests that must be refused.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "host/sim/HostProject.h"
#include "host/sim/web/PlcWebServer.h"
#include "tests/host/web/Sha1Hex.h"
#include "tests/support/TempFolder.h"

namespace {

// The project the fixture writes as halvex.prj: each var line gives a name, a type, an area, an
// address and a tdi number, and the presets give the start values that Serve writes into the
// simulated memory. Later checks lean on them: Count stays 42 until a write is accepted, and Flag
// starts set, so a refused post must leave the X bit at 1.
const char* kProject =
    "project \"WebTest\"\n"
    "var Count UINT R 0 tdi 1\n"
    "var Flag BOOL X 0.1 tdi 2\n"
    "var Temp REAL R 4 tdi 3\n"
    "var Name STRING[10] R 8 tdi 4\n"
    "var Buf ARRAY[0..7] OF BYTE R 20 tdi 5\n"
    "var Hold TIME R 32 tdi 6\n"
    "preset Count 42\n"
    "preset Flag TRUE\n"
    "preset Temp 21.5\n"
    "preset Name Pump\n"
    "preset Buf[0] 0xC5\n"
    "preset Buf[1] 1\n";

// The level-0 page that the data tests read and post to. Its DATA entry at R65534 asks for ML 3,
// yet the data test expects only "0000" for it, two bytes, so the value stops at the end of the
// area. __R21_ARRAY_u starts inside Buf at byte 21, which holds 1, and so reads "010000".
const char* kIndex =
    "<?xml version=\"1.0\" encoding=\"windows-1250\" ?>\r\n"
    "<?xml-stylesheet type=\"text/xsl\" href=\"INDEX.XSL\" ?>\r\n"
    "<PAGE TITLE=\"\">\r\n"
    "\t<ACCESS PAGE_LEVEL=\"0\" USER_LEVEL=\"0\" UCID=\"1\" />\r\n"
    "\t<INPUT NAME=\"__R0_UINT_u\" VALUE=\"0\" />\r\n"
    "\t<INPUT NAME=\"__X0.1_BOOL_i\" VALUE=\"0\" />\r\n"
    "\t<INPUT NAME=\"__T00000003.04_REAL_.1f\" VALUE=\"0\" />\r\n"
    "\t<INPUT NAME=\"__T00000004.04_STRING[10]_s\" VALUE=\"0\" />\r\n"
    "\t<INPUT NAME=\"__R32_TIME_s\" VALUE=\"0\" />\r\n"
    "\t<DATA NAME=\"__T00000005.04_BYTE_s\" VALUE=\"\" ML=\"4\" />\r\n"
    "\t<DATA NAME=\"__R21_ARRAY_u\" VALUE=\"0\" ML=\"3\" />\r\n"
    "\t<DATA NAME=\"__R65534_ARRAY_u\" VALUE=\"0\" ML=\"3\" />\r\n"
    "</PAGE>\r\n";

// The same kind of page at PAGE_LEVEL 3: with the password file, bob at level 2 is sent to the
// login and anna at level 5 gets the page.
const char* kSecret =
    "<?xml version=\"1.0\" encoding=\"windows-1250\" ?>\r\n"
    "<PAGE TITLE=\"\">\r\n"
    "\t<ACCESS PAGE_LEVEL=\"3\" USER_LEVEL=\"0\" UCID=\"1\" />\r\n"
    "\t<INPUT NAME=\"__R0_UINT_u\" VALUE=\"0\" />\r\n"
    "</PAGE>\r\n";

// The login page with empty values; the security test expects the server to answer it with a
// 32-character challenge in ACER.
const char* kLogin =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LOGIN>\n\t<USER VALUE=\"\" />\n\t<PASS VALUE=\"\" />\n"
    "\t<ACER VALUE=\"\" />\n</LOGIN>\n";

// Finds the first `before`, then the next `after`, and returns what lies between them; empty when
// `before` is absent. Without `after`, find gives npos and substr takes the rest. Example:
// Between("TWSID=ab12; Path=/", "TWSID=", ";") gives "ab12".
std::string Between(const std::string& text, const std::string& before, const std::string& after) {
  const std::size_t start = text.find(before);
  if (start == std::string::npos) return {};
  const std::size_t from = start + before.size();
  return text.substr(from, text.find(after, from) - from);
}

// SetUp writes the files, and each test then calls Serve itself, so a test can add files (a map, a
// password file) before the server reads the tree.
class PlcWeb : public ::testing::Test {
 protected:
  // OUTSIDE.TXT lies in SendRoot beside WWW, one level above the served tree, so any path that
  // reaches it counts as an escape.
  void SetUp() override {
    folder_.Write("halvex.prj", kProject);
    folder_.Write("SendRoot/WWW/INDEX.XML", kIndex);
    folder_.Write("SendRoot/WWW/SECRET.XML", kSecret);
    folder_.Write("SendRoot/WWW/LOGIN.XML", kLogin);
    folder_.Write("SendRoot/WWW/LOGOUT.XML", "<LOGOUT />");
    folder_.Write("SendRoot/WWW/Style.css", "body{}");
    folder_.Write("SendRoot/WWW/INDEX.XSL", "<xsl:stylesheet/>");
    folder_.Write("SendRoot/WWW/PAGE.JS", "var a;");
    folder_.Write("SendRoot/WWW/IMAGES/Pump.PNG", "\x89PNG");
    folder_.Write("SendRoot/OUTSIDE.TXT", "outside");
  }
  // An empty `passwords` writes no PSW.TXT, and the server then runs without logins; `control`
  // decides whether the /~control paths answer.
  void Serve(const std::string& passwords = {}, bool control = true) {
    if (!passwords.empty()) folder_.Write("SendRoot/PSW.TXT", passwords);
    project_ = ReadHostProject(folder_.Path().string());
    variables_ = VariableTable(project_);
    // A preset with a bit sets that single bit from its first byte; any other is written as its
    // whole byte string at its address, so Count ends up as 42 in R0.
    for (const HostPresetDecl& p : project_.presets) {
      if (p.bit >= 0)
        plc_.Memory().WriteBit(p.area, p.address, p.bit, p.bytes[0] != 0);
      else
        plc_.Memory().Write(p.area, p.address, static_cast<std::uint32_t>(p.bytes.size()), p.bytes.data());
    }
    // The server is given plc_ and the project read just above, so the tests' memory reads and
    // writes go through the same plc_ the server answers from.
    server_ = std::make_unique<PlcWebServer>(plc_, project_, variables_,
                                             PlcWebOptions{folder_.Native("SendRoot"), "", control, ""});
    // The port Start returns is the one every client and Raw connect to.
    port_ = server_->Start(0);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    // A ten-second limit turns a server that never answers into a failed request instead of a test
    // that waits forever.
    client_->set_read_timeout(10, 0);
  }
  // Reads the two bytes of Count at R0 in host order, the same order the tests use to write it.
  std::uint16_t Count() {
    std::uint16_t value = 0;
    plc_.Memory().Read(PlcArea::R, 0, 2, reinterpret_cast<std::uint8_t*>(&value));
    return value;
  }
  // The first line of the answer to raw bytes sent on a connection of its own.
  std::string Raw(const std::string& bytes, bool closeWriting = false) {
    // A socket of its own lets the malformed requests reach the server byte for byte, which
    // httplib would not send as they stand.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The receive limit ends recv when the server sends nothing and keeps the connection open; the
    // answer is then empty.
    timeval timeout{10, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string answer;
    // When connect fails, nothing is sent and the empty string comes back.
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      for (std::size_t sent = 0; sent < bytes.size();) {
        // MSG_NOSIGNAL makes a server that closes early give an error return instead of a SIGPIPE
        // that would end the test process; the loop covers partial sends of the 70000-byte
        // requests and stops at the first error.
        const ssize_t n = ::send(s, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      // Closing the writing side lets the server see the end of the stream before an announced
      // body is complete, as the cut-body case needs.
      if (closeWriting) ::shutdown(s, SHUT_WR);
      char buffer[4096];
      ssize_t n;
      // Reads only until the first CRLF has arrived, or the connection ends or times out, since
      // only the status line is compared.
      while (answer.find("\r\n") == std::string::npos && (n = ::recv(s, buffer, sizeof buffer, 0)) > 0)
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(s);
    // Without any CRLF, find gives npos and the whole answer comes back; with nothing received it
    // is empty, which the malformed-request test accepts.
    return answer.substr(0, answer.find("\r\n"));
  }
  // The GET must come first: it yields the challenge that is both hashed with the password and
  // sent back in ACER. The status goes out through `status`, and the returned session is empty
  // when the answer sets no TWSID cookie, as a failed login shows.
  std::string Login(const std::string& user, const std::string& password, int* status) {
    const auto page = client_->Get("/LOGIN.XML");
    const std::string challenge = Between(page->body, "<ACER VALUE=\"", "\"");
    const auto answer =
        client_->Post("/LOGIN.XML", "USER=" + user + "&PASS=" + Sha1Hex(challenge + password) + "&ACER=" + challenge,
                      "application/x-www-form-urlencoded");
    *status = answer->status;
    return Between(answer->get_header_value("Set-Cookie"), "TWSID=", ";");
  }

  // Members are destroyed in reverse order, so client_ and server_ go before the plc_, project_
  // and variables_ the server was given.
  testsupport::TempFolder folder_{"plcweb-"};
  HostProject project_;
  VariableTable variables_;
  SimulatedPlc plc_;
  std::unique_ptr<PlcWebServer> server_;
  std::unique_ptr<httplib::Client> client_;
  int port_ = 0;
};

// Names are matched without regard to case, a query string is ignored, and the type follows the
// extension; "/" redirects to INDEX.XML.
TEST_F(PlcWeb, ServesTheTreeWithContentTypesAndWithoutRegardToCase) {
  Serve();
  const struct {
    const char* path;
    const char* type;
    const char* body;
  } cases[] = {{"/style.css", "text/css", "body{}"},
               {"/STYLE.CSS?U=123", "text/css", "body{}"},
               {"/index.xsl", "text/xsl", "<xsl:stylesheet/>"},
               {"/Page.js", "application/javascript", "var a;"},
               {"/images/pump.png", "image/png", "\x89PNG"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto answer = client_->Get(c.path);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("Content-Type"), c.type);
    EXPECT_EQ(answer->body, c.body);
  }
  const auto root = client_->Get("/");
  EXPECT_EQ(root->status, 302);
  EXPECT_EQ(root->get_header_value("Location"), "/INDEX.XML");
}

// Raw keeps each path as written, so the dot segments, encoded slashes and backslashes, a folder,
// a missing page, a NUL and the switched-off control path all reach the server, and each must get
// a 4xx status line.
TEST_F(PlcWeb, NothingOutsideTheTreeIsServedWhateverThePath) {
  Serve("v,1,4\r\n0,0,0\r\n", false);
  for (const char* path : {"/PSW.TXT", "/../PSW.TXT", "/..%2fPSW.TXT", "/%2e%2e/PSW.TXT", "/IMAGES/../../PSW.TXT",
                           "/IMAGES%5c..%5c..%5cPSW.TXT", "/..\\OUTSIDE.TXT", "/../OUTSIDE.TXT", "//WWW/INDEX.XML",
                           "/IMAGES", "/IMAGES/", "/NOPE.XML", "/INDEX.XML%00.png", "/~control/log"}) {
    SCOPED_TRACE(path);
    const std::string line = Raw(std::string("GET ") + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(line.rfind("HTTP/1.1 4", 0) == 0) << line;
  }
}

// With no password file the page reports USER_LEVEL 9. The values follow their suffixes: .1f gives
// 21.5, TIME gives h:mm:ss.mmm, and the BYTE entry at tdi 5 gives the hex of Buf's first four
// bytes, C5 01 00 00. Writing 4711 and asking again shows that each answer reads memory anew.
TEST_F(PlcWeb, ADataPageShowsTheValuesInMemoryAndTheLevel) {
  Serve();
  auto answer = client_->Get("/index.xml");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->get_header_value("Content-Type"), "text/xml; charset=windows-1250");
  EXPECT_EQ(answer->get_header_value("Cache-Control"), "no-store");
  const std::string& page = answer->body;
  EXPECT_NE(page.find("USER_LEVEL=\"9\""), std::string::npos) << page;
  EXPECT_NE(page.find("\"__R0_UINT_u\" VALUE=\"42\""), std::string::npos) << page;
  EXPECT_NE(page.find("\"__X0.1_BOOL_i\" VALUE=\"1\""), std::string::npos);
  EXPECT_NE(page.find("\"__T00000003.04_REAL_.1f\" VALUE=\"21.5\""), std::string::npos);
  EXPECT_NE(page.find("\"__T00000004.04_STRING[10]_s\" VALUE=\"Pump\""), std::string::npos);
  EXPECT_NE(page.find("\"__R32_TIME_s\" VALUE=\"0:00:00.000\""), std::string::npos);
  EXPECT_NE(page.find("VALUE=\"C5010000\" ML=\"4\""), std::string::npos);
  EXPECT_NE(page.find("\"__R21_ARRAY_u\" VALUE=\"010000\" ML=\"3\""), std::string::npos) << page;
  EXPECT_NE(page.find("\"__R65534_ARRAY_u\" VALUE=\"0000\" ML=\"3\""), std::string::npos);
  const std::uint16_t next = 4711;
  plc_.Memory().Write(PlcArea::R, 0, 2, reinterpret_cast<const std::uint8_t*>(&next));
  answer = client_->Get("/INDEX.XML");
  EXPECT_NE(answer->body.find("\"__R0_UINT_u\" VALUE=\"4711\""), std::string::npos);
}

// The first field's "=" is percent-encoded and still sets Count to 17; "+" becomes a space, and
// Submit and the unknown __R99_NOPE_u do not refuse the post.
TEST_F(PlcWeb, APostWritesEveryValueAndAnswersTheFilledPage) {
  Serve();
  const auto answer = client_->Post("/INDEX.XML",
                                    "__R0_UINT_u%3D17&__X0.1_BOOL_i=0&__T00000004.04_STRING[10]_s=Valve+2"
                                    "&__R32_TIME_s=0%3A01%3A30.000&Submit=OK&__R99_NOPE_u=1",
                                    "application/x-www-form-urlencoded");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_NE(answer->body.find("\"__R0_UINT_u\" VALUE=\"17\""), std::string::npos) << answer->body;
  EXPECT_NE(answer->body.find("VALUE=\"Valve 2\""), std::string::npos);
  EXPECT_NE(answer->body.find("\"__R32_TIME_s\" VALUE=\"0:01:30.000\""), std::string::npos);
  bool flag = true;
  plc_.Memory().ReadBit(PlcArea::X, 0, 1, &flag);
  EXPECT_FALSE(flag);
  EXPECT_EQ(Count(), 17);
}

// Most cases put a valid Count=5 before the bad field, so the 64 bytes of R compared after the
// loop show that a post is written entirely or not at all. The bad fields are a BOOL that is not 0
// or 1, a UINT above its range, TIME and TOD values out of range, a string longer than STRING[10],
// a broken escape and a UINT at R65535; a static file answers 405 and a missing page 404.
TEST_F(PlcWeb, ARefusedPostChangesNothing) {
  Serve();
  std::vector<std::uint8_t> before(64);
  plc_.Memory().Read(PlcArea::R, 0, 64, before.data());
  const struct {
    const char* path;
    const char* body;
    int status;
  } cases[] = {{"/INDEX.XML", "__R0_UINT_u=5&__X0.1_BOOL_i=maybe", 400},
               {"/INDEX.XML", "__R0_UINT_u=70000", 400},
               {"/INDEX.XML", "__R0_UINT_u=5&__R32_TIME_s=99%3A99%3A99.999", 400},
               {"/INDEX.XML", "__R0_UINT_u=5&__R36_TOD_s=86400000", 400},
               {"/INDEX.XML", "__R0_UINT_u=5&__R36_TOD_s=90000000", 400},
               {"/INDEX.XML", "__R0_UINT_u=5&__R36_TOD_s=-1", 400},
               {"/INDEX.XML", "__R0_UINT_u=5&__T00000004.04_STRING[10]_s=far+too+long+a+name", 400},
               {"/INDEX.XML", "__R0_UINT_u=5&x=%zz", 400},
               {"/INDEX.XML", "__R65535_UINT_u=5&__R0_UINT_u=5", 400},
               {"/STYLE.CSS", "__R0_UINT_u=5", 405},
               {"/NOPE.XML", "__R0_UINT_u=5", 404}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const auto answer = client_->Post(c.path, c.body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status);
  }
  std::vector<std::uint8_t> after(64);
  plc_.Memory().Read(PlcArea::R, 0, 64, after.data());
  EXPECT_EQ(after, before);
  bool flag = false;
  plc_.Memory().ReadBit(PlcArea::X, 0, 1, &flag);
  EXPECT_TRUE(flag);
}

// The file part's name is cut to its last path component and upper-cased, so
// C:\Users\me\params.txt lands as //WWW/UPLOAD/PARAMS.TXT, and the string variable posted with it
// receives that name.
TEST_F(PlcWeb, AnUploadLandsInWwwUploadAndNamesItselfInTheVariable) {
  Serve();
  const httplib::MultipartFormDataItems items = {
      {"__T00000004.04_STRING[10]_s", "speed=12\n", "C:\\Users\\me\\params.txt", "text/plain"},
      {"__R0_UINT_u", "9", "", ""}};
  const auto answer = client_->Post("/INDEX.XML", items);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  const auto file = plc_.Files().Find("//WWW/UPLOAD/PARAMS.TXT");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(std::string(file->data.begin(), file->data.end()), "speed=12\n");
  EXPECT_NE(answer->body.find("VALUE=\"PARAMS.TXT\""), std::string::npos) << answer->body;
  EXPECT_EQ(Count(), 9);
  // What the PLC's file system holds is served like the compiled tree.
  EXPECT_EQ(client_->Get("/upload/params.txt")->body, "speed=12\n");
}

// The map lists Count for reading and writing and Hold under w. A data post of either is accepted;
// a data post that also names R40 gets 403 as a whole, so Count keeps 7 rather than taking 8.
TEST_F(PlcWeb, ADataPostToAPageWithAMapWritesOnlyTheMapsVariables) {
  folder_.Write("SendRoot/WWW/JSN/INDEX.JSN",
                "{\"UCID\":1,\"rw\":[\"Count\"],\"d\":[],\"w\":[{\"n\":\"Hold\",\"v\":\"__R32_TIME_s\"}]}");
  Serve();
  const httplib::Headers data = {{"x-daltrex", "data"}};
  const char* form = "application/x-www-form-urlencoded";
  EXPECT_EQ(client_->Post("/INDEX.XML", data, "__R0_UINT_u%3D7", form)->status, 200);
  EXPECT_EQ(client_->Post("/INDEX.XML", data, "__R32_TIME_s%3D0%3A00%3A01.000", form)->status, 200);
  EXPECT_EQ(client_->Post("/INDEX.XML", data, "__R0_UINT_u=8&__R40_UINT_u=1", form)->status, 403);
  EXPECT_EQ(Count(), 7);
  // The page's own form posts (no data header) are not bound to the map.
  EXPECT_EQ(client_->Post("/INDEX.XML", "__R40_UINT_u=1", form)->status, 200);
}

// The closing boundary is cut short, so the body never ends properly; the answer is a 4xx and the
// 5 in it is never written.
TEST_F(PlcWeb, BrokenMultipartIsRefused) {
  Serve();
  const std::string body = "--XYZ\r\nContent-Disposition: form-data; name=\"__R0_UINT_u\"\r\n\r\n5\r\n--XY";
  const auto answer = client_->Post("/INDEX.XML", body, "multipart/form-data; boundary=XYZ");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status / 100, 4);
  EXPECT_EQ(Count(), 42);
}

// Each request is malformed, oversized or of an unknown method or version; an empty line is
// allowed, for a server that just closes the connection. Count still at 42 afterwards shows that
// no post among them wrote, and the final GET shows the server still answers.
TEST_F(PlcWeb, MalformedRequestsGet4xxAndTheServerGoesOn) {
  Serve();
  const std::string hugeHeader = "GET /INDEX.XML HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(70000, 'a') + "\r\n\r\n";
  const std::string manyHeaders = [] {
    std::string text = "GET /INDEX.XML HTTP/1.1\r\nHost: x\r\n";
    for (int i = 0; i < 300; ++i) text += "X-H" + std::to_string(i) + ": v\r\n";
    return text + "\r\n";
  }();
  const std::string hugeUri = "GET /" + std::string(20000, 'A') + " HTTP/1.1\r\nHost: x\r\n\r\n";
  const std::string bigForm =
      "POST /INDEX.XML HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
      "Content-Length: 70000\r\n\r\n" +
      std::string(70000, 'a');
  const std::string tooLong = "POST /INDEX.XML HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999\r\n\r\n";
  for (const std::string& request :
       {std::string("HELLO\r\n\r\n"), std::string("GET\r\n\r\n"),
        std::string("BREW /INDEX.XML HTTP/1.1\r\nHost: x\r\n\r\n"),
        std::string("GET /INDEX.XML HTTP/9.9\r\nHost: x\r\n\r\n"),
        std::string("DELETE /INDEX.XML HTTP/1.1\r\nHost: x\r\n\r\n"), hugeHeader, hugeUri, bigForm, tooLong}) {
    SCOPED_TRACE(request.substr(0, 40) + " (" + std::to_string(request.size()) + " bytes)");
    const std::string line = Raw(request);
    EXPECT_TRUE(line.empty() || line.rfind("HTTP/1.1 4", 0) == 0) << line;
  }
  // A body cut short: the connection ends before the announced bytes.
  const std::string cut =
      "POST /INDEX.XML HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
      "Content-Length: 100\r\n\r\n__R0_UINT_u=1";
  EXPECT_EQ(Raw(cut, true).rfind("HTTP/1.1 2", 0), std::string::npos);
  EXPECT_EQ(Raw("PUT /INDEX.XML HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n\r\n1").rfind("HTTP/1.1 405", 0), 0u);
  // Many small headers are no fault.
  EXPECT_EQ(Raw(manyHeaders).rfind("HTTP/1.1 200", 0), 0u);
  EXPECT_EQ(Count(), 42);
  const auto answer = client_->Get("/INDEX.XML");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
}

// 2000 requests on one client: all answered, and the request log stays within kPlcWebLogLines
// while its last line is the latest request.
TEST_F(PlcWeb, ThousandsOfRequestsInARowAreAllAnswered) {
  Serve();
  int answered = 0;
  httplib::Headers data = {{"x-daltrex", "data"}};
  for (int i = 0; i < 2000; ++i) {
    const auto answer = client_->Get("/INDEX.XML", data);
    if (answer && answer->status == 200) ++answered;
  }
  EXPECT_EQ(answered, 2000);
  EXPECT_LE(server_->RequestLog().size(), kPlcWebLogLines);
  EXPECT_EQ(server_->RequestLog().back(), "GET /INDEX.XML 200");
}

// Eight threads of 150 requests each: even ones read data, odd ones post their own number. The
// final Count must be one of the posted 1, 3, 5 or 7, so no two concurrent writes mix into some
// other value.
TEST_F(PlcWeb, ManyClientsAtOnceAreAllAnsweredWhilePostsWrite) {
  Serve();
  std::atomic<int> answered{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 8; ++c) {
    clients.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port_);
      client.set_read_timeout(10, 0);
      for (int i = 0; i < 150; ++i) {
        const auto answer = c % 2 == 0 ? client.Get("/INDEX.XML", {{"x-daltrex", "data"}})
                                       : client.Post("/INDEX.XML", "__R0_UINT_u%3D" + std::to_string(c),
                                                     "application/x-www-form-urlencoded");
        if (answer && answer->status == 200) ++answered;
      }
    });
  }
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(answered.load(), 8 * 150);
  const std::uint16_t last = Count();
  EXPECT_TRUE(last == 1 || last == 3 || last == 5 || last == 7) << last;
}

// The password file of the security tests; they show that it lets anna log in at level 5 and sends
// "/" to /SECRET.XML once she is logged in.
const std::string kPasswords = "v,1,4\r\n1,0,0\r\nanna,Pa$$w0rd,5\r\n/SECRET.XML\r\n";

// Before a login a page redirects, a data request gets 403 and a post redirects without writing;
// only the login page (UTF-8, with its 32-character challenge) and the logout page answer 200.
TEST_F(PlcWeb, WithSecurityOnlyTheLoginFilesAreServedBeforeALogin) {
  Serve(kPasswords);
  const auto page = client_->Get("/INDEX.XML");
  EXPECT_EQ(page->status, 302);
  EXPECT_EQ(page->get_header_value("Location"), "/LOGIN.XML");
  EXPECT_EQ(client_->Get("/INDEX.XML", {{"x-daltrex", "data"}})->status, 403);
  EXPECT_EQ(client_->Post("/INDEX.XML", "__R0_UINT_u=1", "application/x-www-form-urlencoded")->status, 302);
  EXPECT_EQ(Count(), 42);
  const auto login = client_->Get("/login.xml");
  EXPECT_EQ(login->status, 200);
  EXPECT_EQ(login->get_header_value("Content-Type"), "text/xml; charset=utf-8");
  EXPECT_EQ(Between(login->body, "<ACER VALUE=\"", "\"").size(), 32u);
  EXPECT_EQ(client_->Get("/LOGOUT.XML")->status, 200);
}

// The password file is found as the PLC finds it, whose names ignore letter
// case; two of other spellings, and none of its own, are refused.
TEST_F(PlcWeb, APasswordFileOfAnotherLetterCaseKeepsTheLogins) {
  // The lower-case name is found, as the redirect of SECRET.XML shows; a second spelling of the
  // same name makes Serve throw.
  folder_.Write("SendRoot/psw.txt", kPasswords);
  Serve();
  EXPECT_EQ(client_->Get("/SECRET.XML")->status, 302);
  folder_.Write("SendRoot/Psw.Txt", kPasswords);
  EXPECT_THROW(Serve(), std::runtime_error);
}

// A good login answers 303 with a 32-character session; the cookie is found among others, the page
// shows level 5, and after the logout clears it with Max-Age=0 the same session only redirects.
TEST_F(PlcWeb, ALoginRaisesTheLevelAndALogoutEndsIt) {
  Serve(kPasswords);
  int status = 0;
  const std::string session = Login("anna", "Pa$$w0rd", &status);
  ASSERT_EQ(status, 303);
  ASSERT_EQ(session.size(), 32u);
  const httplib::Headers cookie = {{"Cookie", "other=1; TWSID=" + session}};
  const auto secret = client_->Get("/SECRET.XML", cookie);
  EXPECT_EQ(secret->status, 200);
  EXPECT_NE(secret->body.find("USER_LEVEL=\"5\""), std::string::npos);
  EXPECT_EQ(client_->Get("/", cookie)->get_header_value("Location"), "/SECRET.XML");
  const auto logout = client_->Get("/LOGOUT.XML", cookie);
  EXPECT_EQ(logout->get_header_value("Set-Cookie"), "TWSID=; Path=/; Max-Age=0");
  EXPECT_EQ(client_->Get("/SECRET.XML", cookie)->status, 302);
}

// A wrong password answers the login page with no session. A challenge the server never gave
// answers the page with the user echoed and PASS set to EXPIRED; a short hash, a missing PASS or a
// 2000-character user answers 400.
TEST_F(PlcWeb, AFailedLoginAnswersTheLoginPageWithTheOutcome) {
  Serve(kPasswords);
  int status = 0;
  EXPECT_TRUE(Login("anna", "nope", &status).empty());
  EXPECT_EQ(status, 200);
  const auto expired = client_->Post("/LOGIN.XML", "USER=anna&PASS=" + std::string(40, '0') + "&ACER=1234",
                                     "application/x-www-form-urlencoded");
  EXPECT_EQ(expired->status, 200);
  EXPECT_NE(expired->body.find("<USER VALUE=\"anna\""), std::string::npos);
  EXPECT_NE(expired->body.find("<PASS VALUE=\"EXPIRED\""), std::string::npos);
  for (const std::string& body : {std::string("USER=anna&PASS=12&ACER=1"), std::string("USER=anna&ACER=1"),
                                  "USER=" + std::string(2000, 'a') + "&PASS=" + std::string(40, '0') + "&ACER=1"}) {
    EXPECT_EQ(client_->Post("/LOGIN.XML", body, "application/x-www-form-urlencoded")->status, 400);
  }
}

// Bob at level 2 gets the level-0 index but not the level-3 page: a page request is redirected, a
// data request gets 403, and posts follow the same rule, so Count stays 42.
TEST_F(PlcWeb, APageAboveTheLevelGoesToTheLogin) {
  Serve("v,1,4\r\n1,0,0\r\nbob,pw,2\r\n\r\n");
  int status = 0;
  const std::string session = Login("bob", "pw", &status);
  ASSERT_EQ(status, 303);
  const httplib::Headers cookie = {{"Cookie", "TWSID=" + session}};
  EXPECT_EQ(client_->Get("/INDEX.XML", cookie)->status, 200);
  EXPECT_EQ(client_->Get("/SECRET.XML", cookie)->status, 302);
  httplib::Headers data = cookie;
  data.emplace("x-daltrex", "data");
  EXPECT_EQ(client_->Get("/SECRET.XML", data)->status, 403);
  // A post is admitted as the page's data is.
  const char* form = "application/x-www-form-urlencoded";
  EXPECT_EQ(client_->Post("/SECRET.XML", cookie, "__R0_UINT_u=1", form)->status, 302);
  EXPECT_EQ(client_->Post("/SECRET.XML", data, "__R0_UINT_u=1", form)->status, 403);
  EXPECT_EQ(Count(), 42);
}

// Names are looked up without regard to case, and a set answers the new value; -1 is refused for a
// UINT. The memory write answers the number of bytes written, 2 for "0A00", which Count then reads
// as 10. The bad writes are an unknown area, two bytes from 65535, an odd count of hex digits, a
// non-numeric address and non-hex digits.
TEST_F(PlcWeb, TheControlPathSetsAndReadsVariablesAndKeepsTheLog) {
  Serve();
  EXPECT_EQ(client_->Get("/~control/value?name=count")->body, "42");
  EXPECT_EQ(client_->Post("/~control/value", "name=Count&value=77", "application/x-www-form-urlencoded")->body, "77");
  EXPECT_EQ(Count(), 77);
  EXPECT_EQ(client_->Post("/~control/value", "name=Count&value=-1", "application/x-www-form-urlencoded")->status, 400);
  EXPECT_EQ(client_->Get("/~control/value?name=Nope")->status, 404);
  EXPECT_EQ(client_->Post("/~control/memory", "area=R&address=0&hex=0A00", "application/x-www-form-urlencoded")->body,
            "2");
  EXPECT_EQ(Count(), 10);
  for (const char* bad : {"area=Q&address=0&hex=00", "area=R&address=65535&hex=0000", "area=R&address=0&hex=0",
                          "area=R&address=x&hex=00", "area=R&address=0&hex=GG"})
    EXPECT_EQ(client_->Post("/~control/memory", bad, "application/x-www-form-urlencoded")->status, 400) << bad;
  EXPECT_EQ(Count(), 10);
  client_->Get("/NOPE.XML");
  const std::string log = client_->Get("/~control/log")->body;
  EXPECT_NE(log.find("GET /NOPE.XML 404\n"), std::string::npos) << log;
}

// Stop may be called twice; after it a new connection gets no answer at all.
TEST_F(PlcWeb, StopEndsTheServerAndCanBeCalledAgain) {
  Serve();
  ASSERT_EQ(client_->Get("/INDEX.XML")->status, 200);
  server_->Stop();
  server_->Stop();
  httplib::Client late("127.0.0.1", port_);
  EXPECT_FALSE(late.Get("/INDEX.XML"));
}

// Entries the simulated PLC cannot hold are named as they lie in the tree
// (a link, not where it leads) and left out, not read without end.
TEST_F(PlcWeb, AnEntryThatIsNoFileOrTooLargeIsNamedAndNotServed) {
  std::filesystem::create_directories(folder_.Path() / "SendRoot/WWW/sub");
  std::filesystem::create_symlink("/dev/zero", folder_.Path() / "SendRoot/WWW/sub/zero.htm");
  std::filesystem::resize_file(folder_.Path() / "SendRoot/WWW/IMAGES/Pump.PNG", std::uintmax_t{5} << 30);
  Serve();
  const std::vector<std::pair<std::string, std::string>> expected{
      {"IMAGES/Pump.PNG", "it is larger than the PLC takes (4 MiB a file, it holds 5 GiB)"},
      {"sub/zero.htm", "it is not a file"}};
  EXPECT_EQ(server_->Unread(), expected);
  EXPECT_EQ(client_->Get("/sub/zero.htm")->status, 404);
}

// A stop that comes before the listening thread runs (a signal right after
// "serving") ends the server too, instead of its thread waiting for a client.
TEST_F(PlcWeb, AStopRightAfterTheStartEndsTheServer) {
  // Each round replaces server_, which destroys the previous one, and stops the new server right
  // after Start; the loop can only finish if every such Stop returns.
  Serve();
  for (int round = 0; round < 20; ++round) {
    server_ = std::make_unique<PlcWebServer>(plc_, project_, variables_,
                                             PlcWebOptions{folder_.Native("SendRoot"), "", true, ""});
    ASSERT_GT(server_->Start(0), 0);
    server_->Stop();
  }
}

}  // namespace
