#pragma once
// The resource-manager side of a datastore's configuration: resource
// managers by code and storage collections by code or name, read from the
// library server through the definition source and cached per code while
// definition caching (datastore option 71) is on. Every look-up holds the
// management's mutex, so one object serves every content object of the
// datastore.
//
// PLACEHOLDER: the look-ups the content transfer needs; the configuration
// administration completes it (definition, update, listings).
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "tqExtension.h"
#include "vloexport.h"

class PDefReaderKYT;
class TQResourceMgrDefKYT;
class TQSMSCollectionDefKYT;
class tqDatastore;

// A datastore hands it out as an extension by name.
class VLO_EXPORT TQRMConfigurationMgmtKYT : public tqExtension {
public:
    explicit TQRMConfigurationMgmtKYT(tqDatastore* ds);
    virtual ~TQRMConfigurationMgmtKYT();

    // A new copy the caller deletes; null when the server has no such
    // resource manager. A code of 0 or less is TQUsageError 3901.
    TQResourceMgrDefKYT* retrieveResourceMgrByID(short rmCode);
    // The cached definition itself; with caching off a new one, and
    // *callerOwns becomes 1.
    TQResourceMgrDefKYT* _getResourceMgrDefById_RO(short rmCode, int* callerOwns);
    // New copies the caller deletes; null when none.
    TQSMSCollectionDefKYT* retrieveSMSCollection(const char* collectionName, short rmCode);
    TQSMSCollectionDefKYT* retrieveSMSCollection(const char* collectionName, const char* rmName);
    TQSMSCollectionDefKYT* retrieveSMSCollectionByID(short collectionCode, short rmCode);
    void clearCache();

private:
    TQRMConfigurationMgmtKYT(const TQRMConfigurationMgmtKYT&) = delete;
    TQRMConfigurationMgmtKYT& operator=(const TQRMConfigurationMgmtKYT&) = delete;

    static void _checkCode(short code, const char* function);

    std::unique_ptr<PDefReaderKYT> _reader;
    std::recursive_mutex _mutex;
    std::map<short, std::unique_ptr<TQResourceMgrDefKYT>> _rms;
    std::map<std::pair<short, short>, std::unique_ptr<TQSMSCollectionDefKYT>> _collections;
};
