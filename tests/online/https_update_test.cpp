// The update over real HTTPS: a server on the loopback address with a certificate made by the
// test, the libcurl client, and the whole routine from the check to the restart.

#include <gtest/gtest.h>

#include <filesystem>

#include "online/loopback_https.h"
#include "online/update_command.h"
#include "online/update_site.h"
#include "platform/curl_http_client.h"
#include "support/temp_dir.h"

namespace owb {
namespace {
namespace fs = std::filesystem;

// Members are destroyed in reverse order of declaration, so the server (whose destructor also
// stops it) goes before the temporary directory that holds its certificate, key and served files.
class HttpsUpdateTest : public ::testing::Test {
 protected:
  // Start returns an empty string on success, so comparing with "" puts the reason into the
  // failure message. The port is only known after Start has read it from the server. The site
  // folder is created under the served root so that tests can write files into it.
  void SetUp() override {
    const std::string error = server.Start(dir.File("server"));
    ASSERT_EQ(error, "");
    port = server.port();
    base = server.Url("/downloads/owb-update/");
    fs::create_directories(Site());
  }

  // Stop gives false when the server did not end within its wait; EXPECT reports that without
  // hiding the test's own result.
  void TearDown() override { EXPECT_TRUE(server.Stop()); }

  CurlHttpClient TrustingClient() { return server.TrustingClient(); }

  // Root already ends in a slash, so a file written to Site() + "update.nfo" is the one fetched at
  // base + "update.nfo".
  std::string Site() { return server.Root() + "downloads/owb-update/"; }

  test::TempDir dir;
  test::LoopbackHttpsServer server;
  std::string port;
  std::string base;
};

// One client and one request are reused through every step, so each step that changes maxBytes or
// progress puts it back before the next.
TEST_F(HttpsUpdateTest, TheClientTakesOnlyAStatus200FromTheTrustedServer) {
  test::WriteWholeFile(Site() + "update.nfo", "Version: 1.1.0.0\r\n");
  CurlHttpClient client = TrustingClient();
  HttpRequest request;
  request.userAgent = "Mozilla/3.0 (compatible; OWB Updater)";
  std::string body;

  request.url = base + "update.nfo";
  HttpResult got = client.Get(request, body);
  EXPECT_TRUE(got.ok()) << got.error;
  EXPECT_EQ(body, "Version: 1.1.0.0\r\n");

  // A missing file is still an answered request: answered is true and the status is 404, yet ok()
  // is false.
  request.url = base + "missing.nfo";
  got = client.Get(request, body);
  EXPECT_TRUE(got.answered);
  EXPECT_EQ(got.status, 404);
  EXPECT_FALSE(got.ok());

  // A directory answers with a redirect, which is not followed and is no success.
  request.url = "https://127.0.0.1:" + port + "/downloads";
  got = client.Get(request, body);
  EXPECT_EQ(got.status, 301);
  EXPECT_FALSE(got.ok());

  request.url = base + "update.nfo";
  // The 18-byte body is longer than the limit of 5, so the get fails with an error naming that
  // limit; the limit is then raised to 1 << 20 bytes.
  request.maxBytes = 5;
  got = client.Get(request, body);
  EXPECT_FALSE(got.ok());
  EXPECT_NE(got.error.find("longer than 5 bytes"), std::string::npos) << got.error;
  request.maxBytes = 1 << 20;

  // A progress callback that returns false stops the transfer, and the get reports failure.
  request.progress = [](std::uint64_t, std::uint64_t) { return false; };
  got = client.Get(request, body);
  EXPECT_FALSE(got.ok());
  request.progress = nullptr;

  ASSERT_TRUE(client.GetToFile(request, dir.File("copy.nfo")).ok());
  EXPECT_EQ(test::ReadWholeFile(dir.File("copy.nfo")), "Version: 1.1.0.0\r\n");

  // The server's log shows that both the path and the user agent arrived as sent.
  const std::string log = server.RequestLog();
  EXPECT_NE(log.find("/downloads/owb-update/update.nfo\tMozilla/3.0 (compatible; OWB Updater)\n"),
            std::string::npos)
      << log;
}

TEST_F(HttpsUpdateTest, TheClientRefusesWhatIsNotVerifiedHttps) {
  test::WriteWholeFile(Site() + "update.nfo", "Version: 1.1.0.0\r\n");
  HttpRequest request;
  std::string body;

  // The system's authorities do not know the test's certificate.
  CurlHttpClient systemTrust;
  request.url = base + "update.nfo";
  HttpResult got = systemTrust.Get(request, body);
  // answered stays false when the TLS connection is refused, which tells a trust failure apart
  // from an HTTP error status.
  EXPECT_FALSE(got.answered);
  EXPECT_NE(got.error.find("certificate"), std::string::npos) << got.error;

  // The certificate names 127.0.0.1, not localhost.
  CurlHttpClient client = TrustingClient();
  request.url = "https://localhost:" + port + "/downloads/owb-update/update.nfo";
  got = client.Get(request, body);
  EXPECT_FALSE(got.answered);

  // Plain HTTP is never spoken.
  request.url = "http://127.0.0.1:" + port + "/downloads/owb-update/update.nfo";
  got = client.Get(request, body);
  EXPECT_FALSE(got.answered);
  // No HTTP answer was read, so the status is left at 0.
  EXPECT_EQ(got.status, 0);
}

TEST_F(HttpsUpdateTest, AGoodUpdateInstallsAndRestartsATamperedOneChangesNothing) {
  const test::TestKeyPair key = test::TestKeyPair::Make();
  test::UpdateSite site(Site(), key);
  test::ScratchInstallation install(dir.File("install/"));
  site.Put("update.nfo",
           "Version: 1.1.0.0\r\nFile: bin/orlenta-workbench\r\n"
           "Firmware: share/orlenta-workbench/firmware/K2100/K2100 v2.31.hex\r\n"
           "Message: notes.txt\r\n");
  site.Put("bin/orlenta-workbench", install.ProgramScript("new"));
  site.Put("share/orlenta-workbench/firmware/K2100/K2100 v2.31.hex", ":00000001FF\r\n");
  site.Put("notes.txt", "Release 1.1");

  CurlHttpClient client = TrustingClient();
  // Keeps only the last status line shown, which is all these checks compare.
  struct Status : UpdateStatusLine {
    void ShowUpdateStatus(std::string_view text) override { last = text; }
    std::string last;
  };

  {  // One byte changed in the firmware image: refused, nothing installed.
    // The tampered firmware no longer matches its signature; comparing snapshots shows the failed
    // run left the installation as it was.
    site.Tamper("share/orlenta-workbench/firmware/K2100/K2100 v2.31.hex");
    const auto before = install.Snapshot();
    test::ScriptedPrompt prompt(PromptAnswer::Yes);
    TBQWebUpdaterForm updater(test::TestUpdateSetup(install, base, key), prompt, &client);
    Status status;
    EXPECT_EQ(CheckForUpdates(updater, status, prompt, {}), UpdateOutcome::Failed);
    EXPECT_EQ(status.last, "Orlenta Workbench update failed.");
    EXPECT_EQ(install.Snapshot(), before);
  }
  {  // The good release.
    // Putting the original firmware content back undoes the tamper before the second run.
    site.Put("share/orlenta-workbench/firmware/K2100/K2100 v2.31.hex", ":00000001FF\r\n");
    test::ScriptedPrompt prompt(PromptAnswer::Yes);
    TBQWebUpdaterForm updater(test::TestUpdateSetup(install, base, key), prompt, &client);
    Status status;
    EXPECT_EQ(CheckForUpdates(updater, status, prompt, {}), UpdateOutcome::Restarted);
    EXPECT_EQ(status.last, "Orlenta Workbench restart required.");
    // WaitForRun waits up to 30000 ms for the restarted program; the script made by
    // ProgramScript("new") prints "new ran".
    EXPECT_EQ(install.WaitForRun(30000), "new ran\n");
    EXPECT_EQ(test::ReadWholeFile(install.root() +
                                  "share/orlenta-workbench/firmware/K2100/K2100 v2.31.hex"),
              ":00000001FF\r\n");
    // The last prompt is the NOTICE box, whose text is the content of the file named by the
    // Message line.
    ASSERT_FALSE(prompt.asked.empty());
    EXPECT_EQ(prompt.asked.back().title, "NOTICE");
    EXPECT_EQ(prompt.asked.back().text, "Release 1.1");
  }
}

}  // namespace
}  // namespace owb
