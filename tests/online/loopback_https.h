#pragma once
// An HTTPS server on the loopback address for the update tests: a certificate for 127.0.0.1
// made with openssl for the test alone, and a small server (https_server.py) over a folder of
// the test, stopped by the test (and, should the test die, after a lifetime of its own).

#include <memory>
#include <string>
#include <string_view>

#include "platform/child_process.h"
#include "platform/curl_http_client.h"

namespace owb::test {

class LoopbackHttpsServer {
 public:
  // How long to wait for openssl, the server's start and its end.
  static constexpr int kWaitMs = 30000;

  LoopbackHttpsServer() = default;
  ~LoopbackHttpsServer() { Stop(); }
  LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
  LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

  // Makes the certificate in workDir and serves workDir/www; empty on success, else the reason.
  std::string Start(const std::string& workDir);
  // True when the server ended when asked (or was never started).
  bool Stop();

  const std::string& port() const { return port_; }
  // "https://127.0.0.1:<port>" followed by path.
  std::string Url(std::string_view path) const;
  // The folder served at "/".
  std::string Root() const { return workDir_ + "/www/"; }
  std::string CertificateFile() const { return workDir_ + "/cert.pem"; }
  // A libcurl client that trusts the test's certificate and nothing else.
  CurlHttpClient TrustingClient() const;
  // "path<TAB>User-Agent" lines, one per request.
  std::string RequestLog() const;

 private:
  std::string workDir_;
  std::unique_ptr<ChildProcess> server_;
  std::string port_;
};

}  // namespace owb::test
