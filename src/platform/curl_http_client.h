#pragma once
// The HTTP client over libcurl. It speaks HTTPS only, verifies the server's certificate and
// host name, and follows no redirects: an update comes from the configured address or not at
// all.

#include <string>

#include "platform/http_client.h"

namespace owb {

class CurlHttpClient : public HttpClient {
 public:
  struct Options {
    // A certificate file to trust instead of the system's store (the tests' own certificate);
    // empty: the system's certificate authorities.
    std::string caFile;
    long connectTimeoutSeconds = 30;
    // A transfer that stalls (under one byte per second) this long is given up.
    long stallSeconds = 60;
  };

  CurlHttpClient();
  explicit CurlHttpClient(Options options);

  HttpResult Get(const HttpRequest& request, std::string& body) override;
  HttpResult GetToFile(const HttpRequest& request, const std::string& path) override;

 private:
  Options options_;
};

}  // namespace owb
