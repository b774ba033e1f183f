#include "PClsEnvTabra.h"

#include "PMessageText.h"

TQString PClsEnvTabra::gantryMsg(int id) {
    return TQString(PMessageText(static_cast<unsigned long>(id), CATALOGUE, FALLBACK_MESSAGE).text());
}
