#pragma once
// A content object of the main connector: a resource item's or document
// part's content together with the metadata the library server keeps for
// it, and the request object through which it moves the content to and
// from resource managers. One object answers both the item interface
// (TQDDO side) and the content interface (tqXDO side).
//
// The code is split by topic: construction and flags (TQLobKYT.cpp), local
// content holding (TQLobKYT_content.cpp), resource-manager and replica
// information (TQLobKYT_rminfo.cpp), implicit transactions and replies
// (TQLobKYT_tx.cpp), request set-up and the transfer entry points
// (TQLobKYT_setup.cpp), the resource-manager exchanges themselves
// (TQLobKYT_transfer.cpp), the add family (TQLobKYT_add.cpp), and dates,
// flags and input properties (TQLobKYT_props.cpp).
#include <iosfwd>
#include <memory>

#include "PKeptRoomsOperators.h"
#include "PLogHolderKYT.h"
#include "TQPidKYT.h"
#include "TQReplicaInfoKYT.h"
#include "tqResource.h"
#include "vloexport.h"

namespace KYT {
class Connection;
class ResultSet;
}  // namespace KYT
class PBase64;
class PConnectHandleKYT;
class PLobResourceKYT;
class PLobUtilKYT;
class PLogManagerKYT;
class PResourceMetaKYT;
class PTxManagerKYT;
class TQByteArray;
class TQDatastoreKYT;
class TQException;
class TQRMConfigurationMgmtKYT;
class TQRMInfoKYT;
class TQResourceMgrDefKYT;
class TQStorageManageInfoKYT;
class pHTTPStreamKYT;
class tqDatastoreDef;

using TQBoolean = int;

// What every content class derived from TQLobKYT declares alike: the
// assignment of its base, made bare, for a datastore or with content, and
// its own skeleton clone.
#define VLO_KYT_CONTENT_OBJECT(Class)                    \
    using tqResource::operator=;                         \
    Class();                                             \
    explicit Class(TQDatastoreKYT* ds);                  \
    Class(TQDatastoreKYT* ds, TQByteArray* content);     \
    ~Class() override = default;                         \
    tqXDO* cloneSkeleton() override

class VLO_EXPORT TQLobKYT : public tqResource {
public:
    // Resource-manager request codes of the transfers.
    enum RMRequest {
        RM_STORE = 100, RM_STORE_FROM = 101, RM_STORE_FROM_ASYNC = 102, RM_REPLACE_FROM = 103,
        RM_REPLACE_FROM_ASYNC = 104, RM_REPLACE = 105, RM_RETRIEVE_TO = 106, RM_RETRIEVE_TO_ASYNC = 107,
        RM_CATALOG = 108, RM_RETRIEVE = 109, RM_CACHE_RETRIEVE = 110, RM_DELETE = 111
    };
    // Where the content of a transfer comes from or goes to.
    enum ContentLocation {
        CONTENT_FROM_MEM = 15, CONTENT_FROM_FILE = 16, CONTENT_FROM_STREAM = 17, CONTENT_NO_CONTENT = 18,
        CONTENTTO_MEM = 19, CONTENTTO_FILE = 20, CONTENTTO_STREAM = 21
    };

    TQLobKYT();
    explicit TQLobKYT(TQDatastoreKYT* ds);
    // The content becomes a copy of `content` (null: none); the caller
    // keeps `content`.
    TQLobKYT(TQDatastoreKYT* ds, TQByteArray* content);
    // Bound to `ds` (null allowed) with `objectType` as the PID's object
    // type: the item operations make their content objects this way.
    TQLobKYT(TQDatastoreKYT* ds, const char* objectType);
    ~TQLobKYT() override;

    // A content object is some 2.5 KB, above the sizes the heap keeps at
    // hand: each one made went through the heap's slow path and had it
    // gather its small free blocks first. A thread reuses the memory of the
    // parts it freed (see PKeptRooms.h), the same for every kind of part.
    VLO_KEPT_ROOMS_OPERATORS

    using tqResource::add;
    using tqResource::del;
    using tqResource::isNull;
    using tqResource::operator=;
    using tqResource::retrieve;
    using tqResource::setNull;
    using tqResource::update;
    using tqResource::getOption;
    using tqResource::setOption;
    using tqResource::setMimeType;
    using tqResource::setAffiliatedType;
    using tqXDO::operator==;
    using tqXDO::open;
    using tqXDO::setInstanceOpenHandler;
    using tqXDO::setClassOpenHandler;
    using TQDDO::getObjectType;
    using tqXDO::getObjectType;

    // ---- model and construction -------------------------------------------
    const TQPidKYT* getPidObject() override;
    void setDatastore(tqDatastore* ds) override;
    void setDatastore(TQDatastoreKYT* ds);
    int isContentChanged() const override;
    void setContentChanged(bool changed);
    int isSet() const override;
    int isNull() const override;
    void setNull() override;
    tqDataObjectBase& copyData(const tqXDO& other) override;
    // 0 when both hold the same bytes (or both none), else 1.
    int compareData(const tqXDO& other) override;
    int compareData(tqXDO* other);
    tqXDO* cloneSkeleton() override;
    short _getResourceFlag();
    void _setResourceFlag(int flag);
    int getPartNumber();
    void setPartNumber(int partNum);
    // The object's own metadata; the caller must not delete it.
    PResourceMetaKYT* _getResourceMeta();

    // ---- content holding ----------------------------------------------------
    TQString getContent() override;
    tqDataObjectBase& setContent(const TQString& content) override;
    // A length outside 0 to 2,147,483,647 is TQUsageError 303.
    tqDataObjectBase& setContent(char* data, long long length);
    tqDataObjectBase& setContent(TQByteArray* bytes);
    // Owned by the object; null when it holds none.
    TQByteArray* getContentBytes();
    tqDataObjectBase& getContentToClientFile(const char* fileName, int fileOption) const override;
    tqDataObjectBase& setContentFromClientFile(const char* fileName) override;
    long length() const override;
    long size() override;
    TQString getMimeType() override;
    TQString mimeType();
    void setMimeType(TQString mime);
    void _checkMimeType();
    TQString getCreatedTimestamp();
    void setCreatedTimestamp(TQString ts);
    TQString getUpdatedTimestamp();
    TQString getReferencedTimestamp();
    void setReferencedTimestamp(TQString ts);
    TQString getResourceName();
    void setResourceName(TQString name);
    TQString getOrgFileName();
    void setOrgFileName(TQString name);
    TQAny getOption(int option);
    void setOption(int option, TQAny value);
    void addExtension(const char* name, tqExtension* ext) override;
    const tqExtension* getExtension(const char* name) override;
    void removeExtension(const char* name) override;
    void _validateFile(TQString aFullFileName);
    // A new array of `length` bytes read from `is` (the caller deletes it),
    // or null for a length below 1; a stream that ends early is
    // TQUsageError 5378.
    TQByteArray* _readContentToMem(std::istream* is, int length);
    void setInputUpdateDate(TQString update);
    int getAsyncFlag();
    // The open handler started on the input file, a named file, or the
    // content written to a new file first.
    void open() override;
    void open(TQString fileName);
    void setInstanceOpenHandler(TQString handler, bool synchronous);
    void setClassOpenHandler(TQString handler, bool synchronous);
    TQString getOpenHandler() override;
    int isOpenSynchronous() override;
    unsigned long getAffiliatedType() override;
    long getSemanticType();
    void setSemanticType(long type);
    void _setItemTypePropertyInDDO(int flags);

    // ---- resource-manager, replica and configuration information ------------
    TQReplicaInfoKYT* getReplicaInfo();
    void addRMInfo(TQRMInfoKYT* rminfo);
    void _setRMCode(int code);
    int _getRMCode();
    void _setCollCode(int code);
    int _getCollCode();
    PConnectHandleKYT* _getConnectHandle();
    void _initRMConfig();
    void _initLSConfig();
    // The session's resource-manager configuration, taken at each use: a
    // disconnect frees it with the datastore definition. Null for a datastore
    // of another kind; TQUsageError 422 without a datastore.
    TQRMConfigurationMgmtKYT* _rmConfiguration();
    void _setTxManager(PTxManagerKYT* txmgr);
    PTxManagerKYT* _getTxManager();
    void _initUserDfltRMInfo(TQRMInfoKYT* itemcrudrminfo);
    // The replica list keeps the record; a resource manager without an
    // "http" access type is TQUsageError 3901.
    TQRMInfoKYT* getORCreateRMInfo(int rmCode, int collCode);
    TQString _getLSTuple();
    TQString getRMName();
    void _setRMName(TQString rmName);
    TQString getSMSCollName();
    void setSMSCollName(TQString smsCollName);
    // Not provided: TQUsageError 341.
    void addReplicaInfo(TQString, TQString, int, TQString);
    void addReplicaInfo(TQString, TQString, int*, TQString*);
    void querySMSInfo();
    void preFetchContent();
    void listContentMeta();
    void retrieveFromCache();
    void _openObject(tqResource*);
    void _queryObject(tqResource*);

    // ---- implicit transactions and replies ----------------------------------
    void _startImplicit();
    void _commitImplicit();
    void _rollBackImplicit();
    void _updateObjectData();
    void _checkRMReturn(bool bRollBack);
    void _setResourceMeta();

    // ---- request set-up and transfer entry points ---------------------------
    void _setBaseParms();
    int isLanCacheEnabled(TQString lanCache);
    int _validateRetrieveOption(int option);
    void _parseOptions(int option);
    int _isOptionSet(int option);
    void _retrieveMeta(int ddoOptions);
    TQString _computeContentRange(long offset, long length, long resourcelen);
    void _buildContentRange(TQBoolean partial, int offset, int length);
    void storeResource();
    void updateResource();
    void retrieveResource();
    TQString getFullFileName();
    void _validatePrimaryRMForStoreOrReplace(int request, int location);
    void _storeOnObjectServer(int request, int location);
    void _validatePrimaryRMForRetrieve(int request, int location);
    void _retrieveFromObjectServer(int request, int location);
    // The request object, owned by the object.
    pHTTPStreamKYT* _getHttpStream();
    // The stream a retrieve into a stream made; the caller owns it from then.
    std::iostream* _takeOutStream();

    // ---- storing content ----------------------------------------------------
    tqDataObjectBase& add() override;
    tqDataObjectBase& add(int option);
    tqDataObjectBase& add(TQString fileName, int option);
    tqDataObjectBase& add(TQString fileName);
    tqDataObjectBase& add(std::istream* stream, long length);
    void _check3rdPartyParameters(int request);
    // Queues "ORIFNAME" with the original file name for the next item
    // create or update when the name changed (library servers above
    // 8.2.0.699 only).
    void _setOrgFileNameToUpdate();

    // ---- updating and deleting, remote ingest, URLs and storage moves ------
    // The update family runs in one implicit transaction; on an item that
    // carries links only the version handler's "content not changed"
    // refusal (341) turns into an update of the links alone, every other
    // failure rolls back and is raised.
    tqDataObjectBase& update() override;
    void update(int option);
    tqDataObjectBase& update(TQString fileName);
    tqDataObjectBase& update(TQString fileName, int option);
    tqDataObjectBase& update(std::istream* in, long length);
    tqDataObjectBase& update(std::istream* in, long length, int option);
    tqDataObjectBase& del() override;
    // Options other than 0, -1, 131072 and 131071: TQUsageError 312.
    tqDataObjectBase& del(long option) override;
    tqDataObjectBase& del(int flush) override;
    void catalogContent(TQString fileName, TQString filePath);
    int _validateVersioning(int& iOption);
    void _versionAlwaysEnabledHandler();
    void _versionDisabledHandler();
    int _parseNewVersionOption(int option);
    void storeFrom();
    void replaceFrom();
    void _setVideoParms();
    void _updateLinks();
    int _isOrgFileNameChanged();
    // Remote ingest: the resource manager fetches the content itself. The
    // remote password travels only in the order's "password:" line. A
    // failed asynchronous ingest clears the copy-pending bit it set.
    tqDataObjectBase& addFrom();
    tqDataObjectBase& addFrom(TQString hostname, TQString userid, TQString passwd, TQString protocol, int port,
                              TQString filename);
    tqDataObjectBase& addFromAsync(TQString hostname, TQString userid, TQString passwd, TQString protocol, int port,
                                   TQString filename);
    tqDataObjectBase& addFromAsync();
    void updateFrom(int Option);
    void updateFrom();
    void updateFrom(TQString hostname, TQString userid, TQString passwd, TQString protocol, int port,
                    TQString filename);
    void updateFrom(TQString hostname, TQString userid, TQString passwd, TQString protocol, int port,
                    TQString filename, int Option);
    void updateFromAsync(TQString hostname, TQString userid, TQString passwd, TQString protocol, int port,
                         TQString filename);
    void updateFromAsync(TQString hostname, TQString userid, TQString passwd, TQString protocol, int port,
                         TQString filename, int Option);
    void updateFromAsync();
    void updateFromAsync(int Option);
    // Content URLs. A URL for a resource manager of platform 3 ends with
    // that manager's Basic credentials, which such a manager requires: the
    // caller must treat the returned text as a secret. The connector never
    // writes such a URL into a log, trace or exception text (the
    // credentials are masked there). A URL that would exceed 4,096 bytes
    // is refused with TQUsageError 303, never cut.
    TQString getContentURL(int option, int offset, int len);
    TQString getContentURL(int operation, int option, int offset, int len);
    // `url` as a text, or TQUsageError 303 when it exceeds 4,096 bytes.
    static TQString _checkedURL(const char* url);
    // A new array (delete[]) of arraySize URLs: the primary copy's, then,
    // with replica option 2, one per replica the library server records.
    TQString* getContentURLs(int operation, int option, int offset, int len, long& arraySize, long lReplicaOption);
    TQString* getContentURLs(int option, int offset, int len, long& arraySize, long lReplicaOtion);
    void changeSMSInfo(TQString collection);
    void _changeStorage();
    void changeStorage();

    // ---- dates, flags, versions and replicas --------------------------------
    TQString _createTimeStamp();
    // The meta record's time stamp read by `stored`; when it has none yet,
    // now, kept there through `store`.
    TQString _stampOrNow(TQString (PResourceMetaKYT::*stored)() const, void (PResourceMetaKYT::*store)(TQString));
    // Sets `field` and the meta record's code through `store`, traced as
    // `method` and shown to the debug log under `label`.
    void _setCode(const char* method, const char* label, int TQLobKYT::*field, void (PResourceMetaKYT::*store)(int),
                  int code);
    // Texts shorter than the time-stamp form are converted as far as they
    // reach; nothing is written past their end.
    TQString _convertToRMDate(TQString strDate);
    TQString _convertToLSDate(TQString strDate);
    void _checkResourceFlag();
    void setNewVersion(TQBoolean bNewVersion);
    int getNewVersion();
    void set3rdPartyIngest(TQBoolean ingest);
    int get3rdPartyIngest();
    void setInputNewVersionFlag(int verflag);
    int getInputNewVersionFlag();
    void setAsync(TQBoolean tqbIsAsync);
    void setChangeSMSRequested(TQBoolean tqbIsRequested);
    int isChangeSMSRequested();
    int getAsyncStatus();
    PVector* _getResAttrs();
    virtual short getXDOClassId();
    int operator==(TQLobKYT& Lob1);
    int replicate(void* pair);
    int replicate();
    TQNVPair* getAddLocation(long& count);
    void setAddLocation(TQNVPair* pairs, long count);
    void setAddLocationOption(TQString option);
    TQNVPair* getUpdateLocation(long& count);
    void setUpdateLocation(TQNVPair* pairs, long count);
    void setUpdateLocationOption(TQString option);
    long long lengthInMemory();
    long long sizeInDatastore();

    // ---- input and remote-location properties -------------------------------
    TQString getThirdPartyHostname();
    void setThirdPartyHostname(TQString Hostname);
    TQString getThirdPartyUserid();
    void setThirdPartyUserid(TQString Userid);
    TQString getThirdPartyPasswd();
    void setThirdPartyPassword(TQString Passwd);
    int getThirdPartyPort();
    void setThirdPartyPort(int Port);
    TQString getInputProtocol();
    void setInputProtocol(TQString Protocol);
    TQString getInputFilename();
    void setInputFilename(TQString Filename);
    TQString getInputFilepath();
    void setInputFilepath(TQString Filepath);
    TQString getInputFilelist();
    void setInputFilelist(TQString Filelist);
    TQString getInputRclist();
    void setInputRclist(TQString rclist);
    int getInputRetention();
    void setInputRetention(int Retention);
    double getInputContentlength();
    void setInputContentlength(int Clength);
    void setInputContentlength(double dLength);
    TQString getInputCreatedate();
    void setInputCreatedate(TQString Cdate);
    TQString getUpdateDate();
    int loadDataFromFile(TQString fileName);

    // ---- comparison, object type and affiliated types -----------------------
    int equals(tqXDOBase* atqXDOBase);
    TQString getObjectType();
    TQString getType();
    TQString getAssetGroup();
    void _setMetaRetrieved(TQBoolean bMetaRetrieved);
    void setAffiliatedType(int aflType);
    PLobUtilKYT* getLobUtil();
    int getDuration();
    int getBitRate();

    // ---- retrieving, retrieve-to, files, LAN cache, delete, time-outs -------
    // (TQLobKYT_retrieve.cpp, TQLobKYT_files.cpp.) An option of -1 stands
    // for 512; an offset and a length both -1 ask for the whole content.
    tqDataObjectBase& retrieve() override;
    tqDataObjectBase& retrieve(long option) override;
    tqDataObjectBase& retrieve(int option);
    tqDataObjectBase& retrieve(int option, long offset, long len);
    tqDataObjectBase& retrieve(int metaOption, int contentOption, long offset, long len);
    tqDataObjectBase& retrieve(int option, TQString fileName, int offset, int len);
    tqDataObjectBase& retrieve(const char* fileName) override;
    // Reads "DDO_OPTIONS", "LAN_CACHE" and "XDO_OPTIONS" up to the pair
    // named "End"; without the LAN cache a memory retrieve with the
    // "DDO_OPTIONS" value runs.
    tqDataObjectBase& retrieve(TQNVPair* parms);
    // A new stream holding the content, handed to the caller; null for
    // option bit 1.
    std::iostream* getInputStream(int option, int offset, int len);
    std::iostream* openStream();
    void retrieveTo();
    void retrieveToAsync();
    void retrieveFromLanCache(int option);
    // Copies `is` into `fileName`; an unwritable file or a failed write is
    // TQUsageError 5358 naming the file.
    void readContentToFile(std::istream* is, TQString fileName);
    void delet(TQBoolean flush);
    // Bounds every later wait for reply data; (-1, -1) removes the limit.
    void setTimeOut(int iSecs, int iMilli);

protected:
    void _initDataMembers();
    // The second half of every content class's cloneSkeleton: takes over
    // `fresh` (null is the allocation failure of `className`'s `function`)
    // and gives it this object's pid, part number, properties and version.
    tqXDO* _finishSkeleton(TQLobKYT* fresh, const char* className, const char* function);
    // Queues one resource attribute for the next create or update; the
    // metadata owns the pair.
    void _queueResAttr(const char* name, const TQAny& value, const char* className, const char* function);

private:
    // The stream objects keep their play values in these members.
    friend class TQStreamKYT;
    TQLobKYT(const TQLobKYT&) = delete;

    void _construct(TQDatastoreKYT* ds, const char* objectType);
    TQDatastoreKYT* _kytDatastore();
    PLogManagerKYT* _log() const { return _logManager; }
    void _debug(const TQString& text);
    void _trace(const TQString& text);
    // The line is put together only when debug lines are written: the
    // retrieve path runs for every part a find hands out.
    bool _debugOn() const;
    template <class Text>
    void _debugWith(Text&& text) {
        if (_debugOn()) _debug(text());
    }
    // The current length of the input file, -1 when it cannot be read.
    bool _isPart();
    TQResourceMgrDefKYT* _rmDef(int rmCode);
    void _clearChangedFlags();
    void _copySkeletonTo(TQLobKYT& clone);
    // Settles a retrieve's option (-1 is 512) and the metadata it starts
    // from; false when the option asks for the metadata only.
    bool _prepareRetrieve(int& option);
    // The transactions of the memory and file forms of add; for a file,
    // `markContent` also clears the metadata-only mark once content went.
    void _addMemory(int option);
    void _addFile(TQString fileName, int option, bool markContent);
    // Update helpers: the checks shared by the forms, the transfer and
    // final item update after versioning, and the failure path.
    void _checkUpdate(const char* partLine);
    void _contentFromStream(std::istream* in, long length, const char* partLine);
    void _finishUpdate(int option, int replaceSource);
    bool _updateContent(int option, int extraBits, const char* partLine, const TQString* fileName = nullptr);
    void _failUpdate();
    bool _linksOnlyAfter(const TQException& e);
    // The request fields both set-ups fill alike.
    void _fillItemFields(TQRMInfoKYT* rm, double contentLength);
    void _setRemoteParms();
    // The third-party host, user, password and port, for every transfer that
    // names a remote file.
    void _setRemoteAccess();
    void _storeRemoteLocation(TQString hostname, TQString userid, TQString passwd, TQString protocol, int port,
                              TQString filename);
    void _moveOnManager(TQString collection, int oldCode, TQString oldName);
    // The steps of getContentURLs and changeSMSInfo.
    void _fetchReplicas(const TQString& itemId, short version, long viewId, long compTypeId);
    void _readReplicaRows(KYT::ResultSet& rows, KYT::Connection& conn, char* token);
    TQString _replicaURL(pHTTPStreamKYT& request, TQRMInfoKYT* next, const TQString& itemId, short version);
    void _checkSMSTarget(const TQString& collection, int rmCode);
    void _sendSMSChange();
    // A step of _setBaseParms.
    TQRMInfoKYT* _chooseReplica(unsigned long n);

    std::unique_ptr<TQReplicaInfoKYT> _replicaInfo;
    TQString _thirdPartyHostname;
    TQString _inputProtocol;
    TQString _inputFilename;
    TQString _inputFilelist;
    TQString _inputFilepath;
    TQString _thirdPartyUserid;
    TQString _thirdPartyPassword;
    TQString _inputRclist;
    double _inputContentlength;
    int32_t _inputRetention;
    int32_t _thirdPartyPort;
    int _replaceContent;
    int _createNewVersion;
    int _thirdPartyIngest;
    int _asyncFlag;
    int _classOpenHandlerSynchronous;
    int _metaRetrieved;
    int _storeForNewVersion;
    int _newVersion;
    int _changeSMSRequested;
    TQString _contentRange;
    TQString _classOpenHandler;
    TQString _userName;
    TQString _rmName;
    TQString _smsCollName;
    TQString _type;
    TQString _streamAccessMode;
    TQString _streamMode;
    TQString _playStart;
    TQString _playStop;
    TQString _assetGroup;
    short _versionControl;
    int32_t _serverPort;
    int32_t _offline;
    int32_t _bitRate;
    int32_t _duration;
    int _rmCode;
    int _collCode;
    int _inputNewVersionFlag;
    int _optBit512, _optBit1, _optBit1024;
    int64_t _length = 0, _size = 0;
    std::unique_ptr<PLobResourceKYT> _resourceMeta;
    std::unique_ptr<pHTTPStreamKYT> _httpStream;
    std::unique_ptr<PLobUtilKYT> _lobUtil;
    PLogHolderKYT _logManager;
    std::iostream* _outStream;
    PTxManagerKYT* _txManager;
    std::unique_ptr<PBase64> _base64;
    tqExtension* _storageManageInfo;
};
