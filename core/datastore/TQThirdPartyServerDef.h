#pragma once
#include <cstdint>

#include "TQString.h"
#include "vloexport.h"

// The description of a transfer to or from a server of another party,
// handed to content objects. The class stores whatever the caller sets;
// no operation of the core library reads it.
class VLO_EXPORT TQThirdPartyServerDef {
public:
    TQThirdPartyServerDef();
    virtual ~TQThirdPartyServerDef();

    TQString getCreationDate();
    void setCreationDate(TQString creationDate);
    TQString getFileName();
    void setFileName(TQString fileName);
    TQString getFilePath();
    void setFilePath(TQString filePath);
    TQString getHostName();
    void setHostName(TQString hostName);
    TQString getInputFileList();
    void setInputFileList(TQString inputFileList);
    TQString getMimeType();
    void setMimeType(TQString mimeType);
    TQString getPassword();
    void setPassword(TQString password);
    TQString getProtocol();
    void setProtocol(TQString protocol);
    TQString getReplicaList();
    void setReplicaList(TQString replicaList);
    TQString getUpdateDate();
    void setUpdateDate(TQString updateDate);
    TQString getUserId();
    void setUserId(TQString userId);
    int isAsyncOperation();
    void setAsyncOperation(int flag);
    // Held as a double, as the transfer interfaces pass it; read back
    // truncated toward zero.
    int64_t getInputContentLength();
    void setInputContentLength(int64_t length);
    int getPort();
    void setPort(int port);
    int getRetention();
    void setRetention(int retention);

private:
    TQString _creationDate;
    TQString _fileName;
    TQString _filePath;
    TQString _hostName;
    TQString _inputFileList;
    TQString _mimeType;
    TQString _password;
    TQString _protocol;
    TQString _replicaList;
    TQString _updateDate;
    TQString _userId;
    int _asyncOperation;
    double _inputContentLength;
    int _port;
    int _retention;
};
