// Feeds arbitrary bytes to the URL reader as a server's reply over a real
// loopback connection: the loopback server sends them exactly as they are
// and closes. The first byte chooses how the reply is read (into memory, in
// variable-length mode, into a file, or only to learn whether the file
// exists; a file lands in the current directory), so that every path of
// the reply reader is taken. A write past a buffer is an AddressSanitizer
// report; any failure must leave as an exception of the system's tree.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "LoopbackHttpServer.h"
#include "TQException.h"
#include "TQURL.h"

namespace {

// The server keeps each connection's thread until it stops: a fresh server
// every few hundred replies keeps the finished threads few.
constexpr int kRepliesPerServer = 200;

std::unique_ptr<vlotest::LoopbackHttpServer> server;
int served = 0;

void readAllLines(TQURL& url) {
    while (!url.isEOBuffer()) (void)url.getLine();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (!server || served++ == kRepliesPerServer) {
        server.reset();
        server = std::make_unique<vlotest::LoopbackHttpServer>();
        served = 0;
    }
    const std::string reply(reinterpret_cast<const char*>(data + 1), size - 1);
    server->setDefault(reply.empty() ? vlotest::HttpReply::closeWithoutReply()
                                     : vlotest::HttpReply::rawBytes(reply));
    TQURL url(server->url("/fuzz/reply.bin").c_str());
    url.setTimeOut(2, 0);
    try {
        switch (data[0] & 3) {
            case 0:
                url.getContentToBuffer();
                readAllLines(url);
                break;
            case 1:
                url.setVariableLength(1);
                url.getContentToBuffer();
                readAllLines(url);
                break;
            case 2:
                url.getContent();
                break;
            default:
                (void)url.isFileFound();
                break;
        }
    } catch (const TQException&) {
        // A refused or failed reply: what the reader must do with bad input.
    }
    return 0;
}
