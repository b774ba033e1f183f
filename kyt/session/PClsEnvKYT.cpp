#include "PClsEnvKYT.h"

#include "PMessageText.h"

namespace {

TQString connectorText(int id) {
    return TQString(PMessageText(static_cast<unsigned long>(id), PClsEnvKYT::CATALOGUE, PClsEnvKYT::FALLBACK_MESSAGE)
                        .text());
}

const char* textOf(const char* insert) { return insert ? insert : ""; }

}  // namespace

TQString PClsEnvKYT::gantryMsg(int id) { return connectorText(id); }

TQString PClsEnvKYT::gantryMsg(int id, int lsRC) {
    TQString text = connectorText(id);
    text += ";  ";
    text += PClsEnvLS::gantryMsg(lsRC);
    return text;
}

TQString PClsEnvKYT::gantryMsg(int id, int lsRC, const char* insert) {
    TQString text = connectorText(id);
    text += " [";
    text += textOf(insert);
    text += "];  ";
    text += PClsEnvLS::gantryMsg(lsRC);
    return text;
}

TQString PClsEnvKYT::gantryMsg(int id, const char* insert) {
    TQString text = connectorText(id);
    text += " [";
    text += textOf(insert);
    text += "]";
    return text;
}

TQString PClsEnvLS::gantryMsg(int lsRC) {
    return TQString(PMessageText(static_cast<unsigned long>(lsRC), CATALOGUE, FALLBACK_MESSAGE).text());
}
