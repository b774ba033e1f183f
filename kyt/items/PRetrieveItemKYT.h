#pragma once
// Item retrieval: fills DDOs that carry a complete pid with what the library
// server holds for them, in batches of at most 350 grouped by component-type
// view, one "KYTGETITEM" call per batch inside an implicit transaction.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "PLogHolderKYT.h"
#include "PGetItemReplyKYT.h"
#include "TQAny.h"
#include "TQString.h"
#include "tqAbstractItemCRUDKYT.h"
#include "vloexport.h"

class PRetrieveProjectionUtilKYT;
class PSpParmKYT;
class PTxManagerKYT;
class TQAttrDefKYT;
class TQComponentTypeDefKYT;
class TQComponentTypeViewDefKYT;
class TQDDO;
class TQDatastoreDefKYT;
class TQLobKYT;
class TQItemTypeViewDefKYT;
class TQDecimal;
class TQNVPair;
class TQPidKYT;
class TQChildCollection;
class tqCollection;
class tqDataObject;
class tqDatastore;
class tqIterator;

namespace KYT {
class ResultSet;
class ResultSetList;
class Statement;
}

// The retrieve options of one retriever: the option word, the content level
// and the flags read from it.
class VLO_EXPORT POptionsKYT {
public:
    explicit POptionsKYT(TQDatastoreDefKYT* def);
    ~POptionsKYT();
    POptionsKYT(const POptionsKYT&) = delete;
    POptionsKYT& operator=(const POptionsKYT&) = delete;

    // A null array parses nothing. A pair without a value: TQException 7138.
    void parseOptions(const TQNVPair* pairs, long count);
    void parseOptions(long options);
    int isSet(short mask) const;
    long getOptions() const { return _options; }
    short getLevel() const { return _level; }
    short getVersionForRequest(TQPidKYT* pid) const;
    // 0 while no projection list was given.
    short getNumOfProjections(long itemTypeViewId, long compTypeViewId) const;
    // The component projections of the item-type view's table, in the
    // ascending order of the component names.
    void writeProjectionElements(PSpParmKYT* request, long itemTypeViewId) const;

    short isFed() const { return _isFed; }
    short levelTwoCount() const { return _levelTwoCount; }
    short latestVersion() const { return _latestVersion; }
    short itemRequest() const { return _itemRequest; }
    short outboundLinks() const { return _outbound; }
    short inboundLinks() const { return _inbound; }
    short parts() const { return _parts; }
    long ignoreCheckOut() const { return _ignoreCheckOut; }
    long skipACLName() const { return _skipACL; }
    long committedRead() const { return _committedRead; }
    long noErrorIfNotFound() const { return _noErrorIfNotFound; }

private:
    short _isFed = 0;
    std::unique_ptr<PRetrieveProjectionUtilKYT> _projectionUtil;
    TQDatastoreDefKYT* _def;
    long _options = 0;
    short _level = 0;
    short _levelTwoCount = 0;
    short _latestVersion = 0;
    short _itemRequest = 1;
    short _outbound = 0;
    short _inbound = 0;
    short _b = 0;
    short _c = 0;
    short _a = 0;
    short _d = 0;
    short _projection = 0;
    short _parts = 0;
    long _ignoreCheckOut = 0;
    long _skipACL = 0;
    long _committedRead = 0;
    long _noErrorIfNotFound = 0;
};

class VLO_EXPORT PRetrieveItemKYT : public tqAbstractItemCRUDKYT {
public:
    static constexpr int BATCH_SIZE = 350;
    // DDOs by composite key. Every object a batch sends is filed in one and
    // every row and token read looks its object up there, by keys of some
    // thirty bytes that mostly share their first ones: hashed, not ordered
    // (nothing walks the keys in order).
    using KeyTree = std::unordered_map<std::string, TQDDO*>;

    PRetrieveItemKYT(tqDatastore* ds, PTxManagerKYT* tx);
    ~PRetrieveItemKYT() override;

    void retrieveItem(tqDataObject* ddo);
    void retrieveItem(tqDataObject* ddo, int options);
    void retrieveItem(tqDataObject* ddo, const TQNVPair* options, long count);
    void retrieveItem(tqCollection* ddos, int options);
    void retrieveItem(tqCollection* ddos, const TQNVPair* options, long count);
    void retrieveItem(tqCollection* ddos);

    const POptionsKYT& options() const { return _options; }
    // The decimal of a decimal cell: TQDecimal(value) brought to `scale`
    // with setScale, the same object made without a division per place
    // where the value allows.
    static TQDecimal decimalOfCell(double value, long scale);

protected:
    virtual TQString emptyText(unsigned long, unsigned long, unsigned long, const char*, const char*);
    // Puts one attribute value into the DDO.
    virtual void setAttributePropertiesInDDO(TQDDO* ddo, TQAttrDefKYT* attr, const TQAny& value, short typeCode);

    int transCollectionToHash(tqIterator* it, long options);
    void callGetItem();
    void resetBatch();
    // The composite key of a component; a missing part is TQException 3854.
    TQString formCompKey(TQComponentTypeDefKYT* view, TQString itemId, TQString compId, TQString versionId);
    // formCompKey's key as the key trees hold it, made in one piece.
    std::string _compKey(TQComponentTypeDefKYT* view, const TQString& itemId, const TQString& compId,
                         const TQString& versionId);
    // The same key written over `key`, whose room is kept: the key a row
    // or a token is looked up under.
    void _compKeyInto(std::string& key, TQComponentTypeDefKYT* view, const TQString& itemId, const TQString& compId,
                      const TQString& versionId);
    TQDDO* findInTree(const KeyTree& tree, const TQString& key);
    TQPidKYT* createPid();
    TQAny getTimestamp(void* cell, short columnType);

    void extractSecurityToken(PSpParmKYT* reply);
    // Puts a token entry on the content object it names; false when it
    // names none.
    bool applyToken(const PTokenEntryKYT& entry, short lanCacheFlags);
    void retrieveLinks();
    void retrieveParts(tqCollection* ddos);
    void retrieveContentForParts(TQDDO* ddo);

    // Reads the current result set into the DDOs (PRetrieveItemKYT_read.cpp).
    void readCursorSetValues(KYT::Statement& statement, KeyTree& createdDDOs,
                             TQComponentTypeViewDefKYT* view, int readValues, long depth);
private:
    // Steps of readCursorSetValues.
    struct CursorColumnTable;
    void bindCursorColumns(KYT::Statement& statement, short count, TQComponentTypeViewDefKYT* view, const char* fn,
                           CursorColumnTable& table, int& posItem, int& posComp, int& posVersion, int& posParent);
    void attachReadRow(TQDDO*& ddo, std::unique_ptr<TQDDO>& createdDDO, KeyTree& created,
                       TQComponentTypeViewDefKYT* view, const TQString& parentCompId, long depth, bool folded,
                       const TQAny& checkOutUser, const TQAny& checkOutTime);
    struct CursorRead;
    TQDDO* _rowDDO(CursorRead& read, const TQString& itemId, const TQString& compId, const TQString& parentCompId,
                   const TQString& versionId, long depth, std::unique_ptr<TQDDO>& createdDDO, bool& folded);
    void _resolveColumnAttr(CursorRead& read, short i);
    // clearChildComponentsOfRootDDO with the root view's child type names
    // (`count` of them) at hand.
    void _clearRootChildren(TQDDO* root, const TQString* names, long count);
    void _readReferenceColumn(CursorRead& read, short i, std::vector<TQString>& groups,
                              std::map<std::string, std::unique_ptr<TQPidKYT>>& groupPids);
    void _readRowColumns(CursorRead& read, TQDDO* ddo, std::vector<TQString>& groups,
                         std::map<std::string, std::unique_ptr<TQPidKYT>>& groupPids);
    // A resource-manager attribute's name (in `built` when the definition
    // does not hold it whole) and its cell's value.
    static const char* _resourceAttrName(TQAttrDefKYT* attr, TQString& built);
    TQAny _resourceAttrValue(TQAttrDefKYT* attr, void* cell, short columnType, bool isNull);
    // A found row's resource-manager attribute, kept until its row is read.
    struct FoundResourceValue;
    // The content object's metadata from `pairs` or from `found` (one of
    // them given), then its replica records from the metadata.
    void _resourceMetaInto(TQDDO* ddo, const std::vector<TQNVPair*>* pairs,
                           const std::vector<FoundResourceValue>* found);

protected:
    void clearChildComponentsOfRootDDO(TQDDO* root, TQComponentTypeDefKYT* rootView);
    int addDDOToParentDDO(TQDDO* child, KeyTree& tree, const TQString& parentKey,
                          TQComponentTypeViewDefKYT* view);
    TQChildCollection* createChildCollection(TQDDO* parent, const TQString& viewName, unsigned short dataId);
    static int isReferenceMember(long groupMemberId);
    TQAttrDefKYT* retrieveGroupAttr(const TQString& name, const TQString& groupName, TQComponentTypeDefKYT* view,
                                    int& mustDelete);
    static int isDocumentPart(TQItemTypeViewDefKYT* view);
    // A resource-manager attribute's (name, value) pair for the content object.
    TQNVPair* createResourceAttrPair(TQAttrDefKYT* attr, void* cell, short columnType, bool isNull);
    void setResourceMetaIntoDDO(std::vector<TQNVPair*>& attrs, TQDDO* ddo);

    // Column names and values (PRetrieveItemKYT_columns.cpp).
    TQString getAttributeName(const char* columnName);
    int isSystemAttributeSetDDOPid(const TQString& name, TQDDO* ddo, void* cell, short columnType);
    void _setSystemColumn(int code, TQDDO* ddo, void* cell, short columnType);
    void setItemTypeProperty(TQDDO* ddo, short semanticType);
    void clearACLNameProperty(TQDDO* ddo);

    POptionsKYT _options;
    PLogHolderKYT _log;
    int _singleObject = 0;
    short _batchCount = 0;
    short _parm16 = 0;
    char _parm18[27] = {};
    long _lsRC = 0;
    short _viewCount = 0;
    TQString _message;
    int _rowWord = 0;
    int _found = 0;
    int _batchPrepared = 0;
    int _committed = 0;
    // The batch: component view ids in order of first appearance, the DDOs
    // of each, and the DDOs by composite key (the first of a key wins).
    std::vector<std::string> _keys;
    std::map<std::string, std::vector<TQDDO*>> _byView;
    KeyTree _keyTree;
    // The last key _keyTree was asked for, its room kept for the next.
    std::string _lookupKey;
    KYT::ResultSet* _resultSet = nullptr;
    KYT::ResultSetList* _resultSetList = nullptr;
    // Where the value being put went into the last DDO: the data item of a
    // column sits at the same id in the rows of one shape, so the look-up
    // tries it first. setAttributePropertiesInDDO leaves the id it used.
    unsigned short _dataIdHint = 0;
    // The name of the attribute whose value is being put, when the reader
    // holds it from the first row (its definition does not change while a
    // result set is read): the definition makes a new text at every call.
    // Null: setAttributePropertiesInDDO asks the definition.
    const TQString* _attrNameHint = nullptr;
    // The marks every object of a batch gets, before and once it is read.
    // Whether the type of the last object a reply's token named is a
    // resource type, held while one reply's tokens are read.
    struct {
        bool held = false;
        bool resource = false;
        tqDatastore* datastore = nullptr;
        TQString name;
    } _tokenType;
    // The name of the ACL the last row named, held for the rows of one
    // retrieve (a definition may change between retrieves).
    bool _aclNameHeld = false;
    long _aclNameCode = 0;
    TQString _aclName;
    const TQAny _markFail = lastOperationMark("RETRIEVE", "FAIL");
    const TQAny _markSuccess = lastOperationMark("RETRIEVE", "SUCCESS");
    // The properties every object read gets, each found where the last
    // object had it.
    struct {
        PutSlot retrieveOption{"last-retrieve-opt"};
        PutSlot lastOperation{"last_operation"};
        PutSlot semanticType{"semantic-type"};
        PutSlot itemType{"item-type"};
        PutSlot createTS{"SYSROOTATTRS.CREATETS"};
        PutSlot lastChangedTS{"SYSROOTATTRS.LASTCHANGEDTS"};
        PutSlot createUserId{"SYSROOTATTRS.CREATEUSERID"};
        PutSlot lastChangedUserId{"SYSROOTATTRS.LASTCHANGEDUSERID"};
        PutSlot checkOutUser{"Checked_Out_UserID"};
        PutSlot checkOutTime{"Checked_Out_TS"};
    } _slots;

private:
    friend struct PRetrieveItemTestAccess;
    void _parseGetItemReturnParms(PSpParmKYT* reply, KYT::Statement& statement);
    void _readSequence(PSpParmKYT* reply, CompTypeIdRetSeq& seq);
    void _extractValuesForItem(CompTypeIdRetSeq& seq, KYT::Statement& statement);
    void _prepareGetItemStruct(PSpParmKYT* request);
    // After a failed call: no result set is read any more and the implicit
    // transaction, unless it was committed, is rolled back.
    void _endFailedCall();
    void _setLastRetrieveOption(TQDDO* ddo, long options);
    void _run(tqCollection* ddos, long options, const TQNVPair* pairs, long count, bool pairForm);
};
