#pragma once
// Fetching a URL into memory or into a file. The software update uses it; tests put a fake or a
// client that trusts their own certificate in its place.

#include <cstdint>
#include <functional>
#include <string>

namespace owb {

struct HttpRequest {
  std::string url;
  std::string userAgent;
  // Bodies longer than this are refused part-way (the transfer fails).
  std::uint64_t maxBytes = 64u << 20;
  // Called as the body arrives with the bytes so far and the announced length (0 when unknown);
  // returning false ends the transfer as failed. May be empty.
  std::function<bool(std::uint64_t received, std::uint64_t expected)> progress;
};

struct HttpResult {
  bool answered = false;  // a complete response came back (status is meaningful)
  long status = 0;        // the HTTP status code
  std::string error;      // why no complete response came, for the log

  // Only a complete transfer with status 200 counts as a success.
  bool ok() const { return answered && status == 200; }
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // GET into body (replaced).
  virtual HttpResult Get(const HttpRequest& request, std::string& body) = 0;
  // GET into a file created (or emptied) at path; what it holds after a failure is unspecified.
  virtual HttpResult GetToFile(const HttpRequest& request, const std::string& path) = 0;
};

}  // namespace owb
