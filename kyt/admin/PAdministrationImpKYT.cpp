// What the definitions ask of the administration, and the makers of the
// administration facade and of those answers that the datastore definition
// hands out, registered as the library loads.
#include <memory>
#include <mutex>

#include "PAdminDomainsMgmtImpKYT.h"
#include "PAdministrationKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "tqDatastore.h"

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

[[maybe_unused]] const bool registered = (PAdministrationKYT::registerMakers(
                                              {[](tqDatastore* ds) { return new TQDatastoreAdminKYT(ds); },
                                               [](TQDatastoreAdminKYT* admin, tqDatastore* ds) -> PAdministrationKYT* {
                                                   return new PAdministrationImpKYT(admin, ds);
                                               }}),
                                          true);

}  // namespace
