#pragma once
// The stored-procedure side of the MIME types: KYTDEFMIMETYPE writes one,
// KYTLISTMIMETYPE reads them. An empty language code stands for the
// logon's. Definitions answered are new and the caller's.
#include <mutex>

#include "PLogHolderKYT.h"
#include "TQAny.h"
#include "TQString.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "vloexport.h"

class PConnectHandleKYT;
class PLogManagerKYT;
class TQDatastoreKYT;
class TQHandle;
class TQMimeTypeDefKYT;
class tqDatastore;

class VLO_EXPORT PMimeTypeMgmtImpKYT {
public:
    // TQException 458 for a null datastore, 310 for one that is not a
    // connected main-connector datastore.
    explicit PMimeTypeMgmtImpKYT(tqDatastore* datastore);
    virtual ~PMimeTypeMgmtImpKYT();

    // Action 1 add, 2 update, 3 delete; answers the id the server holds
    // (after an add the new one). A text longer than its field is
    // TQUsageError 303 before any call.
    long defineMimeType(TQMimeTypeDefKYT* def, const char* languageCode, short action);
    // Requests 1 all (a collection of definitions), 2 by MIME type text and
    // 3 by id (a definition or a null pointer), 4 the names (a collection
    // of texts); any other request a null TQAny.
    TQAny listRetrieveMimeTypes(long id, const char* mimeType, const char* languageCode, short request);

    long add(TQMimeTypeDefKYT* def);
    void update(TQMimeTypeDefKYT* def, const char* languageCode);
    void update(TQMimeTypeDefKYT* def);
    // A definition without id is found by its MIME type text; none is
    // TQNotExistException, and nothing is sent.
    void del(TQMimeTypeDefKYT* def);
    TQMimeTypeDefKYT* retrieveMimeType(long id, const char* languageCode);
    TQMimeTypeDefKYT* retrieveMimeType(long id);
    TQMimeTypeDefKYT* retrieveMimeType(const char* mimeType, const char* languageCode);
    TQMimeTypeDefKYT* retrieveMimeType(const char* mimeType);
    tqCollection* listMimeTypes();
    TQString* listMimeTypeNames(long& count);

    // The names of a listing's elements: `nameOf` reads each before it is
    // freed (as a T), then the list is freed; null for no list or an empty
    // one. `count` is set only at the end.
    template <class T, class Name>
    static TQString* takeNames(tqCollection* list, long& count, Name nameOf) {
        if (list == nullptr) return nullptr;
        const long n = static_cast<long>(list->cardinality());
        TQString* out = n > 0 ? new TQString[n] : nullptr;
        tqIterator* it = list->createIterator();
        for (long i = 0; it->more(); ++i) {
            auto* element = static_cast<T*>(it->next()->value());
            if (i < n) out[i] = nameOf(element);
            delete element;
        }
        delete it;
        delete list;
        count = n;
        return out;
    }

private:
    PMimeTypeMgmtImpKYT(const PMimeTypeMgmtImpKYT&) = delete;
    PMimeTypeMgmtImpKYT& operator=(const PMimeTypeMgmtImpKYT&) = delete;

    void _logCodes(long returnCode, long reasonCode, long extReturnCode, long extReasonCode);

    TQDatastoreKYT* _datastore;
    TQHandle* _connection = nullptr;
    PConnectHandleKYT* _connectHandle = nullptr;
    int _connected = 0;
    PLogHolderKYT _logger;
    std::mutex _listMutex;
};
