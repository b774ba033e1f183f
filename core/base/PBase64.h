#pragma once
#include "PKeptRoomsOperators.h"
#include "TQString.h"
#include "vloexport.h"

// Base64 (the standard alphabet, "=" fill, no line breaks) for the short
// values the connectors pass in HTTP headers, such as Basic credentials.
// Both directions work on NUL-terminated texts.
class VLO_EXPORT PBase64 {
public:
    PBase64();
    virtual ~PBase64();

    // Every content object holds a coder of its own, made and freed with
    // it: a thread reuses the memory of those it freed (see PKeptRooms.h).
    VLO_KEPT_ROOMS_OPERATORS

    // The Base64 form of the bytes of `text` up to its NUL; a null text
    // encodes as the empty text.
    TQString encode(const char* text);
    // The bytes that `text` stands for, up to the first NUL among them. A
    // text shorter than four characters or whose length is not a multiple
    // of four is not decoded and gives "-1". Characters outside the
    // alphabet are not rejected: they count as the value 128. Decoding
    // stops after the first group that carries a fill character.
    TQString decode(const char* text);
};
