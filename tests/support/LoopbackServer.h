#pragma once
// A small HTTP server on 127.0.0.1 for the tests of the HTTP client and of
// what the program asks over it. It runs on the event loop of the test.
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace testsupport {

// Answers GET requests by path; records the request headers it saw.
class TinyServer {
public:
  struct Page {
    int status = 200;
    std::string body;
    std::string extraHeaders;
  };

  TinyServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        auto* buffer = new QByteArray;
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
          *buffer += s->readAll();
          const qsizetype end = buffer->indexOf("\r\n\r\n");
          if (end < 0) return;
          answer(s, buffer->left(end).toStdString());
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
          delete buffer;
          s->deleteLater();
        });
      }
    });
  }

  String base() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }
  String url(const std::string& path) const { return base() + path; }

  std::map<std::string, Page> pages;
  std::vector<std::string> requests;  // the request heads, in order

private:
  void answer(QTcpSocket* s, const std::string& head) {
    requests.push_back(head);
    const size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
    const std::string path = head.substr(sp1 + 1, sp2 - sp1 - 1);
    auto it = pages.find(path);
    Page p = it == pages.end() ? Page{404, "not here", ""} : it->second;
    std::string reply = "HTTP/1.1 " + std::to_string(p.status) +
                        " X\r\nContent-Length: " + std::to_string(p.body.size()) +
                        "\r\nConnection: close\r\nX-Test: yes\r\n" + p.extraHeaders + "\r\n" + p.body;
    s->write(reply.data(), static_cast<qint64>(reply.size()));
    s->flush();
    s->disconnectFromHost();
  }

  QTcpServer server_;
};

}  // namespace testsupport
