#pragma once
// The administration facade of a main-connector datastore. It hands out
// the connector's management objects (users and groups, authorization,
// configuration, events, MIME types), each made on its first request,
// owned by the facade and returned again on every later call; and it
// carries the national-language operations on the library server's
// languages and keywords.
//
// Several threads may share one facade through the datastore definition:
// the first-use making of each management object is guarded.
//
// The class is declared with the definitions, which hand it out under its
// own type, and its code lives with the administration (kyt/admin/); the
// user and the authorization management, which sit above it, are made
// through the makers their areas register (kyt/admin/PAdminManagersKYT.h).
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "PLogHolderKYT.h"
#include "TQAny.h"
#include "TQString.h"
#include "TQUserMgmtKYT.h"
#include "tqDatastoreAdmin.h"
#include "vloexport.h"

class PLogManagerKYT;
class PSpParmKYT;
class TQConfigurationMgmtKYT;
class TQEventMgmtKYT;
class TQMimeTypeMgmtKYT;
class TQNLSKeywordDefKYT;
class tqCollection;

namespace KYT {
class ResultSet;
class Statement;
}

class VLO_EXPORT TQDatastoreAdminKYT : public tqDatastoreAdmin {
public:
    // Define actions of the national-language procedures.
    enum DefineAction { ADD = 1, UPDATE = 2, DELETE = 3 };

    explicit TQDatastoreAdminKYT(tqDatastore* ds);
    ~TQDatastoreAdminKYT() override;

    tqDatastore* getDatastore() override;
    // Another datastore gets a logger of its own; management objects made
    // before stay bound to the datastore they were made with.
    void setDatastore(tqDatastore* ds) override;
    tqAuthorizationMgmt* authorizationMgmt() override;
    tqConfigurationMgmt* configurationManagement() override;
    TQUserMgmtKYT* userManagement() override;
    // The management objects keep their own caches.
    void clearCache() override;

    // Languages: a code of at most 3 characters and a name of at most 32.
    // A failure of add, update or delete is TQUsageError 3828, 3829 or 3830
    // naming the language; a text longer than its field is core 303.
    virtual void addNLSLanguage(const char* languageCode, const char* languageName);
    virtual void updateNLSLanguage(const char* languageCode, const char* languageName);
    virtual void deleteNLSLanguage(const char* languageCode);
    // The name of the language; 3832 when it is not listed or has none.
    virtual TQString retrieveNLSLanguage(const char* languageCode);
    // A new collection of TQAny pointing to new arrays of two TQString
    // (code, name); the caller deletes the arrays with delete[].
    virtual tqCollection* listNLSLanguages();

    // Keyword descriptions by class and code (at most 254 characters).
    virtual void addNLSKeywordDesc(const char* languageCode, short keywordClass, long keywordCode,
                                   const char* description);
    virtual void updateNLSKeywordDesc(const char* languageCode, short keywordClass, long keywordCode,
                                      const char* description);
    virtual void deleteNLSKeywordDesc(const char* languageCode, short keywordClass, long keywordCode);
    // The description or name of the keyword; "" when the server lists no
    // such keyword.
    virtual TQString retrieveNLSKeywordDesc(const char* languageCode, short keywordClass, long keywordCode);
    virtual TQString retrieveNLSKeywordName(const char* languageCode, short keywordClass, long keywordCode);
    // A TQAny pointing to a new PVector of new arrays of two TQString
    // (name, description).
    virtual TQAny listNLSKeywordDesc(const char* languageCode, short keywordClass);
    virtual TQString getDefaultLanguageCode();

    // Keywords by name (at most 32 characters, compared exactly). A null
    // language code is the connection's.
    virtual void addNLSKeyword(const char* languageCode, short keywordClass, const char* keywordName,
                               const char* description);
    virtual void removeNLSKeyword(short keywordClass, const char* keywordName);
    virtual void updateNLSKeyword(const char* languageCode, short keywordClass, const char* keywordName,
                                  const char* description);
    // A new collection of TQAny pointing to new TQNLSKeywordDefKYT.
    virtual tqCollection* listNLSKeywords(const char* languageCode, short keywordClass);
    // A new keyword the caller deletes; 3859 when none has that name.
    virtual TQNLSKeywordDefKYT* retrieveNLSKeyword(const char* languageCode, short keywordClass,
                                                   const char* keywordName);

    TQEventMgmtKYT* eventManagement();
    TQMimeTypeMgmtKYT* mimeTypeMgmt();

private:
    TQDatastoreAdminKYT(const TQDatastoreAdminKYT&) = delete;
    TQDatastoreAdminKYT& operator=(const TQDatastoreAdminKYT&) = delete;

    // One library-server call: its statement, parameters and codes.
    struct Call {
        KYT::Statement* statement;
        PSpParmKYT* parms;
        long callReturnCode;
        long lsReturnCode;
        TQString state;
        std::unique_ptr<KYT::ResultSet> rows;   // a listing's; before the statement in closing
    };
    using Step = std::function<void(Call&)>;
    // Runs `procedure` inside an implicit transaction: bind, call, judge,
    // read, commit; rolls back on any failure.
    void _callProcedure(const char* operation, const char* procedure, const Step& bind, const Step& judge,
                        const Step& read);

    void defineNLSLanguage(const char* languageCode, const char* languageName, short action);
    TQAny listNLSKeyword(const char* languageCode, short keywordClass, long keywordCode, short form);
    TQAny listNLSKWName(const char* languageCode, short keywordClass, const char* keywordName, short form);
    TQAny _listKeywords(const char* operation, const char* procedure, const char* languageCode,
                        short keywordClass, long keywordCode, const char* keywordName, short form);
    void defineNLSKeywordDescription(const char* languageCode, short keywordClass, long keywordCode,
                                     const char* description, short action);
    void _defineKeyword(const char* operation, short action, short keywordClass, long keywordCode,
                        const char* languageCode, const char* keywordName, const char* description);
    void defineNLSKeyword(const char* languageCode, short keywordClass, const char* keywordName,
                          const char* description, short action);
    long retrieveNLSKeywordCode(const char* languageCode, short keywordClass, const char* keywordName);
    tqCollection* _keywordsNamed(const char* languageCode, short keywordClass, const char* keywordName);
    void startImplicitTx();
    void commitImplicitTx();
    void rollbackImplicitTx();

    // Made once under the facade's lock; a constructor that raises leaves the
    // slot empty, so that a later call tries again. A slot once filled keeps
    // its object until the facade goes, so a caller that finds it filled
    // takes it without the lock.
    template <class Made, class Slot>
    Slot* _handOut(Slot*& slot) {
        if (Slot* made = std::atomic_ref<Slot*>(slot).load(std::memory_order_acquire)) return made;
        std::lock_guard<std::mutex> guard(_makeLock);
        Slot* made = slot;
        if (made == nullptr) {
            made = new Made(_ds);
            std::atomic_ref<Slot*>(slot).store(made, std::memory_order_release);
        }
        return made;
    }

    tqDatastore* _ds;
    std::mutex _makeLock;
    TQUserMgmtKYT* _userMgmt;
    // Held by its interface: the authorization management lives above the
    // administration.
    tqAuthorizationMgmt* _authorizationMgmt;
    TQConfigurationMgmtKYT* _configurationMgmt;
    TQEventMgmtKYT* _eventMgmt;
    TQMimeTypeMgmtKYT* _mimeTypeMgmt;
    PLogHolderKYT _logger;
};
