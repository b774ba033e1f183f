#pragma once
// Reading the element stream of a get-item reply: the security-token
// section and the component-view sequences. The stream comes through a
// small source interface, so that the reading can be driven by the call's
// parameter object or by a bare block.
#include <functional>
#include <map>
#include <vector>

#include "TQString.h"
#include "vloexport.h"

// One component-type view group of a get-item reply.
struct CompTypeIdRetSeq {
    long itemTypeViewId = 0;
    long firstCompViewId = 0;
    short depthGroups = 0;
    std::vector<long> compViewIds;   // in result-set order
    std::map<long, long> depths;
};

// One entry of the token section.
struct PTokenEntryKYT {
    TQString itemId;
    TQString compId;
    short version = 0;
    TQString token;
    short primaryFlag = 0;
    short replicaRM = 0;
    short replicaColl = 0;
    short replicaResourceFlag = 0;
    double replicaLength = 0;
    TQString created;
    TQString updated;
    short replicaFlag = 0;
    short lanCacheFlags = 0;  // the reply's, the same in each of its entries
};

class VLO_EXPORT PReplySourceKYT {
public:
    virtual ~PReplySourceKYT() = default;
    virtual long extractShort(short elementId, short& value) = 0;
    virtual long extractLong(short elementId, long& value) = 0;
    virtual long extractDouble(short elementId, double& value) = 0;
    // At most `length` characters into a buffer of length + 1 bytes.
    virtual long extractString(short elementId, long length, char* text) = 0;
};

class VLO_EXPORT PGetItemReplyKYT {
public:
    // The LAN-cache flags, then `viewCount` groups of entries; each entry is
    // handed to `each` as it is read, the flags in it. An element that
    // cannot be read raises (3854).
    static short readTokens(PReplySourceKYT& source, short viewCount,
                            const std::function<void(const PTokenEntryKYT&)>& each);
    // One sequence at content level `level` (0 reads only the view id).
    static void readSequence(PReplySourceKYT& source, short level, CompTypeIdRetSeq& seq);
    // A character element of at most `maxLength` characters; one that
    // cannot be read raises (3854).
    static TQString readText(PReplySourceKYT& source, short elementId, long maxLength);
    // The same into `text`, whose storage serves the next element read
    // into it: a reply brings a few ids and a token for every part.
    static void readText(PReplySourceKYT& source, short elementId, long maxLength, TQString& text);
    // The same into `buffer` of maxLength + 1 bytes, which it answers: for
    // a text read only to be copied elsewhere.
    static const char* readText(PReplySourceKYT& source, short elementId, long maxLength, char* buffer);
};
