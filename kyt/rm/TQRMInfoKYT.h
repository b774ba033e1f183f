#pragma once
// The access record of one copy of a content part: which resource manager
// and collection hold it, how to reach that resource manager (host, port,
// protocol, servlet), the tokens and transaction data sent with requests
// to it, and what the library server reported about the copy.
//
// Texts are held whole: an authorization tuple, token or id that was cut
// would make the resource manager refuse every order that carries it, and
// nobody would see why.
#include <string>

#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT TQRMInfoKYT {
public:
    TQRMInfoKYT();
    // A copy of every field of `other`, with a copy of its extension.
    explicit TQRMInfoKYT(TQRMInfoKYT* other);
    TQRMInfoKYT(int rmCode, int collectionId, long rmFlag, long resourceFlag, long priority,
                const char* updatedTimestamp);
    ~TQRMInfoKYT();

    void getRMInfo();

    int getRMCode();
    void setRMCode(int code);
    int getPort();
    void setPort(int port);
    int getCollectionId();
    void setCollectionId(int id);
    long getRMFlag();
    void setRMFlag(long flag);
    long getResourceFlag();
    void setResourceFlag(long flag);

    // The getters answer the record's own buffer, valid while it lives; a
    // null argument stores the empty text.
    char* getRMTuple();
    void setRMTuple(char* tuple);
    char* getRMName();
    void setRMName(char* name);
    char* getHost();
    void setHost(char* host);
    char* getProtocol();
    void setProtocol(char* protocol);
    char* getServlet();
    void setServlet(char* servlet);
    char* getCollection();
    void setCollection(char* collection);
    char* getPrefetchCollection();
    void setPrefetchCollection(char* collection);
    char* getToken();
    void setToken(char* token);
    char* getTxId();
    void setTxId(char* txId);
    char* getTxToken();
    void setTxToken(char* token);

    int getPriority();
    void setPriority(int priority);
    TQString getUpdatedTimestamp();
    void setUpdatedTimestamp(const char* timestamp);
    TQString getCreatedTimestamp();
    void setCreatedTimestamp(const char* timestamp);
    double getResourceLength();
    void setResourceLength(double length);

    // Transaction id, RM code, RM name, protocol, port, servlet, collection,
    // collection id and token; what an overload does not take is 0 or empty.
    void setRMInfo(char* txId, int rmCode, char* rmName, char* protocol, int port, char* servlet, char* collection,
                   int collectionId, char* token);
    void setRMInfo(char* txId, char* rmName, char* protocol, int port, char* servlet, char* collection, char* token);
    void setRMInfo(char* txId, int rmCode, char* protocol, int port, char* servlet, char* collection, char* token);
    void setRMInfo(char* txId, int rmCode, char* protocol, int port, char* servlet, int collectionId, char* token);

private:
    TQRMInfoKYT(const TQRMInfoKYT&) = delete;
    TQRMInfoKYT& operator=(const TQRMInfoKYT&) = delete;

    // Every field of `other` (the copy constructor's work) into this
    // record, in the room its texts already have: the transaction manager
    // copies a record for every transaction and keeps the copies of the
    // last one for the next.
    void _copyFrom(const TQRMInfoKYT& other);
    friend class PTxManagerKYT;

    // Priority, timestamps and length: the second record, made on first use.
    struct Extension {
        int priority = 0;
        TQString updatedTimestamp;
        TQString createdTimestamp;
        double resourceLength = 0;
    };
    Extension* _ext();

    int _rmCode;
    std::string _rmTuple;
    std::string _txToken;
    std::string _rmName;
    std::string _host;
    int _port;
    std::string _protocol;
    std::string _servlet;
    std::string _token;
    std::string _collection;
    std::string _prefetchCollection;
    int _collectionId;
    std::string _txId;
    long _rmFlag;
    long _resourceFlag;
    Extension* _extension;
    // The scope that noted the record just completed (see
    // PFreshRecordsKYT), 0 for none: never copied, as a copy is another
    // record.
    unsigned long long _freshIn = 0;
    friend class PFreshRecordsKYT;
};
