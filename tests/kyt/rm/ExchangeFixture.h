#pragma once
// A resource-manager exchange set up against the loopback resource manager,
// with store and retrieve in each of the three forms of content.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KYTStrStream.h"
#include "LoopbackResourceManager.h"
#include "pHTTPStreamKYT.h"

namespace rmtest {

using RM = vlotest::LoopbackResourceManager;
// NewBuffer: memory the exchange provides (RecvNewBuffer), the content's
// first bytes received where they are to stay.
enum class Form { Memory, Stream, MappedFile, NewBuffer };

inline std::string pattern(size_t length) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) bytes[i] = RM::patternByte(i);
    return bytes;
}

// A header's lines in their order, the request line by its method and
// every other line by its name, but for the fixed lines every request of a
// kind carries, kept whole; the blank line that ends the header is not one.
inline std::vector<std::string> headerShape(const std::string& header) {
    static const std::vector<std::string> fixed = {"accept: */*",
                                                   "accept-encoding: gzip, deflate",
                                                   "user-agent: KYT/8.3.0.00",
                                                   "cache-control: no-transform",
                                                   "connection: Keep-Alive",
                                                   "order: store",
                                                   "order: end-trans",
                                                   "function: commit"};
    std::vector<std::string> shape;
    for (size_t at = 0, end; (end = header.find("\r\n", at)) != std::string::npos && end > at; at = end + 2) {
        const std::string line = header.substr(at, end - at);
        bool whole = false;
        for (const std::string& text : fixed) whole = whole || line == text;
        shape.push_back(whole ? line : line.substr(0, line.find_first_of(at == 0 ? " " : ":")));
    }
    return shape;
}

inline const std::vector<std::string>& storeShape() {
    static const std::vector<std::string> shape = {
        "POST", "accept: */*", "authorization", "accept-language", "accept-encoding: gzip, deflate",
        "user-agent: KYT/8.3.0.00", "cache-control: no-transform", "host", "connection: Keep-Alive",
        "order: store", "version", "collection", "user", "objname", "token", "libname", "filename", "item-id",
        "txid", "log-id", "content-type", "content-length"};
    return shape;
}

inline const std::vector<std::string>& endTransShape() {
    static const std::vector<std::string> shape = {
        "POST", "connection: Keep-Alive", "accept: */*", "accept-language", "accept-encoding: gzip, deflate",
        "user-agent: KYT/8.3.0.00", "host", "order: end-trans", "function: commit", "user", "token", "libname", "txid",
        "authorization"};
    return shape;
}

class ExchangeTest : public ::testing::Test {
protected:
    RM rm;
    std::string dir;

    void SetUp() override {
        char name[] = "/tmp/vlormXXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    std::unique_ptr<pHTTPStreamKYT> exchange(const char* objName = "obj-1") {
        auto s = std::make_unique<pHTTPStreamKYT>();
        s->setHost("127.0.0.1");
        s->setPort(rm.port());
        s->setServlet(RM::servlet());
        s->setCollection("coll.one");
        s->setObjName(objName);
        s->setUser("kira");
        s->setLibName("lib.tuple.one");
        s->setToken("tok-secret-77");
        s->setItemId("A1001");
        s->setAuthorization("cm11c2VyOnJtcGFzcw==");
        s->setContentType("application/octet-stream");
        s->setTimeOut(10, 0);
        return s;
    }

    std::string file(const std::string& name) const { return dir + "/" + name; }

    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    void store(pHTTPStreamKYT& s, const std::string& bytes, Form form) {
        s.setContentLength(static_cast<double>(bytes.size()));
        if (form == Form::MappedFile) {
            write(file("out.bin"), bytes);
            s.OpenFile(file("out.bin").c_str(), pHTTPStreamKYT::GENERIC_READ_ACCESS,
                       pHTTPStreamKYT::OPEN_EXISTING_DISPOSITION, true);
        }
        s.BuildStore();
        if (form == Form::MappedFile) s.CreateFileMap(pHTTPStreamKYT::PAGE_READONLY_PROTECT);
        s.Connect();
        s.SendHeader();
        if (form == Form::Memory) {
            s.SendBuffer(bytes.data());
        } else if (form == Form::Stream) {
            std::strstream source;
            source.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            s.SendStream(&source);
        } else {
            s.SendMap();
        }
        s.GetObjectInfo(false);
        s.disconnect();
    }

    std::string retrieve(pHTTPStreamKYT& s, Form form) {
        s.BuildRetrieve();
        s.Connect();
        s.SendHeader();
        s.GetObjectInfo(true);
        std::string bytes;
        if (!s.isStatusOK()) return bytes;
        const size_t length = static_cast<size_t>(s.getContentLength());
        if (form == Form::Memory) {
            bytes.resize(length);
            s.RecvBuffer(bytes.data());
        } else if (form == Form::NewBuffer) {
            std::unique_ptr<char[]> buffer = s.RecvNewBuffer();
            if (buffer) bytes.assign(buffer.get(), length);
        } else if (form == Form::Stream) {
            std::iostream* received = nullptr;
            s.RecvStream(&received);
            std::ostringstream out;
            out << received->rdbuf();
            bytes = out.str();
            delete received;
        } else {
            s.OpenFile(file("in.bin").c_str(), pHTTPStreamKYT::GENERIC_READ_ACCESS | pHTTPStreamKYT::GENERIC_WRITE_ACCESS,
                       pHTTPStreamKYT::CREATE_ALWAYS_DISPOSITION, false);
            s.CreateFileMap(pHTTPStreamKYT::PAGE_READWRITE_PROTECT);
            s.RecvMap();
            bytes = read(file("in.bin"));
        }
        s.disconnect();
        return bytes;
    }
};

}  // namespace rmtest
