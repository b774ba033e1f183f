#pragma once
// The connector's worker for links between items and for folder
// membership: one worker per user (the datastore extension, an item
// operation, a deleter, a content object), bound to one connected datastore
// and a transaction manager. Every link or membership change reaches the
// library server through performLinkingOrUnlinking, in batches of at most
// 3,000 changes inside one implicit transaction; links read from the
// server are put into a DDO without being recorded as changes.
//
// The worker's mutex is re-entrant; the operations that take it hold it
// from start to end, the others run inside one of them.
#include <memory>

#include "PLogHolderKYT.h"
#include "PMutex.h"
#include "TQString.h"
#include "vloexport.h"

class PConnectHandleKYT;
class PLink;
class PLogManagerKYT;
class PTxManagerKYT;
class PVector;
class TQDDO;
class TQDatastoreDefKYT;
class TQDatastoreKYT;
class TQFolder;
class TQHandle;
class TQLink;
class TQLinkCollection;
class TQSequentialCollection;
class tqCollection;
class tqDatastore;

using TQBoolean = int;

class VLO_EXPORT PLinkCRUDKYT {
public:
    static constexpr int DIRECTION_ALL = 0;
    static constexpr int DIRECTION_INBOUND = 1;
    static constexpr int DIRECTION_OUTBOUND = 2;
    static constexpr int CHANGE_ADDED = 3;
    static constexpr int CHANGE_REMOVED = 4;
    static constexpr int CHANGE_ALL = 5;
    // Changes per KYTLINKITEMS call.
    static constexpr unsigned long BATCH_SIZE = 3000;

    // The diagnostic form: debugMode writes progress lines to standard
    // output, doNotExecute skips every server write.
    PLinkCRUDKYT(TQDatastoreKYT* datastore, int commit, int debugMode, int doNotExecute, PTxManagerKYT* txManager);
    // A null manager means the calling thread's manager of the datastore,
    // asked for at each use.
    PLinkCRUDKYT(TQDatastoreKYT* datastore, int commit, PTxManagerKYT* txManager);

    // --- virtual operations, in slot order ---
    virtual ~PLinkCRUDKYT();
    virtual void createLink(TQLink* link);
    virtual void deleteLink(TQLink* link);
    virtual void deleteLinks(TQLinkCollection* links);
    virtual void updateLinks(TQDDO* ddo, int direction);
    virtual void updateLinks(TQDDO* ddo);
    virtual void retrieveLinks(TQDDO* ddo, int direction, int retrieveOptions);
    virtual void retrieveLinks(TQDDO* ddo, int retrieveOptions);
    virtual void retrieveOnlyInboundLinks(TQDDO* ddo, int retrieveOptions);
    virtual void retrieveOnlyOutboundLinks(TQDDO* ddo, int retrieveOptions);
    virtual PVector* getLinkObjects(TQDDO* ddo);
    virtual PVector* getOnlyInboundLinkObjects(TQDDO* ddo);
    virtual PVector* getOnlyOutboundLinkObjects(TQDDO* ddo);
    virtual int validateLink(TQDDO* sourceDDO, TQDDO* targetDDO, TQString linkTypeName);
    virtual void createAddedLinks(TQDDO* ddo);
    virtual void deleteRemovedLinks(TQDDO* ddo);
    virtual void deleteAllLinksThatUseDDO(TQDDO* ddo);
    virtual void removeLinkFromDDO(TQDDO* ddo, TQLink* tqlinkToRemove);
    virtual void deleteOnlyInboundLinksThatUseDDO(TQDDO* ddo);
    virtual void deleteOnlyOutboundLinksThatUseDDO(TQDDO* ddo);
    virtual void printAllLinks(TQDDO* ddo);
    virtual void printLink(TQLink* link);
    virtual TQString getLinkDescription(TQLink* link);
    virtual PVector* getKYTFolderContents(TQDDO* kytFolder);
    virtual int linkExistsInDDO(TQDDO* ddo, PLink* pPLink);
    virtual void deleteKYTFolderRelationship(TQDDO* holder, TQDDO* object);
    virtual void removeAllMembersFromKYTFolder(TQDDO* kytFolder);
    virtual void createKYTFolderRelationship(TQDDO* holder, TQDDO* object);
    virtual int isRoot(TQDDO* ddo);
    virtual TQSequentialCollection* GetFoldersContainingDDO(TQDDO* ddo);
    virtual void addObjectToKYTFolder(TQDDO* holder, TQDDO* object);
    virtual int isObjectInKYTFolder(TQDDO* kytFolder, TQDDO* object);
    virtual int isSetupLikeKYTFolder(TQDDO* ddo);
    virtual int isSetupLikeKYTDocumentModelDocument(TQDDO* ddo);
    virtual int isDefinedAsKYTDocumentModel(TQDDO* ddo);
    virtual int isDefinedAsKYTDocumentModelDocument(TQDDO* ddo);
    virtual unsigned long numItemsInKYTFolder(TQDDO* kytFolder);
    virtual void printKYTFolder(TQDDO* ddo);
    virtual void printDDOCoreInfoForLinkedDDOs(TQDDO* ddo);
    virtual void printLinks(TQDDO* ddo);
    virtual void printLinkExtended(TQLink* link);
    virtual int hasBeenAddedOrRetrieved(TQDDO* ddo);
    virtual void deleteKYTFolderRelationships(TQDDO* kytFolder, TQFolder* tqFolder);
    virtual void removeObjectFromKYTFolder(TQDDO* holder, TQDDO* objectToRemove);

    // --- the batch writer and the DDO writers without a lock ---
    // The caller keeps the list and its records.
    void performLinkingOrUnlinking(PVector* pPLinks);
    void createAddedLinks(TQDDO* ddo, int direction);
    void deleteRemovedLinks(TQDDO* ddo, int direction);
    void deleteAllLinksThatUseDDO(TQDDO* ddo, int direction);
    void removeLinkObjectsFromDDO(TQDDO* ddo, int direction);
    PVector* getLinkObjects(TQDDO* ddo, int direction);

    // --- change tracking in DDOs ---
    PVector* getLinkChanges(TQDDO* ddo, int direction, int change);
    PVector* getPLinksFromCollection(TQLinkCollection* collection, int change);
    PVector* getOnlyPLinksOfDirection(TQDDO* ddo, PVector* unfilteredPLinks, int direction);
    int isOutbound(TQDDO* linkSourceDDO, TQDDO* ddoToCheck);
    int isInbound(TQDDO* linkSourceDDO, TQDDO* ddoToCheck);
    TQString getDDOid(TQDDO* ddo);
    void clearLinkChanges(TQDDO* ddo, int change);
    short createNewLinkCollection(TQDDO* ownerDDO, TQString linkTypeName);
    void addLinkToDDO(TQDDO* ownerDDO, TQLink* linkToAdd);
    void addLinkToDDOWithoutTracking(TQDDO* ownerDDO, TQLink* linkToAdd);
    void removeLinkFromDDOWithoutTracking(TQDDO* ddo, TQString sourceItemId, TQString targetItemId,
                                          TQString linkName);
    void removeLinksFromOtherDDOsWithoutTracking(TQDDO* ddo);
    void debugPrint(TQString text);

    // --- validation ---
    // A new list of the records that passed (the caller's records).
    PVector* validatePLinks(PVector* proposedPLinks);
    void enforceLinkedDDOsMustAlreadyBeAdded(PLink* pPLink);

    // --- link retrieval options and skeleton DDOs ---
    short getLinkRetrievalDetailChoice(int retrieveOptions);
    long getLinkTypeSelection(TQDDO* ddo);
    TQBoolean getRecordFolderSourceChoice(TQDDO* ddo);
    tqCollection* setNewFolderSourcesProperty(TQDDO* ddo);
    void setSubLinksCount(TQDDO* ddo, int direction, int count);
    TQDDO* createDDO(TQString itemid, int itemtypeid, TQString componentid, int componenttypeid, TQString version);
    TQDDO* createDDO(TQString itemid, TQString version);
    void createLinkItemDDOsWorkaround(PVector* links);

    // --- folder membership ---
    void createAddedKYTFolderRelationships(TQDDO* kytFolder);
    void updateKYTFolderRelationships(TQDDO* kytFolder);
    PVector* getKYTFolderChanges(TQDDO* kytFolder, int change);
    void clearKYTFolderChanges(TQDDO* kytFolder, int change);
    void clearChangesInCollection(TQLinkCollection* linkCollection, int change);
    void clearChangesInCollection(TQFolder* tqFolder, int change);
    void clearChangesInTracking(tqCollection* collection, int change);
    int ddoHasLinks(TQDDO* ddo);

    // --- texts ---
    TQString linksToString(PVector* pPLinks);
    TQString linksToString(TQLinkCollection* links);
    static TQString obj2String(int value);
    static TQString obj2String(tqDatastore* value);
    static TQString obj2String(TQDatastoreKYT* value);
    static TQString obj2String(TQDDO* value);
    static TQString obj2String(TQFolder* value);
    static TQString obj2String(TQLink* value);
    static TQString obj2String(TQLinkCollection* value);
    static TQString obj2String(TQSequentialCollection* value);
    static TQString obj2String(PLink* value);
    static TQString obj2String(PTxManagerKYT* value);
    static TQString obj2String(PVector* value);
    static TQString obj2String(void* value);
    // "DIRECTION_ALL" ... "CHANGE_ALL", else "Unknown <n>".
    static TQString constantName(int value);

    // The records that failed the last validation (copies the worker
    // owns), and whether one failed.
    PVector* invalidLinks() const { return invalidPLinks; }
    int lastValidationFailed() const { return validationFailed; }

private:
    PLinkCRUDKYT(const PLinkCRUDKYT&) = delete;
    PLinkCRUDKYT& operator=(const PLinkCRUDKYT&) = delete;

    void _construct(TQDatastoreKYT* ds, int commit, int debug, int noExec, PTxManagerKYT* tx);
    // The definition and the manager are asked for at each use: a
    // long-lived worker must not keep what a disconnect or an ended
    // callback thread frees.
    TQDatastoreDefKYT* _def();
    PTxManagerKYT* _tx();
    PConnectHandleKYT* _refreshHandle();

    // Entry and exit lines: the argument texts at the DEBUG level, else the
    // signature at the entry/exit level.
    template <class Args>
    void _enter(const char* op, const char* signature, Args&& args);
    template <class Args>
    void _exit(const char* op, const char* signature, Args&& args, const TQString& result = TQString(),
               const char* resultSignature = nullptr);
    void _logDebug(const TQString& text);
    // `body` under the worker's lock, between the entry and exit lines of
    // `op` for one DDO; an answer is traced as `resultSignature`.
    // retrieveLinks in one direction under the lock, traced as `op`.
    void _retrieveLinksTraced(const char* op, TQDDO* ddo, int direction, int retrieveOptions);
    template <class Body>
    void _forDDO(const char* op, TQDDO* ddo, Body&& body);
    template <class Body>
    int _answerForDDO(const char* op, TQDDO* ddo, const char* resultSignature, Body&& body);

    // Clears the records that produced the sent changes, nothing else.
    void _clearSent(TQDDO* ddo, PVector* sent);
    // Removes and deletes the first matching link untracked; the deleted
    // link, or null.
    TQLink* _removeUntracked(TQDDO* ddo, const TQString& sourceItemId, const TQString& targetItemId,
                             const TQString& linkName);
    void _writeAdded(TQDDO* ddo, int direction);
    void _writeRemoved(TQDDO* ddo, int direction);
    void _retrievePass(TQDDO* ddo, int direction, int retrieveOptions);
    // The steps of _retrievePass.
    TQString _startLinkPass(TQDDO* ddo, int direction);
    void _emptyFolderOf(TQDDO* ddo);
    void _addToFolder(TQDDO* ddo, std::unique_ptr<TQDDO>& skeleton);
    void _addLinkRow(TQDDO* ddo, std::unique_ptr<TQDDO>& skeleton, const TQString& linkItemId,
                     const TQString& versionText, const TQString& typeName, int direction, PVector* withItems);
    tqCollection* _folderOf(TQDDO* folder, const char* function, bool usageError);
    // Deletes the data objects that the elements of `collection` hold; the
    // elements stay.
    static void _deleteDataObjects(tqCollection* collection);

    TQDatastoreKYT* datastore = nullptr;
    TQDatastoreDefKYT* datastoreDef = nullptr;
    int commit = 0;
    TQHandle* connection = nullptr;
    PConnectHandleKYT* connectHandle = nullptr;
    PTxManagerKYT* txManager = nullptr;
    PVector* invalidPLinks = nullptr;
    int validationFailed = 0;
    int debugMode = 0;
    int doNotExecute = 0;
    PMutex mutex;
    PLogHolderKYT log;
    PTxManagerKYT* _givenTx = nullptr;
};
