/*
 * Starts and stops the loopback HTTPS server declared in the header. Start makes a one-day EC
 * certificate and key with openssl in the work directory, then launches https_server.py as a child
 * process over Root() and reads its port from the first line it prints. Stop ends that child. Url,
 * TrustingClient and RequestLog depend on the work directory and port that Start sets.
 */
#include "online/loopback_https.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace owb::test {

std::string LoopbackHttpsServer::Start(const std::string& workDir) {
  workDir_ = workDir;
  std::filesystem::create_directories(Root());
  // A certificate for 127.0.0.1 only, so that any other host name is refused.
  const ProcessOutcome made = RunProcess(
      {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
       workDir_ + "/key.pem", "-out", CertificateFile(), "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
       "subjectAltName=IP:127.0.0.1"},
      kWaitMs);
  // The reason carries openssl's error and its error output, so a failed SetUp shows both.
  if (!made.succeeded()) return "openssl: " + made.error + made.errorOutput;
  std::string error;
  server_ = ChildProcess::Start({"python3", std::string(OWB_TEST_SOURCE_DIR) + "/tests/online/https_server.py",
                                 Root(), CertificateFile(), workDir_ + "/key.pem", workDir_ + "/requests.log", "300"},
                                &error);
  if (!server_) return "server: " + error;
  std::string line;
  if (!server_->ReadLine(line, kWaitMs)) return "the server did not start";
  // The first line must begin with "port "; the rest of it after those 5 characters is the port.
  if (line.rfind("port ", 0) != 0) return "the server said: " + line;
  port_ = line.substr(5);
  return {};
}

bool LoopbackHttpsServer::Stop() {
  // A second Stop, such as the destructor's after TearDown, finds server_ null and returns true.
  if (!server_) return true;
  const bool ended = server_->Stop(kWaitMs);
  server_.reset();
  return ended;
}

std::string LoopbackHttpsServer::Url(std::string_view path) const {
  return "https://127.0.0.1:" + port_ + std::string(path);
}

CurlHttpClient LoopbackHttpsServer::TrustingClient() const {
  CurlHttpClient::Options options;
  options.caFile = CertificateFile();
  options.connectTimeoutSeconds = 20;
  return CurlHttpClient(options);
}

std::string LoopbackHttpsServer::RequestLog() const {
  std::ifstream in(workDir_ + "/requests.log", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace owb::test
