/*
 * Builds message texts by looking up a number in one of two catalogues and joining the parts with
 * fixed punctuation. The overloads share one lookup and one helper for the bracketed detail.
 */
#include "PClsEnvFed.h"

#include "PMessageText.h"

namespace {

TQString lookUp(int id, const char* catalogue, int fallback) {
    return TQString(PMessageText(static_cast<unsigned long>(id), catalogue, fallback).text());
}

// Leaves the bracket open, since the callers close it differently. With detail "X" they end in "
// [X]" or " [X];  " and the server's text; a null detail gives " []".
TQString withDetail(int id, const char* detail) {
    TQString text = PClsEnvFed::gantryMsg(id);
    text += " [";
    text += detail != nullptr ? detail : "";
    return text;
}

}  // namespace

TQString PClsEnvFed::gantryMsg(int id) { return lookUp(id, CATALOGUE, FALLBACK_MESSAGE); }

TQString PClsEnvFed::lsMsg(int lsId) { return lookUp(lsId, LS_CATALOGUE, LS_FALLBACK_MESSAGE); }

TQString PClsEnvFed::gantryMsg(int id, int lsId) {
    TQString text = gantryMsg(id);
    text += ";  ";
    text += lsMsg(lsId);
    return text;
}

TQString PClsEnvFed::gantryMsg(int id, int lsId, const char* detail) {
    TQString text = withDetail(id, detail);
    text += "];  ";
    text += lsMsg(lsId);
    return text;
}

TQString PClsEnvFed::gantryMsg(int id, const char* detail) {
    TQString text = withDetail(id, detail);
    text += "]";
    return text;
}
