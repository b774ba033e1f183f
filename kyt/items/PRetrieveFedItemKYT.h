#pragma once
// Retrieval for the federated connector: DDOs whose object type names a
// federated entity are filled through the plain retrieval, each batch asking
// for the attributes of the entity's schema mapping only (or for the system
// attributes only), and every value lands in the data item named after its
// federated attribute.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PLogHolderKYT.h"
#include "PRetrieveItemKYT.h"

class PVector;
class TQSequentialCollection;
class tqAttrDef;

class VLO_EXPORT PRetrieveFedOptionsKYT {
public:
    PRetrieveFedOptionsKYT();
    explicit PRetrieveFedOptionsKYT(long option);
    ~PRetrieveFedOptionsKYT();
    PRetrieveFedOptionsKYT(const PRetrieveFedOptionsKYT&) = delete;
    PRetrieveFedOptionsKYT& operator=(const PRetrieveFedOptionsKYT&) = delete;

    void setOption(long option);
    void parseOptions(long option);
    // Afterwards exactly one of the bits 4 (system attributes only) and 2
    // (mapped attributes) is set.
    void validateOptions();
    int isSet(short option);
    short isLatestVersion();
    short getCheckOut();
    short getRWToken();
    short getLevel();
    void setLevel(short level);
    long getOption() const { return _option; }

private:
    long _option = 32;
    short _level = 0;
    short _rwToken = 0;
    short _systemAttrsOnly = 0;
    short _mappedAttrs = 0;
    long _latestVersion = 0;
    long _checkOut = 0;
    PLogHolderKYT _log;
};

class VLO_EXPORT PRetrieveFedItemKYT : public PRetrieveItemKYT {
public:
    PRetrieveFedItemKYT(tqDatastore* ds, PTxManagerKYT* tx);
    ~PRetrieveFedItemKYT() override;

    void retrieveItem(tqDataObject* ddo, long options);
    void retrieveItem(tqCollection* ddos, long options);
    void retrieveItem(tqDataObject* ddo, const TQNVPair* options, long count);
    void retrieveItem(tqCollection* ddos, const TQNVPair* options, long count);

    long parseTQNVPair(const TQNVPair* options, long count);
    TQString getFedEntityName(TQPidKYT* pid);

protected:
    void setAttributePropertiesInDDO(TQDDO* ddo, TQAttrDefKYT* attr, const TQAny& value, short typeCode) override;

    // The four option pairs of the current batch; the arrays and
    // collections stay ours until the batch is done.
    TQNVPair* constructProjectionList(long& numOfProjs, long options);
    TQNVPair createProjectionListForITVDef(TQItemTypeViewDefKYT* view, const std::vector<TQDDO*>& ddos);

private:
    friend struct PRetrieveFedItemTestAccess;
    void _releaseBatchLists();
    void _fail(unsigned long id, const TQString& detail, const char* fn, unsigned long line);

    TQString _errorText;
    // Native qualified name to the federated attribute (the mapping's).
    std::map<std::string, tqAttrDef*> _fedAttrMap;
    PRetrieveFedOptionsKYT _fedOptions;
    PLogHolderKYT _fedLog;
    std::unique_ptr<TQNVPair[]> _fourPairs;
    std::unique_ptr<TQNVPair[]> _projectionPairs;
    std::vector<std::unique_ptr<TQSequentialCollection>> _projectionCollections;
};
