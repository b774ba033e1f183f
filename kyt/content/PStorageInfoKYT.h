#pragma once
// A content object's storage-management extension is made at its first use:
// every part a retrieve reads is a content object, and few of them are ever
// asked for the extension. Until then the object holds notMade(), which
// stands for the extension it starts with and reads as that one (no
// collection asked for); a removed extension is held as null.
#include "TQStorageManageInfoKYT.h"

struct PStorageInfoKYT {
    static tqExtension* notMade() {
        // Never changed and never deleted: only its address is compared.
        static tqExtension* const marker = new TQStorageManageInfoKYT();
        return marker;
    }
    // The extension `held` holds, made now when it was not made yet.
    static tqExtension* made(tqExtension*& held) {
        if (held == notMade()) held = new TQStorageManageInfoKYT();
        return held;
    }
    // What a storage change reads: the collection the extension names;
    // none for an extension not made yet, for none, or for an extension of
    // another class held under its name.
    static TQString collection(tqExtension* held) {
        auto* info = held != notMade() ? dynamic_cast<TQStorageManageInfoKYT*>(held) : nullptr;
        return info != nullptr ? info->getCollectionName() : TQString("");
    }
    // Deletes the extension `held` holds, if one was made, and holds none.
    static void drop(tqExtension*& held) {
        if (held != notMade()) delete held;
        held = nullptr;
    }
};
