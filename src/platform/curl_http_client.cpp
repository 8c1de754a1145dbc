/*
 * Implements HttpClient over libcurl's easy interface. Get and GetToFile each fill a Sink that
 * says where the body goes, and hand it to Transfer, which sets up one handle per request and runs
 * it. WriteBody enforces the size cap and TransferProgress forwards progress to the request's
 * callback. Both record in the Sink why they stopped, so Transfer can report that reason ahead of
 * libcurl's own error.
 */
#include "platform/curl_http_client.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace owb {
namespace {

// curl_global_init runs once per process, on whichever thread makes the first transfer.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where the body goes, and what stopped the transfer on our side.
struct Sink {
  const HttpRequest* request = nullptr;
  std::string* memory = nullptr;
  std::FILE* file = nullptr;
  std::uint64_t received = 0;
  bool tooLarge = false;
  bool writeFailed = false;
  bool stopped = false;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  Sink& sink = *static_cast<Sink*>(user);
  const std::size_t bytes = size * count;
  // Counting the bytes that actually arrive keeps the cap even when the server announces no length
  // or a wrong one. Returning 0 makes libcurl abort with a write error.
  if (sink.received + bytes > sink.request->maxBytes) {
    sink.tooLarge = true;
    return 0;
  }
  if (sink.memory) {
    sink.memory->append(data, bytes);
  } else if (std::fwrite(data, 1, bytes, sink.file) != bytes) {
    sink.writeFailed = true;
    return 0;
  }
  sink.received += bytes;
  return bytes;
}

int TransferProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  Sink& sink = *static_cast<Sink*>(user);
  if (!sink.request->progress) return 0;
  // libcurl passes 0 or a negative value while a size is unknown. Both reach the callback as 0,
  // meaning no length was announced.
  const auto expected = static_cast<std::uint64_t>(total > 0 ? total : 0);
  const auto received = static_cast<std::uint64_t>(now > 0 ? now : 0);
  if (sink.request->progress(received, expected)) return 0;
  sink.stopped = true;
  // A nonzero return aborts the transfer. stopped lets Transfer report "stopped" instead of
  // libcurl's abort message.
  return 1;
}

HttpResult Transfer(const CurlHttpClient::Options& options, const HttpRequest& request,
                    Sink& sink) {
  GlobalInit();
  HttpResult result;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    result.error = "cannot start a transfer";
    return result;
  }
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.c_str());
  // HTTPS only and no redirects: nothing but the configured server can answer.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options.caFile.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
  // This makes libcurl refuse early when the announced length is over the cap. WriteBody still
  // catches bodies sent without a length.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, TransferProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &sink);
  // Progress reporting must be switched on, or the XFERINFOFUNCTION is never called.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

  const CURLcode rc = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  result.status = status;
  // answered depends only on the transfer finishing without error, whatever status the server
  // gave. The status is read even after a failure.
  result.answered = rc == CURLE_OK;
  // This side's own stop reasons are checked before libcurl's code, because each of them makes
  // libcurl fail with a generic write or abort error.
  if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    result.error = "the answer is longer than " + std::to_string(request.maxBytes) + " bytes";
  } else if (sink.writeFailed) {
    result.error = "the answer could not be written";
  } else if (sink.stopped) {
    result.error = "stopped";
  } else if (rc != CURLE_OK) {
    result.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(rc);
  }
  return result;
}

}  // namespace

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Options{}) {}
CurlHttpClient::CurlHttpClient(Options options) : options_(std::move(options)) {}

HttpResult CurlHttpClient::Get(const HttpRequest& request, std::string& body) {
  // The body is cleared so that a request never appends to the content of an earlier one.
  body.clear();
  Sink sink;
  sink.request = &request;
  sink.memory = &body;
  return Transfer(options_, request, sink);
}

HttpResult CurlHttpClient::GetToFile(const HttpRequest& request, const std::string& path) {
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wb"),
                                                          std::fclose);
  if (!file) {
    HttpResult result;
    result.error = "cannot create " + path;
    return result;
  }
  Sink sink;
  sink.request = &request;
  sink.file = file.get();
  HttpResult result = Transfer(options_, request, sink);
  // fclose flushes buffered data, so a write error may only show up here. It is reported only when
  // the transfer itself had no error.
  if (std::fclose(file.release()) != 0 && result.error.empty()) {
    result.answered = false;
    result.error = "cannot write " + path;
  }
  return result;
}

}  // namespace owb
