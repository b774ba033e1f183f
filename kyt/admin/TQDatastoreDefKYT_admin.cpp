// The datastore definition hands out the administration facade, and what
// the definitions ask of it, both of which live with the administration.
#include <memory>
#include <mutex>

#include "PAdminDomainsMgmtImpKYT.h"
#include "PAdministrationKYT.h"
#include "PMutex.h"
#include "PMutexWrapper.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"

namespace {

// The facade's answers; the domains are read by a worker of their own,
// made on first use.
class PAdministrationImpKYT final : public PAdministrationKYT {
public:
    PAdministrationImpKYT(TQDatastoreAdminKYT* admin, tqDatastore* ds) : _admin(admin), _ds(ds) {}

    TQEventMgmtKYT* eventManagement() override { return _admin->eventManagement(); }
    TQString retrieveNLSKeywordName(const char* languageCode, short keywordClass, long keywordCode) override {
        return _admin->retrieveNLSKeywordName(languageCode, keywordClass, keywordCode);
    }
    tqCollection* listNLSKeywords(const char* languageCode, short keywordClass) override {
        return _admin->listNLSKeywords(languageCode, keywordClass);
    }
    TQNLSKeywordDefKYT* retrieveNLSKeyword(const char* languageCode, short keywordClass,
                                           const char* keywordName) override {
        return _admin->retrieveNLSKeyword(languageCode, keywordClass, keywordName);
    }
    void addNLSKeyword(const char* languageCode, short keywordClass, const char* keywordName,
                       const char* description) override {
        _admin->addNLSKeyword(languageCode, keywordClass, keywordName, description);
    }
    void updateNLSKeyword(const char* languageCode, short keywordClass, const char* keywordName,
                          const char* description) override {
        _admin->updateNLSKeyword(languageCode, keywordClass, keywordName, description);
    }
    void removeNLSKeyword(short keywordClass, const char* keywordName) override {
        _admin->removeNLSKeyword(keywordClass, keywordName);
    }
    tqAdminDomainDef* retrieveAdminDomain(const char* name) override {
        PAdminDomainsMgmtImpKYT* domains = nullptr;
        {
            // A worker that cannot be made (not connected) leaves the slot
            // empty for a later call.
            std::lock_guard<std::mutex> guard(_domainsLock);
            if (!_domains) _domains = std::make_unique<PAdminDomainsMgmtImpKYT>(_ds);
            domains = _domains.get();
        }
        return domains->retrieveAdminDomain(name);
    }

private:
    TQDatastoreAdminKYT* _admin;
    tqDatastore* _ds;
    std::mutex _domainsLock;
    std::unique_ptr<PAdminDomainsMgmtImpKYT> _domains;
};

}  // namespace

TQDatastoreAdminKYT* TQDatastoreDefKYT::datastoreAdmin() {
    // Two threads asking at once must share one facade.
    PMutexWrapper lock(_adminMutex, 1);
    if (_datastoreAdmin == nullptr) _datastoreAdmin = new TQDatastoreAdminKYT(getDatastore());
    return static_cast<TQDatastoreAdminKYT*>(_datastoreAdmin);
}

PAdministrationKYT* TQDatastoreDefKYT::administration() {
    TQDatastoreAdminKYT* admin = datastoreAdmin();
    PMutexWrapper lock(_adminMutex, 1);
    if (_administration == nullptr) _administration = new PAdministrationImpKYT(admin, getDatastore());
    return _administration;
}
