#pragma once
// An HTTP client. Get starts an asynchronous GET and returns at once; the answer
// comes as an event on the event-loop side:
//   - into memory: PageReceived (requested address, status, headers, body);
//   - into a file: ReceiveProgress while it arrives, then DownloadComplete
//     (requested address, status, headers, the file).
// The address reported is the one requested, also after redirects. A request
// that cannot be made or fails before an answer (no connection, refused,
// unknown host, time-out) raises Error with a code instead. An HTTP error
// status is an answer, not an Error.
//
// A download writes into a temporary file beside the target and replaces the
// target only when the whole body has arrived; a failed download leaves an
// existing file as it was.
#include "platform/desktop/Control.h"

#include <utility>
#include <vector>

class QNetworkReply;

class FolderItem;

// Response or request headers: names compared without regard to case.
class InternetHeaders {
public:
  void AppendHeader(const String& name, const String& value);
  void SetHeader(const String& name, const String& value);
  void DeleteHeader(const String& name);
  // The value of the first header of that name ("" when none).
  String Value(const String& name) const;
  Int32 Count() const { return static_cast<Int32>(headers_.size()); }
  String Name(Int32 index) const;
  String Value(Int32 index) const;
  String Source() const;

private:
  std::vector<std::pair<String, String>> headers_;
};

class HTTPSocket : public Control {
public:
  // Codes of the Error event.
  enum Errors {
    NoError = 0,
    OpenDriverError = 100,
    LostConnection = 102,
    NameResolutionError = 103,
    AddressInUseError = 105,
    InvalidStateError = 106,
    InvalidPortError = 107,
    OutOfMemoryError = 108,
    ConnectionRefused = 109,
    TimedOut = 110,
    FileError = 111,
  };

  HTTPSocket();
  ~HTTPSocket() override;

  void SetRequestHeader(const String& name, const String& value);
  void ClearRequestHeaders();
  // Seconds; 0: no time-out of our own.
  Int32 Timeout() const { return timeout_; }
  void Timeout(Int32 seconds) { timeout_ = seconds; }
  // Bytes of a page into memory that are kept; 0: all. Once a body passes
  // the limit the request ends: the rest is not read, and PageReceived
  // brings the first bytes.
  Int32 MaxPageBytes() const { return maxPage_; }
  void MaxPageBytes(Int32 bytes) { maxPage_ = bytes < 0 ? 0 : bytes; }

  // GET into memory.
  void Get(const String& url);
  // GET into a file (replaced when the download completes).
  void Get(const String& url, const Ref<FolderItem>& file);
  void GetToPath(const String& url, const String& path);
  // Stops the request under way; no event follows for it.
  void Disconnect();
  Boolean IsConnected() const;
  // The last error code (0 none).
  Int32 LastErrorCode() const { return lastError_; }

  std::function<void(HTTPSocket&, const String& url, Int32 status, const InternetHeaders& headers,
                     const String& content)>
      PageReceived;
  std::function<void(HTTPSocket&, Int32 bytesReceived, Int32 totalBytes, const String& newData)> ReceiveProgress;
  std::function<void(HTTPSocket&, const String& url, Int32 status, const InternetHeaders& headers,
                     const Ref<FolderItem>& file)>
      DownloadComplete;
  std::function<void(HTTPSocket&, Int32 code)> Error;

  virtual void Event_PageReceived(const String& url, Int32 status, const InternetHeaders& headers,
                                  const String& content);
  virtual void Event_ReceiveProgress(Int32 bytesReceived, Int32 totalBytes, const String& newData);
  virtual void Event_DownloadComplete(const String& url, Int32 status, const InternetHeaders& headers,
                                      const Ref<FolderItem>& file);
  virtual void Event_Error(Int32 code);

  void Detach() override;
  void Close() override;

  struct Impl;

private:
  void start(const String& url, const String& path);
  // Raises Event_Error(code) from the event loop, while the socket exists.
  void failLater(Int32 code);
  // The three stages of a reply: body bytes, progress, the end.
  void received(QNetworkReply* r);
  void progressed(QNetworkReply* r, Int64 received, Int64 total);
  void finished(QNetworkReply* r);
  // A download's end: commits the file only for a whole, successful body.
  void finishDownload(QNetworkReply* r, Int32 status, const InternetHeaders& headers);
  // A page cut at MaxPageBytes: the reply is dropped and the page delivered.
  void finishCut(QNetworkReply* r);
  std::unique_ptr<Impl> impl_;
  InternetHeaders requestHeaders_;
  Int32 timeout_ = 0;
  Int32 maxPage_ = 0;
  Int32 lastError_ = 0;
};
