#include "PClsEnv.h"

#include "PMessageText.h"

TQString PClsEnv::gantryMsg(int messageId) {
    return TQString(PMessageText(static_cast<unsigned long>(messageId), CATALOGUE, FALLBACK_MESSAGE).text());
}
