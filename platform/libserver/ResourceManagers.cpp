#include "ResourceManagers.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace libserver {

namespace {

std::string decodeBase64(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned int buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=' || c == '\0') break;
        const size_t v = alphabet.find(c);
        if (v == std::string::npos) return std::string();
        buffer = (buffer << 6) | static_cast<unsigned int>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

std::string encodeBase64(const std::string& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int s : {18, 12, 6, 0}) out += alphabet[v >> s & 63];
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += std::string{alphabet[v >> 18 & 63], alphabet[v >> 12 & 63]} + "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += std::string{alphabet[v >> 18 & 63], alphabet[v >> 12 & 63], alphabet[v >> 6 & 63]} + "=";
    }
    return out;
}

void wipe(std::string& s) {
    volatile char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
    s.clear();
}

int connectTo(const std::string& host, long port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr) {
        error = "unknown host " + host;
        return -1;
    }
    const int fd = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    timeval limit{10, 0};
    if (fd >= 0) {
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    }
    if (fd < 0 || connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        if (fd >= 0) close(fd);
        freeaddrinfo(found);
        error = "cannot reach " + host + ":" + std::to_string(port);
        return -1;
    }
    freeaddrinfo(found);
    return fd;
}

}  // namespace

bool deleteContent(Call& call, long rmCode, long collCode, const std::string& itemId, std::string& error) {
    auto rm = query(call,
                    "SELECT R.INET, A.PORT, A.DATA, R.RMUSER, R.PASSWORD, C.NAME FROM RMDEF R"
                    " JOIN RMACCESS A ON A.CODE = R.CODE AND A.NAME = 'http' JOIN COLL C ON C.RMCODE = R.CODE"
                    " WHERE R.CODE = ? AND C.CODE = ?",
                    {num(rmCode), num(collCode)});
    if (rm.empty()) {
        error = "no resource manager " + std::to_string(rmCode) + " with collection " + std::to_string(collCode);
        return false;
    }
    const std::string host = rm[0][0].s, servlet = rm[0][2].s, collection = rm[0][5].s;
    const long port = static_cast<long>(rm[0][1].i);
    std::string password = decodeBase64(rm[0][4].s);
    std::string credentials = encodeBase64(rm[0][3].s + ":" + password);
    wipe(password);
    std::string request = "POST " + servlet + " HTTP/1.1\r\n" + "accept: */*\r\n" + "authorization: Basic " +
                          credentials + "\r\n" + "host: " + host + ":" + std::to_string(port) + "\r\n" +
                          "order: delete\r\n" + "version: 1\r\n" + "collection: " + collection + "\r\n" +
                          "user: " + sessionUser(call) + "\r\n" + "objname: \r\n" + "token: \r\n" + "libname: " +
                          call.alias + "\r\n" + "item-id: " + itemId + "\r\n" +
                          "txid: 0000-00-00-00.00.00.000000\r\n" + "content-length: 0\r\n\r\n";
    wipe(credentials);
    const int fd = connectTo(host, port, error);
    if (fd < 0) {
        wipe(request);
        return false;
    }
    size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    wipe(request);
    std::string reply;
    char buffer[512];
    ssize_t n;
    while (reply.find("\r\n") == std::string::npos && (n = recv(fd, buffer, sizeof buffer, 0)) > 0)
        reply.append(buffer, static_cast<size_t>(n));
    close(fd);
    const std::string status = reply.substr(0, reply.find("\r\n"));
    // An object already gone is no failure of the deletion.
    if (status.find(" 200") != std::string::npos || status.find(" 404") != std::string::npos) return true;
    error = "the resource manager answered " + (status.empty() ? std::string("nothing") : status);
    return false;
}

}  // namespace libserver
