/*
 * Sets stream properties on a content object and fetches its stream information over HTTP. A media
 * setter queues a resource attribute and writes the same value to the resource metadata, which the
 * media getters read back. The transfer methods set the play values and then leave the work to
 * TQLobKYT. play() runs its own exchange: it prepares the request, connects, receives the reply
 * into a buffer that becomes the object's data, and disconnects before it checks the outcome.
 */
#include "TQStreamKYT.h"

#include <climits>
#include <memory>
#include <new>
#include <string>

#include "PClsEnvKYT.h"
#include "PContentObjectKYT.h"
#include "PLobResourceKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQByteArray.h"
#include "pHTTPStreamKYT.h"

VLO_KYT_CONTENT_OBJECT_DEFINITIONS(TQStreamKYT, TQLobKYT)

void TQStreamKYT::_setup() {
    tqResource::setClassName("TQStreamKYT");
    // The same 4 that getXDOClassId() answers.
    _getResourceMeta()->setObjectType(4);
}

void TQStreamKYT::_queue(const char* name, const TQAny& value, const char* function) {
    _queueResAttr(name, value, "TQStreamKYT", function);
}

tqDataObjectBase& TQStreamKYT::addFrom(TQString hostname, TQString userid, TQString passwd, TQString protocol,
                                       int port, TQString filename) {
    // The play values must be set before the base call, which makes the transfer. The TQLobKYT::
    // prefix is needed: without it this virtual method would call itself without end. The other
    // transfers below follow the same pattern.
    _setVideoParms();
    return TQLobKYT::addFrom(hostname, userid, passwd, protocol, port, filename);
}

tqDataObjectBase& TQStreamKYT::addFrom() {
    _setVideoParms();
    return TQLobKYT::addFrom();
}

tqDataObjectBase& TQStreamKYT::addFromAsync(TQString hostname, TQString userid, TQString passwd, TQString protocol,
                                            int port, TQString filename) {
    _setVideoParms();
    return TQLobKYT::addFromAsync(hostname, userid, passwd, protocol, port, filename);
}

tqDataObjectBase& TQStreamKYT::addFromAsync() {
    _setVideoParms();
    return TQLobKYT::addFromAsync();
}

void TQStreamKYT::updateFrom(TQString hostname, TQString userid, TQString passwd, TQString protocol, int port,
                             TQString filename) {
    _setVideoParms();
    TQLobKYT::updateFrom(hostname, userid, passwd, protocol, port, filename);
}

void TQStreamKYT::updateFrom() {
    _setVideoParms();
    TQLobKYT::updateFrom();
}

void TQStreamKYT::updateFromAsync(TQString hostname, TQString userid, TQString passwd, TQString protocol, int port,
                                  TQString filename) {
    _setVideoParms();
    TQLobKYT::updateFromAsync(hostname, userid, passwd, protocol, port, filename);
}

void TQStreamKYT::updateFromAsync() {
    _setVideoParms();
    TQLobKYT::updateFromAsync();
}

void TQStreamKYT::retrieveTo() {
    _setVideoParms();
    TQLobKYT::retrieveTo();
}

void TQStreamKYT::retrieveToAsync() {
    _setVideoParms();
    TQLobKYT::retrieveToAsync();
}

// play() is virtual, so a subclass that overrides it changes this answer too.
char* TQStreamKYT::retrieveStreamInfo() { return play(); }

char* TQStreamKYT::play() {
    PLogHolderKYT log(PLogManagerKYT::makeLogManager("TQStreamKYT", getDatastore()));
    if (log->isEnabled_trace()) log->trace(" + TQStreamKYT::play()");
    _retrieveMeta(512);
    _setMetaRetrieved(1);
    // Both sets of values have to be in place before BuildPlay() and Connect().
    _setVideoParms();
    _setBaseParms();
    pHTTPStreamKYT& http = *_getHttpStream();
    http.BuildPlay();
    http.Connect();
    // From here on a connection is open, so whatever is raised must pass through the disconnect
    // below.
    try {
        http.SendHeader();
        http.GetObjectInfo(true);
        if (http.isStatusOK()) {
            // The length is a double, and the negated test also turns away NaN, which a plain
            // `announced < 0.0` would let through. With a 32-bit int the largest length accepted
            // is 2147483446, as adding 201 gives exactly 2147483647.
            const double announced = http.getContentLength();
            // n + 1 and the trace's n + 201 must both be representable: a
            // length beyond that is refused as memory we cannot have.
            if (!(announced >= 0.0) || announced > static_cast<double>(INT_MAX - 201))
                vloRaiseKYT<TQSystemError>(5375, {"TQStreamKYT", "TQStreamKYT::play", __LINE__});
            const long n = static_cast<long>(announced);
            // The closing () fills the array with zeros, so the extra byte ends the text for the
            // trace and the caller: a body of 5 bytes gets 6, an empty one gets 1. With nothrow, a
            // failed allocation gives null and is raised as TQSystemError instead of
            // std::bad_alloc.
            std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(n) + 1]());
            if (!buffer) vloRaiseKYT<TQSystemError>(5375, {"TQStreamKYT", "TQStreamKYT::play", __LINE__});
            // RecvBuffer is told no size; the room rests on the length announced by this same
            // reply.
            http.RecvBuffer(buffer.get());
            if (log->isEnabled_trace()) {
                TQString line = TQString(" TQStreamKYT::play():  The content length plus 1 is: ") + TQString(n + 1);
                log->trace(static_cast<char*>(line));
                std::string text = " TQStreamKYT::play():  The content of pBuffer = <";
                text.append(buffer.get());
                text += ">.";
                log->trace(text.c_str());
            }
            // Until release() the unique_ptr frees the buffer if anything raises; afterwards it no
            // longer does. The length handed over counts the closing zero.
            _resourceMeta->setData(buffer.release(), n + 1, 1);
        }
    } catch (...) {
        http.disconnect();
        throw;
    }
    http.disconnect();
    // Checked outside the try block, after the disconnect, so a failure raised here finds the
    // connection closed and does not disconnect a second time.
    _checkRMReturn(false);
    if (log->isEnabled_trace()) log->trace(" - TQStreamKYT::play()");
    TQByteArray* content = getContentBytes();
    // Null when the object has no content bytes, so a caller must test the answer before reading
    // it.
    return content != nullptr ? content->getData() : nullptr;
}

VLO_KYT_CONTENT_VALUE(TQStreamKYT, TQString, getStreamAccessMode, setStreamAccessMode, _streamAccessMode)
VLO_KYT_CONTENT_VALUE(TQStreamKYT, TQString, getPlayStart, setPlayStart, _playStart)
VLO_KYT_CONTENT_VALUE(TQStreamKYT, TQString, getPlayStop, setPlayStop, _playStop)

void TQStreamKYT::setStreamGroup(TQString group) {
    // Queued first: if that raises, the metadata and _assetGroup keep their old values.
    _queue("MEDIAASSETGRP", TQAny(group), "TQStreamKYT::setStreamGroup");
    _getResourceMeta()->setStreamGroup(group);
    _assetGroup = group;
}
// Answers from the metadata, not from _assetGroup.
TQString TQStreamKYT::getStreamGroup() { return _getResourceMeta()->getStreamGroup(); }

void TQStreamKYT::setStreamBitrate(int rate) {
    _queue("MEDIABITRATE", TQAny(static_cast<long>(rate)), "TQStreamKYT::setStreamBitrate");
    _getResourceMeta()->setStreamBitrate(rate);
    _bitRate = rate;
}
int TQStreamKYT::getStreamBitrate() { return _getResourceMeta()->getStreamBitrate(); }

void TQStreamKYT::setStreamDuration(int seconds) {
    _duration = seconds;
    _queue("MEDIADURSECONDS", TQAny(static_cast<long>(seconds)), "TQStreamKYT::setStreamDuration");
    _getResourceMeta()->setStreamDuration(seconds);
}
int TQStreamKYT::getStreamDuration() { return _getResourceMeta()->getStreamDuration(); }

void TQStreamKYT::setStreamExtObjectName(TQString name) {
    _queue("EXTOBJECTNAME", TQAny(name), "TQStreamKYT::setStreamExtObjectName");
    // The external object name shares the metadata's resource name, so setting one changes the
    // other.
    _getResourceMeta()->setResourceName(name);
}
TQString TQStreamKYT::getStreamExtObjectName() { return _getResourceMeta()->getResourceName(); }

// Makes a setter and getter pair that keeps no member copy. For CopyRate, setStreamCopyRate(5)
// queues 5 as a long under "MEDIACOPYRATE", then stores the int 5 in the metadata; #Name completes
// the function name passed to _queue.
#define VLO_STREAM_META(Name, Type, Attribute, Boxed)                                  \
    void TQStreamKYT::setStream##Name(Type value) {                                  \
        _queue(Attribute, TQAny(Boxed(value)), "TQStreamKYT::setStream" #Name);      \
        _getResourceMeta()->setStream##Name(value);                                  \
    }                                                                                \
    Type TQStreamKYT::getStream##Name() { return _getResourceMeta()->getStream##Name(); }

// Numbers are widened to long before they enter a TQAny, as in the setters written out above;
// texts go in as they are.
#define VLO_AS_LONG(v) static_cast<long>(v)
#define VLO_AS_TEXT(v) (v)
// A further property needs its two declarations in the class as well, since the macro only defines
// them.
VLO_STREAM_META(MediaState, int, "MEDIASTATE", VLO_AS_LONG)
VLO_STREAM_META(Format, TQString, "MEDIAFORMAT", VLO_AS_TEXT)
VLO_STREAM_META(CopyRate, int, "MEDIACOPYRATE", VLO_AS_LONG)
VLO_STREAM_META(NumUsers, int, "MEDIANUMUSERS", VLO_AS_LONG)
VLO_STREAM_META(InvalidCommands, int, "MEDIAINVDCMDS", VLO_AS_LONG)
VLO_STREAM_META(FrameDuration, int, "MEDIADURFRAMES", VLO_AS_LONG)
VLO_STREAM_META(FrameRate, int, "MEDIAFRAMERATE", VLO_AS_LONG)
VLO_STREAM_META(MediaType, TQString, "MEDIATYPE", VLO_AS_TEXT)
VLO_STREAM_META(MediaResolution, TQString, "MEDIARESOLUTION", VLO_AS_TEXT)
VLO_STREAM_META(MediaStandard, TQString, "MEDIASTANDARD", VLO_AS_TEXT)
#undef VLO_AS_TEXT
#undef VLO_AS_LONG
#undef VLO_STREAM_META
