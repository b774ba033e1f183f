#pragma once
// A library server to connect to: the double's data source VLOLIB (user
// alice), a temporary ORVANELUROOT whose vloluenv.properties points at a
// configuration folder with a server list and an environment file, tabracmd
// on PATH, and the canned KYTLOGON and KYTLOGOFF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "LibraryServerDouble.h"
#include "TQDatastoreKYT.h"
#include "TempConfigTree.h"
#include "RecordedCalls.h"

// The suite's own executable knows where tabracmd is built; an isolated
// test that never catalogues goes without.
#ifndef VLO_TEST_BIN_DIR
#define VLO_TEST_BIN_DIR ""
#endif

namespace kyttest {

// Base64 written from the standard alone, for the environment file.
inline std::string base64(const std::string& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += alphabet[v & 63];
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = (unsigned char)bytes[i] << 16;
        out += std::string{alphabet[v >> 18 & 63], alphabet[v >> 12 & 63]} + "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
        out += std::string{alphabet[v >> 18 & 63], alphabet[v >> 12 & 63], alphabet[v >> 6 & 63]} + "=";
    }
    return out;
}

class ConnectTest : public lsdouble::LibraryServerTest {
protected:
    static constexpr const char* kServerLine = "KYTSERVER=VLOLIB;KYTSERVERREPTYPE=TABRA;KYTSCHEMA=KYTADMIN;KYTOSTYPE=LINUX";

    std::string cfg;

    void SetUp() override {
        lsdouble::LibraryServerTest::SetUp();
        _savedRoot = getenv("ORVANELUROOT") ? getenv("ORVANELUROOT") : "";
        _savedPath = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", (std::string(VLO_TEST_BIN_DIR) + ":" + _savedPath).c_str(), 1);
        const std::string root = dir.file("root");
        cfg = dir.file("cfg");
        vlotest::writeFile(root + "/lugmt/vloluenv.properties", "LUCFGDIR=" + cfg + "\n");
        setenv("ORVANELUROOT", root.c_str(), 1);
        writeServers(std::string(kServerLine) + "\n");
        writeEnv("VLOLIB=(" + base64("alice;secret1") + ")\n");
        lsdouble::LogonAnswer answer;
        answer.users = {{"BOB", {"bobpw", false}}, {"alice", {"secret1", false}}};
        lsdouble::addLogon(answer);
        lsdouble::addLogoff();
    }

    void TearDown() override {
        if (_savedRoot.empty()) unsetenv("ORVANELUROOT");
        else setenv("ORVANELUROOT", _savedRoot.c_str(), 1);
        setenv("PATH", _savedPath.c_str(), 1);
        lsdouble::LibraryServerTest::TearDown();
    }

    void writeServers(const std::string& content) { vlotest::writeFile(cfg + "/vlokytsrvs.ini", content); }
    void writeEnv(const std::string& content) { vlotest::writeFile(cfg + "/vlokytenv.ini", content); }

    // The calls of one procedure, oldest first.
    static std::vector<tabracli::CallRecord> callsOf(const std::string& name) {
        std::vector<tabracli::CallRecord> out;
        for (auto& c : tabracli::Procedures::calls())
            if (c.name == name) out.push_back(c);
        return out;
    }

private:
    std::string _savedRoot;
    std::string _savedPath;
};

}  // namespace kyttest
