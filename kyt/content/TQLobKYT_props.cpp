// Time stamps and their two text forms, the flags that steer versioning,
// asynchronous and remote transfers, the input and remote-location
// properties, comparison of content objects, object type and affiliated
// type, and the operations of this area that are not provided.
#include <sys/time.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "PLobResourceKYT.h"
#include "PContentObjectKYT.h"
#include "PLogManagerKYT.h"
#include "PLobUtilKYT.h"
#include "PRaiseKYT.h"
#include "PStackRoom.h"
#include "PStampFormKYT.h"
#include "TQAny.h"
#include "TQLobKYT.h"
#include "TQLobKYTScope.h"
#include "pHTTPStreamKYT.h"

using lobkyt::traced;

// Operations this class refuses all raise usage error 341 through this macro. The function name in
// the error is the same for each of them, so the text argument is what tells a reader which
// operation was called; __LINE__ expands to the line of the use.
#define VLO_LOB_NOT_AVAILABLE(text) vloRaiseCore<TQUsageError>(341, {"TQLobKYT", "TQLobKYT::notAvailable", __LINE__}, text)

namespace {

// Positions 10, 13 and 16 of a time stamp get the given separators; a text
// too short for one of them keeps what it has.
// A stamp fits the stack: every stored or read part converts several.
TQString withSeparators(const TQString& text, size_t limit, char date, char time) {
    // Passing npos as the limit keeps the whole text; the smaller of the two lengths is taken, so
    // a short text is never read past its end.
    const size_t length = std::min(static_cast<size_t>(text.length()), limit);
    // One place more than the text, because the result is handed on as a C string and needs its
    // terminator.
    PStackRoom<64> room(length + 1);
    putStampForm(text.GetString(), length, date, time, room.data());
    return TQString(room.data());
}

// The stamp's date and time of one second ("YYYY-MM-DD HH:MM:SS", local
// time), kept by the thread that asked for it: the stamps of a part, and of
// the parts stored after it, mostly fall in the second asked for last, and
// breaking a second down and writing it out cost more than the rest of a
// stamp.
struct KeptSecond {
    // Meaningful only while length is not 0. A zeroed record would otherwise pass for a valid
    // entry, since 0 is itself a time that can be asked for.
    time_t second;
    char text[26];          // a year of up to eleven characters, then fifteen
    unsigned char length;   // 0 while none is kept
};
// Each thread has its own copy, so no lock is needed. constinit guarantees that no start-up code
// runs for it, and the initial-exec model reaches it at a fixed offset from the thread pointer
// instead of through a lookup call; in a shared library loaded late this draws on the limited
// static TLS space.
constinit thread_local KeptSecond tKeptSecond __attribute__((tls_model("initial-exec"))) = {};

// Answers a reference to the calling thread's single record, so the text stays valid only until
// the same thread asks for a different second. Callers copy what they need at once, as
// writeTimeStamp does.
const KeptSecond& keptSecondOf(time_t seconds) {
    KeptSecond& kept = tKeptSecond;
    if (kept.length != 0 && kept.second == seconds) return kept;
    // localtime_r fills this local structure, where localtime would use a buffer shared by all
    // threads.
    tm local{};
    localtime_r(&seconds, &local);
    // The year is written without padding, and eleven characters hold any int with its sign. For
    // 2024 it takes four characters, which puts the separators at positions 10, 13 and 16, where
    // withSeparators expects them.
    char* at = std::to_chars(kept.text, kept.text + 11, local.tm_year + 1900).ptr;
    // Writes a separator and two digits, then moves `at` on by three, so the order of the calls
    // below is the order of the text. A value of 7 after ':' gives ":07".
    auto two = [&at](char separator, int value) {
        at[0] = separator;
        at[1] = static_cast<char>('0' + value / 10 % 10);
        at[2] = static_cast<char>('0' + value % 10);
        at += 3;
    };
    // tm_mon counts from 0, so March arrives as 2 and is written as "-03".
    two('-', local.tm_mon + 1);
    two('-', local.tm_mday);
    two(' ', local.tm_hour);
    two(':', local.tm_min);
    two(':', local.tm_sec);
    // No terminator is stored; the length alone marks the end. A four-digit year gives 4 + 5 * 3 =
    // 19.
    kept.length = static_cast<unsigned char>(at - kept.text);
    kept.second = seconds;
    return kept;
}

// "YYYY-MM-DD HH:MM:SS.mmm00000" in local time, written into `buffer`:
// every stored part asks for two. Answers its length.
size_t writeTimeStamp(char (&buffer)[40]) {
    timeval now{};
    gettimeofday(&now, nullptr);
    const KeptSecond& second = keptSecondOf(now.tv_sec);
    // Copies the whole fixed-size array instead of `length` bytes. Whatever lies behind the kept
    // text is overwritten by the fraction or ends up behind the terminator.
    std::memcpy(buffer, second.text, sizeof second.text);
    char* at = buffer + second.length;
    // Microseconds are cut, not rounded: 123987 gives 123, so the stamp never runs ahead of the
    // clock or needs a fourth digit.
    const int milliseconds = static_cast<int>(now.tv_usec / 1000);
    at[0] = '.';
    at[1] = static_cast<char>('0' + milliseconds / 100 % 10);
    at[2] = static_cast<char>('0' + milliseconds / 10 % 10);
    at[3] = static_cast<char>('0' + milliseconds % 10);
    // Six bytes are the five zeros and the terminator. The length answered below leaves the
    // terminator out: 19 + 9 = 28 for a four-digit year.
    std::memcpy(at + 4, "00000", 6);
    return static_cast<size_t>(at + 9 - buffer);
}

}  // namespace

TQString TQLobKYT::_createTimeStamp() {
    char buffer[40];
    const size_t length = writeTimeStamp(buffer);
    return TQString(buffer, static_cast<unsigned long>(length));
}

// The stamp a part holds, else one made now and kept: written into the
// answer's own room, where an assignment of a stamp made apart handed back
// a copy of it that nobody read.
TQString TQLobKYT::_stampOrNow(TQString (PResourceMetaKYT::*stored)() const,
                              void (PResourceMetaKYT::*store)(TQString)) {
    // The getter and setter come as member pointers, so one body can serve any stamp the metadata
    // holds. An empty text counts as not yet stamped.
    TQString ts = ((*_resourceMeta).*stored)();
    if (ts.length() == 0) {
        char buffer[40];
        // The inner call fills the buffer and answers its length before SetString starts to read,
        // as arguments are evaluated before the call they belong to.
        ts.SetString(buffer, static_cast<unsigned long>(writeTimeStamp(buffer)));
        ((*_resourceMeta).*store)(ts);
    }
    // The text answered is the one just stored, so caller and metadata agree on the stamp.
    return ts;
}

// Changes separators only and keeps the full length: "2024-03-05-14.07.09.123000" becomes
// "2024-03-05 14:07:09.123000".
TQString TQLobKYT::_convertToRMDate(TQString strDate) {
    return withSeparators(strDate, std::string::npos, ' ', ':');
}

// The limit of 26 cuts the last two zeros of a 28-character stamp: "2024-03-05 14:07:09.12300000"
// becomes "2024-03-05-14.07.09.123000".
TQString TQLobKYT::_convertToLSDate(TQString strDate) { return withSeparators(strDate, 26, '-', '.'); }

// Guards against working on an item whose copy or replace has not finished. It reads the pending
// marks from the metadata, so it tells the present state only after that metadata has been read,
// which is why retrieveTo calls it behind _retrieveMeta.
void TQLobKYT::_checkResourceFlag() {
    if (_resourceMeta->isCopyPending() || _resourceMeta->isReplacePending())
        vloRaise<TQXDOError>("Async action in progress,cannot continue", 0,
                             PThrowSite{"TQLobKYT", "TQLobKYT::_checkResourceFlag", __LINE__},
                             PCoreStatics::emptyInserts(), 999999, "");
}

// Separate from setInputNewVersionFlag: the two setters write different fields and neither updates
// the other.
void TQLobKYT::setNewVersion(TQBoolean bNewVersion) {
    traced(_logManager, "TQLobKYT::setNewVersion(TQBoolean bNewVersion)", [&] { _newVersion = bNewVersion; });
}

int TQLobKYT::getNewVersion() {
    return traced(_logManager, "TQLobKYT::getNewVersion()", [&] { return _newVersion; });
}

void TQLobKYT::set3rdPartyIngest(TQBoolean ingest) {
    traced(_logManager, "TQLobKYT::set3rdPartyIngest(TQBoolean ingest)", [&] {
        // Unlike the other flag setters around it, this one also marks the content as changed.
        _thirdPartyIngest = ingest;
        setContentChanged(true);
    });
}

int TQLobKYT::get3rdPartyIngest() {
    return traced(_logManager, "TQLobKYT::get3rdPartyIngest()", [&] { return _thirdPartyIngest; });
}

void TQLobKYT::setInputNewVersionFlag(int verflag) {
    traced(_logManager, "TQLobKYT::setInputNewVersionFlag ( int verflag)", [&] { _inputNewVersionFlag = verflag; });
}

int TQLobKYT::getInputNewVersionFlag() {
    return traced(_logManager, "TQLobKYT::getInputNewVersionFlag ()", [&] { return _inputNewVersionFlag; });
}

// retrieveToAsync sets this flag just before it calls retrieveTo, which chooses its kind of
// request by the asynchronous flag.
void TQLobKYT::setAsync(TQBoolean tqbIsAsync) {
    traced(_logManager, "TQLobKYT::setAsync(TQBoolean tqbIsAsync)", [&] { _asyncFlag = tqbIsAsync; });
}

void TQLobKYT::setChangeSMSRequested(TQBoolean tqbIsRequested) {
    traced(_logManager, "TQLobKYT::setChangeSMSRequested(TQBoolean tqbIsRequested)",
           [&] { _changeSMSRequested = tqbIsRequested; });
}

int TQLobKYT::isChangeSMSRequested() {
    return traced(_logManager, "TQLobKYT::isChangeSMSRequested()", [&] { return _changeSMSRequested; });
}

// Reports the status held in the metadata, reduced to 1 or 0; it does not answer the flag that
// setAsync writes.
int TQLobKYT::getAsyncStatus() { return _resourceMeta->getAsyncStatus() ? 1 : 0; }

PVector* TQLobKYT::_getResAttrs() { return _resourceMeta->getResAttrs(); }

short TQLobKYT::getXDOClassId() { return 1; }

// Shares the rules of equals, so it can raise instead of answering when the object types differ or
// a pid is absent.
int TQLobKYT::operator==(TQLobKYT& Lob1) { return equals(static_cast<tqXDO*>(&Lob1)); }

// From here to sizeInDatastore each operation raises without looking at its arguments. No return
// statement follows, since control does not come back from the macro.
int TQLobKYT::replicate(void*) { VLO_LOB_NOT_AVAILABLE("TQLobKYT::replicate(TQRMSMSPairDefKYT *)"); }
int TQLobKYT::replicate() { VLO_LOB_NOT_AVAILABLE("TQLobKYT::replicate()"); }
TQNVPair* TQLobKYT::getAddLocation(long&) { VLO_LOB_NOT_AVAILABLE("TQLobKYT::getAddLocation(long)"); }
void TQLobKYT::setAddLocation(TQNVPair*, long) { VLO_LOB_NOT_AVAILABLE("TQLobKYT::setAddLocation(TQNVPair *,long )"); }
void TQLobKYT::setAddLocationOption(TQString) {
    VLO_LOB_NOT_AVAILABLE("TQLobKYT::setAddLocationOption(TQString )");
}
TQNVPair* TQLobKYT::getUpdateLocation(long&) { VLO_LOB_NOT_AVAILABLE("TQLobKYT::getUpdateLocation(long)"); }
void TQLobKYT::setUpdateLocation(TQNVPair*, long) {
    VLO_LOB_NOT_AVAILABLE("TQLobKYT::setUpdateLocation(TQNVPair *long ");
}
void TQLobKYT::setUpdateLocationOption(TQString) {
    VLO_LOB_NOT_AVAILABLE("TQLobKYT::setUpdateLocationOption(TQString ");
}
long long TQLobKYT::lengthInMemory() { VLO_LOB_NOT_AVAILABLE("longlong TQLobKYT::lengthInMemory()"); }
long long TQLobKYT::sizeInDatastore() { VLO_LOB_NOT_AVAILABLE("longlong TQLobKYT::sizeInDatastore()"); }

// ---- input and remote-location properties ---------------------------------

VLO_KYT_CONTENT_VALUE(TQLobKYT, TQString, getThirdPartyHostname, setThirdPartyHostname, _thirdPartyHostname)
VLO_KYT_CONTENT_VALUE(TQLobKYT, TQString, getThirdPartyUserid, setThirdPartyUserid, _thirdPartyUserid)
VLO_KYT_CONTENT_VALUE(TQLobKYT, TQString, getThirdPartyPasswd, setThirdPartyPassword, _thirdPartyPassword)
VLO_KYT_CONTENT_VALUE(TQLobKYT, int, getThirdPartyPort, setThirdPartyPort, _thirdPartyPort)
VLO_KYT_CONTENT_VALUE(TQLobKYT, TQString, getInputProtocol, setInputProtocol, _inputProtocol)
TQString TQLobKYT::getInputFilename() { return _inputFilename; }

void TQLobKYT::setInputFilename(TQString Filename) {
    traced(_logManager, "TQLobKYT::setInputFilename(TQString Filename)", [&] {
        // The argument is a copy, so stripping it leaves the caller's string as it was.
        Filename.strip();
        _inputFilename = Filename;
        // Naming a file counts as giving the object content, so both the metadata and the changed
        // mark are set. setInputFilepath below sets neither.
        _resourceMeta->setContentSet(1);
        setContentChanged(true);
    });
}

TQString TQLobKYT::getInputFilepath() { return _inputFilepath; }

void TQLobKYT::setInputFilepath(TQString Filepath) {
    Filepath.strip();
    _inputFilepath = Filepath;
}

VLO_KYT_CONTENT_VALUE(TQLobKYT, TQString, getInputFilelist, setInputFilelist, _inputFilelist)
VLO_KYT_CONTENT_VALUE(TQLobKYT, TQString, getInputRclist, setInputRclist, _inputRclist)
VLO_KYT_CONTENT_VALUE(TQLobKYT, int, getInputRetention, setInputRetention, _inputRetention)
double TQLobKYT::getInputContentlength() { return _resourceMeta->getContentLength(); }
// The cast selects the double overload; with a plain int this method would call itself without
// end.
void TQLobKYT::setInputContentlength(int Clength) { setInputContentlength(static_cast<double>(Clength)); }

void TQLobKYT::setInputContentlength(double dLength) {
    traced(_logManager, "TQLobKYT::setInputContentlength(double dLength)", [&] {
        // The length is held in three places that must agree: this field, the HTTP stream and the
        // metadata. getInputContentlength reads the metadata's copy, so a new way of setting the
        // length has to update all three.
        _inputContentlength = dLength;
        _httpStream->setContentLength(dLength);
        _resourceMeta->setContentLength(dLength);
        setContentChanged(true);
    });
}

// The getter converts the stored stamp to the 26-character form, while the setter below stores its
// text unconverted, so a date read back can differ in form from the one set.
TQString TQLobKYT::getInputCreatedate() { return _convertToLSDate(getCreatedTimestamp()); }
void TQLobKYT::setInputCreatedate(TQString Cdate) { _resourceMeta->setCreatedTimestamp(Cdate); }
TQString TQLobKYT::getUpdateDate() { return _convertToLSDate(getUpdatedTimestamp()); }

int TQLobKYT::loadDataFromFile(TQString fileName) {
    return traced(_logManager, "TQLobKYT::loadDataFromFile(TQString fileName)", [&] {
        setInputFilename(fileName);
        _resourceMeta->loadDataFromFile(fileName);
        setContentChanged(true);
        // The answer is 1 whenever the call returns; a caller learns of a failure only through an
        // exception.
        return 1;
    });
}

// ---- comparison, object type and affiliated types --------------------------

int TQLobKYT::equals(tqXDOBase* atqXDOBase) {
    return traced(_logManager, "TQLobKYT::equals(tqXDOBase *atqXDOBase)", [&] {
        // An object equals itself before anything else is checked, even when it has no pid.
        if (atqXDOBase == static_cast<tqXDOBase*>(this)) return 1;
        const char* noPid = "\nThe TQPidKYT object for Lob does not exist.";
        // The type lookup further down copies this pid through its pointer, so the check has to
        // come first.
        if (getPidObject() == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {"TQLobKYT", "TQLobKYT::equals", __LINE__}, noPid);
        // The cast gives null both for a null argument and for an object of another class; either
        // one is simply unequal.
        auto* other = dynamic_cast<TQLobKYT*>(atqXDOBase);
        if (other == nullptr) return 0;
        TQString mine = getObjectType();
        TQString theirs = other->getObjectType();
        // Two parts of different object types raise usage error 343 with both names in the text;
        // they are not reported as unequal.
        if (!(mine == theirs))
            vloRaiseCore<TQUsageError>(343, {"TQLobKYT", "TQLobKYT::equals", __LINE__},
                                            TQString(" TQLobKYT::equals(tqXDOBase *): ") + mine + " vs. " + theirs);
        if (other->getPidObject() == nullptr)
            vloRaiseKYT<TQDatastoreError>(3854, {"TQLobKYT", "TQLobKYT::equals", __LINE__}, noPid);
        TQPidKYT a(*getPidObject());
        TQPidKYT b(*other->getPidObject());
        if (!(a.pidString() == b.pidString())) return 0;
        // Equal pid strings are not enough: both objects must also share the very same metadata
        // object. Two objects with the same pid and separate metadata compare as 0.
        return _resourceMeta.get() == other->_resourceMeta.get() ? 1 : 0;
    });
}

TQString TQLobKYT::getObjectType() {
    return traced(_logManager, "TQLobKYT::getObjectType()", [&] {
        TQPidKYT pid(*getPidObject());
        return PLobUtilKYT::checkedObjectType(getDatastore(), &pid);
    });
}

TQString TQLobKYT::getType() { return _type; }
TQString TQLobKYT::getAssetGroup() { return _assetGroup; }

void TQLobKYT::_setMetaRetrieved(TQBoolean bMetaRetrieved) { _metaRetrieved = bMetaRetrieved; }

void TQLobKYT::setAffiliatedType(int aflType) {
    traced(_logManager, "TQLobKYT::setAffiliatedType(int aflType)", [&] {
        _debug(TQString("TQLobKYT::setAffilatedType(aflType) \n aflType : ") + TQString(aflType));
        // Only these four values are accepted. For example 64 is stored, while 32 raises error
        // 7151 with " [32]" as its insert and leaves the property untouched.
        if (aflType != 8 && aflType != 16 && aflType != 64 && aflType != 128) {
            _trace("TQLobKYT::setAffliatedType():Affliated type is not of one of predefined affliated types");
            vloRaiseKYT<TQUsageError>(7151, {"TQLobKYT", "TQLobKYT::setAffiliatedType", __LINE__},
TQString(" [") + TQString(aflType) + "]");
        }
        // Widened to long so that the property holds a value of that type whatever the parameter's
        // type is.
        const TQAny value(static_cast<long>(aflType));
        const unsigned short id = propertyId("semantic-type");
        // An id of 0 means the property is not there yet: the first call adds it and later calls
        // replace its value, so it is not added twice.
        if (id == 0) addProperty("semantic-type", value);
        else setProperty(id, value);
    });
}

int TQLobKYT::getDuration() { return _duration; }
int TQLobKYT::getBitRate() { return _bitRate; }
