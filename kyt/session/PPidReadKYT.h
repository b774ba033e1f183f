#pragma once
// An id text of a main-connector identifier as the request builder and the
// content object read it: where the identifier holds it when that is
// exactly a TQPidKYT, else a copy from its getter kept in the caller's room.
// Every document and part sent reads its item id, component id and version
// several times, and a copy of each only gave its bytes and was freed.
#include "PPidTextsKYT.h"
#include "TQPidKYT.h"
#include "TQString.h"

struct PPidReadKYT {
    enum Text : long { itemId = 0, componentId = 1, versionNumber = 2 };

    // The text stays where it is while the identifier is not changed.
    static const TQString& text(TQPidKYT& pid, Text which, TQString& room) {
        if (PPidTextsKYT::readable(pid) && which < PPidTextsKYT::count(pid))
            return PPidTextsKYT::idString(pid, which);
        switch (which) {
            case itemId: room = pid.getItemId(); break;
            case componentId: room = pid.getComponentId(); break;
            case versionNumber: room = pid.getVersionNumber(); break;
        }
        return room;
    }
};
