#pragma once
/// A bare HTTP/1.1 exchange over a loopback socket, for tests that send what a proper
/// client never would.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>

namespace kestrel::testing {

struct RawReply {
    int status = 0;  // 0: no answer
    std::string body;
};

/// Sends `raw` bytes to 127.0.0.1:port and reads until the server closes.
inline RawReply RawExchange(int port, const std::string& raw, int timeoutMs = 5000) {
    RawReply r;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return r;
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return r;
    }
    size_t sent = 0;
    while (sent < raw.size()) {
        ssize_t n = send(fd, raw.data() + sent, raw.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    std::string in;
    char buf[4096];
    ssize_t n;
    // Until the server closes or the whole answer (by its Content-Length) is in.
    while ((n = recv(fd, buf, sizeof buf, 0)) > 0) {
        in.append(buf, static_cast<size_t>(n));
        auto head = in.find("\r\n\r\n");
        if (head == std::string::npos) continue;
        auto cl = in.find("Content-Length: ");
        if (cl == std::string::npos || cl > head) continue;
        size_t length = std::stoul(in.substr(cl + 16, in.find("\r\n", cl) - cl - 16));
        if (in.size() >= head + 4 + length) break;
    }
    close(fd);
    if (in.rfind("HTTP/1.", 0) == 0 && in.size() > 12) r.status = std::stoi(in.substr(9, 3));
    auto split = in.find("\r\n\r\n");
    if (split != std::string::npos) r.body = in.substr(split + 4);
    return r;
}

/// POST `body` to `route`.
inline RawReply RawPost(int port, const std::string& route, const std::string& body) {
    return RawExchange(port, "POST " + route +
                                 " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                 "Content-Type: application/json\r\nConnection: close\r\n"
                                 "Content-Length: " +
                                 std::to_string(body.size()) + "\r\n\r\n" + body);
}

}  // namespace kestrel::testing
