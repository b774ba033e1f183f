#pragma once
// Everything the client knows about one content part apart from its bytes:
// where it lives, what it is, the token its requests carry, the text and
// stream attributes, and which values changed since the part was stored.
// Item retrieval fills it from the part's key values, the content object
// from resource-manager replies, the application through the content
// object's setters. Internal to the connector; exported only for its tests.
#include "PLogHolderKYT.h"
#include "PVector.h"
#include "PVersionRecordKYT.h"
#include "TQString.h"
#include "vloexport.h"

class PLogManagerKYT;
class PSpParmKYT;
class TQDatastoreAdminKYT;
class TQDatastoreDefKYT;
class TQAny;
class TQMimeTypeMgmtKYT;
class TQNVPair;
class tqDatastore;

class VLO_EXPORT PResourceMetaKYT {
public:
    PResourceMetaKYT();
    // Every value of `other`, bound to its datastore; the pending pairs are
    // copied, so each record deletes only its own.
    explicit PResourceMetaKYT(const PResourceMetaKYT* other);
    ~PResourceMetaKYT();

    void setDatastore(tqDatastore* ds);
    tqDatastore* getDatastore() const { return _ds; }

    // Identity and location.
    void setResourceName(TQString name);
    TQString getResourceName() const { return _v.resourceName; }
    void setRMCode(int code) { _v.rmCode = code; }
    int getRMCode() const { return _v.rmCode; }
    void setCollCode(int code) { _v.collCode = code; }
    int getCollCode() const { return _v.collCode; }
    void setPrimaryRMCode(int code) { _v.primaryRMCode = code; }
    void setPrimaryCollCode(int code) { _v.primaryCollCode = code; }
    void setObjectType(int xdoClassId) { _v.xdoClassId = xdoClassId; }
    int getObjectType() const { return _v.xdoClassId; }
    void setPartNumber(int number) { _v.partNumber = number; }
    int getPartNumber() const { return _v.partNumber; }
    void setToken(TQString token) { _put(_v.token, token); }
    TQString getToken() const { return _v.token; }
    const TQString& heldToken() const { return _v.token; }
    void setTokenFlag(short flag) { _v.tokenFlag = flag; }
    short getTokenFlag() const { return _v.tokenFlag; }
    void setLanCacheFlags(short flags) { _v.lanCacheFlags = flags; }

    // Description of the content.
    void setContentLength(double length) { _v.contentLength = length; }
    double getContentLength() const { return _v.contentLength; }
    // The MIME text, looked up by id when only the id is known; may be empty.
    TQString getMime() { return heldMime(); }
    // The same text where the record holds it, valid until the next set:
    // read for every part retrieved.
    const TQString& heldMime();
    // While the id is unknown, looks the type up: unknown is TQUsageError
    // 7177 with the type as insert. Marks the record changed.
    void setMime(TQString mime);
    // Looks the id up by the MIME text while it is -1; a metadata-only
    // part without either answers 0 with the text "dummy".
    int getMimeTypeId();
    void setMimeTypeId(int id) { _v.mimeTypeId = id; }
    // Keeps the low 16 bits.
    void setResourceFlag(long flag) { _v.resourceFlag = static_cast<short>(flag); }
    short getResourceFlag() const { return _v.resourceFlag; }
    void setCreatedTimestamp(TQString ts) { _put(_v.createdTimestamp, ts); }
    TQString getCreatedTimestamp() const { return _v.createdTimestamp; }
    void setUpdatedTimestamp(TQString ts) { _put(_v.updatedTimestamp, ts); }
    TQString getUpdatedTimestamp() const { return _v.updatedTimestamp; }
    void setRMObjectTimestamp(TQString ts) { _put(_v.rmObjectTimestamp, ts); }
    TQString getRMObjectTimestamp() const { return _v.rmObjectTimestamp; }
    void setOrgFileName(TQString name);
    TQString getOrgFileName() const { return _v.orgFileName; }
    void setUpdateState(short state) { _v.updateState = state; }
    short getUpdateState() const { return _v.updateState; }

    // Text parts.
    void setTextSearchable(int flag);
    int getTextSearchable() const { return _v.textSearchable; }
    void setNuvReference(TQString ref) { _put(_v.nuvReference, ref); }
    TQString getNuvReference() const { return _v.nuvReference; }
    void setLanguageCode(TQString code);
    TQString getLanguageCode() const { return _v.languageCode; }
    void setFormat(TQString format);
    TQString getFormat() const { return _v.format; }
    void setCCSID(int ccsid);
    int getCCSID() const { return _v.ccsid; }

    // Stream parts: every setter marks the record changed.
#define VLO_STREAM_FIELD(Name, Type, member)                        \
    void setStream##Name(Type value) { _v.member = value; _v.metaChanged = 1; } \
    Type getStream##Name() const { return _v.member; }
    VLO_STREAM_FIELD(MediaState, int, mediaState)
    VLO_STREAM_FIELD(InvalidCommands, int, invalidCommands)
    VLO_STREAM_FIELD(Duration, int, duration)
    VLO_STREAM_FIELD(FrameDuration, int, frameDuration)
    VLO_STREAM_FIELD(FrameRate, int, frameRate)
    VLO_STREAM_FIELD(Bitrate, int, bitrate)
    VLO_STREAM_FIELD(CopyRate, int, copyRate)
    VLO_STREAM_FIELD(NumUsers, int, numUsers)
    VLO_STREAM_FIELD(MediaType, TQString, mediaType)
    VLO_STREAM_FIELD(MediaResolution, TQString, mediaResolution)
    VLO_STREAM_FIELD(MediaStandard, TQString, mediaStandard)
    VLO_STREAM_FIELD(Format, TQString, streamFormat)
    VLO_STREAM_FIELD(Group, TQString, streamGroup)
#undef VLO_STREAM_FIELD

    // Reply attributes of a store or retrieve order; only kept. Attribute 3
    // is a short, the others texts.
    void setRMAttribute(int number, TQString value);
    void setRMAttribute3(short value) { _v.rmAttribute3 = value; }

    // Change tracking.
    void setMetaChanged(int changed) { _v.metaChanged = changed; }
    int isMetaChanged() const { return _v.metaChanged; }
    void setOrgFileNameChanged(int changed) { _v.orgFileNameChanged = changed; }
    int isOrgFileNameChanged() const { return _v.orgFileNameChanged; }
    void setVersionFlag(short flag);
    short getVersionFlag() const;

    // Resource flag word.
    bool isMetaDataOnly() const { return (_v.resourceFlag & 4) != 0; }
    bool isNotReplicated() const { return (_v.resourceFlag & 8) != 0; }
    bool isCopyPending() const { return (_v.resourceFlag & 16) != 0; }
    bool isReplacePending() const { return (_v.resourceFlag & 32) != 0; }
    bool getAsyncStatus() const { return (_v.resourceFlag & 256) != 0; }
    void setMetaDataOnly(int on) { _setBit(4, on != 0); }
    void setCopyPending(bool on) { _setBit(16, on); }
    void setReplacePending(bool on);
    static bool isBit2Set(int flags) { return (flags & 4) != 0; }
    static bool isBit1Set(short flags) { return (flags & 2) != 0; }
    static bool isBit2SetInFlags(short flags) { return (flags & 4) != 0; }
    bool isLanCacheAllowed() const { return (_v.lanCacheFlags & 1) != 0; }
    bool isLanCacheAllowedFor(int mode) const { return (_v.lanCacheFlags & (mode != 0 ? 4 : 2)) == 0; }

    // Pending resource attributes: the record owns the pairs it is given.
    void addResAttrToUpdate(TQNVPair* pair);
    // A new array (delete[]) of the pairs, still owned by the record; null
    // when there are none.
    TQNVPair** getResAttrsToUpdate(int* count) const;
    void clearResAttrsToUpdate();

    // Parameter block.
    // Composite attribute id of the part's system attributes: 3 to 6 for
    // classifications 1 to 4, else 0.
    int getObjectTypeCode() const;
    void storeRMSystemAttrs(PSpParmKYT* parms) const;
    // "2024-03-05 10:11:12.123456" -> "2024-03-05-10.11.12.123456".
    static TQString _convertToLSDate(TQString ts);

    // Key/value form: the pairs are named by the server's system attributes.
    void setKeyValues(PVector* pairs);
    void setKeyValues(TQNVPair* pairs, int num);
    // A new array of new pairs (delete each, then delete[]); 9, or 12 for
    // text and stream parts.
    TQNVPair** getKeyValues(int* count);
    // The number of attributes of the XDO classification's attribute group,
    // read through the datastore definition; 0 without one, or for a
    // classification or group the server does not know. getKeyValues is
    // sized by what it writes, never by this count.
    int getKeyValueCount(int xdoClassId);
    int getLobAttrKeyValues(TQNVPair** out);
    int getTextAttrKeyValues(TQNVPair** out);
    int getStreamAttrKeyValues(TQNVPair** out);
    // A new vector of new pairs, in the order of getKeyValues.
    PVector* getResAttrs();

protected:
    // The log manager; an object not yet bound to a datastore makes its
    // own at the first line it writes: most are bound before they write any.
    PLogManagerKYT* _log() const;
    // Writes `text` at trace level when tracing is on.
    void _traceText(TQString text) const;

private:
    PResourceMetaKYT& operator=(const PResourceMetaKYT&) = delete;
    PResourceMetaKYT(const PResourceMetaKYT&) = delete;

    // What every metadata setter does: the value, and the record marked
    // changed.
    template <class T>
    void _change(T& field, const T& value) {
        field = value;
        _v.metaChanged = 1;
    }
    void _change(TQString& field, const TQString& value) {
        _put(field, value);
        _v.metaChanged = 1;
    }
    // A text's assignment hands back a copy of the text it took, made and
    // freed at once; the setters, which run for every part stored, take
    // the bytes alone.
    static void _put(TQString& field, const TQString& value) { field.SetString(value.GetString(), value.GetLength()); }
    void _setBit(short bit, bool on) { _v.resourceFlag = static_cast<short>(on ? (_v.resourceFlag | bit) : (_v.resourceFlag & ~bit)); }
    TQMimeTypeMgmtKYT* _mimeTypes();
    void _applyPair(const TQNVPair& pair);
    // One key value by its name, as _applyPair takes it from a pair: item
    // retrieval hands a found row's values over without making pairs.
    void _applyValue(const char* key, const TQAny& value);
    // The same in two steps: which of the record's keys a name is (0 for
    // none), told once for a column of rows, and that key's value set.
    static int _keyOf(const char* name);
    void _applyKey(int key, const char* name, const TQAny& value);
    friend class PRetrieveItemKYT;
    static int _pairsFor(int xdoClassId);

    // The values a copy takes over as they are.
    struct Values {
        // Bound to a datastore that had a definition; the definition and the
        // MIME-type management are the session's and are taken at each use.
        bool defined = false;
        TQString resourceName;
        int rmCode = -1, collCode = -1, primaryRMCode = -1, primaryCollCode = -1;
        int xdoClassId = -1, partNumber = 0;
        TQString token;
        short tokenFlag = -1, lanCacheFlags = -1;
        double contentLength = -1.0;
        TQString mimeType;
        int mimeTypeId = -1;
        short resourceFlag = 2;
        TQString createdTimestamp, updatedTimestamp, rmObjectTimestamp, orgFileName;
        short updateState = -1;
        int textSearchable = 0;
        TQString nuvReference, languageCode, format;
        int ccsid = 0;
        int mediaState = -1, invalidCommands = -1, duration = -1, frameDuration = -1, frameRate = -1;
        int bitrate = -1, copyRate = -1, numUsers = -1;
        TQString mediaType, mediaResolution, mediaStandard, streamFormat;
        TQString streamGroup = "AG";
        TQString rmAttributes[11];
        short rmAttribute3 = 0;
        int metaChanged = 0, orgFileNameChanged = 0;
    };

    mutable PLogHolderKYT _logger;
    tqDatastore* _ds;
    Values _v;
    PVector _resAttrsToUpdate;
    // Held in place: a record of one flag made on the heap for every part.
    PVersionRecordKYT _versionRecord;
};
