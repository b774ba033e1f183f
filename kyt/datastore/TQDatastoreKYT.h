#pragma once
// The main connector's datastore: the object an application constructs,
// connects and uses for every operation against one library server.
//
// The header and all the bodies are in kyt/datastore/, the top area; what
// the areas below need of a connected datastore (the connection with its
// idle protocol, the stored-procedure call, the transaction manager of the
// calling thread, the callback threads, and the connector's own operations
// of PDatastoreOpsKYT.h) is held by its session (PSessionKYT.h), which they
// reach through sessionOfKYT and never include this header. It names the
// managers by forward declaration only. The members and virtual operations stand in the order the datastore's
// interface fixes (the connector's own virtual operations follow those of
// tqDatastore).
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>
#include <mutex>

#include "PLogHolderKYT.h"
#include "TQString.h"
#include "tqDatastore.h"
#include "vloexport.h"

// The semantic type of a new item, the flags of createDDO: what the item
// is to the document model.
constexpr long TQ_KYT_SEMANTIC_DOCUMENT = 1;
constexpr long TQ_KYT_SEMANTIC_FOLDER = 2;
constexpr long TQ_KYT_SEMANTIC_ITEM = 4;

class PCallbackThreadKYT;
class PConnectHandleKYT;
class PDSFactory;
class PKeyLongCollection;
class PKeyStringCollection;
class PLogManagerKYT;
class PMoveObjectKYT;
class PMutex;
class PParseSeparatedString;
class PSessionKYT;
class PSpParmKYT;
class PTimeoutConnKYT;
class PTxManagerKYT;
class PVector;
class TQAttrDefKYT;
class TQDatastoreAccessError;
class TQDDO;
class TQException;
class tqDataObject;
class tqXDO;
class TQCQExpr;
class TQResultSetCursorKYT;
class tqCallback;
class tqResultSetCursor;
class TQNVPair;
class tqSchemaMapping;
class TQItemTypeViewDefKYT;
class TQComponentTypeViewDefKYT;
class tqEntityDef;
class TQPidKYT;
class TQComponentTypeDefKYT;
class TQDatastoreDefKYT;
class TQHandle;
class TQServerDefKYT;
class TQEventDefKYT;

namespace KYT {
class Connection;
}

// The connector's flag type: an int holding 0 or 1.
using TQBoolean = int;

// The view the rows of one cursor block share (PDatastoreOpsKYT.h).
struct PRowViewKYT;

class VLO_EXPORT TQDatastoreKYT : public tqDatastore {
public:
    TQDatastoreKYT();
    // KEY=value settings separated by ';': KYTSERVERSURL, KYTSERVERSFILE,
    // KYTENVURL, KYTENVFILE (values in parentheses), DSNAME, DBAUTH,
    // LANCACHE. An empty string behaves like the default constructor.
    explicit TQDatastoreKYT(const char* configString);
    ~TQDatastoreKYT() override;

    // --- operations of tqDatastore, in their order ---
    // Connect string: ';'-separated KEY=value settings (TRACESERVERLEVEL,
    // LANG, HOSTNAME, SQLUID, SQLPWD, NPWD, SCHEMA, APPLNAME, DBAUTH, SSO,
    // REPTYPE, LANCACHE); may be empty.
    void connect(const char* datastoreName, const char* userName, const char* password,
                 const char* connectString) override;
    void disconnect() override;
    void getOption(long option, TQAny& value) override;
    void setOption(long option, TQAny& value) override;
    void startTransaction() override;
    void commit() override;
    void rollback() override;
    int isConnected() override;
    // The "DSKYT" handle, after reopening a connection the idle watchdog
    // closed; null before the first connect.
    TQHandle* connection() override;
    // "DSKYT": the session's connect handle; "PTXTMGR": the datastore's own
    // transaction manager.
    TQHandle* handle(const char* handleType) override;
    // The server list as new TQServerDefKYT entries that the caller deletes,
    // with the collection.
    tqCollection* listDataSources() override;
    TQString* listDataSourceNames(long& arraySize) override;
    tqDatastoreDef* datastoreDef() override;
    // Catalogue listings through the definition object (datastore/TQDatastoreKYT_registries.cpp).
    tqCollection* listEntities() override;
    TQString* listEntityNames(long& arraySize) override;
    tqCollection* listEntityAttrs(const char* entityName) override;
    TQString* listEntityAttrNames(const char* entityName, long& arraySize) override;
    // Schema mappings: the pair "SCHEMA" holds the mapping; a later one of
    // the same name replaces the earlier, the very same object stays.
    TQString registerMapping(TQNVPair* sourceMap) override;
    void unRegisterMapping(const char* mappingName) override;
    TQString* listMappingNames(long& arraySize) override;
    tqSchemaMapping* getMapping(const char* mappingName) override;
    // The registered extension, or one of the built-ins made now
    // ("DATASTORE_EXTENSION", "PACLMgmtKYT", "PUserMgmtKYT",
    // "TQLSConfigurationMgmtKYT", "TQRMConfigurationMgmtKYT"), or null.
    tqExtension* getExtension(const char* extensionName) override;
    void addExtension(const char* extensionName, tqExtension* extensionObj) override;
    void removeExtension(const char* extensionName) override;
    TQString* listExtensionNames(long& arraySize) override;
    int setLocaleAndCodePage(char* locale, char* codePage) override;
    void getLocaleAndCodePage(TQString& locale, TQString& codePage) override;
    // 0 valid, 1 the check failed (the connection is reopened before the
    // next operation), 2 not connected.
    short validateConnection() override;
    // Item retrieval (datastore/TQDatastoreKYT_retrieve.cpp): fills DDOs that
    // carry a complete pid; the caller's option array is not changed.
    using tqDatastore::retrieveObjects;
    void retrieveObject(tqDataObject* ddo, const TQNVPair* options, long count) override;
    void retrieveObject(tqDataObject* ddo, long option) override;
    void retrieveObject(tqDataObject* ddo) override;
    void retrieveObjects(tqCollection* ddos) override;
    // Add, update, delete (datastore/TQDatastoreCRUDKYT.cpp): root components
    // only; documents go to the document workers. deleteObject accepts the
    // options 0, -1, 131072 and 131071.
    using tqDatastore::addObject;
    using tqDatastore::addObjects;
    using tqDatastore::deleteObject;
    using tqDatastore::deleteObjects;
    using tqDatastore::updateObject;
    // Documents that hold parts go to the document worker, the rest in one
    // create request, all in one implicit transaction.
    void addObject(tqDataObject* ddo, long option) override;
    void addObject(tqDataObject* ddo) override;
    void addObjects(tqCollection* ddos, long option) override;
    void addObjects(tqCollection* ddos) override;
    void deleteObject(tqDataObject* ddo, long option) override;
    void deleteObject(tqDataObject* ddo) override;
    void deleteObjects(tqCollection* ddos, long option) override;
    void deleteObjects(tqCollection* ddos) override;
    // A failed update leaves the pid at the version it had ("OLDVERSION").
    void updateObject(tqDataObject* ddo, long option) override;
    void updateObject(tqDataObject* ddo) override;

    // --- the connector's own virtual operations, in their relative order ---
    // The flag queries need a connected datastore (TQDatastoreError 310).
    virtual int adminDomainEnabled();
    virtual int informationMiningEnabled();
    virtual int LDAPEnabled();
    virtual short platform();
    virtual int textSearchEnabled();
    virtual int workflowEnabled();
    // A user's own password needs the old one, checked by a logon with it;
    // another user's password is an administrative reset and needs none.
    virtual void changePassword(const char* userId, const char* oldPwd, const char* newPwd);

    // Runs a prepared stored-procedure call, one at a time per datastore,
    // timed in the performance log; return codes 7215, 7000, 7978 and 7162
    // become usage errors, all others are the caller's. 0 for a null
    // `parms`.
    long callSP(PSpParmKYT* parms);

    short getUserTraceLevel() const;
    TQString getLogID() const;
    TQString getSessionID() const;
    // 0 Tabra, 1 Oracle; TQDatastoreError 310 before connect.
    short getDBType();
    TQString getLSVersion();
    TQString schemaName();
    long getRSCCnt();
    long getCallbkCnt();

    // Transaction managers: the calling thread's (a callback thread brings
    // its own), a new one with a connection of its own (owned by the
    // caller), and the lookup without creation that the log id uses.
    PTxManagerKYT* getTxManagerKYT();
    PTxManagerKYT* getNewTxManager();
    PTxManagerKYT* getTxManagerForLog() const;
    int isCallbackThread(TQBoolean* allowDatastoreActions);
    PCallbackThreadKYT* getCallbackForCurrentThread(TQBoolean* allowDatastoreActions);
    // A callback thread that ends takes its record out of the list and
    // deletes it, unless a disconnect is clearing the list itself.
    void removeCallbackThread(void* iCallbackThread);
    // The registries of open cursors and callback threads: keys "1" to
    // "90000000", then "1" again.
    TQString addCursor(tqResultSetCursor* iCur);
    void removeCursor(tqResultSetCursor* iCur);
    TQString addCallbackThread(void* iCallbackThread);
    // "[LS RC = 7001, LS reasonCode = 4, SQL RC = -30081, SQL state = 8001]";
    // empty when both return codes are 0.
    TQString _packageErrorStateKYT(const int returnCode, const int reasonCode, const int sqlReturnCode,
                                   const int sqlReasonCode);

    // The idle protocol and the library-server connections. The watchdog
    // calls disconnectDB; transaction managers with a connection of their
    // own take one with getNewConnection and give it back.
    void startTiming();
    void stopTiming();
    void disconnectDB();
    void disconnectDB_Imp(void* conn, TQBoolean fromDisconnectDB);
    void createDBConnection();
    KYT::Connection* createDBConnection_Imp(TQBoolean from_createDBCon);
    KYT::Connection* getNewConnection();
    void returnNewConnection(void* conn);

    // Query entry points (datastore/TQDatastoreKYT_query.cpp). Query text is
    // XQPE (type 7). evaluate reads every result into a new TQResults;
    // execute hands back an open cursor the caller owns; executeCount
    // never opens the cursor; executeWithCallback delivers the results on
    // a thread of its own.
    using tqDatastore::evaluate;
    using tqDatastore::execute;
    using tqDatastore::executeWithCallback;
    TQAny evaluate(const char* command, short commandLangType, const TQNVPair* parms) override;
    TQAny evaluate(TQCQExpr* cqe) override;
    tqResultSetCursor* execute(const char* command, short commandLangType, const TQNVPair* parms) override;
    tqResultSetCursor* execute(TQCQExpr* cqe) override;
    unsigned long executeCount(const char* command, short commandLangType, const TQNVPair* parms);
    unsigned long executeCount(TQCQExpr* cqe);
    void executeWithCallback(const char* command, short commandLangType, const TQNVPair* parms,
                             tqCallback* callbackObj) override;
    void executeWithCallback(TQCQExpr* cqe, tqCallback* callbackObj) override;
    // The cursor of one query on the given manager; the cursor owns the
    // manager only when it was made for this call.
    tqResultSetCursor* execute(const char* command, short commandLangType, PTxManagerKYT* inTxManager,
                               const TQNVPair* parms, TQBoolean openCursor);
    tqResultSetCursor* execute(const char* command, short commandLangType, PTxManagerKYT* inTxManager,
                               const TQNVPair* parms);
    tqResultSetCursor* execute(TQCQExpr* cqe, PTxManagerKYT* inTxManager, TQBoolean openCursor);
    tqResultSetCursor* execute(TQCQExpr* cqe, PTxManagerKYT* inTxManager);
    // The attributes of a result cursor's block of DDOs in one pass on the
    // cursor's manager, the calling thread's when null
    // (datastore/TQDatastoreKYT_retrieve.cpp). Each DDO is first marked
    // "last_operation" = ("RETRIEVE", "FAIL"), and marked "SUCCESS" once
    // filled. A retriever given through the tests' access replaces the
    // item retrieval.
    virtual void retrieveObjects(tqCollection* ddos, int option, PTxManagerKYT* tx);
    virtual void retrieveObjects(tqCollection* ddos, const TQNVPair* options, long count, PTxManagerKYT* tx);
    // Check-in and check-out of a root item (datastore/TQDatastoreCRUDKYT.cpp); the
    // state lives on the server and is asked for each time.
    virtual void checkIn(tqDataObject* ddo);
    virtual void checkOut(tqDataObject* ddo);
    virtual int isCheckedOut(tqDataObject* ddo);
    virtual TQString checkedOutUserid(tqDataObject* ddo);
    // Hands the event record to the datastore definition, which writes it.
    void writeEvent(TQEventDefKYT* event);

    // New DDOs shaped from the definitions (datastore/TQDatastoreKYT_create.cpp);
    // the caller owns each. Flags is the semantic type: 1 document, 2
    // folder, 4 item; -1 gives no attribute defaults.
    TQDDO* createDDO(const char* objectType, long Flags) override;
    virtual TQDDO* createDDO(const char* objectType, long Flags, bool setAttrs);
    // The empty DDO of a child component view of an item-type view.
    virtual TQDDO* createChildDDO(TQString objectType, TQString componentName);
    TQDDO* createChildDDO(TQItemTypeViewDefKYT* entityTypeDef, TQComponentTypeViewDefKYT* subEntityTypeDef);
    // The stored form overlay of that name (blanks around it ignored), as
    // the content object the query finds first; null when none.
    tqXDO* retrieveFormOverlay(const char* id);
    // From a pid string.
    virtual TQDDO* createDDO(TQString pidString);
    virtual TQDDO* createDDO(TQPidKYT* pid);
    // The DDO of the item or component the pid names; a blank datastore
    // name or version of the caller's pid is filled in.
    virtual TQDDO* createDDO(TQPidKYT* pid, bool setAttrs);
    // Data items from the schema mapping the pid's object type names, only
    // the listed names when a list is given.
    virtual TQDDO* createDDO(TQPidKYT* pid, TQString* fedAttrList, long numOfFedAttrs);

    // Attribute lookup and content-class name (datastore/TQDatastoreKYT_attrs.cpp).
    // A new attribute definition the caller deletes, or null.
    virtual TQAttrDefKYT* getAttr(const char* attrName);
    // The XDO class name of the last content object createDDO made.
    virtual TQString getClassName();
    // Not offered by this datastore: TQUsageError 341.
    virtual TQString getCompViewName(const char* itemTypeName);
    void setClassName(const char* cname);

    // Moves the item of a DDO to the item type of another DDO, or to the
    // item type named, through the datastore's move worker.
    virtual void moveObject(tqDataObject* sourceDDO, tqDataObject* destinationDDO, long options);
    virtual void moveObject(tqDataObject* ddo, const char* destinationItemType);

    // Event records of the library server; new collections, never null.
    tqCollection* listEvents();
    tqCollection* listAdminEvents(short maxResults);
    tqCollection* listEvents(const char* itemId);
    tqCollection* listEvents(const char* itemId, short maxResults);
    tqCollection* retrieveEvent(long eventCode);
    tqCollection* retrieveEvent(long eventCode, short maxResults);

    // Folder and document-model tests of a DDO (datastore/TQDatastoreKYT_classify.cpp).
    // A folder DDO without its "ATTR"/"TQFolder" collection gets one.
    virtual void reSetupAsKYTFolder(TQDDO* ddo);
    // Root, semantic type 2 and a folder collection.
    virtual int isSetupLikeKYTFolder(TQDDO* ddo);
    virtual void setupAsKYTFolder(TQDDO* ddo);
    // The item type is classified as a document (2). Only a name without a
    // definition answers 0; other failures propagate.
    int isDocument(TQDDO* ddo);
    // Semantic type 2 and a folder collection; reads the DDO only.
    int isSetupLikeKYTDocumentModelFolder(TQDDO* ddo);
    // Compiles the query without running it; an invalid query raises the
    // compiler's exception.
    virtual void validate(const char* xqpe);

protected:
    PTxManagerKYT* txManager();
    void moveObject(tqDataObject* ddo, const char* destinationItemType, long options);
    // The object type names an item-type view.
    virtual int isRoot(TQDDO* ddo);
    long getSemanticTypeOfDDO(TQDDO* ddo);
    short getItemTypePropertyOfDDO(TQDDO* ddo);
    int isSetupLikeKYTDocumentModelDocument(TQDDO* ddo);
    int isDefinedAsKYTDocumentModel(TQDDO* ddo);
    int isDefinedAsKYTDocumentModelDocument(TQDDO* ddo);

public:

private:
    TQDatastoreKYT(const TQDatastoreKYT&) = delete;
    TQDatastoreKYT& operator=(const TQDatastoreKYT&) = delete;

    void _commonStart();
    void _initMembers();
    void _addDefaultOptions();
    void _readRoot();
    void _defaultLocations();
    void _configure(const char* configString);
    void _traceLocations();
    void _releaseMembers();
    // The facade's side of construction, disconnect and destruction
    // (kyt/datastore/): the session code calls these and includes none of
    // the managers they make or give back.
    void _makeFacade();
    void _releaseFacade();
    int _rollBackOpenTransaction();
    void _dropDefinition();
    TQString _privilegeName(long privilegeCode);
    void processVLOLUENV();
    void _deleteSMap();

    // connect
    void catalogServer(KYT::Connection* conn, TQServerDefKYT* entry);
    TQServerDefKYT* getServerDef(const char* name);
    // A component-type definition anywhere below componentDef, by name,
    // depth first; a new object the caller deletes, null when none.
    tqEntityDef* getSubEntityByName(TQComponentTypeViewDefKYT* componentDef, TQString componentName);
    TQString processKYTENV(const char* dsName);
    void _handleEnvLine(const TQString& line, const TQString& wanted, TQString& result);
    void _handleServerLine(const TQString& line, TQString* values, tqCollection* result);
    void _releaseSession(KYT::Connection*& conn);
    // The steps of connect, over what one call knows on its way
    // (datastore/TQDatastoreKYT_connect.cpp).
    struct ConnectRequest;
    void _refuseConnect(ConnectRequest& r);
    void _readConnectString(ConnectRequest& r);
    void _readConnectValues(ConnectRequest& r, PParseSeparatedString& tokens);
    void _readConnectModes(ConnectRequest& r, PParseSeparatedString& tokens);
    void _decideConnectWay(ConnectRequest& r);
    void _applyServerEntry(ConnectRequest& r, bool keep);
    void _constructConnection(ConnectRequest& r);
    std::exception_ptr _openFailure(ConnectRequest& r, const TQException& failure, const TQString& failureUser);
    bool _catalogueRetry(ConnectRequest& r, const TQException& failure, const TQString& failureUser, bool quiet,
                         const std::function<void()>& openAgain);
    void _openDatabase(ConnectRequest& r);
    void _openOrRetry(ConnectRequest& r, const TQString& failureUser, const std::function<void()>& open);
    void _openAsCaller(ConnectRequest& r);
    void _openAsSharedUser(ConnectRequest& r);
    void _refuseSharedStandIn(ConnectRequest& r);
    void _startSession(ConnectRequest& r);
    void _startIdleWatchdog();

    // logon, logoff
    void logon(const char* user_name, const char* szPassword, const char* szNewPassword,
               const char* datastore_name);
    void logoff();
    void _checkPassword(const char* userId, const char* password);
    // The steps of logon, over what one call knows on its way
    // (datastore/TQDatastoreKYT_signon.cpp).
    struct LogonRequest;
    void _checkLogonValues(LogonRequest& r, const char* szNewPassword);
    void _fillLogonCall(LogonRequest& r);
    void _runLogonCall(LogonRequest& r);
    TQDatastoreAccessError _logonDatabaseFailure(LogonRequest& r, const TQException& caught);
    bool _answerRefusedLogon(LogonRequest& r);
    void _reopenAsLogonUser(LogonRequest& r);
    std::exception_ptr _logonRefusal(LogonRequest& r, const TQString& state);
    void _takeLogonResults(LogonRequest& r);

    // disconnect
    void _resetParameters();
    // Replaces the database password, wiping the one it held first.
    void _setSqlPassword(const char* password);
    void _setSqlPassword(const TQString& password);
    void removeAllCursors();
    void _requireConnectHandle(const char* function, unsigned long line);
    // Lists `element` under the next number of `counter`, under `mutex`;
    // answers the key.
    TQString _addKeyed(PMutex* mutex, PKeyStringCollection* list, void* element, long (TQDatastoreKYT::*counter)());
    void _verifyObject(const void* object);
    // A document part: TQDatastoreError 7181.
    void _refusePart(TQDDO* ddo, const char* function);
    // The DDO an add, update, delete, check-in or check-out of one object
    // acts on: a root component (else `rootText` goes to the error log with
    // the refusal).
    TQDDO* _root(tqDataObject* ddo, const char* rootText, const char* function);
    // A root, as _root, for a delete, check-in or check-out: also no part.
    TQDDO* _rootToChange(tqDataObject* ddo, const char* rootText, const char* function);
    void _checkInOrOut(tqDataObject* ddo, const char* function, const char* rootText, bool in);
    void _addObjects(tqCollection* ddos, long option);
    // The attribute's default, converted by its type, as the data item's
    // value; a default that does not read is TQException 3646.
    void setAttrDefaultValueInDDO(TQDDO* ddo, short dataid, TQAttrDefKYT* attrDef);
    static TQString normalizeTimeText(const TQString& text);
    void setAttributesInDDO(TQDDO* ddo, TQComponentTypeDefKYT* entityTypeDef, bool setDefaults);
    // The attribute and attribute-group items of the view's objects, added
    // to `ddo` in their order; `each`, when given, is called with each
    // attribute's item as it is added.
    void _addAttrItems(TQDDO* ddo, TQComponentTypeDefKYT* entityTypeDef,
                       void (*each)(void* context, unsigned short id, TQAttrDefKYT* attr), void* context);
    TQDDO* _createContentObject(TQComponentTypeDefKYT* view);
    // The view the look-up of the type name `typeName` answers (its
    // component-type view, else its item-type view), as createDDO and
    // isRoot ask it: the thread keeps where it lies under the rule of the
    // kept shapes. `mustDelete` as the look-ups set it.
    TQComponentTypeDefKYT* _viewNamed(const TQString& typeName, int& mustDelete);
    // Gives `ddo`, which has no items yet, the shape that every new object
    // of `view` (a view the definition cache holds) shares, with its
    // defaults when `setDefaults`, its access-code property and its own
    // collections; false, with nothing done, where the object is to be
    // built the whole way instead.
    bool _keptShapeInto(TQDDO* ddo, TQComponentTypeDefKYT* view, bool folder, bool document, bool setDefaults);
    // The same, for an object of createDDO when `typeFlags` is not null: it
    // takes the type properties of those flags first, as createDDO gives
    // them; with the access code they are one copy of a list the shape
    // keeps, where the flags are those of the shape's first such object.
    bool _keptShapeInto(TQDDO* ddo, TQComponentTypeDefKYT* view, bool folder, bool document, bool setDefaults,
                        const long* typeFlags);
    // The body of createChildDDO(entityTypeDef, subEntityTypeDef);
    // `subHeld` says that the component view is the definition cache's own.
    TQDDO* _createChildDDO(TQItemTypeViewDefKYT* entityTypeDef, TQComponentTypeViewDefKYT* subEntityTypeDef,
                           bool subHeld);
    // The body of createDDO(objectType, Flags, setAttrs); `knownView`, when
    // given, is what the look-up of `knownName` found, so a caller that has
    // just looked the type up is not made to look it up again. A plain DDO
    // is made holding `finalPid`, when given, in place of the identifier it
    // would be replaced by later; `finalHeld` then tells whether it was.
    // `knownHeld` says that `knownView` is the definition cache's own.
    TQDDO* _createDDOOfType(const char* objectType, long Flags, const TQString* knownName,
                            TQComponentTypeDefKYT* knownView, const TQPidKYT* finalPid = nullptr,
                            bool* finalHeld = nullptr, bool knownHeld = false);
    // True when neither this datastore's log nor its definition cache would
    // write a line now, so that a cursor may make a block of DDOs without
    // the frames and the repeated look-ups that would write nothing. Asked
    // once for each block: its rows follow one answer.
    bool _rowsQuiet();
    // The body of createDDO(pid, setAttrs). With `known` null, each step is
    // framed and looked up as always; with `known`, the caller found
    // _rowsQuiet and the frames are left out, and the view of the last row
    // is taken again for a row of the same object type.
    TQDDO* _createDDOOfPid(TQPidKYT* pid, PRowViewKYT* known);
    void setFedAttributesInDDO(TQDDO* ddo, TQString mappingName);
    void setFedAttributesInDDO(TQDDO* ddo, TQString mappingName, TQString* fedAttrList, long numFedAttrs);
    static int isNameInFedAttrList(TQString fedAttrName, TQString* fedAttrList, long numOfAttrs);
    // The factory plug-in's library name; tests select a plug-in of their own.
    TQString _factoryLibrary = "vlokytfac8171d";
    TQDatastoreDefKYT* _definition();
    PMoveObjectKYT* _mover();
    static TQString _moveSubject(tqDataObject* ddo);
    // The mapping list, the extension registry and the members made on
    // first use (definition object, move worker) are reached from callSP's
    // error path as well as from the application's threads.
    std::recursive_mutex _registryMutex;

    // What a cursor is made from; the one maker of the datastore's cursors,
    // which only the tests replace.
    struct CursorRequest {
        const char* command;
        TQCQExpr* cqe;
        const TQNVPair* parms;
        PTxManagerKYT* tx;
        TQBoolean deleteTx;
        TQBoolean openCursor;
    };
    std::function<TQResultSetCursorKYT*(TQDatastoreKYT*, const CursorRequest&)> _cursorMaker;
    TQResultSetCursorKYT* _makeCursor(const CursorRequest& request);
    void _checkQueryText(const char* command, short commandLangType);
    TQAny _evaluate(const char* traceName, const char* perfName, const TQString& timerText, bool traceBeforeDelete,
                    const std::function<tqResultSetCursor*(PTxManagerKYT*)>& make);
    void _startCallback(tqResultSetCursor* cursor, PTxManagerKYT* tx, tqCallback* callbackObj);
    short _classificationOrInvalid(TQDDO* ddo);

    TQHandle* _dsHandle;
    TQHandle* _txMgrHandle;
    int _connected;
    PConnectHandleKYT* _connectHandle;
    PMoveObjectKYT* _moveWorker;
    PKeyLongCollection* _options;
    // The value of option 71 (definition caching) in _options, there from
    // the defaults on: every definition look-up reads it, so getOption
    // takes it without a search.
    static constexpr long CACHING_OPTION = 71;
    TQAny* _cachingOption;
    PKeyStringCollection* _cursors;
    PKeyStringCollection* _extensions;
    TQString _dsName;
    TQString _dsType;
    TQString _userName;
    int _serverAuth;
    int _serverAuthGiven;
    TQString _serversFile;
    TQString _envFile;
    TQString _propertiesFile;
    TQString _cfgDir;
    TQString _commonURL;
    TQString _serversURL;
    TQString _envURL;
    TQString _applName;
    TQString _lugmtDir;
    // The session that the areas below the facade reach (PSessionKYT.h),
    // made with the datastore and freed with it.
    PSessionKYT* _session;
    TQDatastoreDefKYT* _datastoreDef;
    long _rscCount;
    TQString _language;
    short _traceServerLevel;
    TQString _className;
    PVector* _schemaMappings;
    PLogHolderKYT _log;
    PMutex* _cursorMutex;
    PDSFactory* _factory;

    // Owned by connect, logon and disconnect.
    long _lastErrorCode;
    TQString _lastErrorState;
    TQString _connectUserID;
    TQString _serverName;
    TQString _dbUser;
    int _directLogon;
    long _idleTimeout;

    friend class TQDatastoreKYTTestAccess;
    // The session's look-ups of the datastore and the operations it hands
    // the areas below (datastore/TQDatastoreKYT.cpp).
    friend class PFacadeOpsKYT;
};
