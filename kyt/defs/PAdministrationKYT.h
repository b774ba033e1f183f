#pragma once
// What the definitions ask of their datastore's administration, which sits
// above them: the event management that changes event types, the NLS
// keywords that name the resource managers' access types and the library's
// ACLs, and the administration domains that resource managers belong to.
// The datastore definition hands it out; the administration makes it and
// the administration facade through the makers it registers as the library
// loads (kyt/admin/PAdministrationImpKYT.cpp).
#include "TQString.h"

class TQDatastoreAdminKYT;
class TQEventMgmtKYT;
class tqDatastore;
class TQNLSKeywordDefKYT;
class tqAdminDomainDef;
class tqCollection;

class PAdministrationKYT {
public:
    virtual ~PAdministrationKYT() = default;

    // The administration facade's own, which the facade owns.
    virtual TQEventMgmtKYT* eventManagement() = 0;

    // The facade's keyword operations, answered and failing as it documents
    // them (TQDatastoreAdminKYT.h).
    virtual TQString retrieveNLSKeywordName(const char* languageCode, short keywordClass, long keywordCode) = 0;
    virtual tqCollection* listNLSKeywords(const char* languageCode, short keywordClass) = 0;
    virtual TQNLSKeywordDefKYT* retrieveNLSKeyword(const char* languageCode, short keywordClass,
                                                   const char* keywordName) = 0;
    virtual void addNLSKeyword(const char* languageCode, short keywordClass, const char* keywordName,
                               const char* description) = 0;
    virtual void updateNLSKeyword(const char* languageCode, short keywordClass, const char* keywordName,
                                  const char* description) = 0;
    virtual void removeNLSKeyword(short keywordClass, const char* keywordName) = 0;

    // A new domain that the caller deletes; null when none has that name.
    virtual tqAdminDomainDef* retrieveAdminDomain(const char* name) = 0;

    struct Makers {
        TQDatastoreAdminKYT* (*admin)(tqDatastore* ds);
        PAdministrationKYT* (*administration)(TQDatastoreAdminKYT* admin, tqDatastore* ds);
    };
    static void registerMakers(const Makers& makers);
};
