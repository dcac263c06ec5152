/*
 * Runs one HTTP GET at a time for each socket over Qt's network classes and turns the reply into
 * events. Every Get form ends in start, which drops the request before it, opens the target file
 * if there is one, and connects the reply's signals to received, progressed and finished. Those
 * stages share the Impl: body bytes gather there or go to the file, and its reply pointer tells
 * which reply is current, so a late signal from an older one is ignored. State is settled before
 * each event is raised, because a handler may call Get or Disconnect on the same socket.
 */
#include "platform/desktop/HTTPSocket.h"

#include "platform/FolderItem.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/desktop/DesktopInternal.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

using namespace qtaccess;

// ---------------------------------------------------------------------------
// InternetHeaders

void InternetHeaders::AppendHeader(const String& name, const String& value) { headers_.emplace_back(name, value); }

// Removes every entry of that name in any case and adds the new one at the end. With "accept"
// stored, setting "Accept" leaves one entry, spelled "Accept".
void InternetHeaders::SetHeader(const String& name, const String& value) {
  DeleteHeader(name);
  AppendHeader(name, value);
}

void InternetHeaders::DeleteHeader(const String& name) {
  const String key = Lowercase(name);
  std::erase_if(headers_, [&](const auto& h) { return Lowercase(h.first) == key; });
}

String InternetHeaders::Value(const String& name) const {
  const String key = Lowercase(name);
  for (const auto& h : headers_)
    if (Lowercase(h.first) == key) return h.second;
  return {};
}

String InternetHeaders::Name(Int32 index) const {
  if (index < 0 || index >= Count()) throw OutOfBoundsException();
  return headers_[static_cast<size_t>(index)].first;
}

String InternetHeaders::Value(Int32 index) const {
  if (index < 0 || index >= Count()) throw OutOfBoundsException();
  return headers_[static_cast<size_t>(index)].second;
}

String InternetHeaders::Source() const {
  String s;
  for (const auto& h : headers_) s += h.first + ": " + h.second + "\r\n";
  return s;
}

// ---------------------------------------------------------------------------
// HTTPSocket

namespace {

// One manager serves all sockets. It is created on first use and never deleted, so no Qt object is
// torn down during static destruction at exit.
QNetworkAccessManager& manager() {
  static QNetworkAccessManager* m = new QNetworkAccessManager;
  return *m;
}

// Used only when a reply ends without an HTTP status. A cancelled operation counts as a time-out
// because Qt's transfer time-out aborts the reply, while the socket's own aborts happen after the
// signals are disconnected and do not get here.
Int32 errorCode(QNetworkReply::NetworkError e) {
  switch (e) {
    case QNetworkReply::ConnectionRefusedError: return HTTPSocket::ConnectionRefused;
    case QNetworkReply::RemoteHostClosedError: return HTTPSocket::LostConnection;
    case QNetworkReply::HostNotFoundError: return HTTPSocket::NameResolutionError;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: return HTTPSocket::TimedOut;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError: return HTTPSocket::InvalidStateError;
    default: return HTTPSocket::OpenDriverError;
  }
}

Int32 saturate(qint64 v) { return ToInt32(static_cast<Double>(v)); }

}  // namespace

struct HTTPSocket::Impl {
  // Becomes null by itself if Qt destroys the reply. It is non-null only while a request is under
  // way, which is what IsConnected reports.
  QPointer<QNetworkReply> reply;
  std::unique_ptr<QSaveFile> file;
  String url, path;
  // body holds the page read into memory so far; fresh holds the bytes that no ReceiveProgress has
  // delivered yet.
  QByteArray body, fresh;
  bool writeFailed = false;
};

HTTPSocket::HTTPSocket() : impl_(std::make_unique<Impl>()) {}

HTTPSocket::~HTTPSocket() { Disconnect(); }

void HTTPSocket::SetRequestHeader(const String& name, const String& value) { requestHeaders_.SetHeader(name, value); }
void HTTPSocket::ClearRequestHeaders() { requestHeaders_ = InternetHeaders(); }

void HTTPSocket::Get(const String& url) { start(url, {}); }

void HTTPSocket::Get(const String& url, const Ref<FolderItem>& file) { start(url, file->NativePath()); }

void HTTPSocket::GetToPath(const String& url, const String& path) { start(url, path); }

Boolean HTTPSocket::IsConnected() const { return static_cast<bool>(impl_->reply); }

void HTTPSocket::Disconnect() {
  Impl& d = *impl_;
  if (d.reply) {
    QNetworkReply* r = d.reply;
    // Cleared and disconnected before abort, since abort emits finished at once and would
    // otherwise report an event for a request that was stopped.
    d.reply = nullptr;
    QObject::disconnect(r, nullptr, nullptr, nullptr);
    r->abort();
    r->deleteLater();
  }
  if (d.file) {
    d.file->cancelWriting();
    d.file.reset();
  }
  d.body.clear();
  d.fresh.clear();
}

void HTTPSocket::Detach() {
  Disconnect();
  Control::Detach();
}

void HTTPSocket::Close() {
  Disconnect();
  Control::Close();
}

// Sets the code at once, so LastErrorCode is right when Get returns, but raises the event from the
// event loop, so a caller never meets its Error handler inside Get. The weak reference drops the
// event if the socket is gone by then.
void HTTPSocket::failLater(Int32 code) {
  lastError_ = code;
  std::weak_ptr<Control> weak = weak_from_this();
  QTimer::singleShot(0, [weak, raw = this, code] {
    auto keep = weak.lock();
    if (!keep) return;
    Dispatch([&] { raw->Event_Error(code); });
  });
}

void HTTPSocket::start(const String& url, const String& path) {
  Disconnect();
  desktop::EnsureStarted();
  Impl& d = *impl_;
  d.url = url;
  d.path = path;
  d.writeFailed = false;
  const QUrl u(ToQString(url));
  if (!u.isValid() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https"))) {
    failLater(InvalidStateError);
    return;
  }
  // The file is opened before anything is sent, so a target that cannot be written costs no
  // request.
  if (!path.empty()) {
    d.file = std::make_unique<QSaveFile>(ToQString(path));
    if (!d.file->open(QIODevice::WriteOnly)) {
      d.file.reset();
      failLater(FileError);
      return;
    }
  }
  QNetworkRequest req(u);
  // Follows redirects from http to https, but not from https down to http.
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  for (Int32 i = 0; i < requestHeaders_.Count(); ++i)
    req.setRawHeader(QByteArray::fromStdString(requestHeaders_.Name(i)),
                     QByteArray::fromStdString(requestHeaders_.Value(i)));
  // Seconds become milliseconds: 30 gives 30000. With 0 Qt's transfer time-out stays off.
  if (timeout_ > 0) req.setTransferTimeout(timeout_ * 1000);
  QNetworkReply* r = manager().get(req);
  d.reply = r;

  std::weak_ptr<Control> weak = weak_from_this();
  HTTPSocket* raw = this;
  QObject::connect(r, &QNetworkReply::readyRead, r, [raw, r] { raw->received(r); });
  QObject::connect(r, &QNetworkReply::downloadProgress, r, [weak, raw, r](qint64 received, qint64 total) {
    // Holds the socket until the stage returns, as a handler may release the last reference to it.
    auto keep = weak.lock();
    raw->progressed(r, received, total);
  });
  QObject::connect(r, &QNetworkReply::finished, r, [weak, raw, r] {
    auto keep = weak.lock();
    raw->finished(r);
  });
}

void HTTPSocket::received(QNetworkReply* r) {
  Impl& d = *impl_;
  if (d.reply != r) return;
  const QByteArray chunk = r->readAll();
  d.fresh += chunk;
  if (d.file) {
    if (d.file->write(chunk) != chunk.size()) d.writeFailed = true;
  } else {
    d.body += chunk;
    // A body of exactly the limit is not cut. With a limit of 1000, 600 bytes held and 600 more
    // arriving make 1200, which finishCut trims to 1000.
    if (maxPage_ > 0 && d.body.size() > maxPage_) finishCut(r);
  }
}

void HTTPSocket::finishCut(QNetworkReply* r) {
  Impl& d = *impl_;
  d.body.truncate(maxPage_);
  d.fresh.clear();
  d.reply = nullptr;
  QObject::disconnect(r, nullptr, nullptr, nullptr);
  const QVariant st = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  InternetHeaders headers;
  for (const auto& [name, value] : r->rawHeaderPairs()) headers.AppendHeader(name.toStdString(), value.toStdString());
  r->abort();
  r->deleteLater();
  const Int32 status = st.isValid() ? st.toInt() : 0;
  const String body(d.body.constData(), static_cast<size_t>(d.body.size()));
  d.body.clear();
  // Copied because a handler that calls Get overwrites the stored address while the event still
  // refers to it.
  const String url = d.url;
  lastError_ = 0;
  std::weak_ptr<Control> weak = weak_from_this();
  auto keep = weak.lock();
  Dispatch([&] { Event_PageReceived(url, status, headers, body); });
}

void HTTPSocket::progressed(QNetworkReply* r, Int64 received, Int64 total) {
  Impl& d = *impl_;
  if (d.reply != r) return;
  // The bytes of one or more reads since the last progress signal are taken out before the event,
  // so each is handed over once.
  const QByteArray fresh = d.fresh;
  d.fresh.clear();
  const String data(fresh.constData(), static_cast<size_t>(fresh.size()));
  // Qt gives -1 for an unknown total; the event shows 0.
  Dispatch([&] { Event_ReceiveProgress(saturate(received), saturate(total < 0 ? 0 : total), data); });
}

void HTTPSocket::finished(QNetworkReply* r) {
  Impl& d = *impl_;
  if (d.reply != r) return;
  // Cleared first, so IsConnected is already false inside the final event.
  d.reply = nullptr;
  r->deleteLater();
  const QByteArray rest = r->readAll();
  if (d.file) {
    if (!rest.isEmpty() && d.file->write(rest) != rest.size()) d.writeFailed = true;
  } else {
    d.body += rest;
  }
  const QVariant st = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // The status decides, not the reply's error: Qt also sets an error for a 404, which still has to
  // arrive as an answer.
  if (!st.isValid()) {
    if (d.file) d.file->cancelWriting();
    d.file.reset();
    d.body.clear();
    const Int32 code = errorCode(r->error());
    lastError_ = code;
    Dispatch([&] { Event_Error(code); });
    return;
  }
  const Int32 status = st.toInt();
  InternetHeaders headers;
  for (const auto& [name, value] : r->rawHeaderPairs()) headers.AppendHeader(name.toStdString(), value.toStdString());
  lastError_ = 0;
  if (d.file) {
    finishDownload(r, status, headers);
    return;
  }
  const String body(d.body.constData(), static_cast<size_t>(d.body.size()));
  d.body.clear();
  const String url = d.url;
  Dispatch([&] { Event_PageReceived(url, status, headers, body); });
}

// Commit puts the temporary file in place of the target; cancelling leaves the target alone. A 404
// therefore raises DownloadComplete with status 404 and the old file untouched, while a commit
// that fails raises Error with FileError.
void HTTPSocket::finishDownload(QNetworkReply* r, Int32 status, const InternetHeaders& headers) {
  Impl& d = *impl_;
  const bool ok = status >= 200 && status < 300 && !d.writeFailed && r->error() == QNetworkReply::NoError;
  bool written = false;
  if (ok) written = d.file->commit();
  else d.file->cancelWriting();
  d.file.reset();
  if (ok && !written) {
    lastError_ = FileError;
    Dispatch([&] { Event_Error(FileError); });
    return;
  }
  Ref<FolderItem> f = New<FolderItem>(d.path);
  const String url = d.url;
  Dispatch([&] { Event_DownloadComplete(url, status, headers, f); });
}

void HTTPSocket::Event_PageReceived(const String& url, Int32 status, const InternetHeaders& headers,
                                    const String& content) {
  if (PageReceived) PageReceived(*this, url, status, headers, content);
}
void HTTPSocket::Event_ReceiveProgress(Int32 bytesReceived, Int32 totalBytes, const String& newData) {
  if (ReceiveProgress) ReceiveProgress(*this, bytesReceived, totalBytes, newData);
}
void HTTPSocket::Event_DownloadComplete(const String& url, Int32 status, const InternetHeaders& headers,
                                        const Ref<FolderItem>& file) {
  if (DownloadComplete) DownloadComplete(*this, url, status, headers, file);
}
void HTTPSocket::Event_Error(Int32 code) {
  if (Error) Error(*this, code);
}
