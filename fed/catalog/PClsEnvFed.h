#pragma once
// Message lookup of the federated connector: its own catalogue, and the
// library server's catalogue of procedure return codes, which the connector
// reads for itself (it does not load the main connector). Every lookup goes
// to the catalogue afresh and frees it again; lookups never throw.
#include "PThrow.h"
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT PClsEnvFed {
public:
    static constexpr const char* CATALOGUE = "vlomsgfed8171d.dll";
    static constexpr int FALLBACK_MESSAGE = 2401;
    static constexpr const char* LS_CATALOGUE = "vlomsgls8171d.dll";
    static constexpr int LS_FALLBACK_MESSAGE = 1;

    static TQString gantryMsg(int id);
    // The text of `id`, ";  ", then the library server's text of `lsId`.
    static TQString gantryMsg(int id, int lsId);
    // The text of `id`, " [", `detail`, "];  ", then the library server's text.
    static TQString gantryMsg(int id, int lsId, const char* detail);
    // The text of `id`, " [", `detail`, "]".
    static TQString gantryMsg(int id, const char* detail);
    // The library server's text of a return code.
    static TQString lsMsg(int lsId);

private:
    PClsEnvFed() = delete;
};

// The raise of the federated connector's own messages, in the core family's
// order (message, site, appended text): the catalogue text of `id` followed
// by `appended`, raised as E with that id. The caller gives its site
// (`{function, __LINE__}`), so the location names the caller's file.
template <class E = TQUsageError>
[[noreturn]] void vloRaiseFed(int id, const PThrowSite& site, const TQString& appended = TQString()) {
    vloRaise<E>(PClsEnvFed::gantryMsg(id) + appended, static_cast<unsigned long>(id), site);
}

// A failure of a call through the database client: the diagnostic's text
// and the native code and state it carried.
struct PCliFailureFed {
    TQString text;
    long code;
    TQString state;
};

// A call through the database client that failed, raised as
// TQDatastoreAccessError 394 with the diagnostic's text, code and state.
[[noreturn]] inline void vloRaiseCliFed(const PCliFailureFed& failure, const PThrowSite& site) {
    vloRaise<TQDatastoreAccessError>(failure.text, 394, site, PCoreStatics::emptyInserts(), failure.code,
                                     failure.state);
}

// A library-server failure: the text of `id` with the server's text of
// `returnCode`, raised with the return code as its error code and the
// call's state text.
template <class E = TQException>
[[noreturn]] void vloRaiseLSFed(int id, const PThrowSite& site, long returnCode, const TQString& state) {
    vloRaise<E>(PClsEnvFed::gantryMsg(id, static_cast<int>(returnCode)), static_cast<unsigned long>(id), site,
                PCoreStatics::emptyInserts(), returnCode, state);
}
