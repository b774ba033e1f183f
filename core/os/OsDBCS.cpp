#include "os/OsDBCS.h"

#include <cstdlib>

namespace os {

namespace {

int readCodePage() {
    const char* value = getenv("VLO_ANSI_CODEPAGE");
    if (!value) return 0;
    int page = atoi(value);
    switch (page) {
    case 932:
    case 936:
    case 949:
    case 950: return page;
    default: return 0;
    }
}

}  // namespace

int ansiDoubleByteCodePage() {
    static const int page = readCodePage();
    return page;
}

bool isDBCSLeadByte(unsigned char byte) {
    switch (ansiDoubleByteCodePage()) {
    case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950: return byte >= 0x81 && byte <= 0xFE;
    default: return false;
    }
}

}  // namespace os
