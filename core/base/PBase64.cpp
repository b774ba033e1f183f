#include "PBase64.h"

#include <cstring>
#include <string>

#include "os/OsWipe.h"
#include "PKeptRooms.h"
#include "PStackRoom.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every character outside the alphabet, and every byte of 128 and above,
// takes part in the arithmetic as 128; only its low bits survive the shifts.
unsigned int _valueOf(unsigned char c) {
    const char* at = c ? std::strchr(kAlphabet, c) : nullptr;
    return at ? static_cast<unsigned int>(at - kAlphabet) : 128u;
}

using KeptCoders = PKeptRooms<sizeof(PBase64), 64>;

}  // namespace

VLO_KEPT_ROOMS_DEFINE(PBase64, KeptCoders)

PBase64::PBase64() {}

PBase64::~PBase64() {}

TQString PBase64::encode(const char* text) {
    // A null text encodes as the empty one. The one result below is the
    // only object returned, so it is built in the caller's place; a second
    // return of another object would make every answer a copy.
    if (!text) text = "";
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
    const size_t length = std::strlen(text);
    // Written by index into a buffer of the output's size: on the stack for
    // the short texts encoded most (a store's credential, on every part),
    // on the heap for longer ones, as the encoder takes input of any length.
    const size_t outLength = (length + 2) / 3 * 4;
    PStackRoom<256> room(outLength);
    char* out = room.data();
    size_t i = 0, o = 0;
    for (; i + 3 <= length; i += 3, o += 4) {
        const unsigned int b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
        out[o] = kAlphabet[b0 >> 2];
        out[o + 1] = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out[o + 2] = kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
        out[o + 3] = kAlphabet[b2 & 63];
    }
    if (length - i == 1) {
        const unsigned int b0 = in[i];
        out[o] = kAlphabet[b0 >> 2];
        out[o + 1] = kAlphabet[(b0 & 3) << 4];
        out[o + 2] = '=';
        out[o + 3] = '=';
    } else if (length - i == 2) {
        const unsigned int b0 = in[i], b1 = in[i + 1];
        out[o] = kAlphabet[b0 >> 2];
        out[o + 1] = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out[o + 2] = kAlphabet[(b1 & 15) << 2];
        out[o + 3] = '=';
    }
    // What is encoded here is often a credential: the scratch copy is wiped.
    TQString result(out, static_cast<unsigned long>(outLength));
    os::wipe(out, outLength);
    return result;
}

TQString PBase64::decode(const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    if (length < 4 || length % 4 != 0) return TQString(-1);
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
    std::string out;
    out.reserve(length / 4 * 3);
    for (size_t i = 0; i < length; i += 4) {
        const unsigned int p = _valueOf(in[i]), q = _valueOf(in[i + 1]);
        const unsigned int r = _valueOf(in[i + 2]), s = _valueOf(in[i + 3]);
        out += static_cast<char>(((p << 2) | (q >> 4)) & 255);
        const bool thirdFill = in[i + 2] == '=';
        const bool fourthFill = in[i + 3] == '=';
        if (!thirdFill) out += static_cast<char>(((q << 4) | (r >> 2)) & 255);
        if (!fourthFill) out += static_cast<char>(((r << 6) | s) & 255);
        if (thirdFill || fourthFill) break;
    }
    // The result is a text: it ends at the first NUL byte decoded. What is
    // decoded here is often a credential: the scratch copy is wiped.
    TQString result(out.c_str());
    os::wipe(out);
    return result;
}
